// Windows virtual keys as the engine sees keys.
#include "platform/virtual-keys.h"

#include <gtest/gtest.h>

namespace {

// These are key codes, passed as the key pressed; the modifier bits held at that moment are the
// separate kKwModifier constants.
constexpr uint32_t kControl = 0x11, kAlt = 0x12;

TEST(VirtualKeys, TablesGiveKeysymsPlainAndShifted) {
    struct Case {
        uint32_t virtual_key;
        // Keypad digits turn into navigation keys when shifted, as 0x60 goes from keypad 0 to
        // keypad Insert, whereas the function and arrow keys here give the same keysym in both
        // columns. A code without a key, 0x07, gives 0.
        uint32_t plain, shifted;
    } cases[] = {
        {0x41, 'a', 'A'},        {0x32, '2', '@'},         {0x30, '0', ')'},
        {0x1B, 0xFF1B, 0xFF1B},  {0x0C, 0xFFBD, 0xFFB5},   {0x13, 0xFF13, 0xFF6B},
        {0x25, 0xFF51, 0xFF51},  {0x2E, 0xFFFF, 0xFFFF},   {0x2C, 0xFF61, 0xFF61},
        {0x60, 0xFFB0, 0xFF9E},  {0x69, 0xFFB9, 0xFF9A},   {0x6F, 0xFFAF, 0xFFAF},
        {0x70, 0xFFBE, 0xFFBE},  {0x87, 0xFFD5, 0xFFD5},   {0x91, 0xFF14, 0xFF20},
        {0xC0, '`', '~'},        {0xDC, '\\', '|'},        {0xDE, '\'', '"'},
        {0x07, 0, 0},            {0xDD, 0x5D, 0x7D},       {0xDF, 0xDF, 0xDF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.virtual_key);
        EXPECT_EQ(KwVirtualKeyKeysym(c.virtual_key, false), c.plain);
        EXPECT_EQ(KwVirtualKeyKeysym(c.virtual_key, true), c.shifted);
    }
}

TEST(VirtualKeys, CapsLockShiftsAndExtendedReturnIsTheKeypadEnter) {
    KwAltGrTracker altgr;
    // Caps Lock alone, with no Shift bit, has to choose the capital letter.
    uint16_t modifiers = kKwModifierCapsLock;
    EXPECT_EQ(KwKeysymForVirtualKey(0x45, false, modifiers, altgr), uint32_t('E'));
    modifiers = 0;
    // Both Enter keys send the same code 0x0D; only the extended flag tells the keypad's from the
    // main one.
    EXPECT_EQ(KwKeysymForVirtualKey(0x0D, false, modifiers, altgr), 0xFF0Du);
    EXPECT_EQ(KwKeysymForVirtualKey(0x0D, true, modifiers, altgr), 0xFF8Du);
}

// AltGr + E on a layout that gives the euro sign: Control (not extended), then Alt (extended),
// then E with both held; the key and its character carry neither modifier.
TEST(VirtualKeys, AltGrKeysCarryNoControlOrAlt) {
    KwAltGrTracker altgr;
    // The modifiers are passed by reference and may be changed by the call, so they are set anew
    // before each key.
    uint16_t modifiers = kKwModifierControl;
    // The result is not needed: the call lets the tracker see the Control press, from which it
    // later knows the Alt press as AltGr.
    KwKeysymForVirtualKey(kControl, false, modifiers, altgr);
    modifiers = kKwModifierControl | kKwModifierAlt;
    KwKeysymForVirtualKey(kAlt, true, modifiers, altgr);
    // Shift is added to show that just Control and Alt are taken away; it stays in the mask
    // afterwards.
    modifiers = kKwModifierControl | kKwModifierAlt | kKwModifierShift;
    EXPECT_EQ(KwKeysymForVirtualKey(0x45, false, modifiers, altgr), uint32_t('E'));
    EXPECT_EQ(modifiers, kKwModifierShift);

    // A character beyond Latin-1 becomes 0x1000000 plus its code point, here 0x20AC; one within
    // it, like U+00E9, is its own keysym.
    EXPECT_EQ(KwCharacterKeysym(U'\u20AC'), 0x10020ACu);
    EXPECT_EQ(KwCharacterKeysym(U'\u00E9'), 0xE9u);
    EXPECT_EQ(KwTypedCharacterModifiers(kKwModifierControl | kKwModifierAlt), 0);
    // Typed characters lose Control and Alt only when both are held; Control alone is a real
    // shortcut and stays.
    EXPECT_EQ(KwTypedCharacterModifiers(kKwModifierControl), kKwModifierControl);
}

TEST(VirtualKeys, ControlAndAltPressedOtherwiseAreNoAltGr) {
    // Each case breaks one half of the AltGr pattern, which needs a Control that is not extended
    // followed by an Alt that is.
    struct Case {
        const char* what;
        bool control_extended, alt_extended;
    } cases[] = {
        {"right Control", true, true},
        {"left Alt", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The tracker remembers earlier presses, so each case needs a fresh one.
        KwAltGrTracker altgr;
        uint16_t modifiers = kKwModifierControl;
        KwKeysymForVirtualKey(kControl, c.control_extended, modifiers, altgr);
        modifiers = kKwModifierControl | kKwModifierAlt;
        KwKeysymForVirtualKey(kAlt, c.alt_extended, modifiers, altgr);
        modifiers = kKwModifierControl | kKwModifierAlt;
        KwKeysymForVirtualKey(0x45, false, modifiers, altgr);
        EXPECT_EQ(modifiers, kKwModifierControl | kKwModifierAlt);
    }
    // Once AltGr is let go, the next Control-Alt key keeps its modifiers.
    KwAltGrTracker altgr;
    uint16_t modifiers = kKwModifierControl;
    KwKeysymForVirtualKey(kControl, false, modifiers, altgr);
    modifiers = kKwModifierControl | kKwModifierAlt;
    KwKeysymForVirtualKey(kAlt, true, modifiers, altgr);
    modifiers = 0;
    // A key that arrives with neither modifier held is what tells the tracker that AltGr is over;
    // no release is reported to it here.
    KwKeysymForVirtualKey(0x45, false, modifiers, altgr);
    modifiers = kKwModifierControl | kKwModifierAlt;
    KwKeysymForVirtualKey(0x45, false, modifiers, altgr);
    EXPECT_EQ(modifiers, kKwModifierControl | kKwModifierAlt);
}

} // namespace
