// The table of named colours that scripts may give by name.
#pragma once

#include <cstdint>

// The name is held in the row, so that the table needs no relocation when the program starts.
struct KwNamedColor {
    char name[21]; // the longest, "LightGoldenrodYellow", and its end
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

constexpr uint32_t kKwNamedColorCount = 552;

// Sorted by name without regard to case, for a binary search; "Transparent" is black.
extern const KwNamedColor kKwNamedColors[kKwNamedColorCount];
