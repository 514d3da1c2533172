// Windows virtual keys as the engine sees keys.
#include "platform/virtual-keys.h"

#include <array>

namespace {

// The last key, 222 (0xDE), is the end of the bracket run in MakeTables, and it sets the size of
// both tables.
constexpr uint32_t kVirtualKeyControl = 0x11, kVirtualKeyAlt = 0x12, kVirtualKeyLast = 222;
constexpr uint32_t kKeysymReturn = 0xFF0D, kKeysymKeypadEnter = 0xFF8D;

// Both tables are indexed by virtual key and start out zeroed, so a key that MakeTables does not
// set gives keysym 0.
struct KeyTables {
    std::array<uint32_t, kVirtualKeyLast + 1> plain{};
    std::array<uint32_t, kVirtualKeyLast + 1> shifted{};

    // A run of keys from first, their keysyms in order; shifted_from null: the same shifted.
    constexpr void run(uint32_t first, const uint32_t* keysyms, const uint32_t* shifted_keysyms,
                       uint32_t count) {
        // The count is not checked against the tables. As kTables is built in a constant
        // expression, a run past their end fails to compile instead of writing out of bounds.
        for (uint32_t i = 0; i < count; ++i) {
            plain[first + i] = keysyms[i];
            shifted[first + i] = shifted_keysyms != nullptr ? shifted_keysyms[i] : keysyms[i];
        }
    }
    constexpr void key(uint32_t vk, uint32_t keysym, uint32_t shifted_keysym) {
        plain[vk] = keysym;
        shifted[vk] = shifted_keysym;
    }
};

constexpr KeyTables MakeTables() {
    KeyTables t;
    t.key(0x08, 0xFF08, 0xFF08);
    t.key(0x09, 0xFF09, 0xFF09);
    t.key(0x0C, 0xFFBD, 0xFFB5);
    t.key(0x0D, 0xFF0D, 0xFF0D);
    t.key(0x10, 0xFFE1, 0xFFE1);
    t.key(0x11, 0xFFE3, 0xFFE3);
    t.key(0x12, 0xFFE9, 0xFFE9);
    t.key(0x13, 0xFF13, 0xFF6B);
    t.key(0x14, 0xFFE5, 0xFFE5);
    t.key(0x1B, 0xFF1B, 0xFF1B);
    t.key(0x20, 32, 32);
    constexpr uint32_t navigation[] = {0xFF55, 0xFF56, 0xFF57, 0xFF50, 0xFF51, 0xFF52,
                                       0xFF53, 0xFF54, 0xFF60, 0xFF61, 0xFF62, 0xFF61,
                                       0xFF63, 0xFFFF, 0xFF6A};
    // Fifteen consecutive keys, 0x21 to 0x2F; the null makes Shift leave them unchanged.
    t.run(0x21, navigation, nullptr, 15);
    // Indexed by digit, so the list starts with the shifted 0. The symbols here and in the
    // punctuation below are those of the US layout, whatever layout is active.
    constexpr uint32_t digits_shifted[] = {')', '!', '@', '#', '$', '%', '^', '&', '*', '('};
    for (uint32_t i = 0; i < 10; ++i)
        t.key(0x30 + i, '0' + i, digits_shifted[i]);
    for (uint32_t i = 0; i < 26; ++i)
        t.key(0x41 + i, 'a' + i, 'A' + i);
    t.key(0x5B, 0xFF6C, 0xFF6C);
    t.key(0x5C, 0xFF6D, 0xFF6D);
    t.key(0x5D, 0xFF67, 0xFF67);
    // Also indexed by digit: key 0x65 gives 0xFFB5 plain and the sixth entry, 0xFF9D, shifted.
    constexpr uint32_t keypad_shifted[] = {0xFF9E, 0xFF9C, 0xFF99, 0xFF9B, 0xFF96,
                                           0xFF9D, 0xFF98, 0xFF95, 0xFF97, 0xFF9A};
    for (uint32_t i = 0; i < 10; ++i)
        t.key(0x60 + i, 0xFFB0 + i, keypad_shifted[i]);
    for (uint32_t i = 0; i < 6; ++i)
        t.key(0x6A + i, 0xFFAA + i, 0xFFAA + i);
    for (uint32_t i = 0; i < 24; ++i)
        t.key(0x70 + i, 0xFFBE + i, 0xFFBE + i);
    t.key(0x90, 0xFF7F, 0xFF7F);
    t.key(0x91, 0xFF14, 0xFF20);
    constexpr uint32_t punctuation[] = {';', '=', ',', '-', '.', '/', '`'};
    constexpr uint32_t punctuation_shifted[] = {':', '+', '<', '_', '>', '?', '~'};
    t.run(0xBA, punctuation, punctuation_shifted, 7);
    constexpr uint32_t brackets[] = {'[', '\\', ']', '\''};
    constexpr uint32_t brackets_shifted[] = {'{', '|', '}', '"'};
    t.run(0xDB, brackets, brackets_shifted, 4);
    return t;
}

constexpr KeyTables kTables = MakeTables();

} // namespace

uint32_t KwVirtualKeyKeysym(uint32_t virtual_key, bool shifted) {
    // The tables hold no entry past this key, so the check must come before the lookup.
    if (virtual_key > kVirtualKeyLast)
        return virtual_key;
    return shifted ? kTables.shifted[virtual_key] : kTables.plain[virtual_key];
}

void KwAltGrTracker::step(uint32_t virtual_key, bool extended, uint16_t& x_modifiers) {
    // The states are 0 for nothing seen, 1 after the left Control, 2 after the right Alt that
    // directly follows it, and 3 for the keys after that. Any other key in state 1 starts over
    // from 0.
    if (state_ == 0 && virtual_key == kVirtualKeyControl && !extended)
        state_ = 1;
    else if (state_ == 1 && virtual_key == kVirtualKeyAlt && extended)
        state_ = 2;
    else if (state_ >= 2)
        state_ = 3;
    else
        state_ = 0;
    // The Control and Alt messages that make up AltGr keep their modifiers; clearing starts with
    // the next key.
    if (state_ != 3)
        return;
    constexpr uint16_t kBoth = kKwModifierControl | kKwModifierAlt;
    // Only these two bits are cleared, so Shift survives: 0x07 becomes 0x01. If either is missing,
    // AltGr has been let go and a new Control and Alt pair is needed.
    if ((x_modifiers & kBoth) == kBoth)
        x_modifiers = uint16_t(x_modifiers & ~kBoth);
    else
        state_ = 0;
}

uint32_t KwKeysymForVirtualKey(uint32_t virtual_key, bool extended, uint16_t& x_modifiers,
                               KwAltGrTracker& x_altgr) {
    // The tracker depends on the order of keys, so it has to see each key message once, including
    // those whose keysym is of no interest. It writes the cleaned modifiers back to the caller.
    x_altgr.step(virtual_key, extended, x_modifiers);
    // Shift and caps lock do not cancel each other out; either one or both select the shifted
    // table.
    bool shifted = (x_modifiers & (kKwModifierShift | kKwModifierCapsLock)) != 0;
    uint32_t keysym = KwVirtualKeyKeysym(virtual_key, shifted);
    // Both Enter keys share one virtual key, and only the extended flag tells them apart.
    return keysym == kKeysymReturn && extended ? kKeysymKeypadEnter : keysym;
}

bool KwIsPrintableCharacter(char32_t character) {
    // This leaves out the control codes below 0x20, 0x7F, the block from 0x80 to 0x9F and anything
    // past the last Unicode code point.
    return character >= 0x20 && character != 0x7F && !(character >= 0x80 && character < 0xA0) &&
           character <= 0x10FFFF;
}

uint32_t KwCharacterKeysym(char32_t character) {
    // For example, U+00E9 gives 0xE9 and U+20AC gives 0x10020AC.
    return character < 256 ? uint32_t(character) : 0x1000000 + uint32_t(character);
}

uint16_t KwTypedCharacterModifiers(uint16_t modifiers) {
    constexpr uint16_t kBoth = kKwModifierControl | kKwModifierAlt;
    // Unlike the tracker, which clears two bits, this drops Shift and caps lock as well, as the
    // character already reflects them. With only one of Control and Alt held, the modifiers pass
    // unchanged.
    return (modifiers & kBoth) == kBoth ? 0 : modifiers;
}
