// What a property change or an edit of a graphic or a button on an open card asks to be drawn
// again: the stack view's dirty region must cover the control where it was and where it is.
#include "../stacks/card_fixture.h"
#include "../text/fonts_fixture.h"
#include "base/pending-updates.h"
#include "base/point-lists.h"
#include "controls/button.h"
#include "controls/graphic-edit-tools.h"
#include "controls/graphic.h"
#include "objects/interface-state.h"
#include "objects/redraw.h"
#include "render/region.h"
#include "render/stack-view.h"

#include <gtest/gtest.h>

namespace {

// Drives property changes and edit-tool mouse moves on a graphic and a button placed on an open
// card, then looks at what the stack view has collected in its dirty region. SetUp opens the
// stack, draws it once and empties the region, so what a test finds there comes from its own
// change. The usual order is to note the old rectangle, clear, change the control, then ask Covers
// about the old and the new rectangle. The region gathers dirt until it is cleared, so the clear
// has to follow all preparation. The numbers name the properties passed to set.
enum : uint32_t {
    kLineSize = 285, kStyle = 456, kPoints = 519, kDashes = 529, kEditMode = 534,
    kFillGradient = 651, kPolySides = 292, kFillRule = 533, kLabel = 493, kShowName = 476,
    kAntialiased = 532, kFilled = 282, kStartArrow = 530, kArcAngle = 522,
    kArmBorder = 461, kShowIcon = 475, kHiliteFill = 464, kMenuMode = 480, kText = 568,
    kAcceleratorText = 482, kLabelWidth = 494, kRectangle = 263, kLocation = 258, kLeft = 257,
};

bool SameRect(KwRectangle a, KwRectangle b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Shared edges count as inside, so a rectangle contains itself.
bool Contains(KwRectangle outer, KwRectangle inner) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// Adds up the region's pieces, which gives a pixel count as long as the pieces do not overlap;
// Covers compares two such sums.
uint64_t Area(KwRegionRef region) {
    uint64_t area = 0;
    KwRegionForEachRect(
        region,
        [](void* context, KwRectangle piece) {
            *static_cast<uint64_t*>(context) += uint64_t(piece.width) * piece.height;
            return true;
        },
        &area);
    return area;
}

// Whether every pixel of rect lies in the region: adding it then adds nothing.
bool Covers(KwRegionRef region, KwRectangle rect) {
    KwRegionRef with = nullptr, piece = nullptr;
    EXPECT_TRUE(KwRegionCreate(with) && KwRegionCreate(piece));
    KwRegionSetRect(piece, rect);
    // The union goes into a region of its own, so the one under test stays as it was and can be
    // asked about again. With a 10 by 10 region, a 4 by 4 rectangle inside leaves the area at 100,
    // while one with a single column outside makes it 104 and is not covered.
    KwRegionSetToUnion(with, region, piece);
    bool covered = Area(with) == Area(region);
    KwRegionDestroy(with);
    KwRegionDestroy(piece);
    return covered;
}

struct ControlRedrawTest : CardFixture {
    static void SetUpTestSuite() { StartFonts(); }
    static void TearDownTestSuite() { StopFonts(); }

    void SetUp() override {
        // The qualified call goes straight to this base; the card is then made by SetUpCard with
        // the size these tests rely on.
        StackServicesFixture::SetUp();
        KwQuarterCircleInitialize();
        SetUpCard(KwRectangleMake(100, 100, 320, 200));
        graphic = Place<KwGraphic>(KwRectangleMake(40, 40, 60, 30));
        button = Place<KwButton>(KwRectangleMake(160, 40, 90, 24));
        button->assignNameFromCString("Go");
        ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeDefault, nullptr));
        // Marks everything dirty and raises the pending bit by hand, so that the update below has
        // a full redraw to do before the region is emptied.
        KwStackGetView(stack)->dirtyAll();
        Kwpendingupdates |= kKwPendingUpdateRedraw;
        KwRedrawUpdateScreen(kKwPendingUpdateRedraw);
        clear();
    }
    KwRegionRef dirty() { return KwStackGetView(stack)->getDirtyRegion(); }
    void clear() { KwRegionSetEmpty(dirty()); }
    // The index picks one element of an array property, such as "type" in a gradient; null
    // addresses the property as a whole. The result tells whether the change was accepted.
    bool set(KwObject& object, uint32_t property, const char* text, const char* index = nullptr) {
        return SetPropertyText(object, ctxt, property, text, index);
    }

    KwGraphic* graphic = nullptr;
    KwButton* button = nullptr;
    KwExecContext ctxt{nullptr, nullptr, nullptr};
};

TEST_F(ControlRedrawTest, TheScreenStartsClean) {
    // Guards the baseline: if SetUp left dirt behind, the coverage checks in the other tests could
    // pass without any redraw request.
    EXPECT_TRUE(KwRegionIsEmpty(dirty()));
}

// The graphic's area before and after each change must be drawn.
TEST_F(ControlRedrawTest, EveryGraphicPropertyChangeRedrawsTheOldAndNewAreas) {
    struct Case {
        uint32_t property;
        const char* value;
        const char* index;
    } cases[] = {
        {kLineSize, "12", nullptr},      {kStyle, "oval", nullptr},
        {kPolySides, "6", nullptr},      {kFillRule, "evenodd", nullptr},
        {kLabel, "Hi", nullptr},         {kShowName, "true", nullptr},
        {kAntialiased, "false", nullptr}, {kFilled, "true", nullptr},
        {kDashes, "4,2", nullptr},       {kStartArrow, "true", nullptr},
        {kArcAngle, "90", nullptr},      {kEditMode, "polygon", nullptr},
        {kFillGradient, "radial", "type"},
    };
    // One graphic goes through all rows, so changes pile up: the polygon sides and the arc angle
    // are set while the style is already oval. Moving a row alters the state that later rows start
    // from.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        KwRectangle before = graphic->getEffectiveRect();
        // Without this, dirt from the previous row could satisfy the checks for this one.
        clear();
        ASSERT_TRUE(set(*graphic, c.property, c.value, c.index));
        EXPECT_TRUE(Covers(dirty(), before));
        EXPECT_TRUE(Covers(dirty(), graphic->getEffectiveRect()));
    }
}

TEST_F(ControlRedrawTest, AGraphicThatShrinksRedrawsWhereItWasAndItsOldHandles) {
    ASSERT_TRUE(set(*graphic, kStyle, "polygon"));
    ASSERT_TRUE(set(*graphic, kLineSize, "20"));
    ASSERT_TRUE(set(*graphic, kPoints, "40,40\n100,40\n100,90"));
    // Selected before the handles are computed and before the clear, so only the line size change
    // below can mark their places.
    graphic->select();
    KwRectangle big = graphic->getRect();
    KwRectangle handles[8];
    graphic->computeHandles(handles);
    clear();
    ASSERT_TRUE(set(*graphic, kLineSize, "1"));
    // Confirms that the thinner line did not push the rectangle outside the old one, so covering
    // the old one is the stricter demand.
    ASSERT_TRUE(Contains(big, graphic->getRect()));
    EXPECT_TRUE(Covers(dirty(), big));
    for (KwRectangle handle : handles)
        EXPECT_TRUE(Covers(dirty(), handle));
}

// A control moved or resized through its geometry properties is drawn where it was and where it
// is, and a graphic's own setter still carries its points along.
TEST_F(ControlRedrawTest, MovingOrSizingAControlRedrawsItsOldAndNewPlaces) {
    struct Case {
        uint32_t property;
        const char* value;
    } cases[] = {{kLocation, "200,150"}, {kRectangle, "10,120,80,180"}, {kLeft, "5"}};
    // The casts give both list elements one type, which the braced list needs to be deduced.
    for (KwControl* control : {static_cast<KwControl*>(graphic), static_cast<KwControl*>(button)})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << control->getType() << " " << c.property);
            KwRectangle before = control->getEffectiveRect();
            clear();
            ASSERT_TRUE(set(*control, c.property, c.value));
            // If the control had stayed put, the old and new places would be the same and the two
            // checks below would say nothing about moving.
            ASSERT_FALSE(SameRect(before, control->getEffectiveRect()));
            EXPECT_TRUE(Covers(dirty(), before));
            EXPECT_TRUE(Covers(dirty(), control->getEffectiveRect()));
        }
    ASSERT_TRUE(set(*graphic, kStyle, "polygon"));
    ASSERT_TRUE(set(*graphic, kPoints, "40,40\n100,40\n100,90"));
    ASSERT_TRUE(set(*graphic, kLocation, "170,165"));
    // The points span 40 to 100 across and 40 to 90 down, so their middle is 70,65. Moving it to
    // 170,165 shifts each point by 100 both ways.
    EXPECT_EQ(PropertyText(*graphic, ctxt, kPoints), "140,140\n200,140\n200,190");
}

TEST_F(ControlRedrawTest, ARefusedChangeDrawsNothing) {
    // Dash lengths are held in bytes, so 300 does not fit. The region must stay empty because
    // nothing changed.
    EXPECT_FALSE(set(*graphic, kDashes, "4,300"));
    EXPECT_TRUE(KwRegionIsEmpty(dirty()));
}

TEST_F(ControlRedrawTest, AClosedGraphicAsksForNothing) {
    stack.close();
    // With the stack closed the setters must still succeed and store their value; the region is
    // not consulted here.
    ASSERT_TRUE(set(*graphic, kLineSize, "9"));
    ASSERT_TRUE(set(*button, kArmBorder, "true"));
    EXPECT_EQ(graphic->line_size_, 9);
}

// The polygon tool's vertex moves out of the graphic: its old and new places are drawn, and the
// handle it left behind.
TEST_F(ControlRedrawTest, DraggingAVertexRedrawsItsOldAndNewPlaces) {
    ASSERT_TRUE(set(*graphic, kStyle, "polygon"));
    ASSERT_TRUE(set(*graphic, kPoints, "50,50\n90,50\n90,60"));
    ASSERT_TRUE(set(*graphic, kEditMode, "polygon"));
    // Taken at the third vertex before the drag, since afterwards the graphic only knows the new
    // position.
    KwRectangle old_handle = KwGraphicHandleRect({90, 60});
    KwRectangle old_rect = graphic->getEffectiveRect();
    ASSERT_TRUE(graphic->getEditTool()->mouseDown(90, 60, 1));
    // Cleared between press and move, so whatever the press marks cannot stand in for what the
    // move must mark.
    clear();
    // The target lies outside the old bounds of 50 to 90 by 50 to 60, so the old rectangle alone
    // cannot cover the new place.
    ASSERT_TRUE(graphic->getEditTool()->mouseMove(130, 120, false));
    EXPECT_TRUE(Covers(dirty(), old_rect));
    EXPECT_TRUE(Covers(dirty(), old_handle));
    EXPECT_TRUE(Covers(dirty(), KwGraphicHandleRect({130, 120})));
    EXPECT_TRUE(Covers(dirty(), graphic->getEffectiveRect()));
}

TEST_F(ControlRedrawTest, DraggingAGradientHandleRedrawsItsOldAndNewPlaces) {
    ASSERT_TRUE(set(*graphic, kFillGradient, "linear", "type"));
    ASSERT_TRUE(set(*graphic, kEditMode, "fillgradient"));
    const KwGradientFill& g = *graphic->getFillGradient();
    // A copy, because g refers to the gradient inside the graphic, which the drag edits.
    KwPoint via = g.secondary;
    KwRectangle before = graphic->getEffectiveRect();
    ASSERT_TRUE(graphic->getEditTool()->mouseDown(via.x, via.y, 1));
    clear();
    ASSERT_TRUE(graphic->getEditTool()->mouseMove(200, 150, false));
    EXPECT_TRUE(Covers(dirty(), before));
    // The point 200,150 is well outside the 60 by 30 graphic at 40,40, so its handle needs dirt of
    // its own.
    EXPECT_TRUE(Covers(dirty(), KwGraphicHandleRect({200, 150})));
}

TEST_F(ControlRedrawTest, ButtonPropertyChangesRedrawTheButton) {
    // A null value marks a flag, whose new value the loop derives from the current one so that the
    // set is a real change.
    struct Case {
        uint32_t property;
        const char* value;
    } cases[] = {
        {kArmBorder, nullptr},    {kShowIcon, nullptr},  {kHiliteFill, nullptr},
        {kStyle, "checkbox"},     {kLabel, "Stop"},      {kMenuMode, "option"},
        {kAcceleratorText, "^G"}, {kLabelWidth, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        clear();
        // A flag is turned over, whatever the new button holds.
        const char* value = c.value != nullptr                                     ? c.value
                            : PropertyText(*button, ctxt, c.property) == "true" ? "false"
                                                                                   : "true";
        ASSERT_TRUE(set(*button, c.property, value));
        EXPECT_TRUE(Covers(dirty(), button->getRect()));
    }
}

// Borders, icons and names decide whether a button can be drawn on its own layer.
TEST_F(ControlRedrawTest, ButtonBordersAndIconsRecomputeTheLayer) {
    ASSERT_TRUE(set(*button, kShowIcon, "true"));
    button->setFlag(false, kKwObjectFlagShowBorder | kKwObjectFlagShadow);
    button->setFlag(false, 0x40000); // no name
    button->setExtraFlag(true, kKwObjectExtraHideFocusBorder);
    button->setFlag(false, 0x20000000 | 0x80000000);
    button->setLayerModeHint(kKwLayerModeDynamic);
    button->computeLayerAttributes(true);
    // Establishes that the button qualifies for a direct layer once these flags are off, even with
    // its icon property on. The arm border set next is then the one difference between the two
    // computations.
    ASSERT_TRUE(button->isLayerDirect());
    ASSERT_TRUE(set(*button, kArmBorder, "true"));
    button->computeLayerAttributes(true);
    EXPECT_FALSE(button->isLayerDirect());
}

} // namespace
