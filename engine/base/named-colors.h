// The table of named colours that scripts may give by name.
#pragma once

#include <cstdint>

struct KwNamedColor {
    const char* name;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

constexpr uint32_t kKwNamedColorCount = 552;

// Sorted by name without regard to case, for a binary search; "Transparent" is black.
extern const KwNamedColor kKwNamedColors[kKwNamedColorCount];
