// The button control: the styles and the bits they set, hilites per card and shared, the icons
// record, copies, the selected menu line, and presses on check boxes and radio buttons under the
// looks that change them at the press or at the release.
#include "../system/system_test_support.h"
#include "base/engine-settings.h"
#include "controls/button-drawing.h"
#include "controls/button.h"
#include "text/card-data.h"

namespace {

using ButtonTest = SystemTest;

// The look for one test, under the browse tool; the engine's are put back afterwards.
struct LookAndFeel {
    explicit LookAndFeel(uint16_t look) : saved(Kwlookandfeel), saved_tool(Kwtool) {
        Kwlookandfeel = look;
        Kwtool = kKwButtonToolBrowse;
    }
    ~LookAndFeel() {
        Kwlookandfeel = saved;
        Kwtool = saved_tool;
    }
    uint16_t saved, saved_tool;
};

TEST_F(ButtonTest, StylesStoreTheirCodeAndBits) {
    struct Case {
        uint8_t value, code, reads;
        bool show_border, opaque, shadow;
    };
    const Case cases[] = {
        {kKwButtonStyleStandard, 0, kKwButtonStyleStandard, true, true, false},
        {kKwButtonStyleValuePopup, kKwButtonStyleMenu, kKwButtonStyleMenu, true, true, false},
        {kKwButtonStyleValueTransparent, 0, kKwButtonStyleValueTransparent, false, false, false},
        {kKwButtonStyleValueShadow, 0, kKwButtonStyleValueShadow, true, true, true},
        {kKwButtonStyleValueOpaque, 0, kKwButtonStyleValueOpaque, false, true, false},
        {kKwButtonStyleCheckBox, 3, kKwButtonStyleCheckBox, false, false, false},
        {kKwButtonStyleOval, 6, kKwButtonStyleOval, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.value));
        KwButton b;
        b.setStyleValue(kKwButtonStyleValueShadow);
        b.setStyleValue(c.value);
        EXPECT_EQ(b.getStyleCode(), c.code);
        EXPECT_EQ(b.getStyleValue(), c.reads);
        EXPECT_EQ(b.getFlag(kKwObjectFlagShowBorder), c.show_border);
        EXPECT_EQ(b.getFlag(kKwObjectFlagOpaque), c.opaque);
        EXPECT_EQ(b.getFlag(kKwObjectFlagShadow), c.shadow);
        // A style only ever adds the border and fill bits.
        EXPECT_TRUE(b.getFlag(kKwButtonFlagHiliteBorder));
    }
    KwButton radio;
    radio.setStyleValue(kKwButtonStyleRadioButton);
    EXPECT_FALSE(radio.getFlag(kKwButtonFlagSharedHilite));
}

TEST_F(ButtonTest, HilitesArePerCardUnlessShared) {
    KwButton b;
    b.setFlag(false, kKwButtonFlagSharedHilite);
    b.setHiliteValueForCard(1003, kKwButtonHiliteTrue);
    b.setHiliteValueForCard(1004, kKwButtonHiliteMixed);
    EXPECT_EQ(b.getHiliteValueForCard(1003), kKwButtonHiliteTrue);
    EXPECT_EQ(b.getHiliteValueForCard(1004), kKwButtonHiliteMixed);
    EXPECT_EQ(b.getHiliteValueForCard(1005), kKwButtonHiliteFalse);
    // A shared hilite is card 0's whichever card is asked.
    b.setFlag(true, kKwButtonFlagSharedHilite);
    EXPECT_EQ(b.getHiliteValueForCard(1003), kKwButtonHiliteFalse);
    b.setHiliteValueForCard(1005, kKwButtonHiliteTrue);
    EXPECT_EQ(b.getHiliteValueForCard(1004), kKwButtonHiliteTrue);
    // A copy keeps every card's hilite.
    b.setFlag(false, kKwButtonFlagSharedHilite);
    KwButton copy(b);
    EXPECT_EQ(copy.getHiliteValueForCard(1004), kKwButtonHiliteMixed);
    // Taking a card's node out leaves the others; the reset keeps only the first.
    KwCardData* taken = copy.getCardData(1003, false);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->getHiliteValue(), kKwButtonHiliteTrue);
    delete taken;
    EXPECT_EQ(copy.getHiliteValueForCard(1003), kKwButtonHiliteFalse);
    EXPECT_EQ(copy.getHiliteValueForCard(1004), kKwButtonHiliteMixed);
}

TEST_F(ButtonTest, AllIconsZeroFreesTheRecordAndHidesTheIcon) {
    KwButton b;
    b.setIconId(kKwButtonIconPlain, 2001);
    b.setIconId(kKwButtonIconHover, 2002);
    EXPECT_TRUE(b.getFlag(kKwButtonFlagShowIcon));
    KwButton copy(b);
    EXPECT_EQ(copy.getIconId(kKwButtonIconHover), 2002u);
    b.setIconId(kKwButtonIconPlain, 0);
    EXPECT_NE(b.getIcons(), nullptr);
    b.setIconId(kKwButtonIconHover, 0);
    EXPECT_EQ(b.getIcons(), nullptr);
    EXPECT_FALSE(b.getFlag(kKwButtonFlagShowIcon | kKwButtonFlagIcons));
}

TEST_F(ButtonTest, TheSelectedMenuItemIsItsLineOfTheText) {
    struct Case {
        const char* text;
        uint16_t history;
        const char* chars;
    };
    for (const Case& c : {Case{"abc\ndef", 2, "char 5 to 7 of button 0"},
                          Case{"abc\ndef", 1, "char 1 to 3 of button 0"},
                          Case{"abc\ndef", 3, nullptr}, Case{"", 1, nullptr}}) {
        SCOPED_TRACE(c.history);
        KwButton b;
        Owned<__KwString> text(MakeString(c.text));
        b.assignMenuText(text.get());
        b.menu_history_ = c.history;
        KwStringRef chunk = nullptr;
        EXPECT_EQ(b.getSelectedText(false, chunk), c.chars != nullptr);
        if (c.chars != nullptr) {
            EXPECT_EQ(TextOf(chunk), c.chars);
            KwValueRelease(chunk);
        }
        ASSERT_TRUE(b.getSelectedText(true, chunk));
        EXPECT_EQ(TextOf(chunk), "line " + std::to_string(c.history) + " of button 0");
        KwValueRelease(chunk);
    }
}

// Under Motif a check box changes at the press; under other looks at a release inside it.
TEST_F(ButtonTest, ACheckBoxTogglesAtThePressUnderMotifElseAtTheRelease) {
    for (uint16_t look : {kKwLookAndFeelMotif, kKwLookAndFeelWindowsVista}) {
        SCOPED_TRACE(look);
        LookAndFeel scoped(look);
        KwButton b;
        b.setStyleValue(kKwButtonStyleCheckBox);
        b.applyRect(KwRectangleMake(0, 0, 100, 20));
        b.setMousePosition(10, 10);
        b.mouseDown(1);
        EXPECT_EQ(b.isHilited(), look == kKwLookAndFeelMotif);
        b.mouseUp(1, false);
        EXPECT_TRUE(b.isHilited());
        EXPECT_EQ(b.getHiliteValueForCard(0), kKwButtonHiliteTrue);
        // Released outside, a check box under the other looks stays as it was.
        b.mouseDown(1);
        b.setMousePosition(300, 300);
        b.mouseUp(1, false);
        EXPECT_EQ(b.isHilited(), look != kKwLookAndFeelMotif);
    }
}

TEST_F(ButtonTest, AHilitedRadioButtonStaysHilitedWhenClickedAgain) {
    for (uint16_t look : {kKwLookAndFeelMotif, kKwLookAndFeelWindowsVista}) {
        SCOPED_TRACE(look);
        LookAndFeel scoped(look);
        KwButton b;
        b.setStyleValue(kKwButtonStyleRadioButton);
        b.applyRect(KwRectangleMake(0, 0, 100, 20));
        b.setMousePosition(10, 10);
        for (int click = 0; click < 2; click++) {
            b.mouseDown(1);
            b.mouseUp(1, false);
            EXPECT_TRUE(b.isHilited());
        }
    }
}

// The arrow of a combo box fills its height inside the border under the Windows look.
TEST_F(ButtonTest, AWindowsComboBoxArrowIsItsHeightLessTheBorders) {
    LookAndFeel scoped(kKwLookAndFeelWindowsVista);
    KwButton b;
    KwRectangle box = KwButtonComboArrowBox(b, KwRectangleMake(10, 20, 120, 24));
    EXPECT_EQ(box.width, 20);
    EXPECT_EQ(box.height, 20);
    EXPECT_EQ(box.x, 10 + 120 + 2 - 24);
    EXPECT_EQ(box.y, 22);
}

} // namespace
