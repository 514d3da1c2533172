// Windows virtual keys as the engine sees keys: the keysym tables, AltGr, and the keysym of a
// typed character. Pure, so that both hosts test them; the Windows window procedure
// feeds them.
#pragma once

#include <cstdint>

// The engine's modifier bits.
inline constexpr uint16_t kKwModifierShift = 0x01, kKwModifierControl = 0x02,
                          kKwModifierAlt = 0x04, kKwModifierCapsLock = 0x80;

// The keysym of a virtual key from the unshifted or shifted table (shifted while Shift is down or
// caps lock is on); keys above 222 give their own number, unlisted ones 0.
uint32_t KwVirtualKeyKeysym(uint32_t virtual_key, bool shifted);

// AltGr arrives as a left Control without the extended flag and then a right Alt with it; the
// keys that follow while both are held carry neither Control nor Alt.
class KwAltGrTracker {
  public:
    // Advances on each key message (extended: bit 24 of its lParam). While AltGr is recognised and
    // Control and Alt are both in x_modifiers they are removed; when they are not both there the
    // recognition ends.
    void step(uint32_t virtual_key, bool extended, uint16_t& x_modifiers);

  private:
    uint8_t state_ = 0;
};

// The keysym routine's pure part: AltGr, the tables, and Return with the extended flag as the
// keypad's Enter (0xFF8D). x_modifiers are the modifiers of the key's time; AltGr may clear some.
uint32_t KwKeysymForVirtualKey(uint32_t virtual_key, bool extended, uint16_t& x_modifiers,
                               KwAltGrTracker& x_altgr);

// Whether the code point is a character a key types, not a control character.
bool KwIsPrintableCharacter(char32_t character);
// The keysym of a printable character: its Latin-1 code below 256, else 0x1000000 plus the code
// point.
uint32_t KwCharacterKeysym(char32_t character);
// A character typed with Control and Alt both held was typed with AltGr: it carries no modifiers.
uint16_t KwTypedCharacterModifiers(uint16_t modifiers);
