// X pointer buttons as the engine sees them: buttons 1 to 3 and the wheel as key presses. Pure:
// the window procedure feeds it.
#pragma once

#include <cstdint>

// What an X button number is to the engine.
struct KwX11Button {
    enum class Kind : uint8_t { kNone, kButton, kWheel } kind = Kind::kNone;
    uint16_t button = 0; // engine button: 1 left, 2 middle, 3 right
    uint32_t keysym = 0; // the wheel's keysym
};

// Buttons 1 to 3 are the engine's left, middle and right; 4 and 5 turn the wheel away from and
// towards the user (0xFF1D, 0xFF1C), 6 and 7 tilt it left and right (0xFF1E, 0xFF1F); other
// buttons are nothing.
KwX11Button KwX11ButtonFromX(unsigned x_button);

// The wheel deltas the event queue takes for a wheel keysym: (horizontal, vertical), the sign
// choosing the keysym the queue delivers.
struct KwWheelDeltas {
    int32_t horizontal = 0;
    int32_t vertical = 0;
};
KwWheelDeltas KwX11WheelDeltas(uint32_t wheel_keysym);
