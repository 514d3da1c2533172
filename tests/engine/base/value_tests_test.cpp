// Array keys as indexes, contiguous and sequence arrays, nested arrays.
#include "base/value-tests.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

namespace {

// Stores the same value under the given keys, since only the keys matter to these tests. The
// caller owns the returned array; the tests wrap it in Owned.
KwArrayRef ArrayWithKeys(std::initializer_list<const char*> keys) {
    KwArrayRef array = nullptr;
    KwArrayCreateMutable(array);
    for (const char* key : keys)
        KwArrayStoreValue(array, true, KwNAME(key), kKwTrue);
    return array;
}

TEST(ValueTests, KeysThatAreIndexes) {
    // A plus sign is accepted here though leading zeros are not. 2147483647 is the last value that
    // fits, and the list below refuses the one after it.
    const std::pair<const char*, int32_t> indexes[] = {
        {"0", 0}, {"12", 12}, {"-3", -3}, {"+4", 4}, {"2147483647", INT32_MAX}};
    for (const auto& [key, expected] : indexes) {
        SCOPED_TRACE(key);
        // -99 is not among the expected values, so a call that succeeds without writing the index
        // is caught.
        int32_t index = -99;
        EXPECT_TRUE(KwArrayKeyToIndex(KwNAME(key), index));
        EXPECT_EQ(index, expected);
    }
    for (const char* key : {"01", "", "1a", "1.5", "x", "2147483648", "00"}) {
        SCOPED_TRACE(key);
        int32_t index;
        EXPECT_FALSE(KwArrayKeyToIndex(KwNAME(key), index));
    }
}

// Only the text a fetch by index makes: anything else that reads as a number is another key.
TEST(ValueTests, KeysThatAreAnIndexsExactText) {
    const std::pair<const char*, int32_t> exact[] = {
        {"0", 0}, {"7", 7}, {"-3", -3}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}};
    for (const auto& [key, expected] : exact) {
        SCOPED_TRACE(key);
        int32_t index = -99;
        EXPECT_TRUE(KwArrayKeyIsExactIndex(KwNAME(key), index));
        EXPECT_EQ(index, expected);
    }
    // +4 passes as an index in the test above but fails here, because index 4 is written "4"; in
    // the same way -0 is not the text of 0. The last three lie outside the 32-bit range.
    for (const char* key : {"01", " 2", "2 ", "+4", "1.0", "-0", "-", "", "1e2", "2147483648",
                            "-2147483649", "99999999999"}) {
        SCOPED_TRACE(key);
        int32_t index;
        EXPECT_FALSE(KwArrayKeyIsExactIndex(KwNAME(key), index));
    }
}

TEST(ValueTests, ContiguousAndSequenceArrays) {
    // first is compared only for contiguous cases; in the others its 0 is a filler.
    struct Case {
        std::initializer_list<const char*> keys;
        bool contiguous;
        int32_t first;
        bool sequence;
    };
    // A sequence is a contiguous run that starts at 1: keys 2 to 4 and -1 to 1 are contiguous but
    // no sequence. An empty array is neither.
    const Case cases[] = {
        {{"1", "2", "3"}, true, 1, true},
        {{"2", "3", "4"}, true, 2, false},
        {{"1", "2", "4"}, false, 0, false},
        {{"1", "01"}, false, 0, false},
        {{"a"}, false, 0, false},
        {{}, false, 0, false},
        {{"-1", "0", "1"}, true, -1, false},
    };
    for (const Case& c : cases) {
        Owned<__KwArray> array(ArrayWithKeys(c.keys));
        int32_t first = 0;
        // Starts as true so that the call has to clear it. A false answer with failed cleared
        // means "no" rather than an error.
        bool failed = true;
        EXPECT_EQ(KwArrayIsContiguous(array.get(), first, failed), c.contiguous);
        EXPECT_FALSE(failed);
        if (c.contiguous) {
            EXPECT_EQ(first, c.first);
        }
        // Set again because the previous call cleared it, and a stale false would hide a missing
        // write.
        failed = true;
        EXPECT_EQ(KwArrayIsSequence(array.get(), failed), c.sequence);
        EXPECT_FALSE(failed);
    }
}

TEST(ValueTests, NestedArraysAreFound) {
    Owned<__KwArray> flat(ArrayWithKeys({"a", "b"})), outer(ArrayWithKeys({"x"}));
    EXPECT_FALSE(KwArrayHasNestedArrays(flat.get()));
    // Until this store outer held only a boolean, so the array value alone makes the next answer
    // true.
    KwArrayStoreValue(outer.get(), true, KwNAME("inner"), flat.get());
    EXPECT_TRUE(KwArrayHasNestedArrays(outer.get()));
    EXPECT_TRUE(KwValueIsArray(outer.get()));
    EXPECT_FALSE(KwValueIsArray(kKwEmptyString));
}

} // namespace
