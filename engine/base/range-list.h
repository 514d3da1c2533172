// Range lists: sorted, disjoint pairs {first, last} of 32-bit integers, as page ranges are kept.
#pragma once

#include <cstdint>

struct KwIntegerRange {
    int32_t first;
    int32_t last;
};

// Ranges are sorted by first; none overlaps or touches another (adding merges them).

// Adds first..last (swapped when given backwards), merging it with every range it overlaps or
// touches. The array comes from and stays with KwMemoryNewArray (KwMemoryDeleteArray frees it);
// on failure nothing changes.
bool KwRangeListAdd(KwIntegerRange*& x_ranges, uint32_t& x_count, int32_t first, int32_t last);
bool KwRangeListContains(const KwIntegerRange* ranges, uint32_t count, int32_t value);
