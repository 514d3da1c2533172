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

// The pattern slots of objects and the backdrop store a script's pattern 1-164 as a built-in id
// from 137 up and any other number as it is; a stored built-in id reads back as the script's
// number.
inline constexpr uint32_t kKwLastBuiltInPatternNumber = 164;
inline constexpr uint32_t KwPatternSlotIdFromNumber(uint32_t number) {
    return number <= kKwLastBuiltInPatternNumber ? number + kKwFirstBuiltInPattern : number;
}
inline constexpr uint32_t KwPatternSlotIdToNumber(uint32_t id) {
    return id > kKwFirstBuiltInPattern - 1 &&
                   id <= kKwFirstBuiltInPattern + kKwLastBuiltInPatternNumber
               ? id - kKwFirstBuiltInPattern
               : id;
}
