// The prime capacities of the library's hash tables and the most entries each may hold, by
// capacity index: KwHashTableCapacity and KwHashTableMaxCount answer them, and a table's hot
// paths read them inline.
#pragma once

#include "foundation-types.h"

constexpr uindex_t kKwHashTableSizeCount = 40;
extern const uindex_t kKwHashTableCapacities[kKwHashTableSizeCount];
extern const uindex_t kKwHashTableMaxCounts[kKwHashTableSizeCount];
