// The engine's colour: three 16-bit channels.
#pragma once

#include <cstdint>

// An 8-bit channel value c is the 16-bit value c * 257.
struct KwColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};
