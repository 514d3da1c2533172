// Index mapping between code units, code points, graphemes, true words and sentences.
#include "foundation.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Found by argument lookup, so kept beside KwRange in the global namespace (file-local).
static bool operator==(const KwRange& left, const KwRange& right) {
    return left.offset == right.offset && left.length == right.length;
}

static std::ostream& operator<<(std::ostream& stream, const KwRange& range) {
    return stream << "(" << range.offset << ", " << range.length << ")";
}

namespace {

using test_values::UnitString;


using MapFunction = bool (*)(KwStringRef, uindex_t, uindex_t, KwRange&);

// Calls one mapping and hands back its range. The range starts as a sentinel that no case here
// expects, so a mapping that answers true without writing its result fails the comparison instead
// of passing by chance.
KwRange Mapped(MapFunction map, KwStringRef string, uindex_t start, uindex_t count) {
    KwRange range{0xDEAD, 0xBEEF};
    EXPECT_TRUE(map(string, start, count, range));
    return range;
}

// Five units but four code points: "a" at unit 0, the pair at units 1 and 2, "b" at 3 and "c" at
// 4.
const std::u16string kWithPair{u'a', 0xD83D, 0xDE00, u'b', u'c'};
// Three units but two graphemes: "e" with its mark at units 0 and 1, then "x" at unit 2.
const std::u16string kWithMark{u'e', 0x0301, u'x'};

TEST(StringIndexCodepoints, SurrogatePairCountsAsOne) {
    UnitString text(kWithPair);
    // Code point 2 is "b"; the pair before it took two units, so it starts at unit 3, not 2.
    EXPECT_EQ(Mapped(KwStringMapCodepointIndices, text.ref, 2, 1), (KwRange{3, 1}));
    EXPECT_EQ(Mapped(KwStringMapCodepointIndices, text.ref, 1, 1), (KwRange{1, 2}));
    // A count past the end is cut to the text, and below it a start past the end gives an empty
    // range at the length, 5.
    EXPECT_EQ(Mapped(KwStringMapCodepointIndices, text.ref, 0, 10), (KwRange{0, 5}));
    EXPECT_EQ(Mapped(KwStringMapCodepointIndices, text.ref, 7, 2), (KwRange{5, 0}));
    // The way back counts the code points that begin before unit 3: "a" and the pair, hence offset
    // 2.
    EXPECT_EQ(Mapped(KwStringUnmapCodepointIndices, text.ref, 3, 1), (KwRange{2, 1}));
    EXPECT_EQ(Mapped(KwStringUnmapCodepointIndices, text.ref, 0, 5), (KwRange{0, 4}));
}

// Mapping clamps, but unmapping a text with pairs refuses a range that leaves it: 3 + 3 = 6 is
// past the length of 5, and so is a start of 9 even with a count of zero. A text known to hold
// only native characters needs no walk and clamps instead.
TEST(StringIndexCodepoints, UnmapBeyondTheLengthFailsWhenItMustWalk) {
    UnitString text(kWithPair);
    KwRange range;
    EXPECT_FALSE(KwStringUnmapCodepointIndices(text.ref, 3, 3, range));
    EXPECT_FALSE(KwStringUnmapCodepointIndices(text.ref, 9, 0, range));
    UnitString native_capable(u"abc");
    ASSERT_NE(KwStringGetCharPtr(native_capable.ref), nullptr); // UTF-16 now, known native-capable
    EXPECT_EQ(Mapped(KwStringUnmapCodepointIndices, native_capable.ref, 1, 9), (KwRange{1, 2}));
}

TEST(StringIndexGraphemes, CombiningMarkJoinsItsBase) {
    UnitString text(kWithMark);
    EXPECT_EQ(Mapped(KwStringMapGraphemeIndices, text.ref, 1, 1), (KwRange{2, 1}));
    EXPECT_EQ(Mapped(KwStringMapGraphemeIndices, text.ref, 0, 1), (KwRange{0, 2}));
    EXPECT_EQ(Mapped(KwStringMapGraphemeIndices, text.ref, 5, 1), (KwRange{3, 0}));
    // 1 + 0xFFFFFFFF wraps to 0 in 32 bits, so a mapping that computed the end before clamping
    // would answer an empty or reversed range.
    EXPECT_EQ(Mapped(KwStringMapGraphemeIndices, text.ref, 1, 0xFFFFFFFF), (KwRange{2, 1}));
    EXPECT_EQ(Mapped(KwStringUnmapGraphemeIndices, text.ref, 0, 3), (KwRange{0, 2}));
    // Unit 1 is the mark inside the first grapheme. That grapheme began earlier and counts as
    // before the range, so only "x" is left in it.
    EXPECT_EQ(Mapped(KwStringUnmapGraphemeIndices, text.ref, 1, 2), (KwRange{1, 1}));
    EXPECT_EQ(Mapped(KwStringUnmapGraphemeIndices, text.ref, 2, 0), (KwRange{1, 0}));
}

TEST(StringIndexGraphemes, PairWithMarkIsOneGrapheme) {
    // Units 1 to 3 (lead, trail, mark) form one grapheme, so five units make three graphemes and
    // "b" starts at unit 4.
    UnitString text(std::u16string{u'a', 0xD83D, 0xDE00, 0x0301, u'b'});
    EXPECT_EQ(Mapped(KwStringMapGraphemeIndices, text.ref, 1, 1), (KwRange{1, 3}));
    EXPECT_EQ(Mapped(KwStringUnmapGraphemeIndices, text.ref, 0, 5), (KwRange{0, 3}));
    EXPECT_EQ(KwStringNextGraphemeBoundary(text.ref, 1), 4u);
    EXPECT_EQ(KwStringPreviousGraphemeBoundary(text.ref, 4), 1u);
    EXPECT_FALSE(KwStringIsGraphemeClusterBoundary(text.ref, 2)); // inside the pair
    EXPECT_FALSE(KwStringIsGraphemeClusterBoundary(text.ref, 3)); // before the mark
    EXPECT_TRUE(KwStringIsGraphemeClusterBoundary(text.ref, 4));
}

TEST(StringIndexGraphemes, BoundarySteps) {
    UnitString text(kWithMark);
    EXPECT_EQ(KwStringNextGraphemeBoundary(text.ref, 0), 2u);
    // Stepping from the last grapheme answers the "no boundary" value, not the length, 3. A caller
    // that walks to the end must turn that value into the length itself, as Starts does below.
    EXPECT_EQ(KwStringNextGraphemeBoundary(text.ref, 2), kKwStringNoGraphemeBoundary);
    EXPECT_EQ(KwStringPreviousGraphemeBoundary(text.ref, 3), 2u);
    // The start of the text is not reported as a previous boundary either: from 2 the answer is
    // "none" rather than 0, although index 0 passes the boundary test below.
    EXPECT_EQ(KwStringPreviousGraphemeBoundary(text.ref, 2), kKwStringNoGraphemeBoundary);
    EXPECT_FALSE(KwStringIsGraphemeClusterBoundary(text.ref, 1));
    EXPECT_TRUE(KwStringIsGraphemeClusterBoundary(text.ref, 2));
    EXPECT_TRUE(KwStringIsGraphemeClusterBoundary(text.ref, 0));
    // An index beyond the text also counts as a boundary, so this test alone does not show that an
    // index lies within the string.
    EXPECT_TRUE(KwStringIsGraphemeClusterBoundary(text.ref, 9));
}

// The starts of every code point and grapheme, found by stepping from the start each time.
std::vector<uindex_t> Starts(KwStringRef text, KwCharUnit unit) {
    std::vector<uindex_t> starts;
    const std::u16string units = test_values::UnitsOf(text);
    for (uindex_t at = 0; at < units.size();) {
        starts.push_back(at);
        if (unit == kKwCharUnitGrapheme) {
            uindex_t next = KwStringNextGraphemeBoundary(text, at);
            // The "no boundary" value becomes the length, which ends the loop; used as an index it
            // would not be a position in the text.
            at = next == kKwStringNoGraphemeBoundary ? uindex_t(units.size()) : next;
        } else {
            // Only a lead followed by a trail counts as two units, so a lone surrogate steps by
            // one. The bounds check comes before the read of the next unit, which a lead at the
            // very end would otherwise overrun.
            at += KwUnicodeIsLeadSurrogate(units[at]) && at + 1 < units.size() &&
                          KwUnicodeIsTrailSurrogate(units[at + 1])
                      ? 2
                      : 1;
        }
    }
    return starts;
}

// Mappings resume from the last one over the same text; in any order they answer as a fresh walk.
TEST(StringIndexMemo, MappingsInAnyOrderAgreeWithAWalk) {
    // Ten rounds of a marked "e" (two units), a pair (two units) and a Cyrillic letter (one unit):
    // 50 units, 40 code points and 30 graphemes, so the three ways of counting drift apart
    // quickly.
    std::u16string mixed;
    for (int i = 0; i < 30; i++)
        mixed += i % 3 == 0 ? u"e\u0301" : i % 3 == 1 ? u"\U0001F600" : u"\u0436";
    UnitString text(mixed);
    for (KwCharUnit unit : {kKwCharUnitCodepoint, kKwCharUnitGrapheme}) {
        std::vector<uindex_t> starts = Starts(text.ref, unit);
        // The length closes the list, so that starts[i + 1] - starts[i] also gives the size of the
        // last element. The loops below stop one short of it.
        starts.push_back(uindex_t(mixed.size()));
        std::vector<uindex_t> order;
        for (uindex_t i = 0; i + 1 < starts.size(); i++)
            order.push_back(i);
        // Descending order: the test decrements i before the body runs, so the first index pushed
        // is size - 2, the last real element, and the final one is 0.
        for (uindex_t i = uindex_t(starts.size()) - 1; i-- > 0;)
            order.push_back(i);
        // Jumps both ways. With 40 code points the indices are 0, 35, 30, 25, 20, 15: one long
        // leap forward, then steps back, where a remembered position lies past the one wanted.
        for (uindex_t i = 0; i + 1 < starts.size(); i += 7)
            order.push_back((i * 5) % uindex_t(starts.size() - 1));
        for (uindex_t i : order) {
            KwRange range;
            ASSERT_TRUE(KwStringMapIndices(text.ref, unit, i, 1, range));
            EXPECT_EQ(range, (KwRange{starts[i], starts[i + 1] - starts[i]})) << unit << " " << i;
            ASSERT_TRUE(KwStringUnmapIndices(text.ref, unit, starts[i], 1, range));
            EXPECT_EQ(range, (KwRange{i, 1})) << unit << " " << i;
            // One unit past the start is either the middle of a two-unit element or the start of
            // the next one; both answer i + 1. The text ends in a one-unit letter, so for the last
            // element this is the length, 50, still a valid offset.
            ASSERT_TRUE(KwStringUnmapIndices(text.ref, unit, starts[i] + 1, 0, range));
            EXPECT_EQ(range.offset, i + 1) << unit << " " << i; // straddled: counted before
        }
    }
}

// "char i" by the chunk iterator over mixed text, for every i, and past the end.
TEST(StringIndexMemo, CharacterChunksOfMixedText) {
    UnitString text(u"a\u0301\U0001F600\u0436b");
    const KwRange expected[] = {{0, 2}, {2, 2}, {4, 1}, {5, 1}};
    for (uindex_t i = 0; i < 4; i++) {
        // A fresh iterator for each i, so advance(i + 1) counts from before the first chunk. The
        // test owns the iterator and deletes it.
        KwTextChunkIterator* chars =
            KwTextChunkIteratorCreate(text.ref, nullptr, kKwTextUnitCharacter, nullptr, nullptr,
                                      kKwStringOptionExact);
        ASSERT_TRUE(chars->advance(i + 1)) << i;
        EXPECT_EQ(chars->chunk(), expected[i]) << i;
        // The iterator reports itself exhausted while it still stands on the last chunk, not after
        // a failed step. The line below calls next only in that state, where it must fail.
        EXPECT_EQ(chars->isExhausted(), i == 3) << i;
        EXPECT_FALSE(chars->isExhausted() && chars->next());
        delete chars;
    }
    KwTextChunkIterator* chars = KwTextChunkIteratorCreate(text.ref, nullptr, kKwTextUnitCharacter,
                                                           nullptr, nullptr, kKwStringOptionExact);
    ASSERT_TRUE(chars->advance(2));
    // Advancing is relative: two steps and then one more reach the third chunk, the letter at unit
    // 4. Only one chunk is left after it, so the advance by five must fail.
    ASSERT_TRUE(chars->advance(1)); // from the middle on
    EXPECT_EQ(chars->chunk(), (KwRange{4, 1}));
    EXPECT_FALSE(chars->advance(5));
    delete chars;
}

// A mutable text's remembered walk ends with an edit: after a character before the remembered
// position is taken out, a mapping past it answers as a fresh walk does (the stale offset would
// now fall inside a pair).
TEST(StringIndexMemo, AnEditedMutableTextIsWalkedAfresh) {
    KwStringRef text;
    // The source string dies at the end of this statement, so the mutable copy has to keep alive
    // whatever it shares with it.
    ASSERT_TRUE(KwStringMutableCopy(UnitString(u"\U0001F600a\U0001F600b\U0001F600c").ref, text));
    KwRange range;
    // This leaves a remembered position of unit 6 for code point 4. With the "a" gone the last
    // pair covers units 5 and 6, so resuming from 6 would start on its second half.
    ASSERT_TRUE(KwStringMapIndices(text, kKwCharUnitCodepoint, 4, 1, range));
    EXPECT_EQ(range, (KwRange{6, 2}));
    ASSERT_TRUE(KwStringRemove(text, 2, 1)); // the "a"
    ASSERT_TRUE(KwStringMapIndices(text, kKwCharUnitCodepoint, 4, 1, range));
    EXPECT_EQ(range, (KwRange{7, 1})); // the "c"
    KwValueRelease(text);
}

TEST(StringIndexNative, EveryMappingIsTheClampedRange) {
    UnitString text(u"abc");
    ASSERT_TRUE(KwStringIsNative(text.ref));
    for (MapFunction map : {KwStringMapCodepointIndices, KwStringUnmapCodepointIndices,
                            KwStringMapGraphemeIndices, KwStringUnmapGraphemeIndices}) {
        // In native text one byte is one code point and one grapheme here, so the four mappings
        // agree: 1 + 10 is cut to the length, 3, leaving two.
        EXPECT_EQ(Mapped(map, text.ref, 1, 10), (KwRange{1, 2}));
        EXPECT_EQ(Mapped(map, text.ref, 5, 1), (KwRange{3, 0}));
    }
    EXPECT_EQ(KwStringNextGraphemeBoundary(text.ref, 1), 2u);
    EXPECT_EQ(KwStringPreviousGraphemeBoundary(text.ref, 0), kKwStringNoGraphemeBoundary);
}

TEST(StringIndexDispatch, UnitSelectsTheMapping) {
    UnitString text(kWithPair);
    KwRange range;
    ASSERT_TRUE(KwStringMapIndices(text.ref, kKwCharUnitCodeunit, 40, 7, range));
    EXPECT_EQ(range, (KwRange{40, 7})); // code units pass unchanged, even beyond the string
    ASSERT_TRUE(KwStringMapIndices(text.ref, kKwCharUnitCodepoint, 2, 1, range));
    EXPECT_EQ(range, (KwRange{3, 1}));
    UnitString marked(kWithMark);
    ASSERT_TRUE(KwStringMapIndices(marked.ref, KwCharUnit(7), 1, 1, range)); // any other: graphemes
    EXPECT_EQ(range, (KwRange{2, 1}));
    ASSERT_TRUE(KwStringUnmapIndices(marked.ref, kKwCharUnitGrapheme, 0, 3, range));
    EXPECT_EQ(range, (KwRange{0, 2}));
}

} // namespace

namespace {

using BreakMapFunction = bool (*)(KwStringRef, KwLocaleRef, uindex_t, uindex_t, KwRange&);

// One call and its expected outcome. The range is compared only when the call should succeed, so
// failing rows leave it empty.
struct BreakCase {
    BreakMapFunction map;
    const char16_t* text;
    uindex_t start, count;
    bool succeeds;
    KwRange range;
};

TEST(StringIndexBreaks, TrueWordsAndSentences) {
    // In "one, two three." the words lie at 0, 5 and 9, and the length is 15. Words 1 and 2 span
    // from 5 to the end of "three" at 14, hence {5, 9}; punctuation and spaces belong to no word.
    // A sentence does keep the space after it: "Hi there. " fills units 0 to 9 and "Bye." starts
    // at 10.
    const BreakCase cases[] = {
        {KwStringMapTrueWordIndices, u"one, two three.", 1, 2, true, {5, 9}},
        {KwStringMapTrueWordIndices, u"one, two three.", 0, 1, true, {0, 3}},
        {KwStringMapTrueWordIndices, u"one, two three.", 2, 5, true, {9, 5}},
        {KwStringMapTrueWordIndices, u"one, two three.", 3, 1, true, {15, 0}},
        {KwStringUnmapTrueWordIndices, u"one, two three.", 5, 9, true, {1, 2}},
        {KwStringUnmapTrueWordIndices, u"one, two three.", 0, 6, true, {0, 1}}, // "two" cut off
        {KwStringUnmapTrueWordIndices, u"abcd", 4, 0, true, {1, 0}}, // counted in words
        {KwStringUnmapTrueWordIndices, u"abcd", 2, 3, false, {}},
        {KwStringMapSentenceIndices, u"Hi there. Bye.", 1, 1, true, {10, 4}},
        {KwStringMapSentenceIndices, u"Hi there. Bye.", 0, 9, true, {0, 14}},
        {KwStringMapSentenceIndices, u"Hi there. Bye.", 2, 1, true, {14, 0}},
        {KwStringUnmapSentenceIndices, u"Hi there. Bye.", 0, 14, true, {0, 2}},
        {KwStringUnmapSentenceIndices, u"Hi there. Bye.", 11, 3, true, {2, 0}}, // by beginnings
        {KwStringUnmapSentenceIndices, u"Hi there. Bye.", 14, 0, true, {2, 0}},
        {KwStringUnmapSentenceIndices, u"Hi there. Bye.", 10, 5, false, {}},
    };
    for (const BreakCase& c : cases) {
        UnitString text(c.text);
        KwRange range{0xDEAD, 0xBEEF};
        // The loop variable is a reference into the array, so its address gives the row number; a
        // copy would make this subtraction meaningless.
        SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
        ASSERT_EQ(c.map(text.ref, kKwBasicLocale, c.start, c.count, range), c.succeeds);
        if (c.succeeds) {
            EXPECT_EQ(range, c.range);
        }
    }
}

// These two mappings refuse a null locale rather than fall back to a default one, so callers must
// pass one.
TEST(StringIndexBreaks, FailWithoutALocale) {
    UnitString text(u"one two");
    KwRange range;
    EXPECT_FALSE(KwStringMapTrueWordIndices(text.ref, nullptr, 0, 1, range));
    EXPECT_FALSE(KwStringUnmapSentenceIndices(text.ref, nullptr, 0, 1, range));
}

} // namespace
