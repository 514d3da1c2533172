// The engine's allocation helpers: resizing keeps contents, duplicates copy, new arrays are zeroed.
#include "base/memory-ops.h"
#include "foundation.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

// The out-of-line release serves where a function address is needed, as for a list of values.
TEST(MemoryOps, ReleaseForwardReleasesOneReference) {
    KwStringRef string = nullptr;
    ASSERT_TRUE(KwStringCreateWithCString("held twice", string));
    KwValueRetain(string);
    void (*release)(KwValueRef) = KwValueReleaseForward;
    release(string);
    EXPECT_EQ(KwValueGetRetainCount(string), 1u);
    release(string);
}

TEST(MemoryOps, ResizeKeepsTheSmallerCountAndZeroesTheRest) {
    uint32_t* words = nullptr;
    ASSERT_TRUE(KwMemoryResizeArray(words, 0, 3)); // a null old block copies nothing
    EXPECT_EQ(words[0] | words[1] | words[2], 0u);
    words[0] = 7, words[1] = 8, words[2] = 9;

    ASSERT_TRUE(KwMemoryResizeArray(words, 3, 5));
    const uint32_t grown[] = {7, 8, 9, 0, 0};
    EXPECT_EQ(memcmp(words, grown, sizeof grown), 0);

    ASSERT_TRUE(KwMemoryResizeArray(words, 5, 2));
    EXPECT_EQ(words[0], 7u);
    EXPECT_EQ(words[1], 8u);
    ASSERT_TRUE(KwMemoryResizeArray(words, 2, 0)); // still a block to free
    EXPECT_NE(words, nullptr);
    free(words);
}

TEST(MemoryOps, ResizeRefusesASizePastTheAddressSpaceAndKeepsTheBlock) {
    void* block = KwMemoryDuplicate("abcd", 4);
    void* kept = block;
    EXPECT_FALSE(KwMemoryResizeArray(block, 4, UINT32_MAX, SIZE_MAX / 2));
    EXPECT_EQ(block, kept);
    EXPECT_EQ(memcmp(block, "abcd", 4), 0);
    free(block);
}

TEST(MemoryOps, DuplicateAndZeroedArrays) {
    char* copy = static_cast<char*>(KwMemoryDuplicate("hello", 5));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(memcmp(copy, "hello", 5), 0);
    free(copy);
    void* empty = KwMemoryDuplicate(nullptr, 0); // nothing to copy, still a block
    EXPECT_NE(empty, nullptr);
    free(empty);

    uint32_t* words;
    ASSERT_TRUE(KwMemoryNewUInt32Array(64, words));
    unichar_t* units;
    ASSERT_TRUE(KwMemoryNewUnicharArray(64, units));
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(words[i], 0u);
        EXPECT_EQ(units[i], 0u);
    }
    KwMemoryDeleteArray(words);
    KwMemoryDeallocateForward(units);
}

TEST(MemoryOps, CompareOrdersByTheFirstDifferingUnsignedByte) {
    const unsigned char a[] = {1, 2, 3, 4, 5, 0x80, 7};
    const unsigned char b[] = {1, 2, 3, 4, 5, 0x7F, 9};
    EXPECT_EQ(KwMemoryCompare(a, b, 7), 1); // 0x80 is above 0x7F, not a negative char
    EXPECT_EQ(KwMemoryCompare(b, a, 7), -1);
    EXPECT_EQ(KwMemoryCompare(a, b, 5), 0);
    EXPECT_EQ(KwMemoryCompare(a, b, 0), 0);
}

} // namespace
