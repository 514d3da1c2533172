// The heights, weights and metrics of GDI fonts, and the interface fonts of names and controls.
#include "platform/gdi-font-rules.h"

#include <gtest/gtest.h>

namespace {

// Checks the integer arithmetic that turns font sizes into pixel heights and back, then weights,
// line metrics and the choice of interface font. The order and kind of rounding matter, and
// several cases are sizes where another way of rounding gives a different number.
TEST(GdiFontRules, MulDivRoundsHalvesAwayFromZero) {
    EXPECT_EQ(KwMulDiv(11, 96, 72), 15); // 14.67
    EXPECT_EQ(KwMulDiv(12, 7, 8), 11);   // 10.5
    EXPECT_EQ(KwMulDiv(-12, 7, 8), -11);
    EXPECT_EQ(KwMulDiv(12, 7, -8), -11);
    EXPECT_EQ(KwMulDiv(10, 1, 4), 3); // 2.5
    EXPECT_EQ(KwMulDiv(5, 1, 0), -1) << "no divisor";
    EXPECT_EQ(KwMulDiv(0x7FFFFFFF, 4, 1), -1) << "too large a result";
}

TEST(GdiFontRules, HeightsOfSizesAndSizesOfRasterHeights) {
    struct Case {
        uint16_t size;
        // The heights fit two roundings, first size * 7 / 8 and then * 96 / 72. Size 12 gives
        // 10.5, so 11, then 14.67, so 15; a single step of 12 * 7 / 6 would give 14.
        int32_t height;
    } cases[] = {{12, 15}, {9, 11}, {10, 12}, {14, 16}, {24, 28}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(KwLogicalFontHeight(c.size), c.height) << c.size;
    // A raster face's heights give back sizes: 16 pixels are 12 points of em, 13 at 7/8.
    EXPECT_EQ(KwFontSizeOfCellHeight(16), 13);
    // 13 pixels are 9.75 points, taken as 9, and 9 * 8 / 7 is 10.29, taken as 10. Rounding at both
    // steps would give 11.
    EXPECT_EQ(KwFontSizeOfCellHeight(13), 10);
}

TEST(GdiFontRules, WeightsAndMetrics) {
    EXPECT_EQ(KwLogicalFontWeight(0x55), 500);
    EXPECT_EQ(KwLogicalFontWeight(0x57 | 0x100), 700) << "flags leave the weight alone";
    EXPECT_EQ(KwLogicalFontWeight(0), 0) << "don't care";
    KwGdiFontMetrics metrics = KwGdiFontMetricsOf(11, 3, 3, 1, 6);
    // Of the internal leading of 3, two units go to the ascent (11 + 2) and one to the descent (3
    // + 1), so the total of 17 is kept.
    EXPECT_EQ(metrics.ascent, 13) << "the odd unit of the internal leading goes up";
    EXPECT_EQ(metrics.descent, 4);
    EXPECT_EQ(metrics.leading, 1);
    EXPECT_EQ(metrics.average_width, 6);
}

TEST(GdiFontRules, InterfaceFontsOfNamesAndControls) {
    EXPECT_EQ(KwInterfaceFontOfName("(Text)"), KwInterfaceFont::kMessage);
    EXPECT_EQ(KwInterfaceFontOfName("(styled text)"), KwInterfaceFont::kMessage);
    EXPECT_EQ(KwInterfaceFontOfName("(Menu)"), KwInterfaceFont::kMenu);
    EXPECT_EQ(KwInterfaceFontOfName("(Tooltip)"), KwInterfaceFont::kStatus);
    // The parentheses are part of the name; without them no interface font is chosen.
    EXPECT_EQ(KwInterfaceFontOfName("Text"), KwInterfaceFont::kNone);
    for (uint32_t kind : {9u, 12u, 14u})
        EXPECT_EQ(KwInterfaceFontOfControl(kind), KwInterfaceFont::kMenu) << kind;
    for (uint32_t kind : {1u, 13u, 15u})
        EXPECT_EQ(KwInterfaceFontOfControl(kind), KwInterfaceFont::kMessage) << kind;
    EXPECT_EQ(KwInterfaceFontOfControl(20), KwInterfaceFont::kStatus);
}

} // namespace
