// Allocators and the fixed hash functions.
#include "foundation.h"
#include "foundation-large-memory.h"
#include "memory-internal.h"

#include <gtest/gtest.h>

#include <cstring>

// Even an empty block has an address of its own and must be given back like any other.
TEST(Memory, ZeroSizedRequestsStillGiveABlock) {
    void* block = nullptr;
    ASSERT_TRUE(KwMemoryNew(0, block));
    EXPECT_NE(block, nullptr);
    KwMemoryDelete(block);
}

TEST(Memory, ReallocateArrayKeepsElementsAndZeroFillsGrowth) {
    uint32_t* elements;
    uindex_t count;
    void* block;
    // The count is set by the call and then updated by each reallocation, so it must be passed on
    // and not changed by hand.
    ASSERT_TRUE(KwMemoryNewCountedArray(2, sizeof(uint32_t), block, count));
    elements = static_cast<uint32_t*>(block);
    elements[0] = 7;
    elements[1] = 9;

    ASSERT_TRUE(KwMemoryReallocateArray(5, elements, count));
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(elements[0], 7u);
    EXPECT_EQ(elements[1], 9u);
    // Growing from 2 to 5 adds elements 2, 3 and 4, which must come as zeros and not as whatever
    // the memory held.
    for (int i = 2; i < 5; i++)
        EXPECT_EQ(elements[i], 0u) << i;

    ASSERT_TRUE(KwMemoryReallocateArray(2, elements, count));
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(elements[0], 7u);
    EXPECT_EQ(elements[1], 9u);
    KwMemoryDeleteArray(elements);
}

// Small and large blocks (mapped on this host outside the sanitized builds) alike come zeroed, are wholly writable and go back
// with the size they were made with; a failed one reports out of memory.
TEST(Memory, LargeBlocksAreZeroedWholeAndFailAsOutOfMemory) {
    // The last size is 5 MiB and 3 bytes, so the block doesn't end on a page boundary and its tail
    // is checked as well.
    for (size_t size : {size_t(100), size_t(2) << 20, (size_t(5) << 20) + 3}) {
        SCOPED_TRACE(size);
        void* block;
        ASSERT_TRUE(KwMemoryNewLarge(size, block));
        auto* bytes = static_cast<uint8_t*>(block);
        // Counting the bad bytes gives one failure with a total instead of millions of separate
        // ones.
        size_t nonzero = 0;
        for (size_t i = 0; i < size; i++)
            nonzero += bytes[i] != 0;
        EXPECT_EQ(nonzero, 0u);
        std::memset(bytes, 0xA5, size);
        // The size has to be passed back because this call takes it from the caller.
        KwMemoryDeleteLarge(block, size);
    }
    KwMemoryFailAllocation(1);
    void* block = nullptr;
    EXPECT_FALSE(KwMemoryNewLarge(size_t(4) << 20, block));
    // Disarmed straight after the failing call, so that catching the error and later tests can
    // allocate normally.
    EXPECT_TRUE(KwMemoryDisarmFailure());
    EXPECT_EQ(block, nullptr);
    KwErrorRef error;
    ASSERT_TRUE(KwErrorCatch(error));
    KwValueRelease(error);
}

TEST(Hash, BytesUseTheElfHash) {
    // Each step shifts by four bits and adds a byte: 97, then 97 * 16 + 98 = 1650, then 1650 * 16
    // + 99 = 26499.
    EXPECT_EQ(KwHashBytes("abc", 3), 26499u);
    EXPECT_EQ(KwHashBytes("", 0), 0u);
    // Long input exercises the high-nibble folding.
    const char* text = "the quick brown fox jumps over the lazy dog";
    // Works the hash out independently. When the top four bits fill up, they are folded back into
    // bits 4 to 7 and then cleared, so the next shift loses nothing.
    hash_t h = 0;
    for (size_t i = 0; i < std::strlen(text); i++) {
        h = (h << 4) + uint8_t(text[i]);
        hash_t g = h & 0xF0000000u;
        if (g)
            h ^= g >> 24;
        h &= ~g;
    }
    EXPECT_EQ(KwHashBytes(text, std::strlen(text)), h);
}

// The stream takes in whole words of four bytes. Of seven bytes only the first four count, and
// three bytes give the starting value back, so data fed in pieces must be cut at multiples of
// four.
TEST(Hash, StreamIgnoresATrailingPartialWord) {
    const char bytes[] = "abcdefg";
    EXPECT_EQ(KwHashBytesStream(0, bytes, 7), KwHashBytesStream(0, bytes, 4));
    EXPECT_EQ(KwHashBytesStream(0, bytes, 4), KwHashBytes(bytes, 4));
    EXPECT_EQ(KwHashBytesStream(1234, bytes, 3), 1234u);
}

// Integers hash by magnitude times 2654435761, modulo 2^32, so 5 and -5 collide by design. A real
// with a whole value hashes like that integer, which lets equal numbers share a hash in either
// form.
TEST(Hash, IntegersAndReals) {
    EXPECT_EQ(KwHashInteger(-5), KwHashInteger(5));
    EXPECT_EQ(KwHashInteger(1), 2654435761u);
    EXPECT_EQ(KwHashDouble(1.0), 2654435761u);
    EXPECT_EQ(KwHashDouble(-2.0), KwHashInteger(2));
    EXPECT_NE(KwHashDouble(2.5), KwHashDouble(2.0));
    EXPECT_EQ(KwHashUInteger(3), 3u * 2654435761u);
    // The magnitude of the smallest integer doesn't fit a signed 32-bit number, so the expected
    // value is worked out unsigned.
    EXPECT_EQ(KwHashInteger(INT32_MIN), uint32_t(INT32_MIN) * 2654435761u);
}

TEST(Hash, PointerFoldsAllItsBits) {
    // A bit in the pointer's top byte: beyond the hash's 32 bits where pointers have 64.
    constexpr unsigned kHighBit = sizeof(uintptr_t) * 8 - 4;
    auto* low = reinterpret_cast<void*>(uintptr_t(0x10));
    auto* high = reinterpret_cast<void*>(uintptr_t(0x10) | (uintptr_t(1) << kHighBit));
    EXPECT_NE(KwHashPointer(low), KwHashPointer(high));
}

TEST(Hash, TableSizes) {
    struct {
        uindex_t count, index, capacity;
    } cases[] = {{0, 0, 0}, {1, 1, 3}, {3, 1, 3}, {4, 2, 7}, {6, 2, 7}, {7, 3, 13}, {1000, 13, 1723}};
    for (auto c : cases) {
        EXPECT_EQ(KwHashTableSizeForCount(c.count), c.index) << c.count;
        EXPECT_EQ(KwHashTableCapacity(c.index), c.capacity) << c.count;
    }
}
