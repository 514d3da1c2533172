// The colour palette control: the cell a click picks, what a copy keeps, and its drawing with a
// picked cell (a golden image; regenerate with ORVANE_WRITE_GOLDEN=<folder> set).
#include "base/display-colors.h"
#include "control_draw_support.h"
#include "controls/color-palette.h"
#include "engine_test_support.h"

namespace {

struct Tool {
    explicit Tool(uint16_t tool) : saved(Kwtool) { Kwtool = tool; }
    ~Tool() { Kwtool = saved; }
    uint16_t saved;
};

uint32_t PackedPaletteColor(uint32_t index) {
    KwColor c;
    KwDisplayColors::getPaletteColor(index, c);
    return 0xFF000000u | uint32_t(c.red >> 8) << 16 | uint32_t(c.green >> 8) << 8 | (c.blue >> 8);
}

// A click under the browse tool picks the cell of the undivided rectangle, which inside the
// border band differs from the drawn cell; a copy picks none.
TEST(ColorPalette, AClickPicksTheCellOfTheWholeRectangle) {
    Tool browse(1);
    KwColorPalette p;
    p.applyRect(KwRectangleMake(0, 0, 160, 160));
    EXPECT_EQ(p.getSelectedColor(), 0u) << "a new palette has no cell picked";
    struct Case {
        int16_t x, y;
        uint32_t cell;
    };
    // Drawn, the cells start at 2 + n * 156 / 16 inside the border: x 10 lies in drawn cell 0.
    for (Case c : {Case{10, 5, 1}, Case{159, 159, 255}, Case{80, 20, 2 * 16 + 8}}) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        p.setMousePosition(c.x, c.y);
        EXPECT_EQ(p.cellAt(c.x, c.y), c.cell);
        ASSERT_TRUE(p.mouseDown(1));
        EXPECT_FALSE(p.mouseDown(1)) << "a second press is refused";
        ASSERT_TRUE(p.mouseUp(1, false));
        EXPECT_EQ(p.getSelectedColor(), PackedPaletteColor(c.cell));
    }
    KwColorPalette copy(p);
    EXPECT_EQ(copy.getSelectedColor(), 0u);
    EXPECT_FALSE(copy.mouseUp(1, false)) << "a release without a press";
}

TEST(ColorPalette, OtherToolsPickNothing) {
    Tool pencil(15);
    KwColorPalette p;
    p.applyRect(KwRectangleMake(0, 0, 160, 160));
    p.setMousePosition(50, 50);
    EXPECT_FALSE(p.mouseDown(1));
    EXPECT_EQ(p.getSelectedColor(), 0u);
}

TEST(ColorPalette, DrawsTheGridWithThePickedCellSunken) {
    Tool browse(1);
    auto context = WhiteContext(168, 168);
    KwColorPalette p;
    p.applyRect(KwRectangleMake(4, 4, 160, 160));
    p.setMousePosition(60, 60);
    p.mouseDown(1);
    p.mouseUp(1, false);
    p.draw(*context, p.getRect(), false, false);
    Compare(*context, 168, 168, "color-palette.png");
}

} // namespace
