// The graphic control: its defaults and properties as scripts read and set them, its geometry
// (outer rectangle, rescaling, closing), its hit test and its edit tools.
#include "../engine_test_support.h"
#include "controls/graphic-edit-tools.h"
#include "controls/graphic.h"
#include "exec/exec-context.h"
#include "base/point-lists.h"
#include "base/script-error-globals.h"

#include <gtest/gtest.h>

namespace {

enum : uint32_t {
    kLineSize = 285, kPolySides = 292, kAngle = 441, kStyle = 456, kShowName = 476, kLabel = 493,
    kPoints = 519, kRelativePoints = 520, kStartAngle = 521, kArcAngle = 522, kRoundRadius = 523,
    kMarkerDrawn = 525, kMarkerPoints = 528, kDashes = 529, kAntialiased = 532, kFillRule = 533,
    kEditMode = 534, kCapStyle = 535, kJoinStyle = 536, kMiterLimit = 537, kFilled = 282,
    kFillGradient = 651, kStrokeGradient = 652, kForeColor = 238, kBackColor = 239,
    kForePattern = 247,
};

class GraphicTest : public testing::Test {
  protected:
    void SetUp() override {
        KwQuarterCircleInitialize();
        Kwexecutionerrors.clear();
    }
    void TearDown() override { Kwexecutionerrors.clear(); }

    std::string get(uint32_t property, bool effective = false, const char* index = nullptr) {
        return PropertyText(graphic, ctxt, property, index, effective);
    }
    bool set(uint32_t property, const char* text, const char* index = nullptr) {
        return SetPropertyText(graphic, ctxt, property, text, index);
    }
    void setValue(uint32_t property, KwValueRef value) {
        ctxt.setStatus(kKwExecStatusNormal);
        KwExecValue exec;
        KwExecValueSetValueRef(exec, KwValueRetain(value));
        EXPECT_TRUE(graphic.setProperty(ctxt, 0, property, nullptr, false, exec));
    }
    void polygon(const char* points) {
        ASSERT_TRUE(set(kStyle, "polygon"));
        ASSERT_TRUE(set(kPoints, points));
    }

    KwGraphic graphic;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
};

TEST_F(GraphicTest, ANewGraphicHasTheDefaults) {
    EXPECT_EQ(graphic.getType(), kKwObjectTypeGraphic);
    const std::pair<uint32_t, const char*> kDefaults[] = {
        {kLineSize, "1"},      {kArcAngle, "360"},       {kRoundRadius, "15"},
        {524, "3"},            {kPolySides, "4"},        {527, "1"},
        {kMiterLimit, "10"},   {kCapStyle, "round"},     {kJoinStyle, "round"},
        {kFillRule, "none"},   {kAntialiased, "true"},   {kStyle, "rectangle"},
        {kEditMode, "none"},   {kDashes, ""},            {kFilled, "false"}};
    for (auto [property, text] : kDefaults)
        EXPECT_EQ(get(property), text) << property;
}

// Setters that bring a value into its range, and those that refuse one.
TEST_F(GraphicTest, SettersNormaliseAndRefuse) {
    struct Case {
        uint32_t property;
        const char* value;
        const char* reads;
    };
    const Case kCases[] = {
        {kArcAngle, "500", "360"}, {kArcAngle, "-5", "0"},   {kAngle, "-90", "270"},
        {kAngle, "725", "5"},      {kStartAngle, "-1", "359"}, {kPolySides, "2", "3"},
        {kMiterLimit, "0.5", "1"}, {kDashes, "4,8", "4,8"},   {kDashes, "0,0", ""},
        {kCapStyle, "square", "square"}, {kJoinStyle, "bevel", "bevel"},
        {kFillRule, "evenodd", "evenodd"},
    };
    for (const Case& c : kCases) {
        EXPECT_TRUE(set(c.property, c.value)) << c.property << " " << c.value;
        EXPECT_EQ(get(c.property), c.reads) << c.property << " " << c.value;
    }
    // A dash above 255 is error 233 and keeps the dashes as they were.
    ASSERT_TRUE(set(kDashes, "3,5"));
    EXPECT_FALSE(set(kDashes, "4,300"));
    EXPECT_EQ(ExecutionErrorsText(), "233,0,0");
    EXPECT_EQ(get(kDashes), "3,5");
    EXPECT_FALSE(set(kCapStyle, "pointed"));
    EXPECT_EQ(get(kCapStyle), "square");
}

TEST_F(GraphicTest, TheAngleOfAnOvalIsItsStartAngle) {
    ASSERT_TRUE(set(kStyle, "oval"));
    ASSERT_TRUE(set(kAngle, "-90"));
    EXPECT_EQ(get(kStartAngle), "270");
    EXPECT_EQ(graphic.angle_, 0);
}

TEST_F(GraphicTest, TextAndArcStylesAreStoredAsRectangleAndOval) {
    ASSERT_TRUE(set(kStyle, "text"));
    EXPECT_EQ(graphic.getStyle(), kKwGraphicStyleRectangle);
    EXPECT_EQ(get(kLineSize), "0");
    EXPECT_EQ(get(kShowName), "true");
    EXPECT_EQ(get(kStyle), "text");
    ASSERT_TRUE(set(kLineSize, "2"));
    EXPECT_EQ(get(kStyle), "rectangle");
    ASSERT_TRUE(set(kStyle, "arc"));
    EXPECT_EQ(graphic.getStyle(), kKwGraphicStyleOval);
    EXPECT_EQ(get(kArcAngle), "90");
}

TEST_F(GraphicTest, TheEffectiveLabelFallsBackToTheName) {
    graphic.assignNameFromCString("Shape");
    EXPECT_EQ(get(kLabel), "");
    EXPECT_EQ(get(kLabel, true), "Shape");
    ASSERT_TRUE(set(kLabel, "a"));
    EXPECT_EQ(get(kLabel, true), "a");
}

// The points of each style, plain, relative and effective.
TEST_F(GraphicTest, PointsOfEachStyle) {
    graphic.setRect(KwRectangleMake(10, 20, 40, 30));
    EXPECT_EQ(get(kPoints), "");
    EXPECT_EQ(get(kRelativePoints), "");
    EXPECT_EQ(get(kPoints, true), "10,20\n50,20\n50,50\n10,50");
    ASSERT_TRUE(set(kStyle, "regular"));
    ASSERT_TRUE(set(kPolySides, "4"));
    // Four vertices on the inner ellipse (radii 19 and 14 about 30,35), then the first again.
    EXPECT_EQ(get(kPoints, true), "49,35\n30,49\n11,35\n30,21\n49,35");
    ASSERT_TRUE(set(kStyle, "oval"));
    // The oval's outline: many points, each within its rectangle, the extremes reached.
    KwGraphic::Points outline = graphic.getEffectivePoints();
    ASSERT_GT(outline.size(), 40u);
    int min_x = 99, max_x = 0, min_y = 99, max_y = 0;
    for (KwPoint p : outline) {
        min_x = std::min<int>(min_x, p.x), max_x = std::max<int>(max_x, p.x);
        min_y = std::min<int>(min_y, p.y), max_y = std::max<int>(max_y, p.y);
    }
    EXPECT_EQ(std::vector<int>({min_x, min_y, max_x, max_y}), std::vector<int>({10, 20, 49, 49}));

    // A line: its rectangle is its points' box grown by half the line and one more.
    ASSERT_TRUE(set(kStyle, "line"));
    ASSERT_TRUE(set(kPoints, "100,100\n140,120"));
    KwRectangle r = graphic.getRect();
    EXPECT_EQ(std::vector<int>({r.x, r.y, r.width, r.height}), std::vector<int>({99, 99, 42, 22}));
    EXPECT_EQ(get(kPoints), "100,100\n140,120");
    EXPECT_EQ(get(kPoints, true), "100,100\n140,120");
    EXPECT_EQ(get(kRelativePoints), "0,0\n40,20");
    ASSERT_TRUE(set(kRelativePoints, "0,0\n10,10"));
    EXPECT_EQ(get(kPoints), "100,100\n110,110");

    // Separators are kept through the list and the text.
    ASSERT_TRUE(set(kPoints, "1,1\n5,5\n\n9,9\n12,12"));
    EXPECT_EQ(get(kPoints), "1,1\n5,5\n\n9,9\n12,12");
}

TEST_F(GraphicTest, FillingAPolygonClosesEachSubPolygon) {
    polygon("0,0\n10,0\n10,10\n\n20,20\n30,20\n30,30");
    ASSERT_TRUE(set(kFilled, "true"));
    EXPECT_EQ(get(kPoints), "0,0\n10,0\n10,10\n0,0\n\n20,20\n30,20\n30,30\n20,20");
    // Closed already: unchanged.
    KwGraphic::Points closed = graphic.getPoints();
    EXPECT_TRUE(KwGraphic::closePolygons(closed));
    EXPECT_EQ(closed.size(), graphic.getPoints().size());
}

TEST_F(GraphicTest, PointListsBeyondTheLimitAreRefused) {
    std::string many;
    for (int i = 0; i < 65536; i++)
        many += std::to_string(i % 1000) + "," + std::to_string(i / 1000) + "\n";
    ASSERT_TRUE(set(kStyle, "polygon"));
    EXPECT_FALSE(set(kPoints, many.c_str()));
    EXPECT_EQ(ExecutionErrorsText(), "896,0,0");
    EXPECT_TRUE(graphic.getPoints().empty());
    // 65535 open points cannot be closed.
    KwGraphic::Points open(65535, KwPoint{1, 1});
    open.back() = {2, 2};
    EXPECT_FALSE(KwGraphic::closePolygons(open));
    EXPECT_EQ(open.size(), 65535u);
}

TEST_F(GraphicTest, MarkerPointsTurnTheMarkersOnAndOff) {
    polygon("0,0\n50,0\n50,50");
    ASSERT_TRUE(set(kMarkerPoints, "-2,-2\n2,-2\n2,2\n-2,2"));
    EXPECT_EQ(get(kMarkerDrawn), "true");
    // The box (grown by half the line and one) widens by the markers' extent and then by half
    // their line and one.
    KwRectangle r = graphic.getRect();
    EXPECT_EQ(std::vector<int>({r.x, r.y, r.width, r.height}), std::vector<int>({-4, -4, 58, 58}));
    ASSERT_TRUE(set(kMarkerPoints, ""));
    EXPECT_EQ(get(kMarkerDrawn), "false");
}

TEST_F(GraphicTest, APolygonOnOneSpotStillGetsEightByEight) {
    polygon("20,20\n20,20");
    KwRectangle r = graphic.getRect();
    EXPECT_EQ(std::vector<int>({r.x, r.y, r.width, r.height}), std::vector<int>({16, 16, 8, 8}));
}

// Resizing moves points when the size is kept, and otherwise scales from the shape as it was
// before the first resize, so that returning to the old size restores it exactly.
TEST_F(GraphicTest, ResizingScalesFromTheSnapshot) {
    polygon("10,10\n33,17\n21,40");
    KwRectangle start = graphic.getRect();
    KwGraphic::Points before = graphic.getPoints();
    graphic.setRect(KwRectangleMake(start.x + 5, start.y + 7, start.width, start.height));
    EXPECT_EQ(get(kPoints), "15,17\n38,24\n26,47");
    graphic.setRect(KwRectangleMake(start.x, start.y, 97, 61));
    graphic.setRect(KwRectangleMake(start.x, start.y, 13, 9));
    graphic.setRect(start);
    EXPECT_EQ(get(kPoints), "10,10\n33,17\n21,40");

    // A horizontal line keeps a height to scale along; its inner width of 20 becomes 42.
    ASSERT_TRUE(set(kStyle, "line"));
    ASSERT_TRUE(set(kPoints, "0,10\n20,10"));
    KwRectangle line = graphic.getRect();
    graphic.setRect(KwRectangleMake(line.x, line.y, line.width * 2, line.height * 2));
    EXPECT_EQ(graphic.getPoints().size(), 2u);
    EXPECT_EQ(graphic.getPoints()[1].x - graphic.getPoints()[0].x, 42);
}

TEST_F(GraphicTest, AFillGradientSetAsAnArrayReadsBackTheSame) {
    graphic.setRect(KwRectangleMake(0, 0, 80, 40));
    ASSERT_TRUE(set(kFillGradient, "radial", "type"));
    ASSERT_TRUE(set(kFillGradient, "10,20", "from"));
    KwExecValue array;
    ASSERT_TRUE(graphic.getProperty(ctxt, 0, kFillGradient, nullptr, false, array));
    ASSERT_EQ(array.type, kKwExecTypeArrayRef);
    KwGraphic other;
    other.setRect(KwRectangleMake(0, 0, 80, 40));
    ctxt.setStatus(kKwExecStatusNormal);
    KwExecValue copy;
    KwExecValueSetValueRef(copy, KwValueRetain(array.payload.valueRef));
    ASSERT_TRUE(other.setProperty(ctxt, 0, kFillGradient, nullptr, false, copy));
    for (const char* key : {"type", "ramp", "from", "to", "via", "quality", "mirror", "repeat", "wrap"}) {
        std::string mine = get(kFillGradient, false, key);
        Owned<__KwName> name(MakeName(key));
        KwExecValue value;
        ASSERT_TRUE(other.getProperty(ctxt, 0, kFillGradient, name.get(), false, value));
        KwExecValuePayload text;
        ASSERT_TRUE(KwExecValueConvert(ctxt, value.type, value.payload, kKwExecTypeStringRef, text));
        Owned<__KwString> owned(text.stringRef);
        EXPECT_EQ(TextOf(owned.get()), mine) << key;
    }
    EXPECT_EQ(get(kFillGradient, false, "type"), "radial");
    EXPECT_EQ(get(kFillGradient, false, "from"), "10,20");
    KwValueRelease(array.payload.valueRef);
}

// A gradient and its slot's colour exclude each other: setting one takes the other away, and a
// tool editing a gradient that goes goes with it.
TEST_F(GraphicTest, GradientsAndColoursReplaceEachOther) {
    graphic.setRect(KwRectangleMake(0, 0, 80, 40));
    ASSERT_TRUE(set(kForeColor, "red"));
    ASSERT_TRUE(set(kBackColor, "blue"));
    ASSERT_TRUE(set(kFillGradient, "linear", "type"));
    ASSERT_TRUE(set(kStrokeGradient, "radial", "type"));
    EXPECT_EQ(get(kBackColor), "");
    EXPECT_EQ(get(kForeColor), "");
    ASSERT_TRUE(set(kEditMode, "fillgradient"));
    ASSERT_TRUE(set(kBackColor, "green"));
    EXPECT_EQ(graphic.getFillGradient(), nullptr);
    EXPECT_EQ(graphic.getEditTool(), nullptr);
    EXPECT_NE(graphic.getStrokeGradient(), nullptr);
    ASSERT_TRUE(set(kForePattern, "12"));
    EXPECT_EQ(graphic.getStrokeGradient(), nullptr);
    EXPECT_EQ(get(kBackColor), "green");
}

// The edit modes: a gradient mode needs its gradient; the polygon mode has a handle per point.
TEST_F(GraphicTest, EditModesAndTheirHandles) {
    ASSERT_TRUE(set(kEditMode, "fillgradient"));
    EXPECT_EQ(get(kEditMode), "none");
    EXPECT_EQ(graphic.getEditTool(), nullptr);

    polygon("100,50\n140,50\n140,90");
    ASSERT_TRUE(set(kEditMode, "polygon"));
    EXPECT_EQ(get(kEditMode), "polygon");
    KwRectangle handle = KwGraphicHandleRect({100, 50});
    EXPECT_EQ(std::vector<int>({handle.x, handle.y, handle.width, handle.height}),
              std::vector<int>({96, 46, 8, 8}));
    KwGraphicEditTool* tool = graphic.getEditTool();
    EXPECT_EQ(tool->handleAt(103, 53), 0);
    EXPECT_EQ(tool->handleAt(104, 54), -1);
    EXPECT_FALSE(tool->mouseDown(104, 54, 1));
    // A drag moves the vertex and the rectangle follows.
    ASSERT_TRUE(tool->mouseDown(141, 91, 1));
    EXPECT_TRUE(tool->mouseMove(161, 111, false));
    EXPECT_TRUE(tool->mouseUp(161, 111, 1));
    EXPECT_EQ(get(kPoints), "100,50\n140,50\n160,110");
    EXPECT_EQ(graphic.getRect().height, 62);
    // The handles widen the effective rectangle.
    EXPECT_EQ(graphic.getRectangle(true).x, 96);
}

TEST_F(GraphicTest, DraggingAClosedPolygonsFirstVertexMovesItsCopy) {
    polygon("10,10\n50,10\n50,50\n10,10");
    ASSERT_TRUE(set(kEditMode, "polygon"));
    KwGraphicEditTool* tool = graphic.getEditTool();
    ASSERT_TRUE(tool->mouseDown(10, 10, 1));
    tool->mouseMove(0, 5, false);
    EXPECT_EQ(get(kPoints), "0,5\n50,10\n50,50\n0,5");
}

TEST_F(GraphicTest, GradientHandles) {
    graphic.setRect(KwRectangleMake(0, 0, 100, 100));
    ASSERT_TRUE(set(kFillGradient, "linear", "type"));
    KwGradientFill& g = *graphic.fillGradient();
    g.origin = {50, 50};
    g.primary = {60, 50};
    g.secondary = {52, 52};
    ASSERT_TRUE(set(kEditMode, "fillgradient"));
    KwGraphicEditTool* tool = graphic.getEditTool();
    // From and via overlap: the click goes to via.
    EXPECT_EQ(tool->handleAt(51, 51), 2);

    // The to handle turned a quarter turn turns via with it.
    g.secondary = {50, 60};
    ASSERT_TRUE(tool->mouseDown(60, 50, 1));
    tool->mouseMove(50, 60, false);
    EXPECT_EQ(std::vector<int>({g.primary.x, g.primary.y, g.secondary.x, g.secondary.y}),
              std::vector<int>({50, 60, 40, 50}));
    tool->mouseUp(50, 60, 1);

    // From moves the whole gradient, or alone with shift.
    g.origin = {20, 20};
    g.primary = {80, 20};
    g.secondary = {20, 80};
    ASSERT_TRUE(tool->mouseDown(20, 20, 1));
    tool->mouseMove(25, 30, false);
    EXPECT_EQ(std::vector<int>({g.origin.x, g.origin.y, g.primary.x, g.primary.y}),
              std::vector<int>({25, 30, 85, 30}));
    tool->mouseMove(30, 30, true);
    EXPECT_EQ(std::vector<int>({g.origin.x, g.primary.x}), std::vector<int>({30, 85}));
}

// The hit test: (x, y, expected) for each shape.
TEST_F(GraphicTest, HitTesting) {
    auto hits = [&](int x, int y) { return graphic.maskRect(KwRectangleMake(x, y, 1, 1)); };
    graphic.setRect(KwRectangleMake(10, 10, 40, 30));
    EXPECT_TRUE(hits(10, 25)) << "an unfilled rectangle's frame";
    EXPECT_FALSE(hits(30, 25)) << "its inside";
    EXPECT_FALSE(hits(60, 25)) << "outside it";
    EXPECT_TRUE(graphic.maskRect(KwRectangleMake(20, 20, 5, 5))) << "a larger area";
    ASSERT_TRUE(set(kFilled, "true"));
    EXPECT_TRUE(hits(30, 25));
    ASSERT_TRUE(set(kFilled, "false"));
    graphic.select();
    EXPECT_TRUE(hits(30, 25)) << "a selected graphic anywhere";
    graphic.deselect();

    ASSERT_TRUE(set(kStyle, "oval"));
    graphic.setRect(KwRectangleMake(0, 0, 100, 60));
    EXPECT_FALSE(hits(50, 30)) << "an unfilled oval's interior";
    EXPECT_TRUE(hits(2, 30)) << "near its edge";
    EXPECT_FALSE(hits(1, 1)) << "its corner, outside the ellipse";
    graphic.setRect(KwRectangleMake(0, 0, 4, 4));
    EXPECT_TRUE(hits(1, 1)) << "a small oval anywhere";

    ASSERT_TRUE(set(kStyle, "line"));
    ASSERT_TRUE(set(kPoints, "0,0\n100,0"));
    EXPECT_TRUE(hits(50, 0));
    EXPECT_FALSE(hits(50, 5));
    graphic.setFlag(false, kKwObjectFlagVisible);
    EXPECT_FALSE(hits(50, 0)) << "an invisible graphic";
}

} // namespace
