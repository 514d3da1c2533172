// X key events as the engine sees keys: keysyms, the character typed, the modifier word, and the
// pairing of key-downs with key-ups (held keys, the text a key-up carries). Pure: the window
// procedure reads the X event and the input method's text, these decide what is delivered.
#pragma once

#include <array>
#include <cstdint>

// One key as the engine gets it: the keysym, the printable character typed (0 none) and the
// modifiers.
struct KwX11Key {
    uint32_t keysym = 0;
    char32_t character = 0;
    uint16_t modifiers = 0;
};

// The key for an X keysym (as the layout gives it for the event's state), the first code point
// of the text the key typed (0 none) and the engine modifiers. A printable character is its own
// keysym (Latin-1 below 256, else 0x1000000 plus the code point); other keys keep X's function
// keysyms with the engine's choices for the keypad, the right-hand modifiers, AltGr and the
// system keys. A character typed with Control and Alt held carries no modifiers (that is AltGr).
// A dead key alone gives keysym 0: the input method holds it until the composed character.
KwX11Key KwX11TranslateKey(uint32_t x_keysym, char32_t typed, uint16_t modifiers);

// What one X key event delivers: at most an up then a down.
struct KwX11KeyStep {
    bool down = false;
    KwX11Key key;
};
struct KwX11KeySteps {
    uint32_t count = 0;
    KwX11KeyStep steps[2];
};

// Pairs key-downs with key-ups by X keycode. A press of a key already held (the keyboard's
// repeat) first ends the earlier press with its key-up, so that every repetition is a down and
// up pair and the last up comes with the release. A key-up is of the keysym its press had, and
// carries the character of the last key-down when that was the same keysym, else none. Text the
// input method composed (keycode 0: a dead key and the key after it) is a down and up at once,
// since the keys that made it deliver nothing.
class KwX11KeyTracker {
  public:
    KwX11KeySteps press(uint8_t keycode, const KwX11Key& key);
    // The release of the keycode with the modifiers of its time: the key-up, or no step for a
    // key whose press delivered nothing.
    KwX11KeySteps release(uint8_t keycode, uint16_t modifiers);
    bool isHeld(uint8_t keycode) const { return held_[keycode] != 0; }

  private:
    KwX11KeyStep upFor(uint32_t keysym, uint16_t modifiers);

    std::array<uint32_t, 256> held_{}; // the keysym of each key held, 0 for none
    uint32_t last_keysym_ = 0;
    char32_t last_char_ = 0;
};
