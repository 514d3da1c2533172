// The engine's allocation helpers: resizing, duplicating and comparing blocks, zeroed word arrays, and
// out-of-line forwarders to the foundation's deallocation and release.
#include "base/memory-ops.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Wraps malloc, calloc and memcmp so that zero sizes and null blocks have defined results.
// Resizing builds a zeroed new block and frees the old one only once the copy is done, so a
// failure costs the caller nothing.
bool KwMemoryResizeArray(void*& x_array, uint32_t old_count, uint32_t new_count,
                         size_t element_size) {
    size_t size;
    // Multiplication is checked first, as a wrapped size would yield a block too small for the
    // copy.
    if (__builtin_mul_overflow(size_t(new_count), element_size, &size))
        return false;
    void* block = calloc(1, std::max<size_t>(size, 1)); // calloc(0) may answer null
    if (block == nullptr)
        return false;
    if (x_array != nullptr)
        memcpy(block, x_array, size_t(std::min(old_count, new_count)) * element_size);
    free(x_array);
    x_array = block;
    return true;
}

void* KwMemoryDuplicate(const void* bytes, uint32_t count) {
    // At least one byte is requested, so null means failure even for a count of 0.
    void* copy = malloc(std::max<size_t>(count, 1));
    if (copy != nullptr && count != 0)
        memcpy(copy, bytes, count);
    return copy;
}

int KwMemoryCompare(const void* first, const void* second, uint32_t length) {
    int order = length != 0 ? memcmp(first, second, length) : 0;
    // memcmp promises only a sign, so its answer is reduced to -1, 0 or 1.
    return (order > 0) - (order < 0);
}

bool KwMemoryNewUInt32Array(uint32_t count, uint32_t*& r_array) {
    return KwMemoryNewArray(count, r_array);
}

bool KwMemoryNewUnicharArray(uint32_t count, unichar_t*& r_array) {
    return KwMemoryNewArray(count, r_array);
}

void KwMemoryDeallocateForward(void* block) {
    KwMemoryDeallocate(block);
}

void KwValueReleaseForward(KwValueRef value) {
    KwValueRelease(value);
}
