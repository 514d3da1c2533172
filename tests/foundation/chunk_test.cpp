// Chunk-range resolution and the text chunk iterators of lines, items, words and characters.
#include "foundation.h"

#include "chunk-internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct String {
    explicit String(std::u16string_view units) {
        EXPECT_TRUE(KwStringCreateWithChars(reinterpret_cast<const unichar_t*>(units.data()),
                                            uindex_t(units.size()), ref));
    }
    ~String() { KwValueRelease(ref); }
    KwStringRef ref = nullptr;
};

// A length getter over a fixed number of chunks that counts its calls.
struct Counted {
    uindex_t total;
    int calls = 0;
};

uindex_t CountedLength(void* context, const KwRange* sub_range) {
    Counted* counted = static_cast<Counted*>(context);
    counted->calls += 1;
    return KwChunkSubRangeLength(counted->total, sub_range);
}

struct RangeCase {
    int32_t first, last;
    bool strict, allow_before, allow_after;
    bool resolves;
    uindex_t start, count;
};

TEST(ChunkResolve, RangesOverTenChunks) {
    const RangeCase cases[] = {
        {2, 4, true, false, false, true, 1, 3},
        {-3, -1, true, false, false, true, 7, 3},
        {0, 2, false, false, false, true, 0, 2},
        {0, 2, true, false, false, false, 0, 0},  // before the first chunk
        {0, 2, true, true, false, true, 0, 2},
        {3, 2, true, false, false, false, 0, 0},  // count 0
        {3, 2, false, false, false, true, 2, 0},
        {9, 11, true, false, false, false, 0, 0}, // just past the last chunk
        {9, 11, true, false, true, true, 8, 3},
        {9, 12, true, false, true, false, 0, 0},
        {-20, 2, true, true, true, false, 0, 0},
        {-20, 2, false, false, false, true, 0, 2},
    };
    for (const RangeCase& c : cases) {
        Counted ten{10};
        uindex_t start = 0xDEAD, count = 0xBEEF;
        bool resolved = KwChunkResolveRange(c.strict, c.allow_before, c.allow_after, c.first,
                                            c.last, CountedLength, &ten, nullptr, start, count);
        SCOPED_TRACE(testing::Message() << c.first << " to " << c.last << " strict " << c.strict);
        EXPECT_EQ(resolved, c.resolves);
        EXPECT_LE(ten.calls, 1);
        if (resolved && c.resolves) {
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(count, c.count);
        }
    }
}

TEST(ChunkResolve, Indices) {
    Counted five{5};
    uindex_t start, count;
    ASSERT_TRUE(KwChunkResolveIndex(true, false, false, -1, CountedLength, &five, nullptr, start,
                                    count));
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(count, 1u);
    EXPECT_FALSE(KwChunkResolveIndex(true, false, false, 6, CountedLength, &five, nullptr, start,
                                     count));
    ASSERT_TRUE(KwChunkResolveIndex(true, false, true, 6, CountedLength, &five, nullptr, start,
                                    count));
    EXPECT_EQ(start, 5u);
    EXPECT_FALSE(KwChunkResolveIndex(true, false, false, 0, CountedLength, &five, nullptr, start,
                                     count));
    ASSERT_TRUE(KwChunkResolveIndex(true, true, false, 0, CountedLength, &five, nullptr, start,
                                    count));
    EXPECT_EQ(count, 0u); // the position before the first chunk
    EXPECT_FALSE(KwChunkResolveIndex(true, true, true, -7, CountedLength, &five, nullptr, start,
                                     count));
    EXPECT_FALSE(KwChunkResolveIndex(true, true, true, INT32_MIN, CountedLength, &five, nullptr,
                                     start, count));
}

TEST(ChunkResolve, SubRangeStartingPastTheEndHasNoChunks) {
    String text(u"abc");
    KwRange past{5, 4};
    uindex_t start, count;
    // A negative index counts from the end of an empty sub-range, not from a wrapped length.
    EXPECT_FALSE(KwChunkGetExtentsOfCodeunitChunkByExpression(text.ref, &past, -1, true, false,
                                                              false, start, count));
    ASSERT_TRUE(KwChunkGetExtentsOfCodeunitChunkByRange(text.ref, &past, -2, -1, false, false,
                                                        false, start, count));
    EXPECT_EQ(count, 0u);
    KwRange inner{1, 9};
    ASSERT_TRUE(KwChunkGetExtentsOfCodeunitChunkByExpression(text.ref, &inner, -1, true, false,
                                                             false, start, count));
    EXPECT_EQ(start, 1u); // the last of the 2 units in the sub-range, counted within it
}

TEST(ChunkResolve, GraphemesAndElements) {
    String text(std::u16string{u'e', 0x0301, u'x'});
    uindex_t start, count;
    ASSERT_TRUE(KwChunkGetExtentsOfGraphemeChunkByExpression(text.ref, nullptr, -1, true, false,
                                                             false, start, count));
    EXPECT_EQ(start, 1u); // two graphemes: the last is number 1
    EXPECT_FALSE(KwChunkGetExtentsOfGraphemeChunkByExpression(text.ref, nullptr, 3, true, false,
                                                              false, start, count));
    KwValueRef values[] = {kKwNull, kKwNull, kKwNull};
    KwProperListRef list = nullptr;
    ASSERT_TRUE(KwProperListCreate(values, 3, list));
    ASSERT_TRUE(KwChunkGetExtentsOfElementChunkByRange(list, nullptr, -2, -1, true, false, false,
                                                       start, count));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(count, 2u);
    KwValueRelease(list);
}

} // namespace
