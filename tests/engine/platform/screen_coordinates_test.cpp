// Scaling between logical and device coordinates, and keeping windows on a screen's work area.
#include "platform/screen-coordinates.h"

#include <gtest/gtest.h>

namespace {

// Puts all four fields in one string, so each case can state its expected rectangle as a literal
// and a failure prints the whole rectangle.
std::string Text(KwRectangle r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

TEST(ScreenCoordinates, PointsTruncateTowardZeroAndClampTo16Bits) {
    struct Case {
        KwPoint point;
        double factor;
        int16_t x, y;
    } cases[] = {
        {{40, -40}, 1.0, 40, -40},
        {{3, -3}, 1.5, 4, -4},       // 4.5 and -4.5 truncate toward zero
        {{5, -5}, 1 / 1.5, 3, -3},   // 3.33
        {{30000, -30000}, 2.0, 32767, -32768},
    };
    // The clamp works on the scaled value: 30000 * 2 is 60000, past the 16-bit limit, so it ends
    // at 32767 instead of wrapping to a negative number.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.point.x) + " x " + std::to_string(c.factor));
        KwPoint scaled = KwScaleScreenPoint(c.point, c.factor);
        EXPECT_EQ(scaled.x, c.x);
        EXPECT_EQ(scaled.y, c.y);
    }
}

// The size is scaled by itself, not taken from the scaled far edge: for {1, 1, 3, 3} at 1.5 the
// far edge 4 would go to 6 and give a width of 5, but 3 * 1.5 is 4.5 and gives 4. The first two
// cases form a round trip, since rounding up on the way back recovers the 3 that rounding down had
// cut.
TEST(ScreenCoordinates, RectanglesRoundDownToDeviceAndUpToLogical) {
    struct Case {
        KwRectangle rect;
        double factor;
        bool up;
        const char* expected;
    } cases[] = {
        {{1, 1, 3, 3}, 1.5, false, "1,1,4,4"},     // floors of 1.5 and 4.5
        {{1, 1, 4, 4}, 1 / 1.5, true, "1,1,3,3"},  // ceilings of 0.67 and 2.67
        {{-3, -3, 3, 3}, 1.5, false, "-5,-5,4,4"}, // floor goes down for negatives
        {{20000, -20000, 40000, 40000}, 2.0, false, "32767,-32768,65535,65535"},
        {{7, 9, 11, 13}, 1.0, true, "7,9,11,13"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Text(c.rect));
        EXPECT_EQ(Text(KwScaleScreenRect(c.rect, c.factor, c.up)), c.expected);
    }
}

TEST(ScreenCoordinates, WindowsAreKeptInTheWorkArea) {
    // The area's far edges are 1000 and 724. A window past the right edge moves to 1000 - 200 =
    // 800 and one past the bottom to 724 - 200 = 524; sizes are never changed, so for a window
    // wider than the area the left edge wins.
    KwRectangle area{0, 24, 1000, 700};
    struct Case {
        const char* what;
        KwRectangle rect;
        bool title;
        const char* expected;
    } cases[] = {
        {"inside stays", {100, 100, 200, 200}, false, "100,100,200,200"},
        {"left of the area", {-50, 100, 200, 200}, false, "0,100,200,200"},
        {"entirely right", {1500, 100, 200, 200}, false, "800,100,200,200"},
        {"wider than the area", {300, 100, 1200, 200}, false, "0,100,1200,200"},
        {"above the area", {100, 0, 200, 200}, false, "100,24,200,200"},
        {"a title keeps 16 below the top", {100, 30, 200, 200}, true, "100,40,200,200"},
        {"below the area", {100, 700, 200, 200}, true, "100,524,200,200"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Text(KwBoundWindowRect(c.rect, area, c.title)), c.expected);
    }
}

// The window system's wider numbers: a point (40000, -40000) is (32767, -32768) in the engine.
TEST(ScreenCoordinates, WideWindowSystemNumbersClampTo16Bits) {
    KwPoint point = KwClampedPoint(40000, -40000);
    EXPECT_EQ(point.x, 32767);
    EXPECT_EQ(point.y, -32768);
    // Positions clamp to the signed range and sizes to the unsigned one, so a negative height
    // becomes 0 rather than a huge value.
    EXPECT_EQ(Text(KwClampedRect(-40000, 40000, 70000, -5)), "-32768,32767,65535,0");
}

} // namespace
