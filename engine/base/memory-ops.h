// The engine's allocation helpers: resizing, duplicating and comparing blocks, zeroed word arrays, and
// out-of-line forwarders to the foundation's deallocation and release.
#pragma once

#include "foundation.h"

// Engine blocks come from malloc and go back with free, like the foundation's; the engine
// allocates with new (std::nothrow) wherever it tests for null.

// Replaces x_array by a block of new_count elements holding the first min(old, new) elements of
// the old one (none for a null old block); the rest is zeroed. The old block is freed. On failure
// (memory, or a size past the address space) x_array is left as it was and the answer is false.
bool KwMemoryResizeArray(void*& x_array, uint32_t old_count, uint32_t new_count,
                         size_t element_size);
template <typename T>
inline bool KwMemoryResizeArray(T*& x_array, uint32_t old_count, uint32_t new_count) {
    void* block = x_array;
    if (!KwMemoryResizeArray(block, old_count, new_count, sizeof(T)))
        return false;
    x_array = static_cast<T*>(block);
    return true;
}

// A malloc block holding a copy of the bytes; null when memory runs out.
void* KwMemoryDuplicate(const void* bytes, uint32_t count);

// -1, 0 or 1 by the first byte (unsigned) in which the blocks differ.
int KwMemoryCompare(const void* first, const void* second, uint32_t length);

// Zeroed arrays of count elements from KwMemoryNewArray (KwMemoryDeleteArray frees them).
bool KwMemoryNewUInt32Array(uint32_t count, uint32_t*& r_array);
bool KwMemoryNewUnicharArray(uint32_t count, unichar_t*& r_array);

// Out of line, for callers that need a function address.
void KwMemoryDeallocateForward(void* block);
void KwValueReleaseForward(KwValueRef value);
