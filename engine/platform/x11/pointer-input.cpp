// X pointer buttons as the engine sees them.
#include "platform/x11/pointer-input.h"

#include <cstdlib>

namespace {
// Sorts X button numbers into engine buttons and wheel turns, and turns wheel keysyms into signed
// deltas. Both functions share these four keysyms: what the first stores for buttons 4 to 7 is
// what the second switches on.
constexpr uint32_t kKeysymWheelDown = 0xFF1D, kKeysymWheelUp = 0xFF1C;
constexpr uint32_t kKeysymWheelRight = 0xFF1F, kKeysymWheelLeft = 0xFF1E;
} // namespace

KwX11Button KwX11ButtonFromX(unsigned x_button) {
    KwX11Button result;
    // Indexed by x_button - 4, so left comes before right: button 6 takes entry 2, 0xFF1E.
    constexpr uint32_t kWheel[] = {kKeysymWheelDown, kKeysymWheelUp, kKeysymWheelLeft,
                                   kKeysymWheelRight};
    if (x_button >= 1 && x_button <= 3) {
        result.kind = KwX11Button::Kind::kButton;
        result.button = uint16_t(x_button);
    } else if (x_button >= 4 && x_button <= 7) {
        result.kind = KwX11Button::Kind::kWheel;
        result.keysym = kWheel[x_button - 4];
    }
    return result;
}

KwWheelDeltas KwX11WheelDeltas(uint32_t wheel_keysym) {
    switch (wheel_keysym) {
    case kKeysymWheelDown:
        return {0, 1};
    case kKeysymWheelUp:
        return {0, -1};
    case kKeysymWheelRight:
        return {1, 0};
    case kKeysymWheelLeft:
        return {-1, 0};
    default:
        return {};
    }
}

