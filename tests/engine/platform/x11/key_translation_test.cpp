// X keys as engine keys: keysyms, modifiers, AltGr, dead keys, held keys and key-up text.
#include "platform/x11/key-translation.h"

#include <gtest/gtest.h>
// After the test framework: the X headers' None would clash with its own.
#include <X11/keysym.h>

namespace {

struct KeyCase {
    const char* what;
    uint32_t x_keysym;
    char32_t typed;
    uint16_t modifiers;
    uint32_t keysym;
    char32_t character;
    uint16_t result_modifiers;
};

TEST(X11KeyTranslation, KeysymsOfCharactersAndFunctionKeys) {
    const KeyCase cases[] = {
        {"letter", XK_a, U'a', 0, 'a', U'a', 0},
        {"shifted digit", XK_exclam, U'!', 0x01, '!', U'!', 0x01},
        {"Latin-1 character", XK_eacute, U'\u00e9', 0, 0xE9, U'\u00e9', 0},
        {"character above Latin-1", XK_EuroSign, U'\u20ac', 0, 0x10020AC, U'\u20ac', 0},
        {"AltGr level keeps other modifiers", XK_EuroSign, U'\u20ac', 0x01, 0x10020AC,
         U'\u20ac', 0x01},
        {"Control+Alt character is AltGr", XK_EuroSign, U'\u20ac', 0x06, 0x10020AC, U'\u20ac', 0},
        {"Control+letter types a control character", XK_a, U'\x01', 0x02, 'a', 0, 0x02},
        {"Control+Alt without a character keeps both", XK_Delete, 0, 0x06, 0xFFFF, 0, 0x06},
        {"Escape", XK_Escape, U'\x1b', 0, 0xFF1B, 0, 0},
        {"Return", XK_Return, U'\r', 0, 0xFF0D, 0, 0},
        {"keypad Enter", XK_KP_Enter, U'\r', 0, 0xFF8D, 0, 0},
        {"keypad digit", XK_KP_7, U'7', 0, '7', U'7', 0},
        {"keypad digit without text", XK_KP_7, 0, 0x02, 0xFFB7, 0, 0x02},
        {"keypad Home is Home", XK_KP_Home, 0, 0, 0xFF50, 0, 0},
        {"keypad Insert is Insert", XK_KP_Insert, 0, 0, 0xFF63, 0, 0},
        {"keypad 5 is Clear", XK_KP_Begin, 0, 0, 0xFFBD, 0, 0},
        {"shifted Clear", XK_KP_Begin, 0, 0x01, 0xFFB5, 0, 0x01},
        {"right Shift", XK_Shift_R, 0, 0x01, 0xFFE1, 0, 0x01},
        {"right Control", XK_Control_R, 0, 0, 0xFFE3, 0, 0},
        {"AltGr key", XK_ISO_Level3_Shift, 0, 0, 0xFFE9, 0, 0},
        {"left system key", XK_Super_L, 0, 0, 0xFF6C, 0, 0},
        {"right system key", XK_Super_R, 0, 0, 0xFF6D, 0, 0},
        {"Menu", XK_Menu, 0, 0, 0xFF67, 0, 0},
        {"Shift+Tab", XK_ISO_Left_Tab, U'\t', 0x01, 0xFF09, 0, 0x01},
        {"Shift+Pause", XK_Pause, 0, 0x01, 0xFF6B, 0, 0x01},
        {"Shift+Scroll lock", XK_Scroll_Lock, 0, 0x01, 0xFF20, 0, 0x01},
        {"F12", XK_F12, 0, 0, 0xFFC9, 0, 0},
        {"a dead key alone is nothing", XK_dead_acute, 0, 0, 0, 0, 0},
        {"a dead key typed twice is its character", XK_dead_acute, U'\u00b4', 0, 0xB4, U'\u00b4',
         0},
    };
    for (const KeyCase& c : cases) {
        KwX11Key key = KwX11TranslateKey(c.x_keysym, c.typed, c.modifiers);
        EXPECT_EQ(key.keysym, c.keysym) << c.what;
        EXPECT_EQ(key.character, c.character) << c.what;
        EXPECT_EQ(key.modifiers, c.result_modifiers) << c.what;
    }
}

std::string Describe(const KwX11KeySteps& steps) {
    std::string text;
    for (uint32_t i = 0; i < steps.count; ++i) {
        const KwX11KeyStep& step = steps.steps[i];
        text += step.down ? "down " : "up ";
        text += std::to_string(step.key.keysym) + ":" + std::to_string(step.key.character) + ";";
    }
    return text;
}

TEST(X11KeyTracker, AHeldKeyIsADownAndUpPairForEveryRepetition) {
    KwX11KeyTracker tracker;
    KwX11Key a = KwX11TranslateKey(XK_a, U'a', 0);
    std::string log;
    log += Describe(tracker.press(38, a));
    log += Describe(tracker.press(38, a)); // the keyboard's repeat
    log += Describe(tracker.press(38, a));
    EXPECT_TRUE(tracker.isHeld(38));
    log += Describe(tracker.release(38, 0));
    EXPECT_EQ(log, "down 97:97;up 97:97;down 97:97;up 97:97;down 97:97;up 97:97;");
    EXPECT_FALSE(tracker.isHeld(38));
    EXPECT_EQ(Describe(tracker.release(38, 0)), "") << "a second release has no press to end";
}

TEST(X11KeyTracker, AKeyUpIsOfItsPressAndCarriesTheLastCharacterOnlyForTheSameKeysym) {
    KwX11KeyTracker tracker;
    // Shift released before the letter: the up is still of the letter pressed, with its text.
    tracker.press(38, KwX11TranslateKey(XK_A, U'A', 0x01));
    EXPECT_EQ(Describe(tracker.release(38, 0)), "up 65:65;");
    // AltGr released first: the up is of the euro sign the press typed.
    tracker.press(26, KwX11TranslateKey(XK_EuroSign, U'\u20ac', 0));
    EXPECT_EQ(Describe(tracker.release(26, 0)), "up 16785580:8364;");
    // Two keys overlapping: the first one's up no longer matches the last down.
    tracker.press(38, KwX11TranslateKey(XK_a, U'a', 0));
    tracker.press(56, KwX11TranslateKey(XK_b, U'b', 0));
    EXPECT_EQ(Describe(tracker.release(38, 0)), "up 97:0;");
    EXPECT_EQ(Describe(tracker.release(56, 0)), "up 98:0;")
        << "the key-up of a has taken over the last keysym";
    // A modifier key has no character: its up has none either.
    tracker.press(50, KwX11TranslateKey(XK_Shift_L, 0, 0));
    EXPECT_EQ(Describe(tracker.release(50, 0x01)), "up 65505:0;");
}

TEST(X11KeyTracker, ADeadKeyDeliversNothingAndTheComposedTextIsADownAndUpAtOnce) {
    KwX11KeyTracker tracker;
    // The input method takes the dead key's press and that of e; it hands over the "é" they
    // make as a press of its own, without a key.
    EXPECT_EQ(Describe(tracker.release(48, 0)), "") << "the dead key's press delivered nothing";
    EXPECT_EQ(Describe(tracker.press(0, KwX11TranslateKey(0, U'\u00e9', 0))),
              "down 233:233;up 233:233;");
    EXPECT_EQ(Describe(tracker.release(26, 0)), "") << "e's press was the input method's";
    EXPECT_FALSE(tracker.isHeld(0));
}

} // namespace
