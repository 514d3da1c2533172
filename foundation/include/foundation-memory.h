// Allocation that reports failure as the pending out-of-memory error, and the fixed hash functions.
#pragma once

#include "foundation-types.h"

extern "C" {

bool KwMemoryAllocate(size_t size, void*& r_block);
bool KwMemoryAllocateCopy(const void* source, size_t size, void*& r_block);
bool KwMemoryReallocate(void* block, size_t new_size, void*& r_new_block);
void KwMemoryDeallocate(void* block);
bool KwMemoryNew(size_t size, void*& r_block);
void KwMemoryDelete(void* block);
bool KwMemoryNewArray(uindex_t count, size_t element_size, void*& r_block);
bool KwMemoryNewCountedArray(uindex_t count, size_t element_size, void*& r_block, uindex_t& r_count);
bool KwMemoryReallocateArray(uindex_t new_count, size_t element_size, void*& x_block, uindex_t& x_count);
void KwMemoryDeleteArray(void* block);

hash_t KwHashBytes(const void* bytes, size_t length);
hash_t KwHashBytesStream(hash_t seed, const void* bytes, size_t length);
hash_t KwHashUInteger(uint32_t value);
hash_t KwHashUSize(uint32_t value);
hash_t KwHashPointer(const void* pointer); // folds a 64-bit pointer to 32 bits first
hash_t KwHashInteger(int32_t value);
hash_t KwHashSize(int32_t value);
hash_t KwHashDouble(double value);

// Hash-table sizing shared by the unique table and arrays: tables store a capacity index.
uindex_t KwHashTableCapacity(uindex_t capacity_index);
uindex_t KwHashTableMaxCount(uindex_t capacity_index);
uindex_t KwHashTableSizeForCount(uindex_t count); // the capacity index
}

// Typed conveniences over the allocators.
template <typename T> inline bool KwMemoryNew(T*& r_block) {
    void* block;
    if (!KwMemoryNew(sizeof(T), block))
        return false;
    r_block = static_cast<T*>(block);
    return true;
}

template <typename T> inline bool KwMemoryNewArray(uindex_t count, T*& r_block) {
    void* block;
    if (!KwMemoryNewArray(count, sizeof(T), block))
        return false;
    r_block = static_cast<T*>(block);
    return true;
}

template <typename T> inline bool KwMemoryReallocateArray(uindex_t new_count, T*& x_block, uindex_t& x_count) {
    void* block = x_block;
    if (!KwMemoryReallocateArray(new_count, sizeof(T), block, x_count))
        return false;
    x_block = static_cast<T*>(block);
    return true;
}
