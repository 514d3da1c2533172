// The graphics context's calls of the graphics library with their exact arguments: insets, line
// state, dashes, inks, antialiasing, arcs and rounded rectangles, images, gradients, effects, text,
// clips, patterns and paths.
#include "recorded-library.h"

#include "base/drawing-services.h"
#include "exec/bitmap-effects.h"
#include "render/gradient-fill.h"
#include "render/graphics-context.h"
#include "render/path.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A library context on new pixels, under the scale; the caller releases it.
KwGContextRef GContextAt(float scale) {
    KwGContextRef gcontext = nullptr;
    EXPECT_TRUE(KwGContextCreate(64, 64, true, gcontext));
    // The scale goes on before a KwGraphicsContext is built over this context, because the
    // constructor itself reacts to it: under 1.5 it switches antialiasing on.
    KwGContextScaleCTM(gcontext, scale, scale);
    return gcontext;
}

// The reference made here is released before the return, so the KwGraphicsContext has to hold one
// of its own. Building it outside CallsOf keeps the constructor's calls out of a test's recording.
std::unique_ptr<KwGraphicsContext> ContextAt(float scale = 1) {
    KwGContextRef gcontext = GContextAt(scale);
    auto context = std::make_unique<KwGraphicsContext>(gcontext);
    KwGContextRelease(gcontext);
    return context;
}

// The calls one drawing makes.
template <typename Draw> Calls CallsOf(Draw draw) {
    // Just what draw does falls between start and stop; state set before the call affects the
    // drawing without showing up in the list.
    RecordedCallsStart();
    draw();
    return RecordedCallsStop();
}

// A path built on the context as recorded, in the form the AddPath line gives a path.
std::string OutlineOf(const Calls& calls) {
    std::string outline;
    std::smatch m;
    static const std::regex kCall(R"((MoveTo|LineTo|CubicTo|CloseSubpath)\((.*)\))");
    for (const std::string& call : calls) {
        // BeginPath, Stroke, Fill and other lines do not match and are skipped, so a whole
        // recording can be passed in.
        if (!std::regex_match(call, m, kCall))
            continue;
        std::string arguments = m[2];
        std::string points;
        // Commas alternate between staying and becoming a space, which pairs the coordinates:
        // "83.5,9.5,67.5,0.5,50,0.5" becomes "83.5,9.5 67.5,0.5 50,0.5". The count starts again
        // with each call.
        for (size_t i = 0, comma = 0; i < arguments.size(); i++) {
            char c = arguments[i];
            points += c == ',' ? (comma++ % 2 == 0 ? ',' : ' ') : c;
        }
        const std::string& name = m[1];
        std::string letter = name == "MoveTo"    ? "M"
                             : name == "LineTo"  ? "L"
                             : name == "CubicTo" ? "C"
                                                 : "Z";
        // CloseSubpath has no arguments, so its Z gets no trailing space; the result must equal
        // the AddPath text character for character.
        outline += (outline.empty() ? "" : " ") + letter + (points.empty() ? "" : " " + points);
    }
    return "[" + outline + "]";
}

TEST(GraphicsContextCalls, RectanglesAreInsetByTheirLineWidth) {
    struct Case {
        uint16_t width;
        bool inside, stroke;
        const char* added;
    };
    // The inset is half the line width, and half a pixel for width 0. A stroke of width 0 is inset
    // even when not asked to be inside, while a stroke of width 4 is inset just when inside, 10 -
    // 2 x 2 = 6. Fills are inset by the same amounts, but when inside alone. Width 30 would leave
    // 10 - 30 = -20, so the size stops at 0 while the corner still moves to 15.
    const Case cases[] = {
        {0, false, true, "AddRectangle(0.5,0.5,9,9)"},
        {0, true, true, "AddRectangle(0.5,0.5,9,9)"},
        {4, false, true, "AddRectangle(0,0,10,10)"},
        {4, true, true, "AddRectangle(2,2,6,6)"},
        {0, false, false, "AddRectangle(0,0,10,10)"},
        {0, true, false, "AddRectangle(0.5,0.5,9,9)"},
        {4, true, false, "AddRectangle(2,2,6,6)"},
        {30, true, true, "AddRectangle(15,15,0,0)"},
    };
    auto context = ContextAt();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + (c.inside ? " inside" : "") +
                     (c.stroke ? " stroke" : " fill"));
        context->setLineAttributes(c.width, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleBevel);
        Calls calls = CallsOf([&] {
            if (c.stroke)
                context->drawRect({0, 0, 10, 10}, c.inside);
            else
                context->fillRect({0, 0, 10, 10}, c.inside);
        });
        EXPECT_EQ(calls, (Calls{"BeginPath()", c.added, c.stroke ? "Stroke()" : "Fill()"}));
    }
}

TEST(GraphicsContextCalls, LineAttributesMapOntoTheLibrarysCodes) {
    auto context = ContextAt();
    // The two sides number their styles differently. Cap 6 is style 2 with flag 4 set: the flag is
    // dropped, 2 goes to the library as 1 and reads back as 2. The round join is 0 here and 1 in
    // the library.
    EXPECT_EQ(
        CallsOf([&] { context->setLineAttributes(3, kKwLineStyleSolid, 6, kKwJoinStyleRound); }),
        (Calls{"SetStrokeWidth(3)", "SetStrokeCapStyle(1)", "SetStrokeDashes(0,[])",
               "SetStrokeJoinStyle(1)"}));
    uint16_t width, style, cap, join;
    context->getLineAttributes(width, style, cap, join);
    EXPECT_EQ((std::vector<int>{width, style, cap, join}), (std::vector<int>{3, 0, 2, 0}));
    // A cap of flags alone, an unknown style and an unknown join leave the library's as they are.
    EXPECT_EQ(CallsOf([&] { context->setLineAttributes(1, 7, 4, 9); }),
              (Calls{"SetStrokeWidth(1)"}));
    EXPECT_EQ(CallsOf([&] {
                  context->setLineAttributes(1, kKwLineStyleSolid, kKwCapStyleSquare,
                                             kKwJoinStyleMiter);
              }),
              (Calls{"SetStrokeWidth(1)", "SetStrokeCapStyle(2)", "SetStrokeDashes(0,[])",
                     "SetStrokeJoinStyle(2)"}));
    EXPECT_EQ(CallsOf([&] { context->setMiterLimit(2.5); }), (Calls{"SetStrokeMiterLimit(2.5)"}));
    EXPECT_EQ(context->getMiterLimit(), 2.5);
}

TEST(GraphicsContextCalls, DashesWaitForADashedLineAndLengthsOf0BecomeAHundredth) {
    auto context = ContextAt();
    const uint8_t lengths[] = {0, 4};
    // Lengths given while the line is solid are kept without a call; the change to a dashed line
    // below sends them, with 0 turned into 0.01. The join of 99 there is unknown, so no join call
    // appears.
    EXPECT_EQ(CallsOf([&] { context->setDashes(0, lengths, 2); }), Calls{});
    EXPECT_EQ(CallsOf([&] { context->setLineAttributes(1, kKwLineStyleDashed, 0, 99); }),
              (Calls{"SetStrokeWidth(1)", "SetStrokeDashes(0,[0.01 4])"}));
    const uint8_t three[] = {3};
    // The line is dashed by now, so new lengths and their offset of 2 go out at once.
    EXPECT_EQ(CallsOf([&] { context->setDashes(2, three, 1); }), (Calls{"SetStrokeDashes(2,[3])"}));
}

TEST(GraphicsContextCalls, AFractionalDeviceScaleLocksAntialiasing) {
    KwGContextRef at_one_and_a_half = GContextAt(1.5f), at_two = GContextAt(2);
    // The context is built inside the recording here, so the constructor's own call is what gets
    // compared. At scale 2 it makes none.
    EXPECT_EQ(CallsOf([&] { KwGraphicsContext context(at_one_and_a_half); }),
              (Calls{"SetShouldAntialias(true)"}));
    EXPECT_EQ(CallsOf([&] { KwGraphicsContext context(at_two); }), Calls{});
    KwGContextRelease(at_one_and_a_half);
    KwGContextRelease(at_two);
    auto fractional = ContextAt(1.5f);
    // With antialiasing locked neither quality reaches the library; at scale 2 below, 0 turns it
    // off and 1 turns it on again.
    EXPECT_EQ(CallsOf([&] {
                  fractional->setQuality(0);
                  fractional->setQuality(1);
              }),
              Calls{});
    auto whole = ContextAt(2);
    EXPECT_EQ(CallsOf([&] {
                  whole->setQuality(0);
                  whole->setQuality(1);
              }),
              (Calls{"SetShouldAntialias(false)", "SetShouldAntialias(true)"}));
}

// The blend mode of each ink, written out from the ink table: legacy inks are the library's modes
// from 28, compositing inks its modes below 28.
int ExpectedBlendMode(int ink) {
    // Three runs are shifted by a constant: ink 2 gives 30, ink 10 gives 38 and ink 20 gives 46.
    // Inks 3, 16 and 17 lie between the runs and fall through to the last return.
    if (ink <= 2)
        return 28 + ink;
    if (ink >= 4 && ink <= 15)
        return ink + 28;
    if (ink >= 18 && ink <= 25)
        return ink + 26;
    // Pairs of ink and mode for codes that follow no single shift. Ink 29 is left out on purpose
    // of the lookup: it ends at source over.
    const int rest[][2] = {{26, 0},  {27, 52}, {28, 53}, {30, 6}, {31, 3},  {32, 7},
                           {33, 4},  {34, 8},  {35, 5},  {36, 9}, {37, 10}, {38, 12},
                           {46, 21}, {47, 20}, {48, 22}, {49, 23}};
    for (const auto& pair : rest)
        if (pair[0] == ink)
            return pair[1];
    // Inks 39 to 45 run in step with modes 13 to 19.
    if (ink >= 39 && ink <= 45)
        return ink - 26;
    return 2; // srcCopy, srcBic, notSrcBic, blendSrcOver and unknown codes: source over
}

TEST(GraphicsContextCalls, EachInkSetsItsBlendMode) {
    auto context = ContextAt();
    // The list holds the codes 0 to 50 and 255, so it takes in unknown codes at both the near and
    // the far end.
    for (int ink : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17,
                    18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35,
                    36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 255}) {
        SCOPED_TRACE(ink);
        EXPECT_EQ(CallsOf([&] { context->setFunction(uint8_t(ink)); }),
                  Calls{"SetBlendMode(" + std::to_string(ExpectedBlendMode(ink)) + ")"});
        // The code reads back as it was set, even an unknown one such as 255 whose blend mode is
        // the fallback 2.
        EXPECT_EQ(context->getFunction(), ink);
    }
    // Opacity is a byte: 51 / 255 = 0.2.
    EXPECT_EQ(CallsOf([&] { context->setOpacity(51); }), (Calls{"SetOpacity(0.2)"}));
    EXPECT_EQ(context->getOpacity(), 51);
    EXPECT_EQ(CallsOf([&] {
                  // Channels have 16 bits, and the high byte decides: 0x3333 gives 0x33 / 255 =
                  // 0.2 and 0x00FF gives 0. One call sets both the fill and the stroke colour.
                  context->setForeground({0xFFFF, 0x00FF, 0x3333});
              }),
              (Calls{"SetFillRGBAColor(1,0,0.2,1)", "SetStrokeRGBAColor(1,0,0.2,1)"}));
}

TEST(GraphicsContextCalls, LinesStrokeThroughPixelCentresAndPolygonsFillAQuarterIn) {
    auto context = ContextAt();
    const KwPoint points[] = {{1, 2}, {5, 2}, {5, 6}};
    // Stroked lines move by half a pixel, (1, 2) to (1.5, 2.5), and filled polygons by a quarter,
    // (1, 2) to (1.25, 2.25). Segments further down keep their coordinates as given.
    EXPECT_EQ(CallsOf([&] { context->drawLine(1, 2, 5, 2); }),
              (Calls{"BeginPath()", "AddLine(1.5,2.5,5.5,2.5)", "Stroke()"}));
    EXPECT_EQ(CallsOf([&] { context->drawLines(points, 3, true); }),
              (Calls{"BeginPath()", "AddPolygon([1.5,2.5 5.5,2.5 5.5,6.5])", "Stroke()"}));
    // The last argument closes the outline: true gives AddPolygon, false AddPolyline.
    EXPECT_EQ(CallsOf([&] { context->drawLines(points, 2, false); }),
              (Calls{"BeginPath()", "AddPolyline([1.5,2.5 5.5,2.5])", "Stroke()"}));
    EXPECT_EQ(CallsOf([&] { context->fillPolygon(points, 3); }),
              (Calls{"BeginPath()", "AddPolygon([1.25,2.25 5.25,2.25 5.25,6.25])", "Fill()"}));
    const KwSegment segments[] = {{0, 0, 3, 3}, {4, 0, 4, 9}};
    EXPECT_EQ(CallsOf([&] { context->drawSegments(segments, 2); }),
              (Calls{"BeginPath()", "MoveTo(0,0)", "LineTo(3,3)", "MoveTo(4,0)", "LineTo(4,9)",
                     "Stroke()"}));
    const KwRectangle rects[] = {{0, 0, 2, 2}, {5, 5, 1, 3}};
    // Several rectangles share one path and one fill, instead of being filled one by one.
    EXPECT_EQ(CallsOf([&] { context->fillRects(rects, 2); }),
              (Calls{"BeginPath()", "AddRectangle(0,0,2,2)", "AddRectangle(5,5,1,3)", "Fill()"}));
}

TEST(GraphicsContextCalls, OnePointIsADotWithItsOwnLineSettings) {
    auto context = ContextAt();
    context->setLineAttributes(5, kKwLineStyleSolid, kKwCapStyleRound, kKwJoinStyleRound);
    const KwPoint point = {3, 4};
    // A single point has no line to stroke, so it becomes a dot with join, cap and miter limit of
    // its own. The width of 5 is not replaced and still applies.
    EXPECT_EQ(
        CallsOf([&] { context->drawLines(&point, 1, false); }),
        (Calls{"Save()", "SetStrokeJoinStyle(2)", "SetStrokeCapStyle(0)", "SetStrokeMiterLimit(4)",
               "BeginPath()", "AddDot(3.5,4.5)", "Stroke()", "Restore()"}));
    uint16_t width, style, cap, join;
    // Save and Restore undo the dot's settings in the library, and the context's own record never
    // changes: cap 2 and join 0 are still the round styles set above.
    context->getLineAttributes(width, style, cap, join);
    EXPECT_EQ((std::vector<int>{width, cap, join}), (std::vector<int>{5, 2, 0}));
}

TEST(GraphicsContextCalls, ArcsAreCutAtEveryQuarterInHalfPixels) {
    auto context = ContextAt();
    // The 100 x 100 oval inset to 99 x 99: centre 100 and radius 99 in half pixels. Pieces 30-90
    // and 90-165; a piece of less than a quarter has the control distance 4/3 tan(a/4) r.
    EXPECT_EQ(CallsOf([&] {
                  // Angles run anticlockwise from three o'clock. At 30 degrees the point is (100 +
                  // 99 cos 30, 100 - 99 sin 30) = (185.7, 50.5) half pixels; the fractions are
                  // dropped to (185, 50), which is (92.5, 25) in pixels.
                  context->drawArc({0, 0, 100, 100}, 30, 135, false);
              }),
              (Calls{"BeginPath()", "MoveTo(92.5,25)", "CubicTo(83.5,9.5,67.5,0.5,50,0.5)",
                     "CubicTo(28,0.5,7.5,15.5,2,37)", "Stroke()"}));
    // An arc of no sweep, or in a box of no width, makes no call at all, not even BeginPath.
    EXPECT_EQ(CallsOf([&] { context->drawArc({0, 0, 100, 100}, 450, 0, false); }), Calls{});
    EXPECT_EQ(CallsOf([&] { context->fillArc({0, 0, 0, 100}, 0, 90, false); }), Calls{});
    // 450 degrees is 90, the top of the oval, and a sweep of 400 is cut to one full turn, which is
    // closed rather than left open.
    Calls full = CallsOf([&] { context->drawArc({0, 0, 100, 100}, 450, 400, false); });
    ASSERT_EQ(full.size(), 8u); // begin, move, four quarters, close, stroke
    EXPECT_EQ(full[1], "MoveTo(50,0.5)") << "the start taken modulo 360";
    EXPECT_EQ(full[6], "CloseSubpath()");
    Calls pie = CallsOf([&] { context->fillArc({0, 0, 100, 100}, 0, 90, false); });
    // This fill has no inset, so the radius is 100 half pixels. The control distance 0.5523 x 100
    // counts as 55, putting the first control point at 100 - 55 = 45 half pixels, or 22.5. The
    // line to the centre and the close make the slice.
    EXPECT_EQ(OutlineOf(pie), "[M 100,50 C 100,22.5 77.5,0 50,0 L 50,50 Z]");
}

TEST(GraphicsContextCalls, ARoundRectangleTakesTheCornersDiameterWhereAPathTakesItsRadius) {
    auto context = ContextAt();
    // Radius 40 on 20 x 100: corner radii of 10 across and 20 down.
    Calls calls = CallsOf([&] { context->fillRoundRect({0, 0, 20, 100}, 40, false); });
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls[1], "MoveTo(10,0)");
    // The control points lie about 0.55 of the radius from where the curve starts and ends: 10 +
    // 5.5 = 15.5 across and 20 - 11 = 9 down.
    EXPECT_EQ(calls[2], "CubicTo(15.5,0,20,9,20,20)");
    // The same outline drawn both ways: diameter 20 on the context, radius 10 as a path whose
    // half-pixel step matches the hairline's inset.
    Calls drawn = CallsOf([&] { context->drawRoundRect({3, 4, 40, 30}, 20, false); });
    KwPath* path = KwPathCreateRoundRectangle({3, 4, 40, 30}, 10, true);
    Calls from_path = CallsOf([&] { context->drawPath(path); });
    path->release();
    // A path object reaches the library in one AddPath followed by the stroke, with no BeginPath,
    // so the outline is the first line.
    ASSERT_EQ(from_path.size(), 2u);
    EXPECT_EQ("AddPath(" + OutlineOf(drawn) + ")", from_path[0]);
}

TEST(GraphicsContextCalls, PathsConvertTheirHalfPixelsAndFillWithTheirRule) {
    auto context = ContextAt();
    KwPath* rect = KwPathCreateRectangle({0, 0, 4, 2}, true);
    // The half-pixel step moves each side inwards: 0 to 4 becomes 0.5 to 3.5, and 0 to 2 becomes
    // 0.5 to 1.5.
    EXPECT_EQ(CallsOf([&] { context->drawPath(rect); }),
              (Calls{"AddPath([M 0.5,0.5 L 3.5,0.5 L 3.5,1.5 L 0.5,1.5 Z])", "Stroke()"}));
    // The fill rule is set within Save and Restore so that it does not carry over to later fills.
    // With false, as below, no rule is sent.
    EXPECT_EQ(
        CallsOf([&] { context->fillPath(rect, true); }),
        (Calls{"Save()", "SetFillRule(1)", "AddPath([M 0.5,0.5 L 3.5,0.5 L 3.5,1.5 L 0.5,1.5 Z])",
               "Fill()", "Restore()"}));
    rect->release();
    // A recorded path whose commands claim more points than it holds, and an unknown command.
    const uint8_t commands[] = {kKwPathCommandMoveTo, 9, kKwPathCommandCubicTo, kKwPathCommandEnd};
    // Path points count 256 to the pixel, so {256, 512} is (1, 2).
    const KwPathPoint points[] = {{256, 512}, {0, 0}};
    KwPath* short_path = KwPathCreateWithData(commands, sizeof commands, points, 2);
    // The move takes the first point. The cubic needs three and at most one is left, so the path
    // ends after the move instead of reading past the array.
    EXPECT_EQ(CallsOf([&] { context->fillPath(short_path, false); }),
              (Calls{"Save()", "AddPath([M 1,2])", "Fill()", "Restore()"}));
    short_path->release();
}

TEST(GraphicsContextCalls, ImagesLandAtTheirOriginAndClipOnlyWhenCut) {
    KwGContextRef pixels;
    ASSERT_TRUE(KwGContextCreate(30, 30, true, pixels));
    KwImageDescriptor image;
    ASSERT_TRUE(KwGContextCopyImage(pixels, image.image));
    // The image stays valid after the context it was copied from is released; the test holds it
    // until KwGImageRelease at the end.
    KwGContextRelease(pixels);
    auto context = ContextAt();
    EXPECT_EQ(CallsOf([&] { context->drawImage(image, 0, 0, 10, 10, 5, 5); }),
              (Calls{"Save()", "DrawImage(5 5 30 30,0)", "Restore()"}));
    // The source starts one pixel in, so the whole image is placed one to the left, 5 - 1 = 4, and
    // the clip keeps the 10 x 10 at the landing point. With a source at 0, 0 above no clip is
    // added.
    EXPECT_EQ(CallsOf([&] { context->drawImage(image, 1, 0, 10, 10, 5, 5); }),
              (Calls{"Save()", "ClipToRect(5 5 10 10)", "DrawImage(4 5 30 30,0)", "Restore()"}));
    image.density_scale_x = image.density_scale_y = 2;
    image.filter = kKwGImageFilterHigh;
    // Two image pixels to the unit means a scale of 0.5. The translations around it keep the
    // landing point (5, 6) fixed, since scaling alone would pull it towards the origin.
    EXPECT_EQ(CallsOf([&] { context->drawImage(image, 0, 0, 10, 10, 5, 6); }),
              (Calls{"Save()", "TranslateCTM(5,6)", "ScaleCTM(0.5,0.5)", "TranslateCTM(-5,-6)",
                     "DrawImage(5 6 30 30,3)", "Restore()"}));
    // A turn and a centre draw whole: the turn is about the landing point.
    image = KwImageDescriptor{KwImageDescriptor::kFlagTransform | KwImageDescriptor::kFlagCentre,
                              {0, 1, -1, 0, 0, 0},
                              {10, 10, 10, 10},
                              kKwGImageFilterNone,
                              1,
                              1,
                              image.image};
    // The quarter turn sends (x, y) to (-y, x), so (2, 3) lands on (-3, 2). The translation (5, 1)
    // brings it back to (2, 3), which keeps the landing point in place.
    EXPECT_EQ(
        CallsOf([&] { context->drawImage(image, 0, 0, 30, 30, 2, 3); }),
        (Calls{"Save()", "ConcatCTM([0 1 -1 0 5 1])", "DrawImage(2 3 30 30,0)", "Restore()"}));
    // The second descriptor was given the same image as the first, so there is one reference to
    // release.
    KwGImageRelease(image.image);
}

TEST(GraphicsContextCalls, ANinePartImageStretchesItsEdgesAndCentreOnly) {
    KwGContextRef pixels;
    ASSERT_TRUE(KwGContextCreate(30, 30, true, pixels));
    KwImageDescriptor image;
    image.flags = KwImageDescriptor::kFlagTransform | KwImageDescriptor::kFlagCentre;
    // A scale of 3 takes the 30 x 30 image to 90 x 90. Its flags and centre match the turned image
    // of the test before, but a plain scale is what lets it be drawn in nine parts.
    image.transform = {3, 0, 0, 3, 0, 0};
    image.centre = {10, 10, 10, 10};
    ASSERT_TRUE(KwGContextCopyImage(pixels, image.image));
    KwGContextRelease(pixels);
    auto context = ContextAt();
    Calls calls = CallsOf([&] { context->drawImage(image, 0, 0, 90, 90, 5, 5); });
    // The corners keep their 10 x 10, leaving 90 - 10 - 10 = 70 for the middle. From the landing
    // point 5 the columns and rows start at 5, 15 and 85, and the parts go out row by row.
    EXPECT_EQ(calls, (Calls{"Save()", "DrawRectOfImage(0 0 10 10,5 5 10 10,0)",
                            "DrawRectOfImage(10 0 10 10,15 5 70 10,0)",
                            "DrawRectOfImage(20 0 10 10,85 5 10 10,0)",
                            "DrawRectOfImage(0 10 10 10,5 15 10 70,0)",
                            "DrawRectOfImage(10 10 10 10,15 15 70 70,0)",
                            "DrawRectOfImage(20 10 10 10,85 15 10 70,0)",
                            "DrawRectOfImage(0 20 10 10,5 85 10 10,0)",
                            "DrawRectOfImage(10 20 10 10,15 85 70 10,0)",
                            "DrawRectOfImage(20 20 10 10,85 85 10 10,0)", "Restore()"}));
    KwGImageRelease(image.image);
}

TEST(GraphicsContextCalls, AGradientBecomesTheFillAndStrokeInItsFrame) {
    KwGradientFill* gradient = KwGradientFillCreate({0, 0, 10, 10});
    ASSERT_NE(gradient, nullptr);
    gradient->kind = kKwGradientFillKindRadial;
    gradient->quality = kKwGradientFillQualityGood;
    gradient->mirror = true;
    gradient->repeat = 3;
    // The colours alone are set here; the stops at 0 and 1 in the expected call are those a new
    // gradient starts with.
    gradient->ramp[0].color = 0xFF0000FF;
    gradient->ramp[1].color = 0x80FF0000;
    gradient->origin = {10, 20};
    gradient->primary = {50, 20};
    gradient->secondary = {10, 60};
    auto context = ContextAt();
    // The frame becomes a matrix: primary minus origin is (40, 0), secondary minus origin is (0,
    // 40), and the origin (10, 20) is the translation. The fill and the stroke receive the same
    // arguments.
    const std::string arguments = "(1,[0 1],[FF0000FF 80FF0000],true,false,3,[40 0 0 40 10 20],2)";
    EXPECT_EQ(CallsOf([&] { context->setGradient(gradient); }),
              (Calls{"SetFillGradient" + arguments, "SetStrokeGradient" + arguments}));
    struct Case {
        uint8_t kind;
        const char* library_kind;
    };
    for (Case c : {Case{kKwGradientFillKindSqrtXY, "6"}, Case{1, "0"}}) {
        gradient->kind = c.kind;
        Calls calls = CallsOf([&] { context->setGradient(gradient); });
        ASSERT_EQ(calls.size(), 2u);
        // "SetFillGradient(" has 16 characters, so 18 take in the one-digit kind and its comma and
        // leave the other arguments out.
        EXPECT_EQ(calls[0].substr(0, 18), std::string("SetFillGradient(") + c.library_kind + ",");
    }
    gradient->kind = kKwGradientFillKindNone;
    // Neither a gradient of kind none nor a null pointer touches the library.
    EXPECT_EQ(CallsOf([&] {
                  context->setGradient(gradient);
                  context->setGradient(nullptr);
              }),
              Calls{});
    KwGradientFillFree(gradient);
}

TEST(GraphicsContextCalls, EffectsAreDescribedToTheLibrary) {
    KwBitmapEffects effects = {};
    effects.mask = 1 | 8 | 16; // drop shadow, inner glow, colour overlay
    KwBitmapEffect& shadow = effects.effects[kKwBitmapEffectDropShadow];
    shadow = {0x80FF0000, 1, 3, 5, 51, 90, 0, 0, 10, true};
    effects.effects[kKwBitmapEffectInnerGlow] = {0xBF00FF00, 9, 3, 7, 0, 0, 255, 0, 0, false};
    effects.effects[kKwBitmapEffectColorOverlay] = {0x400000FF, 6, 0, 0, 0, 0, 0, 0, 0, false};
    auto context = ContextAt();
    bool begun = false;
    // Blend codes are translated on the way: 6 goes out as 18, 9 as 20 and 1 as 13. The shadow's
    // 51 becomes 51 / 255 = 0.2, and its 90 and 10 become the offset 0,10.
    EXPECT_EQ(CallsOf([&] {
                  begun = context->beginWithEffects(&effects, {0, 0, 100, 50});
              }),
              (Calls{"BeginWithEffects(0 0 100 50,flags 19,overlay 400000ff 18,"
                     "inner glow bf00ff00 20 7 0 true,drop shadow 80ff0000 13 5 0.2 0,10 true)"}));
    EXPECT_TRUE(begun);
    EXPECT_EQ(CallsOf([&] { context->end(); }), (Calls{"End()"}));
    for (uint8_t code = 0; code < 16; code++) {
        // Code 0 is 2 and the others are the code plus 12, except that 8 and 9 trade places: 8
        // gives 21 and 9 gives 20.
        static const int kModes[16] = {2,  13, 14, 15, 16, 17, 18, 19,
                                       21, 20, 22, 23, 24, 25, 26, 27};
        EXPECT_EQ(KwEffectBlendModeToGBlendMode(code), kModes[code]) << int(code);
    }
}

// Text through a font that measures 12.2 wide with ascent 9.5 and descent 3.25.
std::vector<std::string> g_text_drawn;
// Notes position, range and flags and draws nothing, so the recording holds just the calls the
// context makes around the text.
void FakeDrawText(KwGContextRef, float x, float y, KwStringRef, uint32_t start, uint32_t length,
                  KwFont*, bool right_to_left, bool split) {
    g_text_drawn.push_back(RecordedReal(x) + "," + RecordedReal(y) + " " + std::to_string(start) +
                           "+" + std::to_string(length) + (right_to_left ? " rtl" : "") +
                           (split ? " runs" : ""));
}

TEST(GraphicsContextCalls, TextWithItsImageFillsItsExtentInTheBackgroundFirst) {
    // The services are one table shared by the process. The whole table is copied before the
    // replacements and put back once the text has been drawn.
    KwDrawingServices saved = Kwdrawingservices;
    Kwdrawingservices.drawTextSubstring = FakeDrawText;
    Kwdrawingservices.measureTextSubstring = [](KwFont*, KwStringRef, uint32_t, uint32_t,
                                                const KwGAffineTransform&) { return 12.2f; };
    Kwdrawingservices.getAscent = [](KwFont*) { return 9.5f; };
    Kwdrawingservices.getDescent = [](KwFont*) { return 3.25f; };
    g_text_drawn.clear();
    KwStringRef text = nullptr;
    ASSERT_TRUE(KwStringCreateWithCString("hello", text));
    auto context = ContextAt();
    context->setBackground({0xFFFF, 0xFFFF, 0xFFFF});
    // The measured box lands on whole numbers: x goes from 10.7 to 10, the width from 12.2 to 13
    // and the height from 9.5 + 3.25 = 12.75 to 12. The background colour sits within Save and
    // Restore, so the text still gets the foreground.
    EXPECT_EQ(CallsOf([&] {
                  context->drawTextSubstring(10.7f, 20, text, 1, 3, nullptr, true, true, false);
              }),
              (Calls{"Save()", "SetFillRGBAColor(1,1,1,1)", "SetStrokeRGBAColor(1,1,1,1)",
                     "BeginPath()", "AddRectangle(10,10,13,12)", "Fill()", "Restore()"}));
    // Without the background flag the library sees no call; drawText covers the whole string, 0+5
    // for "hello".
    EXPECT_EQ(CallsOf([&] { context->drawText(2, 3, text, nullptr, false, false, true); }),
              Calls{});
    EXPECT_EQ(g_text_drawn, (std::vector<std::string>{"10.7,20 1+3 runs", "2,3 0+5 rtl"}));
    KwValueRelease(text);
    Kwdrawingservices = saved;
    KwThemeDrawInfo* no_info = nullptr;
    EXPECT_FALSE(context->drawTheme(1, no_info)) << "no theme draws here";
}

TEST(GraphicsContextCalls, AReplacedClipFallsOnWholeDevicePixels) {
    auto context = ContextAt(1.5f);
    Calls calls = CallsOf([&] { context->setClip({1, 1, 3, 3}); });
    // (1.5, 1.5, 4.5, 4.5) on the device widens to (1, 1, 5, 5): two thirds and ten thirds back in
    // user space.
    ASSERT_EQ(calls.size(), 1u);
    float x, y, width, height;
    // The numbers are parsed and compared with a tolerance because thirds have no exact decimal
    // text.
    ASSERT_EQ(sscanf(calls[0].c_str(), "SetClipToRect(%f %f %f %f)", &x, &y, &width, &height), 4);
    EXPECT_NEAR(x, 2 / 3.0, 1e-6);
    EXPECT_NEAR(y, 2 / 3.0, 1e-6);
    EXPECT_NEAR(width, 10 / 3.0, 1e-6);
    EXPECT_NEAR(height, 10 / 3.0, 1e-6);
    auto doubled = ContextAt(2);
    // At scale 2 the rectangle falls on whole device pixels, 2 to 8, so it reads back unchanged.
    doubled->setClip({1, 1, 3, 3});
    KwRectangle clip = doubled->getClip();
    EXPECT_EQ((std::vector<int>{clip.x, clip.y, clip.width, clip.height}),
              (std::vector<int>{1, 1, 3, 3}));
    // Integer bounds of a clip, clamped into the engine's rectangle.
    clip = KwRectangleFromGRectangle({-40000.5f, 1.2f, 100000, 2.5f});
    EXPECT_EQ((std::vector<int>{clip.x, clip.y, clip.width, clip.height}),
              (std::vector<int>{-32767, 1, 65535, 3}));
    EXPECT_EQ(CallsOf([&] { context->clipToRect({2, 2, 8, 8}); }), (Calls{"ClipToRect(2 2 8 8)"}));
    EXPECT_EQ(CallsOf([&] {
                  context->setOrigin(3, -4);
                  context->clearOrigin();
              }),
              (Calls{"TranslateCTM(3,-4)", "ResetCTM()"}));
}

TEST(GraphicsContextCalls, ATiledFillStyleSetsThePatternAtItsOrigin) {
    uint32_t tile[4] = {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000};
    KwPatternRef pattern = nullptr;
    // A row of two 4-byte pixels makes the 8 bytes per row. The 2 after the raster is the scale
    // that appears in the pattern's matrix, where the origin 3, 4 is the translation.
    ASSERT_TRUE(KwPatternCreateWithRaster({kKwGRasterFormatPremultipliedARGB, 2, 2, 8, tile}, 2,
                                          kKwGImageFilterLow, pattern));
    auto context = ContextAt();
    EXPECT_EQ(CallsOf([&] { context->setFillStyle(kKwFillStyleTiled, pattern, 3, 4); }),
              (Calls{"SetFillPattern([2 0 0 2 3 4],1)", "SetStrokePattern([2 0 0 2 3 4],1)"}));
    uint16_t style;
    KwPatternRef held;
    int16_t x, y;
    context->getFillStyle(style, held, x, y);
    EXPECT_EQ(held, pattern);
    EXPECT_EQ((std::vector<int>{style, x, y}), (std::vector<int>{1, 3, 4}));
    // One reference is the test's and one the context's; getFillStyle hands the pattern out
    // without adding another.
    EXPECT_EQ(pattern->references, 2u);
    // A style that does not tile sends a plain paint style and drops the context's reference, even
    // though a pattern is passed in.
    EXPECT_EQ(CallsOf([&] { context->setFillStyle(kKwFillStyleOpaqueStippled, pattern, 0, 0); }),
              (Calls{"SetFillPaintStyle(1)", "SetStrokePaintStyle(1)"}));
    EXPECT_EQ(pattern->references, 1u);
    // Tiling with no pattern falls back to paint style 0.
    EXPECT_EQ(CallsOf([&] { context->setFillStyle(kKwFillStyleTiled, nullptr, 0, 0); }),
              (Calls{"SetFillPaintStyle(0)", "SetStrokePaintStyle(0)"}));
    context->setFillStyle(kKwFillStyleTiled, pattern, 0, 0);
    context.reset();
    EXPECT_EQ(pattern->references, 1u) << "the context lets its pattern go";
    KwPatternRelease(pattern);
}

TEST(GraphicsContextCalls, ALockedContextIsTheLibrarysOwnWithinASavedState) {
    auto context = ContextAt();
    KwGContextRef locked = nullptr;
    EXPECT_EQ(CallsOf([&] {
                  // ASSERT_TRUE returns from the lambda alone, so the recording is still stopped
                  // if the lock fails.
                  ASSERT_TRUE(context->lockGContext(locked));
                  context->unlockGContext(locked);
              }),
              (Calls{"Save()", "Restore()"}));
    // Locking hands out the context itself, not a copy; drawing on it directly stays within the
    // Save and Restore pair.
    EXPECT_EQ(locked, context->getGContext());
    EXPECT_EQ(context->getType(), kKwContextTypeScreen);
    EXPECT_TRUE(context->changeOpaque(false));
    KwGContextRef gcontext;
    ASSERT_TRUE(KwGContextCreate(4, 4, true, gcontext));
    // The snapshot context is used after the test's own reference is released, so it too must hold
    // one.
    KwSnapshotContext snapshot(gcontext);
    KwGContextRelease(gcontext);
    EXPECT_EQ(snapshot.getType(), kKwContextTypeSnapshot);
    EXPECT_EQ(snapshot.getDepth(), 32);
    // Colours have 16 bits a channel with the byte doubled, so a gray of 0x80 is 0x8080.
    KwColor gray = snapshot.getGray(), background = snapshot.getDefaultBackground();
    EXPECT_EQ((std::vector<int>{gray.red, background.blue, snapshot.getWhite().green,
                                snapshot.getBlack().red}),
              (std::vector<int>{0x8080, 0xC0C0, 0xFFFF, 0}));
}

} // namespace
