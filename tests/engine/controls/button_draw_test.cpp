// Golden images of buttons, compared with the stored PNGs: each style (standard, rounded
// rectangle, check box, radio button, rectangle, shadow, oval, opaque, pulldown, option and combo
// box menus) in its normal, hilited, disabled and focused states, under the Windows 95, Motif
// and Macintosh looks, and a tabbed button; then the placement of a label's lines. Regenerate with
// ORVANE_WRITE_GOLDEN=<folder> set, and look at what it wrote.
#include "../text/fonts_fixture.h"
#include "base/engine-settings.h"
#include "controls/button.h"
#include "control_draw_support.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using ButtonDraw = FontsTest;

enum State { kNormal, kHilited, kDisabled, kFocused };

struct Style {
    const char* name;
    uint8_t value;
    uint8_t menu_mode;
};

constexpr Style kStyles[] = {
    {"Push", kKwButtonStyleStandard, 0},      {"Round", kKwButtonStyleRoundRect, 0},
    {"Check", kKwButtonStyleCheckBox, 0},     {"Radio", kKwButtonStyleRadioButton, 0},
    {"Rect", kKwButtonStyleRectangle, 0},     {"Shadow", kKwButtonStyleValueShadow, 0},
    {"Oval", kKwButtonStyleOval, 0},          {"Opaque", kKwButtonStyleValueOpaque, 0},
    {"Pull", kKwButtonStyleMenu, kKwButtonMenuModePulldown},
    {"Option", kKwButtonStyleMenu, kKwButtonMenuModeOption},
    {"Combo", kKwButtonStyleMenu, kKwButtonMenuModeComboBox},
};

constexpr int kCellWidth = 84, kCellHeight = 30;

void Put(KwButton& b, const Style& style, State state, KwRectangle rect) {
    b.setStyleValue(style.value);
    b.menu_mode_ = style.menu_mode;
    b.applyRect(rect);
    b.assignNameFromCString(style.name);
    b.setState(state == kHilited, kKwButtonStateHilited);
    b.setFlag(state == kDisabled, kKwObjectFlagDisabled);
    b.setState(state == kFocused, kKwButtonStateFocused);
}

// One row per style, one column per state.
void ExpectStylesMatch(const char* golden) {
    uint32_t width = 4 * kCellWidth + 4, height = uint32_t(std::size(kStyles)) * kCellHeight + 4;
    auto context = WhiteContext(width, height);
    ASSERT_NE(context, nullptr);
    for (size_t row = 0; row < std::size(kStyles); row++)
        for (State state : {kNormal, kHilited, kDisabled, kFocused}) {
            KwButton b;
            KwRectangle rect = KwRectangleMake(int16_t(6 + state * kCellWidth),
                                               int16_t(6 + row * kCellHeight), kCellWidth - 8,
                                               kCellHeight - 8);
            Put(b, kStyles[row], state, rect);
            b.draw(*context, rect, false, false);
        }
    Compare(*context, width, height, golden);
}

TEST_F(ButtonDraw, EveryStyleAndStateUnderTheWindowsLook) {
    LookAndFeel look(kKwLookAndFeelWindowsVista);
    ExpectStylesMatch("button-styles-windows.png");
}

TEST_F(ButtonDraw, EveryStyleAndStateUnderTheMotifLook) {
    LookAndFeel look(kKwLookAndFeelMotif);
    ExpectStylesMatch("button-styles-motif.png");
}

TEST_F(ButtonDraw, EveryStyleAndStateUnderTheMacintoshLook) {
    LookAndFeel look(kKwButtonLookMacintosh);
    ExpectStylesMatch("button-styles-macintosh.png");
}

// A disabled button of the Motif look draws its label stippled: ink only where column plus row is
// odd, so the text shows half its pixels; the enabled one draws it whole.
TEST_F(ButtonDraw, AMotifButtonGreysItsDisabledLabelWithAStipple) {
    LookAndFeel look(kKwLookAndFeelMotif);
    constexpr uint32_t kWidth = 120, kHeight = 40;
    auto inked = [&](bool disabled, uint32_t parity) {
        auto context = WhiteContext(kWidth, kHeight);
        KwButton b;
        Put(b, kStyles[0], disabled ? kDisabled : kNormal, KwRectangleMake(4, 4, 112, 32));
        b.setFlag(false, kKwObjectFlagShowBorder); // the label alone is ink
        b.setFlag(false, kKwObjectFlagOpaque);
        b.draw(*context, b.getRect(), false, false);
        if (disabled)
            Compare(*context, kWidth, kHeight, "button-disabled-motif.png");
        const auto* pixels = static_cast<const uint32_t*>(KwGContextGetBasePixels(context->getGContext()));
        int count = 0;
        for (uint32_t y = 0; y < kHeight; y++)
            for (uint32_t x = 0; x < kWidth; x++)
                count += (x + y) % 2 == parity && pixels[y * kWidth + x] != 0xFFFFFFFF;
        return count;
    };
    EXPECT_EQ(inked(true, 0), 0);
    EXPECT_GT(inked(true, 1), 20);
    EXPECT_GT(inked(false, 0), 20);
}

// The second tab is chosen; the one after it draws no left edge, the one before it no right edge.
TEST_F(ButtonDraw, TabbedButtonsShowTheirTabsAndPane) {
    LookAndFeel look(kKwLookAndFeelWindowsVista);
    auto context = WhiteContext(220, 80);
    KwButton b;
    b.setStyleValue(kKwButtonStyleMenu);
    b.menu_mode_ = kKwButtonMenuModeTabbed;
    b.applyRect(KwRectangleMake(4, 4, 210, 70));
    Owned<__KwString> text(MakeString("One\nTwo\n(Off\nFour"));
    b.assignMenuText(text.get());
    b.menu_history_ = 2;
    b.splitTabLines();
    b.draw(*context, b.getRect(), false, false);
    Compare(*context, 220, 80, "button-tabs.png");
}

// The first baseline of n lines: one line at cy + (a - d) / 2, several at
// cy - n * pitch / 2 + l / 2 + a, the others a pitch apart. Found from where the ink of each
// line ends, drawn in black on white.
TEST_F(ButtonDraw, LabelLinesCentreOnTheMiddleOfTheMargins) {
    TestFont font("Helvetica", 0, 14);
    float a = KwFontGetAscent(font.get()), d = KwFontGetDescent(font.get());
    float l = KwFontGetLeading(font.get()), pitch = a + d + l;
    for (int n : {1, 3}) {
        SCOPED_TRACE(n);
        auto context = WhiteContext(120, 100);
        KwButton b;
        b.setStyleValue(kKwButtonStyleValueTransparent);
        b.applyRect(KwRectangleMake(0, 0, 120, 100));
        Owned<__KwString> label(MakeString(n == 1 ? "___" : "___\n___\n___"));
        b.assignLabel(label.get());
        b.draw(*context, b.getRect(), false, false);
        auto* pixels = static_cast<uint32_t*>(KwGContextGetBasePixels(context->getGContext()));
        // The rows that hold ink: an underscore lies just under its baseline.
        std::vector<int> rows;
        for (int y = 0; y < 100; y++)
            for (int x = 0; x < 120; x++)
                if ((pixels[y * 120 + x] & 0xFF) < 0x80) {
                    if (rows.empty() || rows.back() != y)
                        rows.push_back(y);
                    break;
                }
        ASSERT_FALSE(rows.empty());
        int cy = 4 + (100 - 8) / 2;
        int first = n == 1 ? cy + int(std::lround((a - d) / 2))
                           : int(std::lround(cy - n * pitch / 2 + l / 2 + a));
        EXPECT_NEAR(rows.front(), first, 2);
        EXPECT_NEAR(rows.back(), int(std::lround(first + (n - 1) * pitch)) + 1, 2);
    }
}

} // namespace
