// Bidirectional text: the first strong direction of a text and the embedding level of each unit.
#pragma once

#include "foundation-types.h"

// Directions: 0 left to right, 1 right to left.
enum : uint32_t {
    kKwBidiLeftToRight = 0,
    kKwBidiRightToLeft = 1,
};

// The paragraph level that KwBidiResolveLevels takes from the text's first strong direction.
constexpr int32_t kKwBidiParagraphLevelAutomatic = -1;

extern "C" {

// 1 when the first strong character outside isolates, from the index on, is right to left; 0 when
// it is left to right or when there is none.
uint32_t KwStringFindFirstStrongDirection(KwStringRef string, uindex_t start_index);

// One level per UTF-16 code unit of the paragraph; r_count is the string's length. The caller frees
// the levels with KwMemoryDeallocate. False with the out-of-memory error pending, handing out
// nothing, when a work array cannot be made.
bool KwBidiResolveLevels(KwStringRef string, int32_t paragraph_level, uint8_t*& r_levels,
                         uindex_t& r_count);
}
