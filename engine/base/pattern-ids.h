// Pattern numbers as scripts write them, one mapping for every property that takes a pattern.
#pragma once

#include <cstdint>

// The built-in patterns have the ids from 136 up. A number below 136 names the built-in pattern
// of that index; any other number is the id itself. Patterns are always read back as their ids,
// so every id reads back as it was set.
inline constexpr uint32_t kKwFirstBuiltInPattern = 136;

inline constexpr uint32_t KwPatternIdFromNumber(uint32_t number) {
    return number < kKwFirstBuiltInPattern ? number + kKwFirstBuiltInPattern : number;
}
