// The engine's colour: three 16-bit channels.
#pragma once

#include <cstdint>

struct KwColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};
