// The foundation allocators: every failure becomes the pending out-of-memory error.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "memory-internal.h"

#include <cstdlib>
#include <cstring>

// Allocations still to go before the armed failure; 0 when none is armed.
uint32_t g_kw_allocations_before_failure = 0;
// Set when the armed allocation fails and kept after disarming, until the next arming clears it.
static bool s_failure_happened = false;

void KwMemoryFailAllocation(uint32_t n) {
    g_kw_allocations_before_failure = n;
    s_failure_happened = false;
}

bool KwMemoryDisarmFailure() {
    g_kw_allocations_before_failure = 0;
    return s_failure_happened;
}

bool KwMemoryCountArmedAllocation() {
    // Callers must have seen a nonzero count, or this would wrap round. Armed with 3, the calls
    // leave 2, 1 and 0, and the third one fails; the zero also disarms, so later allocations
    // succeed again.
    g_kw_allocations_before_failure -= 1;
    if (g_kw_allocations_before_failure != 0)
        return false;
    s_failure_happened = true;
    return true;
}

// A zero-byte request still yields a real block, so success never hands out null.
static size_t BlockSize(size_t size) {
    return size == 0 ? 4 : size;
}

extern "C" bool KwMemoryAllocate(size_t size, void*& r_block) {
    void* block = KwMemoryFailsNow() ? nullptr : std::malloc(BlockSize(size));
    if (block == nullptr)
        return KwErrorThrowOutOfMemory();
    r_block = block;
    return true;
}

extern "C" bool KwMemoryAllocateCopy(const void* source, size_t size, void*& r_block) {
    void* block = nullptr;
    if (!KwMemoryAllocate(size, block))
        return false;
    // With size 0 the source is not read and may be null, yet the caller still gets a block to
    // free.
    if (size != 0)
        std::memcpy(block, source, size);
    r_block = block;
    return true;
}

extern "C" bool KwMemoryReallocate(void* block, size_t new_size, void*& r_new_block) {
    // On failure, real or armed, the old block is untouched and still the caller's. Going through
    // BlockSize keeps a zero size from reaching realloc, where it could free the block.
    void* resized = KwMemoryFailsNow() ? nullptr : std::realloc(block, BlockSize(new_size));
    if (resized == nullptr)
        return KwErrorThrowOutOfMemory();
    r_new_block = resized;
    return true;
}

extern "C" void KwMemoryDeallocate(void* block) {
    std::free(block);
}

extern "C" bool KwMemoryNew(size_t size, void*& r_block) {
    // Memory from here is zeroed, unlike that of KwMemoryAllocate; the array functions and new
    // records start from that.
    void* block = KwMemoryFailsNow() ? nullptr : std::calloc(1, BlockSize(size));
    if (block == nullptr)
        return KwErrorThrowOutOfMemory();
    r_block = block;
    return true;
}

extern "C" void KwMemoryDelete(void* block) {
    std::free(block);
}

extern "C" bool KwMemoryNewArray(uindex_t count, size_t element_size, void*& r_block) {
    return KwMemoryNew(size_t(count) * element_size, r_block);
}

extern "C" bool KwMemoryNewCountedArray(uindex_t count, size_t element_size, void*& r_block,
                                        uindex_t& r_count) {
    if (!KwMemoryNewArray(count, element_size, r_block))
        return false;
    r_count = count;
    return true;
}

extern "C" bool KwMemoryReallocateArray(uindex_t new_count, size_t element_size, void*& x_block,
                                        uindex_t& x_count) {
    void* block = nullptr;
    if (!KwMemoryReallocate(x_block, size_t(new_count) * element_size, block))
        return false;
    // Only the added elements are cleared. Growing 32 elements of 8 bytes to 64 clears 256 bytes
    // from offset 256; shrinking clears nothing.
    if (new_count > x_count)
        std::memset(static_cast<char*>(block) + size_t(x_count) * element_size, 0,
                    size_t(new_count - x_count) * element_size);
    // Block and count change together and only after success, so a failed call leaves the caller's
    // pair valid.
    x_block = block;
    x_count = new_count;
    return true;
}

extern "C" void KwMemoryDeleteArray(void* block) {
    std::free(block);
}
