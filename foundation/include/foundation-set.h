// Sets of small non-negative integers kept as bit vectors of 32-bit limbs.
#pragma once

#include "foundation-types.h"

// Index i is a member when bit (i mod 32) of limb (i div 32) is set; limbs beyond a set's count
// read as 0, so sets with different limb counts can be equal. Sets are immutable unless created
// mutable; changing an immutable set answers false with nothing pending.

extern "C" {

bool KwSetCreateMutable(KwSetRef& r_set);
bool KwSetCreateSingleton(uindex_t index, KwSetRef& r_set);
bool KwSetCreateWithIndices(const uindex_t* indices, uindex_t count, KwSetRef& r_set);
// Takes over the limbs (from KwMemoryNewArray) when it succeeds.
bool KwSetCreateWithLimbsAndRelease(uint32_t* limbs, uindex_t limb_count, KwSetRef& r_set);

bool KwSetCopy(KwSetRef set, KwSetRef& r_copy);
bool KwSetCopyAndRelease(KwSetRef set, KwSetRef& r_copy);
bool KwSetMutableCopy(KwSetRef set, KwSetRef& r_copy);
bool KwSetMutableCopyAndRelease(KwSetRef set, KwSetRef& r_copy);

bool KwSetIsMutable(KwSetRef set);
bool KwSetIsEmpty(KwSetRef set);
bool KwSetContainsIndex(KwSetRef set, uindex_t index);
bool KwSetIncludeIndex(KwSetRef set, uindex_t index);
bool KwSetExcludeIndex(KwSetRef set, uindex_t index);

bool KwSetUnion(KwSetRef set, KwSetRef other);
bool KwSetIntersect(KwSetRef set, KwSetRef other);
bool KwSetDifference(KwSetRef set, KwSetRef other);

bool KwSetIsEqualTo(KwSetRef set, KwSetRef other);
bool KwSetContains(KwSetRef set, KwSetRef other);   // other is a subset of set
bool KwSetIntersects(KwSetRef set, KwSetRef other); // some member is in both

// The next member at or after x_index (start at 0); x_index moves past it. False when none is left.
bool KwSetIterate(KwSetRef set, uindex_t& x_index, uindex_t& r_member);
}
