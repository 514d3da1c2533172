// The canvas module called from compiled code: its values and their errors, path instructions,
// effects, the canvas's properties and drawing, and a drawn canvas against its golden image.
#include "controls/canvas-internal.h"

#include "control_draw_support.h"
#include "library-caller.h"
#include "module-internal.h"

#include "images/image_test_support.h"
#include "render/graphics-context.h"
#include "system/system_test_support.h"
#include "text/font.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <utility>

namespace {

// Each test gets a LibraryCaller of its own and keeps the values it makes in held_ until TearDown,
// so results can be chained from call to call without releasing them. A call that succeeds leaves
// its argument slots, after the call, in last_. Setters write their outcome into the slot of the
// value they change, so a test picks it out of last_ by argument position before another call
// replaces the list. A call that fails leaves last_ as it was.
class CanvasModule : public testing::Test {
  protected:
    void SetUp() override { caller_ = std::make_unique<LibraryCaller>("com.orvane.canvas"); }
    // One release goes to each entry of held_, so a value that was added twice must have been
    // retained twice. The caller is destroyed first, while the values it produced are still held.
    void TearDown() override {
        caller_.reset();
        for (KwValueRef value : held_)
            KwValueRelease(value);
    }

    // The outcome of a call with arguments written as text.
    std::string call(const char* handler, const char* arguments) {
        // This form leaves last_ and held_ alone, so it suits checks on the outcome text but not
        // tests that go on to use the value made. An underscore in the text stands for an out
        // argument.
        return caller_->call(handler, arguments);
    }

    // The outcome of a call with values (null for an out argument): out values then the result,
    // or "!Error: message".
    std::string call(const char* handler, std::vector<KwValueRef> arguments) {
        // Each argument is retained for its slot, because the call may put another value there.
        // The test's own reference to the argument it passed stays good either way, and the slot's
        // reference ends up in held_.
        std::vector<KwValueRef> values;
        for (KwValueRef argument : arguments)
            values.push_back(argument != nullptr ? KwValueRetain(argument) : nullptr);
        KwValueRef result = nullptr;
        std::string outcome;
        if (!caller_->invoke(handler, values, result)) {
            // The error name is cut after its last dot, so "a.b.GradientTypeError" would read
            // "!GradientTypeError: ...". A name with no dot is kept whole, since npos + 1 wraps
            // round to 0.
            Outcome caught = CaughtOutcome();
            outcome =
                "!" + caught.error.substr(caught.error.rfind('.') + 1) + ": " + caught.message;
        } else {
            // All the slots are kept, the in arguments too, so an index into last_ is the
            // argument's position: after a setter called with {value, target}, the changed target
            // is last_[1].
            last_ = values;
            // A slot is written out if it was passed as null or if it now holds another pointer. A
            // target that keeps its pointer adds nothing, which is why setting a property of a
            // canvas gives the empty outcome "", while setting the left of a rectangle gives the
            // new rectangle.
            for (size_t i = 0; i < arguments.size(); i++)
                if (arguments[i] == nullptr || values[i] != arguments[i])
                    outcome += (outcome.empty() ? "" : ", ") + library_values::Write(values[i]);
            // A result of kKwNull counts as no result and is left out of the text. The reference
            // to the result is given up here in both cases, so a result is seen as text and cannot
            // be passed on.
            if (result != kKwNull)
                outcome += (outcome.empty() ? "=> " : " => ") + library_values::Write(result);
            KwValueRelease(result);
        }
        // The slots are handed to held_ after a failure as well, since the references taken above
        // still have to be released.
        for (KwValueRef value : values)
            held_.push_back(value);
        return outcome;
    }

    // The value the last argument of the call received (its out value), kept until the test ends.
    KwValueRef make(const char* handler, std::vector<KwValueRef> arguments) {
        // The null added at the end is the out slot, so the handler must have its out argument
        // last and the caller must leave it out. Setters, which change a value in place, go
        // through call and last_ instead.
        arguments.push_back(nullptr);
        std::string outcome = call(handler, arguments);
        // Searching backwards from position 0 can match at position 0 alone, so this asks whether
        // the outcome begins with "!", not whether one occurs somewhere in it. The failure is
        // recorded without ending the test, and the null returned below then stands for the
        // missing value.
        EXPECT_EQ(outcome.rfind('!', 0), std::string::npos) << handler << ": " << outcome;
        return outcome.rfind('!', 0) == 0 ? nullptr : last_.back();
    }
    KwValueRef make(const char* handler, KwValueRef argument) {
        return make(handler, std::vector<KwValueRef>{argument});
    }
    KwValueRef make(const char* handler, const char* written) {
        // The values read from the text belong to the fixture and are released at TearDown, while
        // call retains its own for the slots. The text names the in arguments alone, without the
        // underscore for the out slot.
        std::vector<KwValueRef> arguments = library_values::Reader(written).list();
        held_.insert(held_.end(), arguments.begin(), arguments.end());
        return make(handler, arguments);
    }
    // Holding takes over one reference, so the constant string is retained first to balance the
    // release in TearDown.
    KwValueRef text(const char* value) { return hold(KwValueRetain(KwSTR(value))); }
    KwValueRef values(const char* written) {
        // One text may hold several values; all are held, but the first alone is returned. The
        // text must contain at least one value, because front() of an empty vector is undefined.
        std::vector<KwValueRef> read = library_values::Reader(written).list();
        held_.insert(held_.end(), read.begin(), read.end());
        return read.front();
    }
    // This takes over a reference the test already owns and does not add one. A borrowed value has
    // to be retained before it is passed, as text does.
    KwValueRef hold(KwValueRef value) {
        held_.push_back(value);
        return value;
    }

    // The instruction text of the path made from the text, or the error.
    std::string instructions(const char* path_text) {
        // The path is made with call and not with make, because make records a test failure on an
        // error and here the parse error may be the very outcome that is wanted. The second call
        // formats the path found in the last slot of the first.
        KwValueRef path = nullptr;
        std::string made =
            call("KwCanvasPathMakeWithInstructionsAsString", {text(path_text), nullptr});
        if (made.rfind('!', 0) == 0)
            return made;
        path = last_.back();
        return call("KwCanvasPathGetInstructionsAsString", {path, nullptr});
    }

    // The four numbers are left, top, right and bottom, not a size: "[60, 10, 150, 50]" is 90 wide
    // and 40 high. The KwGRectangle used elsewhere in these tests takes a width and height
    // instead.
    KwValueRef rectangle(const char* ltrb) {
        return make("KwCanvasRectangleMakeWithList", values(ltrb));
    }
    // The point is made by the module's C function without going through a handler, so last_ is
    // not disturbed. That lets a test write {point(60, 1), last_[1]} and still get the result of
    // the call before.
    KwValueRef point(float x, float y) {
        KwValueRef value = nullptr;
        KwCanvasMakePoint({x, y}, value);
        return hold(value);
    }
    // Unlike point, this goes through make and so replaces last_. Anything needed from an earlier
    // call has to be copied out first.
    KwValueRef color(const char* rgba) { return make("KwCanvasColorMakeWithList", values(rgba)); }

    std::unique_ptr<LibraryCaller> caller_;
    // held_ owns one reference for each of its entries; last_ borrows the same pointers and must
    // not be released.
    std::vector<KwValueRef> held_, last_;
};

TEST_F(CanvasModule, ValueConstructorsAndTheirListErrors) {
    struct Case {
        const char *handler, *arguments, *outcome;
    };
    // The rows pin down where checking happens. A rectangle whose right lies left of its left edge
    // is accepted as given. A colour from a list must have parts between 0 and 1, yet the same 2
    // passes when given to KwCanvasColorMakeRGBA as a plain number. An alpha of 1 is left out of
    // the written colour. A canvas size of three numbers is refused with the error for scales,
    // because a size is read as one or two numbers in the same way.
    const Case cases[] = {
        {"KwCanvasRectangleMakeWithList", "[10, 20, 5, 5], _", "<rectangle (10, 20) - (5, 5)>"},
        {"KwCanvasRectangleMakeWithList", "[1, 2, 3], _",
         "!RectangleListFormatError: Rectangle parameter must be a list of 4 numbers."},
        {"KwCanvasRectangleMakeWithList", "[1, 2, 3, \"4\"], _",
         "!RectangleListFormatError: Rectangle parameter must be a list of 4 numbers."},
        {"KwCanvasPointMakeWithList", "[1.5, -2], _", "(1.5, -2)"},
        {"KwCanvasPointMakeWithList", "[1], _",
         "!PointListFormatError: Point parameter must be a list of 2 numbers."},
        {"KwCanvasColorMakeWithList", "[1, 0.5, 0], _", "<color: 1, 0.5, 0>"},
        {"KwCanvasColorMakeWithList", "[2, 0, 0], _",
         "!ColorListFormatError: Color parameter must be a list of 3 or 4 numbers between 0 and "
         "1."},
        {"KwCanvasColorMakeRGBA", "2, 0, 0, 1, _", "<color: 2, 0, 0>"},
        {"KwCanvasColorMakeRGBA", "0, 1, 0, 0.5, _", "<color: 0, 1, 0, 0.5>"},
        {"KwCanvasTransformMakeScaleWithList", "[2, 3, 4], _",
         "!ScaleListFormatError: Scale parameter must be a list of 1 or 2 numbers."},
        {"KwCanvasTransformMakeTranslationWithList", "[2], _",
         "!TranslationListFormatError: Translation parameter must be a list of 2 numbers."},
        {"KwCanvasTransformMakeSkewWithList", "[], _",
         "!SkewListFormatError: Skew parameter must be a list of 2 numbers."},
        {"KwCanvasTransformMakeWithMatrixAsList", "[1, 0, 0, 1, 0], _",
         "!TransformMatrixListFormatError: transform matrix parameter must be a list of 6 "
         "numbers."},
        {"KwCanvasImageMakeWithPixelsWithSizeAsList", "[0, 10], <>, _",
         "!ImageSizeListFormatError: image size parameter must be a list of 2 integers greater "
         "than 0."},
        {"KwCanvasImageMakeWithPixelsWithSizeAsList", "[10], <>, _",
         "!ImageSizeListFormatError: image size parameter must be a list of 2 integers greater "
         "than 0."},
        {"KwCanvasImageMakeWithPixels", "-1, 1, <>, _",
         "!ImageRepPixelsError: Unable to create image with pixels."},
        {"KwCanvasNewCanvasWithSize", "[1, 2, 3], _",
         "!ScaleListFormatError: Scale parameter must be a list of 1 or 2 numbers."},
        {"KwCanvasThisCanvas", "_", "!GenericError: no current canvas"},
        // The caller is no extension: it has no resource folder.
        {"KwCanvasImageMakeWithResourceFile", "\"picture.png\", _",
         "!ImageRepReferencedError: Unable to create image from reference."},
    };
    for (const Case& row : cases)
        EXPECT_EQ(call(row.handler, row.arguments), row.outcome)
            << row.handler << " " << row.arguments;
    // Data that no format decodes makes an image whose geometry cannot be read; a radii list of one
    // number; a handler the program does not export.
    KwValueRef undecodable = make("KwCanvasImageMakeWithData", values("<00 01 02>"));
    // Making the image succeeds, so bad data shows up when the size is first asked for and not
    // before. The written form is then "<image>" with no size, where a readable image gives one
    // such as "<image 2x1>".
    EXPECT_EQ(call("KwCanvasImageGetWidth", {undecodable, nullptr}),
              "!ImageRepGetGeometryError: Unable to get image geometry.");
    EXPECT_EQ(library_values::Write(undecodable), "<image>");
    KwValueRef centre = point(0, 0);
    EXPECT_EQ(call("KwCanvasPathMakeWithEllipseWithRadiiAsList", {centre, values("[1]"), nullptr}),
              "!RadiiListFormatError: Radii parameter must be a list of 2 numbers.");
    // The empty vector is spelled out because a bare {} would fit more than one overload of make.
    // The handler called next is one of those left unbound, and the check asks just for some
    // error, not for its wording.
    KwValueRef identity = make("KwCanvasTransformMakeIdentity", std::vector<KwValueRef>{});
    EXPECT_NE(call("KwCanvasTransformMultiply", {identity, identity, nullptr}).rfind('!', 0),
              std::string::npos);
}

// Every handler the image declares is one the program exports, but for the five left unbound.
TEST_F(CanvasModule, EveryDeclaredHandlerIsBoundButTheFiveLeftOut) {
    // The comparison below works both ways: a handler missing from the program fails the test
    // unless it is named here, and one named here fails it as soon as the program exports it.
    // Binding one of the five therefore means taking its name out of this set.
    const std::set<std::string> unbound = {"KwCanvasTransformMultiply", "KwCanvasImageTransform",
                                           "KwCanvasImageScale", "KwCanvasImageRotate",
                                           "KwCanvasImageCrop"};
    std::vector<std::string> names = caller_->handlerNames();
    // The count has to be changed along with the declarations, so a handler that is added or
    // dropped does not go unnoticed even if its binding agrees.
    EXPECT_EQ(names.size(), 258u);
    for (const std::string& name : names) {
        // The lookup takes an engine string and not a C string, so one is created for each name
        // and released in the same round.
        KwStringRef symbol = nullptr;
        ASSERT_TRUE(KwStringCreateWithCString(name.c_str(), symbol));
        EXPECT_EQ(KwScriptLookupProgramSymbol(symbol) != nullptr, unbound.count(name) == 0) << name;
        KwValueRelease(symbol);
    }
}

TEST_F(CanvasModule, EqualValuesAreOneValueAndCanvasesNever) {
    // These checks compare pointers, not contents: two equal values must be the same object. Both
    // sides are held until TearDown, so an address cannot be reused between the two calls and make
    // the comparison pass or fail by chance.
    EXPECT_EQ(rectangle("[1, 2, 3, 4]"), rectangle("[1, 2, 3, 4]"));
    EXPECT_NE(make("KwCanvasPointMake", "1, 2"), make("KwCanvasPointMake", "2, 1"));
    KwValueRef image = make("KwCanvasImageMakeWithPixels", "1, 1, <ff 00 00 ff>");
    KwValueRef plain = make("KwCanvasPatternMakeWithImage", {image});
    // The two patterns share the image and differ by the scale alone, which shows that the scale
    // counts when patterns are compared.
    KwValueRef scaled =
        make("KwCanvasPatternMakeWithScaledImage", {image, values("2"), values("2")});
    EXPECT_NE(plain, scaled);
    EXPECT_EQ(plain, make("KwCanvasPatternMakeWithImage", {image}));

    KwGContextRef context;
    ASSERT_TRUE(KwGContextCreate(4, 4, true, context));
    KwValueRef first = nullptr, second = nullptr;
    // Both canvases lie over the same context, the closest two canvases can be, and still have to
    // differ by pointer and by KwValueIsEqualTo. They are released before the context they draw
    // on.
    KwCanvasCreate(context, first);
    KwCanvasCreate(context, second);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_FALSE(KwValueIsEqualTo(first, second));
    KwValueRelease(first);
    KwValueRelease(second);
    KwGContextRelease(context);
}

TEST_F(CanvasModule, NameTablesFindNamesCaselesslyAndCodesOnlyWhereNamed) {
    // Names are matched whatever their case, so "SOURCE OVER" finds code 2. A name or code that is
    // not in the table gives false and no error; 27 has a name among the blend modes while 30 has
    // none. After a true answer the name is the test's to release.
    int32_t code = -1;
    EXPECT_TRUE(KwCanvasCodeOfName(kKwCanvasBlendModes, KwSTR("SOURCE OVER"), code));
    EXPECT_EQ(code, 2);
    EXPECT_FALSE(KwCanvasCodeOfName(kKwCanvasFillRules, KwSTR("winding"), code));
    KwStringRef name = nullptr;
    EXPECT_FALSE(KwCanvasNameOfCode(kKwCanvasBlendModes, 30, name));
    EXPECT_FALSE(KwCanvasNameOfCode(kKwCanvasCapStyles, 3, name));
    ASSERT_TRUE(KwCanvasNameOfCode(kKwCanvasBlendModes, 27, name));
    EXPECT_EQ(TextOf(name), "luminosity");
    KwValueRelease(name);
}

TEST_F(CanvasModule, RectangleSettersMoveOrResize) {
    // Width and height are signed differences: 5 - 10 = -5 and 5 - 20 = -15. Setting the left edge
    // moves the rectangle and keeps its width, so left 5 puts the right at 5 + 10 = 15. Setting
    // the bottom resizes: the top stays at 2 and the height drops from 8 to 2.
    KwValueRef r = rectangle("[10, 20, 5, 5]");
    EXPECT_EQ(call("KwCanvasRectangleGetWidth", {r, nullptr}), "-5.0");
    EXPECT_EQ(call("KwCanvasRectangleGetHeight", {r, nullptr}), "-15.0");
    EXPECT_EQ(call("KwCanvasRectangleGetRight", {r, nullptr}), "5.0");
    EXPECT_EQ(call("KwCanvasRectangleSetLeft", {values("5"), rectangle("[0, 0, 10, 10]")}),
              "<rectangle (5, 0) - (15, 10)>");
    EXPECT_EQ(call("KwCanvasRectangleSetBottom", {values("4"), rectangle("[0, 2, 10, 10]")}),
              "<rectangle (0, 2) - (10, 4)>");
}

// The numbers of a list as the calls write it ("[1.0, 2.5]").
std::vector<double> Numbers(std::string written) {
    // The text is taken by value since it is changed in place: brackets and commas become spaces,
    // and the stream then reads number after number until one fails. An error text starting with
    // "!" gives an empty list, which ExpectNear reports as a wrong size.
    std::vector<double> numbers;
    for (char& c : written)
        if (c == '[' || c == ']' || c == ',')
            c = ' ';
    std::istringstream in(written);
    for (double number; in >> number;)
        numbers.push_back(number);
    return numbers;
}

// A difference in length stops the function before it can read past the shorter list. The
// assertion leaves this function and not the test that called it. The tolerance of 1e-4 takes up
// the rounding of taking a transform apart and putting it together again.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); i++)
        EXPECT_NEAR(actual[i], expected[i], 1e-4) << i;
}

TEST_F(CanvasModule, TransformsConcatenateAndDecompose) {
    // The scale applies to a point first: (1, 0) goes to (12, 0).
    KwValueRef t = make("KwCanvasTransformMakeTranslation", "10, 0");
    // The handler changes its first argument, so the result is last_[0]. The 10 in the matrix
    // shows the order: were the scale applied after the translation, it would have become 20.
    call("KwCanvasTransformScale", {t, values("2"), values("2")});
    EXPECT_EQ(call("KwCanvasTransformGetMatrixAsList", {last_[0], nullptr}),
              "[2.0, 0.0, 0.0, 2.0, 10.0, 0.0]");
    KwValueRef identity = make("KwCanvasTransformMakeIdentity", std::vector<KwValueRef>{});
    EXPECT_EQ(call("KwCanvasTransformGetRotation", {identity, nullptr}), "0.0");
    // This matrix sends (1, 0) to (0, 1), a quarter turn, so rotations are read in degrees.
    KwValueRef quarter = make("KwCanvasTransformMakeWithMatrixAsList", "[0, 1, -1, 0, 0, 0]");
    EXPECT_EQ(call("KwCanvasTransformGetRotation", {quarter, nullptr}), "90.0");
    // A matrix of zeros flattens the plane to a point and has no rotation or scale to find. The
    // setter refuses it too, since it has to take the matrix apart before it can replace the
    // rotation.
    KwValueRef zero = make("KwCanvasTransformMakeWithMatrixAsList", "[0, 0, 0, 0, 0, 0]");
    for (const char* handler : {"KwCanvasTransformGetRotation", "KwCanvasTransformGetScaleAsList"})
        EXPECT_EQ(call(handler, {zero, nullptr}),
                  "!TransformDecomposeError: Unable to decompose transform matrix.");
    EXPECT_EQ(call("KwCanvasTransformSetRotation", {values("30"), zero}),
              "!TransformDecomposeError: Unable to decompose transform matrix.");
    // A list of one number scales both axes by it.
    KwValueRef doubled = make("KwCanvasTransformMakeScaleWithList", values("[2]"));
    EXPECT_EQ(call("KwCanvasTransformGetMatrixAsList", {doubled, nullptr}),
              "[2.0, 0.0, 0.0, 2.0, 0.0, 0.0]");

    // Scaled by (2, 3), then skewed by 0.5 and moved by (26, 24): setting the rotation keeps all three.
    KwValueRef moved = make("KwCanvasTransformMakeWithMatrixAsList", "[2, 0, 1.5, 3, 26, 24]");
    // The matrix gives x' = 2x + 1.5y + 26 and y' = 3y + 24. The skew is measured after the scale,
    // so it is 1.5 / 3 = 0.5.
    ExpectNear(Numbers(call("KwCanvasTransformGetScaleAsList", {moved, nullptr})), {2, 3});
    ExpectNear(Numbers(call("KwCanvasTransformGetSkewAsList", {moved, nullptr})), {0.5, 0});
    call("KwCanvasTransformSetRotation", {values("45"), moved});
    // The result is copied out of last_ at once, because each getter below replaces the list.
    KwValueRef rotated = last_[1];
    ExpectNear(Numbers(call("KwCanvasTransformGetScaleAsList", {rotated, nullptr})), {2, 3});
    ExpectNear(Numbers(call("KwCanvasTransformGetSkewAsList", {rotated, nullptr})), {0.5, 0});
    ExpectNear(Numbers(call("KwCanvasTransformGetTranslationAsList", {rotated, nullptr})),
               {26, 24});
    EXPECT_NEAR(std::stod(call("KwCanvasTransformGetRotation", {rotated, nullptr})), 45, 1e-4);
}

TEST_F(CanvasModule, GradientRampsAndGeometry) {
    KwValueRef black = color("[0, 0, 0]");
    auto stop = [&](const char* offset) {
        return make("KwCanvasGradientStopMake", {values(offset), black});
    };
    // The checks inside this lambda are EXPECT and not ASSERT, since ASSERT needs a function
    // returning void. An empty list of stops is a valid list and is refused later, by the
    // gradient.
    auto ramp = [&](std::vector<KwValueRef> stops) {
        KwProperListRef list = nullptr;
        EXPECT_TRUE(KwProperListCreate(stops.data(), uindex_t(stops.size()), list));
        return hold(list);
    };
    EXPECT_EQ(
        call("KwCanvasGradientMakeWithRamp",
             {values("0"), ramp({stop("0.5"), stop("0.2")}), nullptr}),
        "!GradientStopOrderError: Gradient stops must be provided in order of increasing offset.");
    EXPECT_EQ(call("KwCanvasGradientMakeWithRamp", {values("0"), ramp({stop("1.5")}), nullptr}),
              "!GradientStopRangeError: Gradient stop offset must be between 0 and 1.");
    EXPECT_EQ(call("KwCanvasGradientMakeWithRamp", {values("0"), ramp({}), nullptr}),
              "!GradientInvalidRampError: Gradient ramps must have at least one stop.");
    // Two stops at 0.3 are accepted, so offsets may repeat but must not go down, as from 0.5 to
    // 0.2 above. Equal offsets are how a ramp gets a hard edge.
    KwValueRef gradient =
        make("KwCanvasGradientMakeWithRamp", {values("0"), ramp({stop("0.3"), stop("0.3")})});
    EXPECT_EQ(call("KwCanvasGradientGetFrom", {gradient, nullptr}), "(0, 0)");
    EXPECT_EQ(call("KwCanvasGradientGetTo", {gradient, nullptr}), "(1, 0)");
    EXPECT_EQ(call("KwCanvasGradientGetVia", {gradient, nullptr}), "(0, 1)");
    // The transform is built from the three points: the first pair is to minus from, (100, 0), the
    // second is via minus from, (0, 1), and the last is from itself, (0, 0). Moving the to point
    // therefore changes the first pair alone.
    call("KwCanvasGradientSetTo", {point(100, 0), gradient});
    KwValueRef stretched = last_[1];
    KwValueRef transform = make("KwCanvasGradientGetTransform", {stretched});
    EXPECT_EQ(call("KwCanvasTransformGetMatrixAsList", {transform, nullptr}),
              "[100.0, 0.0, 0.0, 1.0, 0.0, 0.0]");
    // The type name is found whatever its case, and the getter gives it back in the table's lower
    // case. An unknown type raises an error here, unlike an unknown fill rule set on a canvas,
    // which is ignored.
    call("KwCanvasGradientSetTypeAsString", {text("RADIAL"), gradient});
    EXPECT_EQ(KwCanvasPayload<KwCanvasGradient>(last_[1]).function, 1);
    EXPECT_EQ(call("KwCanvasGradientGetTypeAsString", {last_[1], nullptr}), "\"radial\"");
    EXPECT_EQ(call("KwCanvasGradientSetTypeAsString", {text("cone"), gradient}),
              "!GradientTypeError: Unrecognised gradient type.");

    // A stop goes after the stops of its own offset.
    KwValueRef three =
        make("KwCanvasGradientMakeWithRamp", {values("0"), ramp({stop("0"), stop("1")})});
    // The ramp starts with offsets 0 and 1. Adding half gives 0, 0.5, 1, and adding marked at the
    // same 0.5 puts it behind half, so half is at index 1 and marked at index 2. The order matters
    // because it decides which colour lies on which side of the edge.
    KwValueRef half = stop("0.5");
    call("KwCanvasGradientAddStop", {half, three});
    KwValueRef added = last_[1];
    KwValueRef marked = make("KwCanvasGradientStopMake", {values("0.5"), color("[1, 0, 0]")});
    call("KwCanvasGradientAddStop", {marked, added});
    KwValueRef offsets = make("KwCanvasGradientGetRamp", {last_[1]});
    // The length is asserted before the elements are fetched by index. The stops are then compared
    // by pointer, which works because a stop goes into the ramp as the same value.
    ASSERT_EQ(KwProperListGetLength(static_cast<KwProperListRef>(offsets)), 4u);
    EXPECT_EQ(KwProperListFetchElementAtIndex(static_cast<KwProperListRef>(offsets), 1), half);
    EXPECT_EQ(KwProperListFetchElementAtIndex(static_cast<KwProperListRef>(offsets), 2), marked);
    EXPECT_EQ(call("KwCanvasGradientAddStop", {stop("-0.1"), three}),
              "!GradientStopRangeError: Gradient stop offset must be between 0 and 1.");
}

TEST_F(CanvasModule, ImagePixelsComeBackAsAlphaRedGreenBlue) {
    KwValueRef image =
        make("KwCanvasImageMakeWithPixelsWithSizeAsList", "[2, 1], <ff ff 00 00 ff 00 ff 00>");
    // Each pixel is four bytes, so a 2 × 1 image takes eight: ff ff 00 00 is opaque red and ff 00
    // ff 00 opaque green. The bytes come back in the order in which they went in.
    EXPECT_EQ(call("KwCanvasImageGetPixels", {image, nullptr}), "<ff ff 00 00 ff 00 ff 00>");
    EXPECT_EQ(call("KwCanvasImageGetWidth", {image, nullptr}), "2");
    EXPECT_EQ(library_values::Write(image), "<image 2x1>");
}

TEST_F(CanvasModule, FontsKeepTheirOtherPartsWhenOneIsSet) {
    KwValueRef font = make("KwCanvasFontMakeWithStyle", {text("Helvetica"), kKwTrue, kKwTrue});
    // Setting the size must carry over the bold and italic the font was made with; a setter that
    // built the font again from its name and size alone would lose them.
    call("KwCanvasFontSetSize", {values("20"), font});
    KwValueRef larger = last_[1];
    EXPECT_EQ(call("KwCanvasFontGetSize", {larger, nullptr}), "20");
    EXPECT_EQ(call("KwCanvasFontGetBold", {larger, nullptr}), "true");
    EXPECT_EQ(call("KwCanvasFontGetItalic", {larger, nullptr}), "true");
    // Empty text is 0 wide but still as high as a line, the ascent plus the descent, so a layout
    // can place a line before it has any text.
    KwValueRef bounds = make("KwCanvasFontMeasureTextTypographicBounds", {text(""), larger});
    KwFont* engine_font = KwCanvasFontOf(larger);
    EXPECT_EQ(KwCanvasPayload<KwGRectangle>(bounds).width, 0);
    EXPECT_FLOAT_EQ(KwCanvasPayload<KwGRectangle>(bounds).height,
                    KwFontGetAscent(engine_font) + KwFontGetDescent(engine_font));
}

TEST_F(CanvasModule, PathInstructionsParseAndFormat) {
    // An empty text is an empty path, but blanks alone are an error. Further pairs after a move
    // become lines, and relative ones add up: from (5, 5), "10 0" goes to (15, 5). S with no curve
    // before it takes the current point as its first control point. T mirrors the last one: 2 ×
    // (20, 0) - (10, 10) = (30, -10). When formatting, a repeated L or Q is dropped, and a minus
    // sign takes the place of the space before a number.
    const std::pair<const char*, const char*> cases[] = {
        {"", "\"\""},
        {"   ", "!SVGPathParseError: Unable to parse path data: \"Path must begin with moveto "
                "command\" at position 4"},
        {"L 10 10", "!SVGPathParseError: Unable to parse path data: \"Path must begin with moveto "
                    "command\" at position 2"},
        {"M0 0 Z 5 5", "!SVGPathParseError: Unable to parse path data: \"Path command character "
                       "expected\" at position 8"},
        {"M 0",
         "!SVGPathParseError: Unable to parse path data: \"Expected number value\" at position 4"},
        {"M 0 0 10 10", "\"M0.000000 0.000000L10.000000 10.000000\""},
        {"m 5 5 10 0", "\"M5.000000 5.000000L15.000000 5.000000\""},
        {"M10-20", "\"M10.000000-20.000000\""},
        {"M 1,2,3,4", "\"M1.000000 2.000000L3.000000 4.000000\""},
        {"M5 5 S 10 10 20 0",
         "\"M5.000000 5.000000C5.000000 5.000000 10.000000 10.000000 20.000000 0.000000\""},
        {"M0 0 Q 10 10 20 0 T 40 0", "\"M0.000000 0.000000Q10.000000 10.000000 20.000000 0.000000 "
                                     "30.000000-10.000000 40.000000 0.000000\""},
        {"M 1 1 h 4 v 2 H 0 z",
         "\"M1.000000 1.000000L5.000000 1.000000 5.000000 3.000000 0.000000 3.000000Z\""},
        {"M10 20 L30 40 50 -60",
         "\"M10.000000 20.000000L30.000000 40.000000 50.000000-60.000000\""},
        // Each move keeps its letter, so that the text reads back as moves.
        {"M1 1 M2 2 L3 3", "\"M1.000000 1.000000M2.000000 2.000000L3.000000 3.000000\""},
    };
    for (const auto& [path, outcome] : cases)
        EXPECT_EQ(instructions(path), outcome) << path;
    // The formatted text reads back as the same path.
    KwValueRef path =
        make("KwCanvasPathMakeWithInstructionsAsString", {text("M10 20 L30 40 50 -60")});
    KwValueRef reread =
        make("KwCanvasPathMakeWithInstructionsAsString",
             {text("M10.000000 20.000000L30.000000 40.000000 50.000000-60.000000")});
    // Equal paths are one value, so comparing the pointers is enough to show that the formatted
    // text means the same path.
    EXPECT_EQ(path, reread);
    KwValueRef two =
        make("KwCanvasPathMakeWithInstructionsAsString", {text("M0 0 L1 1 M5 5 L6 6")});
    // Subpaths are counted from 0, so index 1 is the one that starts at (5, 5). An index past the
    // end is no error and gives the empty path.
    KwValueRef second = make("KwCanvasPathGetSubpath", {values("1"), two});
    EXPECT_EQ(call("KwCanvasPathGetInstructionsAsString", {second, nullptr}),
              "\"M5.000000 5.000000L6.000000 6.000000\"");
    KwValueRef none = make("KwCanvasPathGetSubpath", {values("5"), two});
    EXPECT_EQ(none, make("KwCanvasPathMakeEmpty", std::vector<KwValueRef>{}));
}

TEST_F(CanvasModule, PathsFromShapesAndPoints) {
    KwValueRef a = point(0, 0), b = point(10, 0), c = point(10, 10);
    KwProperListRef list = nullptr;
    KwValueRef points[] = {a, b, c};
    ASSERT_TRUE(KwProperListCreate(points, 3, list));
    hold(list);
    // The leading true closes the path and adds the Z. The points after the first are written
    // under a single L.
    KwValueRef triangle = make("KwCanvasPathMakeWithPoints", {kKwTrue, list});
    EXPECT_EQ(call("KwCanvasPathGetInstructionsAsString", {triangle, nullptr}),
              "\"M0.000000 0.000000L10.000000 0.000000 10.000000 10.000000Z\"");
    KwValueRef bounds = make("KwCanvasPathGetBoundingBox", {triangle});
    EXPECT_EQ(library_values::Write(bounds), "<rectangle (0, 0) - (10, 10)>");
    // One element that is not a point makes the whole list invalid; it is not skipped to make a
    // path of the rest.
    KwProperListRef mixed = nullptr;
    KwValueRef elements[] = {a, kKwTrue};
    ASSERT_TRUE(KwProperListCreate(elements, 2, mixed));
    hold(mixed);
    EXPECT_EQ(call("KwCanvasPathMakeWithPoints", {kKwFalse, mixed, nullptr}),
              "!PathPointListFormatError: Invalid value in list of points.");
    // A bad radii list leaves the path as it was.
    EXPECT_EQ(call("KwCanvasPathEllipticArcToWithRadiiAsList",
                   {c, values("[1, 2, 3]"), values("0"), triangle}),
              "!RadiiListFormatError: Radii parameter must be a list of 2 numbers.");
    // The path is the first argument here, so the moved path is last_[0]. Its box goes from (0, 0)
    // - (10, 10) to (5, 1) - (15, 11).
    call("KwCanvasPathTranslate", {triangle, values("5"), values("1")});
    EXPECT_EQ(library_values::Write(make("KwCanvasPathGetBoundingBox", {last_[0]})),
              "<rectangle (5, 1) - (15, 11)>");
}

TEST_F(CanvasModule, EffectsHaveTheirTypesDefaultsAndProperties) {
    // Type 2 is the outer shadow and 3 the inner glow. The type decides which properties an effect
    // has: the shadow has a distance and an angle but no source, and the glow has a source but no
    // distance.
    KwValueRef shadow = make("KwCanvasEffectMake", "2");
    const char* expected[][2] = {{"KwCanvasEffectGetSize", "5.0"},
                                 {"KwCanvasEffectGetSpread", "0.0"},
                                 {"KwCanvasEffectGetDistance", "5.0"},
                                 {"KwCanvasEffectGetAngle", "60.0"},
                                 {"KwCanvasEffectGetKnockOut", "true"},
                                 {"KwCanvasEffectGetColor", "<color: 0, 0, 0>"},
                                 {"KwCanvasEffectGetBlendModeAsString", "\"source over\""},
                                 {"KwCanvasEffectGetTypeAsString", "\"outer shadow\""}};
    for (const auto& [handler, outcome] : expected)
        EXPECT_EQ(call(handler, {shadow, nullptr}), outcome) << handler;

    KwValueRef glow = make("KwCanvasEffectMake", "3");
    EXPECT_EQ(call("KwCanvasEffectGetDistance", {glow, nullptr}),
              "!EffectPropertyNotAvailableError: Property \"distance\" not valid for effect type "
              "inner glow");
    EXPECT_EQ(call("KwCanvasEffectGetSourceAsString", {glow, nullptr}), "\"edge\"");

    // A type code past the table has only the colour and blend mode, and an empty type name.
    KwValueRef unknown = make("KwCanvasEffectMake", "9");
    // The message ends after "effect type " with nothing following, because the type's name is
    // empty.
    EXPECT_EQ(call("KwCanvasEffectGetSize", {unknown, nullptr}),
              "!EffectPropertyNotAvailableError: Property \"size\" not valid for effect type ");

    // One property is set on an outer shadow by way of an array. The outcome is returned as text
    // because most of the uses below want the error; after a success the effect is last_.back().
    auto with = [&](const char* key, KwValueRef value) {
        KwArrayRef array = nullptr;
        EXPECT_TRUE(KwArrayCreateMutable(array));
        EXPECT_TRUE(KwArrayStoreValue(array, false, KwNAME(key), value));
        hold(array);
        return call("KwCanvasEffectMakeWithPropertyArray", {values("2"), array, nullptr});
    };
    // Three failures are told apart: a name that is no effect property at all, a known property
    // with a value of the wrong kind, and a known property that this type of effect does not have.
    EXPECT_EQ(with("opacity", values("1")),
              "!EffectInvalidPropertyError: Unrecognised effect property \"opacity\".");
    EXPECT_EQ(
        with("knockout", values("3")),
        "!EffectPropertyInvalidValueError: Invalid value for effect property \"knockout\" - 3");
    EXPECT_EQ(with("source", text("edge")), "!EffectPropertyNotAvailableError: Property \"source\" "
                                            "not valid for effect type outer shadow");
    // The key and the mode's name are both matched whatever their case. The stored code is read
    // from the effect itself, so the check does not depend on the getter turning it back into a
    // name.
    EXPECT_EQ(with("Blend Mode", text("MULTIPLY")).rfind('!', 0), std::string::npos);
    EXPECT_EQ(KwCanvasPayload<KwCanvasEffect>(last_.back()).blend_mode, 13);
    EXPECT_EQ(call("KwCanvasEffectSetBlendModeAsString", {text("sideways"), shadow}),
              "!EffectPropertyInvalidValueError: Invalid value for effect property \"blend mode\" "
              "- sideways");

    // At 90 degrees the default distance of 5 becomes an offset of 0 across and 5 along y. The
    // default angle of 60 would give an offset on both axes and hide a mix-up of the two.
    call("KwCanvasEffectSetAngle", {values("90"), shadow});
    KwValueRef down = last_[1];
    call("KwCanvasEffectSetSpread", {values("2"), down});
    KwValueRef spread = last_[1];
    // A spread of 2 is stored and read back as it was given. It is limited to 1 when the effect is
    // translated for the graphics layer, as the check on drop_shadow.spread shows.
    EXPECT_EQ(call("KwCanvasEffectGetSpread", {spread, nullptr}), "2.0");
    KwGLayerEffects effects = KwCanvasEffectTranslate(KwCanvasPayload<KwCanvasEffect>(spread));
    EXPECT_EQ(effects.flags, kKwGLayerEffectDropShadow);
    EXPECT_NEAR(effects.drop_shadow.x_offset, 0, 1e-5);
    EXPECT_NEAR(effects.drop_shadow.y_offset, 5, 1e-5);
    EXPECT_EQ(effects.drop_shadow.spread, 1);
    EXPECT_EQ(effects.drop_shadow.color, 0xFF000000u);
}

// Images of files, through the system layer.
class CanvasImageFiles : public SystemTest {};

TEST_F(CanvasImageFiles, ImagesComeFromFilesAndTheMissingOnesAreRefused) {
    // The picture copied is canvas-drawing.png, the name the golden image test at the end compares
    // with, so the 160x120 expected here has to follow if that drawing changes size.
    std::filesystem::copy_file(ORVANE_SOURCE_DIR "/tests/fixtures/controls/canvas-drawing.png",
                               folder_ + "/picture.png");
    LibraryCaller caller("com.orvane.canvas");
    std::string made =
        caller.call("KwCanvasImageMakeWithPath", "\"" + folder_ + "/picture.png\", _");
    EXPECT_EQ(made, "<image 160x120>");
    // A missing file is refused when the image is made, whereas data that cannot be decoded is
    // accepted and fails later, when its size is read.
    EXPECT_EQ(caller.call("KwCanvasImageMakeWithPath", "\"" + folder_ + "/missing.png\", _"),
              "!ImageRepReferencedError: Unable to create image from reference.");
}

// A scaled canvas draws an image from its denser file, at the image's own size.
TEST_F(CanvasImageFiles, AScaledCanvasDrawsFromTheDenserFile) {
    // This writes a square PNG of one colour into the test's folder. The stream is a temporary, so
    // the file is flushed and closed at the end of the statement, before an image is made from it.
    auto write = [&](const char* name, uint32_t side, uint32_t pixel) {
        Bitmap bitmap = MakeBitmap(side, side, std::vector<uint32_t>(side * side, pixel));
        Bytes png = Encoded([&](KwFileHandle* s, uint32_t& n) {
            return KwImageEncodePNG(bitmap.get(), nullptr, s, n);
        });
        std::ofstream(folder_ + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    };
    write("dot.png", 2, 0xFFFF0000);
    write("dot@2x.png", 4, 0xFF0000FF);
    LibraryCaller caller("com.orvane.canvas");
    // This fixture has no held_, so the test releases what it makes by hand. The second slot is
    // the out argument and holds the image after the call.
    std::vector<KwValueRef> values =
        library_values::Reader("\"" + folder_ + "/dot.png\", _").list();
    KwValueRef result = nullptr;
    ASSERT_TRUE(caller.invoke("KwCanvasImageMakeWithPath", values, result));
    KwValueRelease(result);
    KwValueRef image = values[1];

    KwGContextRef context;
    ASSERT_TRUE(KwGContextCreate(8, 8, true, context));
    // The 8 × 8 context is filled with white so that a pixel the image did not reach can be told
    // from one it did.
    std::fill_n(static_cast<uint32_t*>(KwGContextGetBasePixels(context)), 64, 0xFFFFFFFF);
    KwValueRef canvas = nullptr, destination = nullptr;
    KwCanvasCreate(context, canvas);
    ASSERT_TRUE(KwCanvasMakeRectangle({0, 0, 2, 2}, destination));
    // The two scale factors are one value in two slots. It is retained a second time because each
    // slot is released separately at the end.
    std::vector<KwValueRef> scale = {canvas, nullptr, nullptr}, draw = {image, destination, canvas};
    scale[1] = library_values::Reader("2").list()[0];
    scale[2] = KwValueRetain(scale[1]);
    // The scale has to be set before the image is drawn, because the scale in force at the drawing
    // decides which file is used.
    ASSERT_TRUE(caller.invoke("KwCanvasScale", scale, result));
    KwValueRelease(result);
    ASSERT_TRUE(caller.invoke("KwCanvasDrawImage", draw, result));
    KwValueRelease(result);
    // The destination is 2 × 2 and the scale 2, so the image covers pixels 0 to 3 on each axis.
    // Pixel (3, 3) is the last one inside, and (5, 5) must still be white, which shows that the
    // denser file did not make the image larger.
    const auto* pixels = static_cast<const uint32_t*>(KwGContextGetBasePixels(context));
    EXPECT_EQ(pixels[3 * 8 + 3], 0xFF0000FFu) << "the denser file's blue, up to the scaled size";
    EXPECT_EQ(pixels[5 * 8 + 5], 0xFFFFFFFFu);
    KwValueRelease(scale[1]);
    KwValueRelease(scale[2]);
    KwValueRelease(destination);
    // The canvas is released before the context it draws on.
    KwValueRelease(canvas);
    for (KwValueRef value : values)
        KwValueRelease(value);
    KwGContextRelease(context);
}

// A canvas of the size on a white ground, and a probe of one of its pixels.
class CanvasDrawing : public CanvasModule {
  protected:
    // The white rectangle is larger than the canvases these tests make, so it covers them whole.
    // It also leaves the canvas's paint white: a test must set a paint of its own before it draws,
    // or nothing will show.
    KwValueRef canvas(const char* size) {
        KwValueRef made = make("KwCanvasNewCanvasWithSize", values(size));
        KwGRectangle all = {0, 0, 1000, 1000};
        fill(made, "[1, 1, 1]", all);
        return made;
    }
    // This replaces the canvas's paint and leaves the new one set. The blend mode and other
    // properties of the canvas apply to the fill, which the tests of saving and restoring depend
    // on. The rectangle is given as x, y, width and height.
    void fill(KwValueRef on, const char* rgb, KwGRectangle where) {
        call("KwCanvasSetPaint", {make("KwCanvasSolidPaintMakeWithColor", {color(rgb)}), on});
        KwValueRef r = nullptr;
        KwCanvasMakeRectangle(where, r);
        call("KwCanvasFillPath", {make("KwCanvasPathMakeWithRectangle", {hold(r)}), on});
    }
    // The data is read afresh on each call, so the pixel shows all drawing so far. Four bytes make
    // a pixel, alpha first, and rows follow without gaps: pixel (1, 1) of a canvas 4 wide starts
    // at byte 4 × (1 × 4 + 1) = 20. The point must lie inside the canvas.
    static uint32_t pixel(KwValueRef on, uint32_t x, uint32_t y) {
        KwDataRef data = nullptr;
        KwCanvasGetPixelDataOfCanvas(on, data);
        uint32_t width = 0;
        KwCanvasGetPixelWidthOfCanvas(on, width);
        const uint8_t* bytes = KwDataGetBytePtr(data) + 4 * (y * width + x);
        uint32_t argb = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 |
                        uint32_t(bytes[2]) << 8 | bytes[3];
        KwValueRelease(data);
        return argb;
    }
};

TEST_F(CanvasDrawing, ANewCanvasHasTheDefaultProperties) {
    // One number gives both sides, and a part of a pixel is rounded up, so 10.2 makes 11 by 11.
    KwValueRef on = make("KwCanvasNewCanvasWithSize", "[10.2]");
    EXPECT_EQ(call("KwCanvasGetPixelWidthOfCanvas", {on, nullptr}), "11");
    EXPECT_EQ(call("KwCanvasGetPixelHeightOfCanvas", {on, nullptr}), "11");
    KwValueRef paint = make("KwCanvasGetPaint", {on});
    EXPECT_EQ(call("KwCanvasSolidPaintGetColor", {paint, nullptr}), "<color: 0, 0, 0>");
    EXPECT_EQ(call("KwCanvasGetStrokeWidth", {on, nullptr}), "0.0");
    EXPECT_EQ(call("KwCanvasGetAntialias", {on, nullptr}), "true");
    EXPECT_EQ(call("KwCanvasGetFillRuleAsString", {on, nullptr}), "\"non zero\"");
    EXPECT_EQ(call("KwCanvasGetBlendModeAsString", {on, nullptr}), "\"source over\"");
    KwValueRef font = make("KwCanvasGetFont", {on});
    EXPECT_EQ(call("KwCanvasFontGetName", {font, nullptr}), "\"Helvetica\"");
    EXPECT_EQ(call("KwCanvasFontGetSize", {font, nullptr}), "12");
    // Unknown names change nothing and raise nothing.
    EXPECT_EQ(call("KwCanvasSetFillRuleAsString", {text("EVEN ODD"), on}), "");
    EXPECT_EQ(call("KwCanvasGetFillRuleAsString", {on, nullptr}), "\"even odd\"");
    EXPECT_EQ(call("KwCanvasSetFillRuleAsString", {text("winding"), on}), "");
    EXPECT_EQ(call("KwCanvasGetFillRuleAsString", {on, nullptr}), "\"even odd\"");
    // One bad element makes the setter ignore the whole list; the 1 before it is not kept, and the
    // dashes stay empty.
    EXPECT_EQ(call("KwCanvasSetDashes", {values("[1, \"x\"]"), on}), "");
    EXPECT_EQ(call("KwCanvasGetDashes", {on, nullptr}), "[]");
    // A new canvas starts cleared, not with what the allocator left; a negative side is empty.
    KwValueRef small = make("KwCanvasNewCanvasWithSize", "[2, 1]");
    EXPECT_EQ(call("KwCanvasGetPixelDataOfCanvas", {small, nullptr}), "<00 00 00 00 00 00 00 00>");
    KwValueRef negative = make("KwCanvasNewCanvasWithSize", "[-3, 2]");
    EXPECT_EQ(call("KwCanvasGetPixelWidthOfCanvas", {negative, nullptr}), "0");
    // A canvas of no width is asked for as it is.
    KwValueRef empty = make("KwCanvasNewCanvasWithSize", "[0, 5]");
    EXPECT_EQ(call("KwCanvasGetPixelHeightOfCanvas", {empty, nullptr}), "5");
}

TEST_F(CanvasDrawing, RestoringSendsThePropertiesSavedAgain) {
    KwValueRef on = canvas("[4, 4]");
    // The restore has to bring multiply back in two places: in the property the getter reads and
    // in the context that draws. The pixel checks the second, since the getter alone would pass
    // even if the context still used screen.
    call("KwCanvasSetBlendModeAsString", {text("multiply"), on});
    call("KwCanvasSaveState", {on});
    call("KwCanvasSetBlendModeAsString", {text("screen"), on});
    call("KwCanvasRestoreState", {on});
    // More restores than saves leave the canvas and its context as they are.
    call("KwCanvasRestoreState", {on});
    call("KwCanvasEndLayer", {on});
    fill(on, "[1, 0, 0]", {0, 0, 4, 4});
    EXPECT_EQ(pixel(on, 1, 1), 0xFFFF0000u)
        << "multiply keeps red over white; screen would leave white";
    EXPECT_EQ(call("KwCanvasGetBlendModeAsString", {on, nullptr}), "\"multiply\"");
}

// A saved state and a layer each end only themselves: an end of a layer over a saved state and a
// restore inside a layer change nothing, of the properties or of the context.
TEST_F(CanvasDrawing, SavesAndLayersEndOnlyTheirOwnKind) {
    // Saves and layers share one order of nesting. The save keeps multiply; the end of a layer
    // finds a save on top and is ignored, leaving screen. The layer keeps screen; the restore
    // finds a layer on top and is ignored, leaving darken. Ending the layer then gives screen, and
    // the last restore gives multiply.
    KwValueRef on = canvas("[4, 4]");
    auto blend = [&] { return call("KwCanvasGetBlendModeAsString", {on, nullptr}); };
    call("KwCanvasSetBlendModeAsString", {text("multiply"), on});
    call("KwCanvasSaveState", {on});
    call("KwCanvasSetBlendModeAsString", {text("screen"), on});
    call("KwCanvasEndLayer", {on});
    EXPECT_EQ(blend(), "\"screen\"");
    call("KwCanvasBeginLayer", {on});
    call("KwCanvasSetBlendModeAsString", {text("darken"), on});
    call("KwCanvasRestoreState", {on});
    EXPECT_EQ(blend(), "\"darken\"");
    call("KwCanvasEndLayer", {on});
    EXPECT_EQ(blend(), "\"screen\"");
    call("KwCanvasRestoreState", {on});
    EXPECT_EQ(blend(), "\"multiply\"");
    fill(on, "[1, 0, 0]", {0, 0, 4, 4});
    EXPECT_EQ(pixel(on, 1, 1), 0xFFFF0000u) << "multiply keeps red over white";
}

// Each property reaches the context when the next shape is drawn: a black shape over white, and
// two pixels that tell whether it did.
TEST_F(CanvasDrawing, PropertiesReachTheContextAtTheNextDrawing) {
    struct Case {
        const char* what;
        std::function<void(KwValueRef)> set;
        uint32_t x_in, x_out; // on row 2 of a 16 × 4 canvas, a pixel inked and one left white
    };
    auto black_line = [&](KwValueRef on) {
        call("KwCanvasSetPaint",
             {make("KwCanvasSolidPaintMakeWithColor", {color("[0, 0, 0]")}), on});
        call("KwCanvasSetStrokeWidth", {values("2"), on});
        call("KwCanvasStrokePath",
             {make("KwCanvasPathMakeWithLine", {point(0, 2), point(16, 2)}), on});
    };
    // The dashes ink x from 0 to 4 and skip 4 to 8, so pixel 1 is black and 5 white; a phase of 4
    // starts in the gap and swaps the two. The clip ends at x = 8, between pixels 3 and 12. The
    // translation by 8 starts the line at x = 8, so 12 is inked and 0 is not.
    const Case cases[] = {
        {"dashes of 4 on, 4 off",
         [&](KwValueRef on) {
             call("KwCanvasSetDashes", {values("[4, 4]"), on});
         },
         1, 5},
        {"dashes moved on by their phase",
         [&](KwValueRef on) {
             call("KwCanvasSetDashes", {values("[4, 4]"), on});
             call("KwCanvasSetDashPhase", {values("4"), on});
         },
         5, 1},
        {"a clip to the left half",
         [&](KwValueRef on) {
             call("KwCanvasClipToRect", {rectangle("[0, 0, 8, 4]"), on});
         },
         3, 12},
        {"a translation off the left half",
         [&](KwValueRef on) {
             call("KwCanvasTranslate", {on, values("8"), values("0")});
         },
         12, 0},
    };
    for (const Case& row : cases) {
        KwValueRef on = canvas("[16, 4]");
        // The canvas has already been drawn on, by its white ground, when the property is set. The
        // row thus shows that a change made after a drawing reaches the context, not just the
        // first settings.
        row.set(on);
        black_line(on);
        EXPECT_EQ(pixel(on, row.x_in, 2), 0xFF000000u) << row.what;
        EXPECT_EQ(pixel(on, row.x_out, 2), 0xFFFFFFFFu) << row.what;
    }
    // Half opacity draws through a layer: black over white comes out grey.
    KwValueRef on = canvas("[16, 4]");
    call("KwCanvasSetOpacity", {values("0.5"), on});
    black_line(on);
    uint32_t grey = pixel(on, 3, 2);
    // Half of 255 is about 128, and 2 either way allows for rounding. The lowest byte, blue, is
    // enough to look at because black over white is grey.
    EXPECT_NEAR(double(grey & 0xFF), 128, 2) << std::hex << grey;
}

TEST_F(CanvasDrawing, OneCanvasIsCurrentAroundAPaint) {
    KwGContextRef context;
    ASSERT_TRUE(KwGContextCreate(2, 2, true, context));
    KwValueRef outer = nullptr, inner = nullptr;
    // Each push hands back the canvas that was current before, null for the outermost, and the
    // matching pop takes it to make it current again. Pushes and pops must therefore be paired in
    // reverse order, as a paint inside another paint needs.
    KwCanvasPushCurrent(context, outer);
    EXPECT_EQ(outer, nullptr);
    KwValueRef first = KwCanvasGetCurrent();
    KwCanvasPushCurrent(context, inner);
    EXPECT_EQ(inner, first);
    // The vector is written out because a bare {nullptr} would choose the overload that takes
    // text, and pass it a null pointer.
    EXPECT_EQ(call("KwCanvasThisCanvas", std::vector<KwValueRef>{nullptr}),
              library_values::Write(KwCanvasGetCurrent()));
    KwCanvasPopCurrent(inner);
    EXPECT_EQ(KwCanvasGetCurrent(), first);
    KwCanvasPopCurrent(outer);
    EXPECT_EQ(call("KwCanvasThisCanvas", std::vector<KwValueRef>{nullptr}),
              "!GenericError: no current canvas");
    KwGContextRelease(context);
}

// The context of a paint is the painter's to free once the paint is over: a canvas the module kept
// refuses to draw, though its properties can still be read.
TEST_F(CanvasDrawing, ACanvasKeptPastItsPaintRefusesToDraw) {
    KwGContextRef context;
    ASSERT_TRUE(KwGContextCreate(2, 2, true, context));
    KwValueRef previous = nullptr;
    KwCanvasPushCurrent(context, previous);
    // The canvas is retained before the pop so that it outlives its turn as the current one, as
    // when a script stores it in a variable.
    KwValueRef kept = KwValueRetain(KwCanvasGetCurrent());
    KwCanvasPopCurrent(previous);
    // The context is released before the calls below, so each refused handler has to notice the
    // end of the paint without touching the context. The stroke width is kept in the canvas itself
    // and can still be read; the pixel width has to come from the context and is refused.
    KwGContextRelease(context);
    constexpr const char* kRefused = "!GenericError: canvas is used after its paint ended";
    EXPECT_EQ(call("KwCanvasFill", {kept}), kRefused);
    EXPECT_EQ(call("KwCanvasGetPixelWidthOfCanvas", {kept, nullptr}), kRefused);
    EXPECT_EQ(call("KwCanvasSaveState", {kept}), kRefused);
    EXPECT_EQ(call("KwCanvasFillText", {text("Hi"), point(1, 1), kept}), kRefused);
    EXPECT_EQ(call("KwCanvasGetStrokeWidth", {kept, nullptr}), "0.0");
    KwValueRelease(kept);
}

TEST_F(CanvasDrawing, AlignedTextIsCentredInItsRectangle) {
    KwValueRef on = canvas("[100, 40]");
    KwValueRef box = rectangle("[0, 0, 100, 40]");
    call("KwCanvasSetPaint", {make("KwCanvasSolidPaintMakeWithColor", {color("[0, 0, 0]")}), on});
    // The pair (0, 0) means the centre on both axes and gives the code 5, which the drawing below
    // takes as its alignment.
    KwValueRef code = make("KwCanvasAlignmentEvaluate", "0, 0");
    EXPECT_EQ(library_values::Write(code), "5");
    call("KwCanvasFillTextAligned", {text("Hi"), code, box, on});
    // The ink lies in the middle: nothing drawn near the left, right, top or bottom edge.
    uint32_t inked_x_min = 100, inked_x_max = 0, inked_y_min = 40, inked_y_max = 0;
    // The limits start the wrong way round, the smallest at the far edge and the largest at 0, so
    // the first inked pixel sets them all. If nothing was drawn they stay so, and the assertion
    // after the loop fails.
    for (uint32_t y = 0; y < 40; y++)
        for (uint32_t x = 0; x < 100; x++)
            if (pixel(on, x, y) != 0xFFFFFFFFu) {
                inked_x_min = std::min(inked_x_min, x), inked_x_max = std::max(inked_x_max, x);
                inked_y_min = std::min(inked_y_min, y), inked_y_max = std::max(inked_y_max, y);
            }
    ASSERT_LT(inked_x_min, inked_x_max);
    // The middle of the ink is compared with the middle of the box, 50 and 20. The tolerance is
    // there because the ink of "Hi" does not fill its line: neither letter goes below the
    // baseline.
    EXPECT_NEAR((inked_x_min + inked_x_max) / 2.0, 50, 4);
    EXPECT_NEAR((inked_y_min + inked_y_max) / 2.0, 20, 5);
}

// The default font is kept between drawings; a restart of the fonts must not leave it wrapping a
// platform font of the list that went.
TEST_F(CanvasDrawing, TextIsDrawnAgainAfterTheFontsRestart) {
    // Each run draws on a new canvas. The canvas of the first run is still held when the fonts
    // restart, as a script's canvas would be.
    auto inked_pixels = [&] {
        KwValueRef on = canvas("[60, 30]");
        call("KwCanvasSetPaint",
             {make("KwCanvasSolidPaintMakeWithColor", {color("[0, 0, 0]")}), on});
        call("KwCanvasFillTextAligned", {text("Hi"), make("KwCanvasAlignmentEvaluate", "0, 0"),
                                         rectangle("[0, 0, 60, 30]"), on});
        int inked = 0;
        for (uint32_t y = 0; y < 30; y++)
            for (uint32_t x = 0; x < 60; x++)
                inked += pixel(on, x, y) != 0xFFFFFFFFu ? 1 : 0;
        return inked;
    };
    int before = inked_pixels();
    // Without this check, two drawings with no text at all would agree at 0 and pass.
    ASSERT_GT(before, 0);
    KwFontFinalize();
    KwFontInitialize();
    EXPECT_EQ(inked_pixels(), before);
}

// Shapes, a gradient, a pattern, text, an image and a shadow, drawn through the module's handlers
// on the canvas made current over an engine drawing context, as a widget's paint has it.
TEST_F(CanvasDrawing, ADrawnCanvasMatchesItsGoldenImage) {
    std::unique_ptr<KwGraphicsContext> context = WhiteContext(160, 120);
    KwValueRef previous = nullptr;
    // The canvas lies over the context that is compared at the end, so what the handlers draw is
    // what the golden image is checked against.
    KwCanvasPushCurrent(context->getGContext(), previous);
    KwValueRef on = make("KwCanvasThisCanvas", std::vector<KwValueRef>{});
    ASSERT_NE(on, nullptr);
    // A red circle with a blue outline.
    call("KwCanvasSetPaint",
         {make("KwCanvasSolidPaintMakeWithColor", {color("[0.9, 0.1, 0.1]")}), on});
    KwValueRef circle = make("KwCanvasPathMakeWithCircle", {point(30, 30), values("20")});
    // The fill comes before the outline. A stroke is centred on the path, so half of its width of
    // 3 lies over the red edge and would be covered if the order were turned round.
    call("KwCanvasFillPath", {circle, on});
    call("KwCanvasSetStrokeWidth", {values("3"), on});
    call("KwCanvasSetPaint",
         {make("KwCanvasSolidPaintMakeWithColor", {color("[0.1, 0.2, 0.8]")}), on});
    call("KwCanvasStrokePath", {circle, on});
    // A gradient from yellow to green across a rounded rectangle.
    KwProperListRef ramp = nullptr;
    KwValueRef stops[] = {make("KwCanvasGradientStopMake", {values("0"), color("[1, 0.9, 0]")}),
                          make("KwCanvasGradientStopMake", {values("1"), color("[0, 0.6, 0.2]")})};
    ASSERT_TRUE(KwProperListCreate(stops, 2, ramp));
    KwValueRef gradient = make("KwCanvasGradientMakeWithRamp", {values("0"), hold(ramp)});
    // Each setter takes the gradient the one before it left in last_[1]. This works because point
    // does not go through call; a rectangle or colour made in between would replace last_. The
    // ramp then runs from x = 60 to x = 150, the width of the rounded rectangle.
    call("KwCanvasGradientSetFrom", {point(60, 0), gradient});
    call("KwCanvasGradientSetVia", {point(60, 1), last_[1]});
    call("KwCanvasGradientSetTo", {point(150, 0), last_[1]});
    call("KwCanvasSetPaint", {last_[1], on});
    call("KwCanvasFillPath", {make("KwCanvasPathMakeWithRoundedRectangle",
                                   {rectangle("[60, 10, 150, 50]"), values("8")}),
                              on});
    // A checked pattern of a 2 × 2 image, scaled up, in a square.
    KwValueRef checks = make("KwCanvasImageMakeWithPixelsWithSizeAsList",
                             "[2, 2], <ff 00 00 00 ff ff ff ff ff ff ff ff ff 00 00 00>");
    // The image is black and white on its first row and white and black on its second. Scaled by 5
    // it makes a tile 10 wide, so the square of 40 by 40 holds four tiles each way.
    call("KwCanvasSetPaint",
         {make("KwCanvasPatternMakeWithScaledImage", {checks, values("5"), values("5")}), on});
    // The quality is set before both the pattern and the image drawn after it, so it applies to
    // the two enlargements alike.
    call("KwCanvasSetImageResizeQualityAsString", {text("none"), on});
    call("KwCanvasFillPath",
         {make("KwCanvasPathMakeWithRectangle", {rectangle("[10, 65, 50, 105]")}), on});
    // The image itself, drawn larger.
    call("KwCanvasDrawImage", {checks, rectangle("[60, 65, 80, 85]"), on});
    // A purple triangle with a drop shadow.
    call("KwCanvasBeginLayerWithEffect", {make("KwCanvasEffectMake", "2"), on});
    call("KwCanvasSetPaint",
         {make("KwCanvasSolidPaintMakeWithColor", {color("[0.5, 0.2, 0.7]")}), on});
    call("KwCanvasFillPath",
         {make("KwCanvasPathMakeWithInstructionsAsString", {text("M100 65 L140 65 L120 100 Z")}),
          on});
    // The shadow belongs to the layer, so the layer has to end before the text is drawn; otherwise
    // the text would become part of it and get a shadow too.
    call("KwCanvasEndLayer", {on});
    // Black text along the bottom.
    call("KwCanvasSetPaint", {make("KwCanvasSolidPaintMakeWithColor", {color("[0, 0, 0]")}), on});
    call("KwCanvasFillText", {text("Canvas"), point(60, 112), on});

    // The canvas stays in held_ until TearDown, later than the context, which goes at the end of
    // this function. The pop ends the canvas's turn while the context still exists.
    KwCanvasPopCurrent(previous);
    Compare(*context, 160, 120, "canvas-drawing.png");
}

} // namespace
