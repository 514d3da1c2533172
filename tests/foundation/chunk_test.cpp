// Chunk-range resolution and the text chunk iterators of lines, items, words and characters.
#include "foundation.h"
#include "value-test-helpers.h"

#include "chunk-internal.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using test_values::UnitString;


// A length getter over a fixed number of chunks that counts its calls.
struct Counted {
    // Whole number of chunks. CountedLength clips it to a sub-range when the resolver passes one.
    uindex_t total;
    // Goes up by one per call of the getter, so a test can bound how often the resolver asks for
    // the length.
    int calls = 0;
};

// The resolver hands its context back untyped, so the pointer passed must be that of a Counted.
// The tests here pass a null sub-range, for which the length is the whole total: -1 over ten
// chunks lands on the tenth.
uindex_t CountedLength(void* context, const KwRange* sub_range) {
    Counted* counted = static_cast<Counted*>(context);
    counted->calls += 1;
    return KwChunkSubRangeLength(counted->total, sub_range);
}

// One row of the range table. first and last are positions counted from 1, with negative ones
// counted back from the end, while start is an index counted from 0. start and count have a
// meaning only when resolves is true; refused rows carry zeros.
struct RangeCase {
    int32_t first, last;
    bool strict, allow_before, allow_after;
    bool resolves;
    uindex_t start, count;
};

// Negative positions resolve against the length first: -3 to -1 of ten is 8 to 10, hence start 7
// and count 3. Strict mode refuses what the lenient mode clips, so 0 to 2 fails or becomes the
// first two chunks. allow_after admits exactly one position past the end: 9 to 11 gives count 3, 9
// to 12 is refused. allow_before likewise reaches position 0 and no further, which is why -20
// still fails with it.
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
        // Neither value occurs in a row, so a success that leaves an output unwritten fails the
        // comparison below.
        uindex_t start = 0xDEAD, count = 0xBEEF;
        bool resolved = KwChunkResolveRange(c.strict, c.allow_before, c.allow_after, c.first,
                                            c.last, CountedLength, &ten, nullptr, start, count);
        SCOPED_TRACE(testing::Message() << c.first << " to " << c.last << " strict " << c.strict);
        EXPECT_EQ(resolved, c.resolves);
        // Getting a length may mean walking a text, so resolving both ends of a range may ask for
        // it once at most. Zero calls pass too.
        EXPECT_LE(ten.calls, 1);
        // The outputs are compared only when the call and the row both say success. A disagreement
        // has already been reported by the check on the result.
        if (resolved && c.resolves) {
            EXPECT_EQ(start, c.start);
            EXPECT_EQ(count, c.count);
        }
    }
}

// A single index follows the rules of a range whose two ends are equal, with the same strictness
// and the same one position allowed on either side.
TEST(ChunkResolve, Indices) {
    Counted five{5};
    uindex_t start, count;
    // -1 of five is position 5, which is index 4 counted from 0.
    ASSERT_TRUE(KwChunkResolveIndex(true, false, false, -1, CountedLength, &five, nullptr, start,
                                    count));
    EXPECT_EQ(start, 4u);
    EXPECT_EQ(count, 1u);
    EXPECT_FALSE(KwChunkResolveIndex(true, false, false, 6, CountedLength, &five, nullptr, start,
                                     count));
    // Position 6 is the one just past five chunks. It fails above and resolves here because
    // allow_after is now set, giving the index where a new chunk would go.
    ASSERT_TRUE(KwChunkResolveIndex(true, false, true, 6, CountedLength, &five, nullptr, start,
                                    count));
    EXPECT_EQ(start, 5u);
    EXPECT_FALSE(KwChunkResolveIndex(true, false, false, 0, CountedLength, &five, nullptr, start,
                                     count));
    ASSERT_TRUE(KwChunkResolveIndex(true, true, false, 0, CountedLength, &five, nullptr, start,
                                    count));
    EXPECT_EQ(count, 0u); // the position before the first chunk
    // -7 of five is position -1, one step further than the position 0 that allow_before admits; -6
    // would be the last one taken.
    EXPECT_FALSE(KwChunkResolveIndex(true, true, true, -7, CountedLength, &five, nullptr, start,
                                     count));
    // The smallest value has no positive counterpart in 32 bits, so an implementation that negates
    // it would overflow. It has to be refused like other positions far before the first chunk,
    // even with both allowances set.
    EXPECT_FALSE(KwChunkResolveIndex(true, true, true, INT32_MIN, CountedLength, &five, nullptr,
                                     start, count));
}

TEST(ChunkResolve, SubRangeStartingPastTheEndHasNoChunks) {
    UnitString text(u"abc");
    // Offset 5 lies beyond the three units. With unsigned arithmetic 3 - 5 would come out close to
    // UINT32_MAX, and an index counted from the end would then seem to exist.
    KwRange past{5, 4};
    uindex_t start, count;
    // A negative index counts from the end of an empty sub-range, not from a wrapped length.
    EXPECT_FALSE(KwChunkGetExtentsOfCodeunitChunkByExpression(text.ref, &past, -1, true, false,
                                                              false, start, count));
    // In lenient mode the same empty sub-range is no failure: the range resolves and has zero
    // chunks.
    ASSERT_TRUE(KwChunkGetExtentsOfCodeunitChunkByRange(text.ref, &past, -2, -1, false, false,
                                                        false, start, count));
    EXPECT_EQ(count, 0u);
    // Offset 1 and length 9 run past the text, so the sub-range is cut to units 1 and 2.
    KwRange inner{1, 9};
    ASSERT_TRUE(KwChunkGetExtentsOfCodeunitChunkByExpression(text.ref, &inner, -1, true, false,
                                                             false, start, count));
    EXPECT_EQ(start, 1u); // the last of the 2 units in the sub-range, counted within it
}

TEST(ChunkResolve, GraphemesAndElements) {
    // Three code units but two graphemes, since the combining accent joins the letter before it.
    // Counting units instead would put the last index at 2.
    UnitString text(std::u16string{u'e', 0x0301, u'x'});
    uindex_t start, count;
    ASSERT_TRUE(KwChunkGetExtentsOfGraphemeChunkByExpression(text.ref, nullptr, -1, true, false,
                                                             false, start, count));
    EXPECT_EQ(start, 1u); // two graphemes: the last is number 1
    // Position 3 exists among the units but not among the graphemes, so the strict lookup must
    // fail.
    EXPECT_FALSE(KwChunkGetExtentsOfGraphemeChunkByExpression(text.ref, nullptr, 3, true, false,
                                                              false, start, count));
    // The element values play no part, only their number: -2 to -1 of three is positions 2 and 3,
    // so start 1 and count 2.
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

namespace {

// An iterator made by the factory with ',' for items and a line delimiter ("\n" unless given).
struct Iterator {
    // The text is borrowed from the caller, who must keep it alive while the iterator is in use.
    // The two delimiters are built here as strings of the struct's own, and a null range means the
    // whole text.
    Iterator(KwStringRef text, KwTextUnit type, const KwRange* range = nullptr,
             std::u16string_view line_delimiter = u"\n",
             KwStringOptions option = kKwStringOptionExact)
        : item(u","), line(line_delimiter) {
        it = KwTextChunkIteratorCreate(text, range, type, line.ref, item.ref, option);
        // A fatal assertion cannot be used in a constructor, so a null result is reported and
        // construction goes on. Tests that expect a null call the factory directly instead.
        EXPECT_NE(it, nullptr);
    }
    // The body of a destructor runs before the members are destroyed, so the iterator goes while
    // both delimiter strings still exist.
    ~Iterator() { delete it; }
    // Walks the iterator to its end and collects the text of each chunk, so it uses the iterator
    // up. For the items of "a,,b," the chunks are start 0 length 1, start 2 length 0 and start 3
    // length 1.
    std::vector<std::u16string> chunks() {
        std::vector<std::u16string> result;
        while (it->next()) {
            // An empty chunk makes an empty string that is still added to the result, because the
            // tests tell an empty item from no item.
            std::u16string units(it->chunkLength(), u'\0');
            // chunkStart counts from the start of the text, not of the range given to the factory,
            // so it can be used directly to read from text().
            KwStringGetChars(it->text(), it->chunkStart(), it->chunkLength(),
                             reinterpret_cast<unichar_t*>(units.data()));
            result.push_back(units);
        }
        return result;
    }
    UnitString item, line;
    KwTextChunkIterator* it = nullptr;
};

using Chunks = std::vector<std::u16string>;

// A delimiter that ends the text opens no further item, while a leading or doubled one encloses an
// empty item, and an empty text has no items at all. A paragraph ends at a newline whatever the
// line delimiter is: with ";" as delimiter "a\nb;c" has the lines "a\nb" and "c" but the
// paragraphs "a" and "b;c".
TEST(ChunkIterator, WalksTheChunksOfEachType) {
    const struct {
        std::u16string text;
        KwTextUnit type;
        // Quotes hold a word together across spaces, and a quote left open ends with its line,
        // newline included. True words leave out punctuation; sentences keep the space after them.
        Chunks chunks;
        // Given as offset and length in code units: {2, 3} of "a,b,c,d" is "b,c". A range may cut
        // a surrogate pair, as {0, 2} does in the last row; the high half left inside is then a
        // chunk by itself.
        std::optional<KwRange> range = std::nullopt;
        std::u16string line_delimiter = u"\n";
    } cases[] = {
        {u"a,,b,", kKwTextUnitItem, {u"a", u"", u"b"}},
        {u",a", kKwTextUnitItem, {u"", u"a"}},
        {u"", kKwTextUnitItem, {}},
        {u"a,b,c,d", kKwTextUnitItem, {u"b", u"c"}, KwRange{2, 3}},
        {u"a\nb\n\nc", kKwTextUnitLine, {u"a", u"b", u"", u"c"}},
        {u"a\nb;c", kKwTextUnitLine, {u"a\nb", u"c"}, std::nullopt, u";"},
        {u"a\nb;c", kKwTextUnitParagraph, {u"a", u"b;c"}, std::nullopt, u";"},
        {u"  one \"two three\" four", kKwTextUnitWord, {u"one", u"\"two three\"", u"four"}},
        {u"say \"hi\nthere", kKwTextUnitWord, {u"say", u"\"hi\n", u"there"}},
        {u"one, two three.", kKwTextUnitTrueWord, {u"one", u"two", u"three"}},
        {u"one, two three.", kKwTextUnitTrueWord, {u"two", u"three"}, KwRange{5, 9}},
        {u"Hi there. Bye.", kKwTextUnitSentence, {u"Hi there. ", u"Bye."}},
        {{u'e', 0x0301, u'x'}, kKwTextUnitCharacter, {{u'e', 0x0301}, u"x"}},
        {{u'a', 0xD83D, 0xDE00}, kKwTextUnitCodepoint, {u"a", {0xD83D, 0xDE00}}},
        {{u'a', 0xD83D, 0xDE00}, kKwTextUnitCodepoint, {u"a", {0xD83D}}, KwRange{0, 2}},
    };
    for (const auto& c : cases) {
        UnitString text(c.text);
        // The address of the value inside the optional stays valid through the iteration, as the
        // table outlives the iterator. A row without a range passes null.
        Iterator iterator(text.ref, c.type, c.range ? &*c.range : nullptr, c.line_delimiter);
        SCOPED_TRACE(testing::Message() << "type " << c.type << ", case " << (&c - cases));
        EXPECT_EQ(iterator.chunks(), c.chunks);
    }
}

// isExhausted turns true together with the last chunk, not on the failing next() after it, so a
// caller can tell that the chunk in hand is the last one without another step.
TEST(ChunkIterator, LastChunkIsMarkedExhausted) {
    UnitString text(u"a,b,");
    Iterator items(text.ref, kKwTextUnitItem);
    ASSERT_TRUE(items.it->next());
    EXPECT_FALSE(items.it->isExhausted());
    ASSERT_TRUE(items.it->next());
    EXPECT_TRUE(items.it->isExhausted()); // the trailing delimiter opens no chunk
    EXPECT_FALSE(items.it->next());
}

TEST(ChunkIterator, CountsCharactersAsGraphemes) {
    UnitString marked(std::u16string{u'e', 0x0301, u'x'});
    // The temporary iterator lives to the end of the full expression, so its result is read before
    // the destructor deletes it.
    EXPECT_EQ(Iterator(marked.ref, kKwTextUnitCharacter).it->countChunks(), 2u);
    UnitString plain(u"hello");
    Iterator chars(plain.ref, kKwTextUnitCharacter);
    // type() reports the unit the iterator really walks in, which may differ from the one asked
    // for. Code that switches on the type must be ready for code units after asking for
    // characters.
    EXPECT_EQ(chars.it->type(), kKwTextUnitCodeunit); // one unit per grapheme
    EXPECT_EQ(chars.it->countChunks(), 5u);
    UnitString pair(std::u16string{u'a', 0xD83D, 0xDE00});
    // The pair of surrogates is one codepoint, so three units make two chunks.
    EXPECT_EQ(Iterator(pair.ref, kKwTextUnitCodepoint).it->countChunks(), 2u);
}

// isAmong asks whether some chunk equals the given text as a whole. Each question gets a fresh
// iterator, so none starts where an earlier one stopped.
TEST(ChunkIterator, IsAmong) {
    UnitString b(u"b"), bc(u"bc"), ab(u"a,b"), upper_b(u"B"), empty(u"");
    UnitString abc_items(u"a,b,c"), a_bc(u"a,bc"), abc(u"abc"), doubled(u"a,,b");
    EXPECT_TRUE(Iterator(abc_items.ref, kKwTextUnitItem).it->isAmong(b.ref));
    // "bc" contains "b" but is not equal to it, and a partial match does not count.
    EXPECT_FALSE(Iterator(a_bc.ref, kKwTextUnitItem).it->isAmong(b.ref));
    EXPECT_FALSE(Iterator(abc_items.ref, kKwTextUnitItem).it->isAmong(ab.ref)); // two items
    EXPECT_FALSE(Iterator(abc_items.ref, kKwTextUnitItem).it->isAmong(upper_b.ref));
    EXPECT_TRUE(Iterator(abc_items.ref, kKwTextUnitItem, nullptr, u"\n", kKwStringOptionCaseless)
                    .it->isAmong(upper_b.ref));
    // An empty text matches an empty chunk, which "a,,b" has between its commas. Against "a,b,c",
    // where each item has text, it is not found.
    EXPECT_TRUE(Iterator(doubled.ref, kKwTextUnitItem).it->isAmong(empty.ref));
    EXPECT_FALSE(Iterator(abc_items.ref, kKwTextUnitItem).it->isAmong(empty.ref));
    // Covers "b,c" at the end of "a,b,c", so "a" lies outside the search.
    KwRange tail{2, 3};
    EXPECT_FALSE(Iterator(abc_items.ref, kKwTextUnitItem, &tail).it->isAmong(UnitString(u"a").ref));
    // A chunk of this type is one unit long, so a two-unit text cannot equal one even though "bc"
    // occurs in "abc".
    EXPECT_FALSE(Iterator(abc.ref, kKwTextUnitCodeunit).it->isAmong(bc.ref));
    EXPECT_TRUE(Iterator(abc.ref, kKwTextUnitCodeunit).it->isAmong(b.ref));
    UnitString words(u"one two");
    EXPECT_TRUE(Iterator(words.ref, kKwTextUnitWord).it->isAmong(UnitString(u"two").ref));
    EXPECT_FALSE(Iterator(words.ref, kKwTextUnitWord).it->isAmong(UnitString(u"tw").ref));
}

// chunkOffset answers with a position counted from 1, and 0 means not found. The second argument
// is how many chunks to skip first, the third points to the number of chunks to look at or is null
// for no limit, and the last selects whole-chunk matches over matches inside a chunk.
TEST(ChunkIterator, ChunkOffsets) {
    UnitString text(u"a,b,c"), c(u"c");
    uindex_t two = 2;
    EXPECT_EQ(Iterator(text.ref, kKwTextUnitItem).it->chunkOffset(c.ref, 0, nullptr, true), 3u);
    // The answer counts from the first chunk after the skipped ones: "c" is the third item, so
    // with one skipped it is number 2.
    EXPECT_EQ(Iterator(text.ref, kKwTextUnitItem).it->chunkOffset(c.ref, 1, nullptr, true), 2u);
    // Limited to two chunks, the search sees "a" and "b" and stops before "c".
    EXPECT_EQ(Iterator(text.ref, kKwTextUnitItem).it->chunkOffset(c.ref, 0, &two, true), 0u);
    // Skipping all three items leaves nothing to search, which is a plain not found.
    EXPECT_EQ(Iterator(text.ref, kKwTextUnitItem).it->chunkOffset(c.ref, 3, nullptr, true), 0u);
    UnitString partial(u"xa,xb,b"), b(u"b");
    // A whole match passes over "xa" and "xb" and finds the third item. Without it, the next call
    // stops at "xb", the first item that contains a "b".
    EXPECT_EQ(Iterator(partial.ref, kKwTextUnitItem).it->chunkOffset(b.ref, 0, nullptr, true), 3u);
    EXPECT_EQ(Iterator(partial.ref, kKwTextUnitItem).it->chunkOffset(b.ref, 0, nullptr, false),
              2u);
    UnitString doubled(u"a,,b"), empty(u"");
    EXPECT_EQ(Iterator(doubled.ref, kKwTextUnitItem).it->chunkOffset(empty.ref, 0, nullptr, true),
              2u); // the empty item
    EXPECT_EQ(Iterator(text.ref, kKwTextUnitItem).it->chunkOffset(empty.ref, 0, nullptr, true),
              0u);
    UnitString words(u"one two three"), three(u"three");
    // "three" is the third word; one skipped word makes it number 2, as with items.
    EXPECT_EQ(Iterator(words.ref, kKwTextUnitWord).it->chunkOffset(three.ref, 1, nullptr, true),
              2u);
    EXPECT_EQ(Iterator(words.ref, kKwTextUnitWord).it->chunkOffset(three.ref, 0, &two, true), 0u);
}

// Code units can be searched as a run of text instead of chunk by chunk, yet the answers must keep
// to the same counting from 1 after the skipped units.
TEST(ChunkIterator, CodeunitOffsetsCountFromTheSkippedUnits) {
    UnitString chars(u"abcd"), c(u"c"), bc(u"bc");
    uindex_t one = 1;
    EXPECT_EQ(Iterator(chars.ref, kKwTextUnitCodeunit).it->chunkOffset(c.ref, 1, nullptr, true),
              2u); // as graphemes count it
    // With one unit skipped and a limit of one, only "b" is looked at, so "c" is out of reach.
    EXPECT_EQ(Iterator(chars.ref, kKwTextUnitCodeunit).it->chunkOffset(c.ref, 1, &one, true), 0u);
    // "bc" begins at the second unit, so a partial search gives 2. The whole-chunk search after it
    // gives 0, because no single unit equals two.
    EXPECT_EQ(Iterator(chars.ref, kKwTextUnitCodeunit).it->chunkOffset(bc.ref, 0, nullptr, false),
              2u);
    EXPECT_EQ(Iterator(chars.ref, kKwTextUnitCodeunit).it->chunkOffset(bc.ref, 0, nullptr, true),
              0u);
    // The skip equals the length of the text, leaving no unit to compare.
    EXPECT_EQ(Iterator(chars.ref, kKwTextUnitCodeunit).it->chunkOffset(c.ref, 4, nullptr, true),
              0u);
}

// Tokens and bytes are not served by this factory, which says so with a null result, so a caller
// that takes its unit from outside has to check for null.
TEST(ChunkIterator, FactoryRefusesTokensAndRangesStayInsideTheText) {
    UnitString text(u"abc");
    UnitString comma(u",");
    EXPECT_EQ(KwTextChunkIteratorCreate(text.ref, nullptr, kKwTextUnitToken, comma.ref, comma.ref,
                                        kKwStringOptionExact),
              nullptr);
    EXPECT_EQ(KwTextChunkIteratorCreate(text.ref, nullptr, kKwTextUnitByte, comma.ref, comma.ref,
                                        kKwStringOptionExact),
              nullptr);
    // Length 10 from offset 1 is cut to the two units that exist. A range starting past the end,
    // as the next one does, has no chunks rather than failing.
    KwRange beyond{1, 10};
    EXPECT_EQ(Iterator(text.ref, kKwTextUnitCodeunit, &beyond).it->countChunks(), 2u);
    KwRange past{5, 2};
    EXPECT_EQ(Iterator(text.ref, kKwTextUnitCodeunit, &past).it->countChunks(), 0u);
    KwRange none{1, 0};
    Iterator empty(text.ref, kKwTextUnitItem, &none);
    // With an empty range the iterator is exhausted from the start, before next() has been called.
    EXPECT_TRUE(empty.it->isExhausted());
    EXPECT_EQ(empty.it->countChunks(), 0u);
}

TEST(ChunkIterator, CodeunitAdvanceReachesTheUnit) {
    UnitString text(u"hello");
    Iterator chars(text.ref, kKwTextUnitCharacter);
    // advance(n) goes to the nth chunk from here and makes it the current one, so advance(5) on a
    // new iterator stands on the last "o" at offset 4, not past it.
    ASSERT_TRUE(chars.it->advance(5));
    EXPECT_EQ(chars.it->chunk().offset, 4u);
    EXPECT_TRUE(chars.it->isExhausted());
    EXPECT_FALSE(chars.it->next());
    // Asking for one unit more than the text has fails; it does not stop at the last unit.
    EXPECT_FALSE(Iterator(text.ref, kKwTextUnitCharacter).it->advance(6));
    Iterator twice(text.ref, kKwTextUnitCodeunit);
    ASSERT_TRUE(twice.it->advance(2));
    // Advancing is relative to the current chunk: two and two more reach the fourth unit, at
    // offset 3.
    ASSERT_TRUE(twice.it->advance(2));
    EXPECT_EQ(twice.it->chunkStart(), 3u);
    // countChunks counts what is left after the current chunk, here the single "o".
    EXPECT_EQ(twice.it->countChunks(), 1u);
}

TEST(ChunkIterator, AdvanceResumesWhereTheLastOneStopped) {
    UnitString text(u"l1\nl2\nl3\nl4");
    for (uindex_t i = 0; i < 4; i++) {
        // Each round makes a new iterator, so whatever lets a walk resume must be kept outside the
        // iterator. Asking one line further each time is the pattern of a loop over the lines of a
        // text.
        Iterator lines(text.ref, kKwTextUnitLine);
        ASSERT_TRUE(lines.it->advance(i + 1));
        // Two characters and a newline make three units a line, so line i, counted from 0, starts
        // at 3 * i.
        EXPECT_EQ(lines.it->chunkStart(), 3 * i);
        EXPECT_EQ(lines.it->chunkLength(), 2u);
    }
    Iterator again(text.ref, kKwTextUnitLine);
    ASSERT_TRUE(again.it->advance(2)); // behind the remembered position: walks afresh
    EXPECT_EQ(again.it->chunkStart(), 3u);
    // The position remembered near the end must not make a fifth line out of a text that has four.
    EXPECT_FALSE(Iterator(text.ref, kKwTextUnitLine).it->advance(5));
}

// The second line starts at offset 4. Were that taken as the start of the second item, the item
// walk would answer "c" instead of "b\nc".
TEST(ChunkIterator, RememberedPositionBelongsToItsDelimiter) {
    UnitString text(u"a,b\nc,d");
    Iterator lines(text.ref, kKwTextUnitLine);
    ASSERT_TRUE(lines.it->advance(2));
    EXPECT_EQ(lines.it->chunk().offset, 4u);
    Iterator items(text.ref, kKwTextUnitItem);
    ASSERT_TRUE(items.it->advance(2)); // the line position is no item position
    EXPECT_EQ(items.it->chunkStart(), 2u);
    EXPECT_EQ(items.it->chunkLength(), 3u); // "b\nc"
}

// Lines and items found without an iterator: the chunks asked for, the rest of the text when
// fewer follow, none past the last; the walk resumes as advance does, forwards and back, in
// native and UTF-16 text alike, and a caseless option searches one-character delimiters as is.
TEST(ChunkIterator, FindDelimitedWithoutAnIterator) {
    // Both texts are created in the list itself, each with one reference that the end of the loop
    // body gives back.
    for (KwStringRef text :
         {test_values::MakeNative("a,B\nb,c\n\nd"), test_values::MakeUnits(u"a,B\nb,c\n\nd")}) {
        // The lines lie at {0, 3}, {4, 3}, {8, 0} and {9, 1}. Several chunks come back as one
        // range with the delimiters between them, so lines two and three are {4, 4}; asking for
        // nine from the third gives the rest, {8, 2}. The largest skip is there for the sum of
        // skip and count, which wraps to 0 in 32 bits.
        const struct {
            KwTextUnit type;
            uindex_t skip, count;
            bool found;
            KwRange range;
        } cases[] = {
            {kKwTextUnitLine, 0, 1, true, {0, 3}},  {kKwTextUnitLine, 1, 1, true, {4, 3}},
            {kKwTextUnitLine, 1, 2, true, {4, 4}},  {kKwTextUnitLine, 3, 1, true, {9, 1}},
            {kKwTextUnitLine, 2, 9, true, {8, 2}},  {kKwTextUnitLine, 4, 1, false, {}},
            {kKwTextUnitLine, 0, 2, true, {0, 7}},  {kKwTextUnitItem, 1, 1, true, {2, 3}},
            {kKwTextUnitItem, UINT32_MAX, 1, false, {}},
        };
        UnitString line(u"\n"), item(u",");
        // The order of the rows matters: they move forward and then back over the same text, so a
        // row may find a position remembered by an earlier one.
        for (const auto& c : cases) {
            KwRange range{};
            bool found = KwTextChunkFindDelimited(
                text, c.type, c.type == kKwTextUnitLine ? line.ref : item.ref,
                kKwStringOptionCaseless, c.skip, c.count, range);
            SCOPED_TRACE(testing::Message() << "case " << (&c - cases) << ", native "
                                            << KwStringIsNative(text));
            EXPECT_EQ(found, c.found);
            // Rows without a match leave the range in the table empty, and what the call writes
            // then is not part of the test.
            if (c.found) {
                EXPECT_EQ(range.offset, c.range.offset);
                EXPECT_EQ(range.length, c.range.length);
            }
        }
        KwValueRelease(text);
    }
}

// A short native text is walked without the iterator: every range asked of it is the one the
// iterator finds in the same text held as UTF-16 (an empty text, empty chunks, a delimiter ending
// the text, more chunks asked than follow).
TEST(ChunkIterator, ShortNativeTextsWalkAsTheIteratorDoes) {
    UnitString comma(u",");
    KwRange none{};
    EXPECT_FALSE(KwTextChunkFindDelimited(kKwEmptyString, kKwTextUnitItem, comma.ref,
                                          kKwStringOptionExact, 0, 1, none)); // no chunk at all
    for (std::u16string_view units : {u",", u",,", u"a", u"a,", u",a", u"a,,b,", u"ab,c,,d,e"}) {
        // Each unit is plain ASCII, so narrowing unit by unit gives a native text of the same
        // characters and offsets.
        std::string bytes(units.begin(), units.end());
        KwStringRef native = test_values::MakeNative(bytes);
        KwStringRef wide = test_values::MakeUnits(units);
        ASSERT_NE(KwStringGetCharPtr(wide), nullptr); // held as UTF-16 from here on
        ASSERT_TRUE(KwStringIsNative(native));
        // Were both texts held as native bytes, the loop below would compare the byte walk with
        // itself and prove nothing.
        ASSERT_FALSE(KwStringIsNative(wide));
        // The longest list, "ab,c,,d,e", has five items, so skips of 5 and 6 go past the end of
        // each text. Counts start at 0 to cover a request for no chunk.
        for (uindex_t skip = 0; skip < 7; skip++)
            for (uindex_t count = 0; count < 5; count++) {
                SCOPED_TRACE(testing::Message() << '"' << bytes << "\" skip " << skip << " count "
                                                << count);
                KwRange short_range{}, walked{};
                bool short_found = KwTextChunkFindDelimited(
                    native, kKwTextUnitItem, comma.ref, kKwStringOptionExact, skip, count,
                    short_range);
                bool walked_found = KwTextChunkFindDelimited(
                    wide, kKwTextUnitItem, comma.ref, kKwStringOptionExact, skip, count, walked);
                EXPECT_EQ(short_found, walked_found);
                // A range is compared only if both walks found one; the check before it reports a
                // disagreement.
                if (short_found && walked_found) {
                    EXPECT_EQ(short_range.offset, walked.offset);
                    EXPECT_EQ(short_range.length, walked.length);
                }
            }
        KwValueRelease(native);
        KwValueRelease(wide);
    }
}

// A longer native text is walked over its bytes from the remembered position: a loop's ranges,
// and ranges asked out of turn, past the last chunk or over several chunks, are the ones the
// iterator finds in the same text held as UTF-16, and an iterator's walk over the native text
// resumes from where the byte walk left the memo.
TEST(ChunkIterator, LongNativeTextsWalkAsTheIteratorDoes) {
    UnitString comma(u",");
    for (std::u16string_view pattern : {u"a,", u",", u"ab,c,,d,e", u"a,,b,"}) {
        std::u16string units;
        // Patterns are joined as they are, so "ab,c,,d,e" repeated also yields the item "eab"
        // where two copies meet.
        while (units.size() < 300)
            units += pattern;
        // The tails vary how the text ends: as the pattern leaves it, with an item that has no
        // delimiter after it, and with one more delimiter.
        for (std::u16string tail : {u"", u"z", u","}) {
            std::u16string whole = units + tail;
            std::string bytes(whole.begin(), whole.end());
            KwStringRef native = test_values::MakeNative(bytes);
            KwStringRef wide = test_values::MakeUnits(whole);
            ASSERT_NE(KwStringGetCharPtr(wide), nullptr);
            ASSERT_TRUE(KwStringIsNative(native));
            std::vector<std::pair<uindex_t, uindex_t>> asked;
            // Single items in rising order, the way a loop asks for them. Even the text of 301
            // commas has fewer than 310 items, so the last skips run past the end in each text.
            for (uindex_t skip = 0; skip < 310; skip++)
                asked.push_back({skip, 1});
            // These jump backward and forward, ask for zero chunks, for more chunks than follow,
            // and for a start far beyond the end, so a remembered position must be checked before
            // it is used.
            for (auto out_of_turn : {std::pair<uindex_t, uindex_t>{5, 3},
                                     {2, 0},
                                     {150, 400},
                                     {299, 2},
                                     {0, 2},
                                     {1000, 1},
                                     {40, 1}})
                asked.push_back(out_of_turn);
            struct Found {
                bool found;
                KwRange range;
            };
            // The expected answers are gathered in full before the native text is walked, so no
            // walk over the other text comes between the native ones.
            std::vector<Found> expected;
            for (auto [skip, count] : asked) {
                Found f{false, {}};
                f.found = KwTextChunkFindDelimited(wide, kKwTextUnitItem, comma.ref,
                                                   kKwStringOptionExact, skip, count, f.range);
                expected.push_back(f);
            }
            for (size_t i = 0; i < asked.size(); i++) {
                SCOPED_TRACE(testing::Message() << '"' << bytes.substr(0, 12) << "...\" skip "
                                                << asked[i].first << " count " << asked[i].second);
                KwRange range{};
                bool found = KwTextChunkFindDelimited(native, kKwTextUnitItem, comma.ref,
                                                      kKwStringOptionExact, asked[i].first,
                                                      asked[i].second, range);
                ASSERT_EQ(found, expected[i].found);
                if (found) {
                    EXPECT_EQ(range.offset, expected[i].range.offset);
                    EXPECT_EQ(range.length, expected[i].range.length);
                }
            }
            KwRange tenth{};
            // A skip of 9 leaves the byte walk at the tenth item. The new iterator then asks for
            // the twelfth, whose expected range was found with a skip of 11 and sits at index 11,
            // since the first 310 requests have a skip equal to their index.
            ASSERT_TRUE(KwTextChunkFindDelimited(native, kKwTextUnitItem, comma.ref,
                                                 kKwStringOptionExact, 9, 1, tenth));
            Iterator items(native, kKwTextUnitItem);
            ASSERT_TRUE(items.it->advance(12));
            EXPECT_EQ(items.it->chunkStart(), expected[11].range.offset);
            EXPECT_EQ(items.it->chunkLength(), expected[11].range.length);
            KwValueRelease(native);
            KwValueRelease(wide);
        }
    }
}

// The remembered position holds no reference: a walked text dies with its last holder, and a text
// thawed and changed in place is walked afresh.
TEST(ChunkIterator, RememberedPositionDoesNotKeepItsText) {
    KwStringRef text = test_values::MakeUnits(u"one\ntwo\nthree");
    {
        // The inner block ends the iterator before the count is read, so a reference it may hold
        // itself does not show up in the count.
        Iterator lines(text, kKwTextUnitLine);
        ASSERT_TRUE(lines.it->advance(2));
    }
    EXPECT_EQ(KwValueGetRetainCount(text), 1u);

    KwStringRef edited;
    // This call uses up the reference held in text, so from here on edited is the name to go by
    // until it is frozen again.
    ASSERT_TRUE(KwStringMutableCopyAndRelease(text, edited));
    ASSERT_EQ(edited, text); // the sole holder thaws the same record
    // "two" was at offset 4. After the five new units "one" is at 5 and "two" at 9, so a position
    // kept from before the edit would point into the middle of nothing useful.
    ASSERT_TRUE(KwStringPrependChars(edited, u"zero\n", 5));
    // Freezing hands the single reference back to text, which is why edited is not released
    // separately.
    ASSERT_TRUE(KwStringCopyAndRelease(edited, text));
    Iterator lines(text, kKwTextUnitLine);
    ASSERT_TRUE(lines.it->advance(2));
    EXPECT_EQ(lines.it->chunkStart(), 5u); // "one", not the remembered "two"
    KwValueRelease(text);
}

// A mutable text keeps its remembered position only until it is edited: each edit below, made
// after line `walked` was found, changes what line `asked` is, which a walk resuming from the
// stale position would miss (a last line lengthened in place, lines added or taken before it).
TEST(ChunkIterator, RememberedPositionOfAMutableTextEndsWithAnEdit) {
    // walked and asked are numbers of lines to skip, counted from 0, and range is the answer after
    // the edit. Prepending "0\n" to "one\ntwo\nthree" makes "two" the line after two skipped ones,
    // at offset 6. Replacing "one" with nothing keeps an empty first line, so "two" moves to
    // offset 1. The lambdas capture nothing and so convert to plain function pointers.
    const struct {
        const char* name;
        bool (*edit)(KwStringRef text);
        uindex_t walked, asked;
        KwRange range;
    } cases[] = {
        {"append in place", [](KwStringRef t) { return KwStringAppendNativeChar(t, 's'); }, 2, 2,
         {8, 6}},
        {"append wide", [](KwStringRef t) { return KwStringAppendChar(t, u'\u0436'); }, 2, 2,
         {8, 6}},
        {"prepend", [](KwStringRef t) { return KwStringPrependNativeChars(t, (const char_t*)"0\n", 2); },
         1, 2, {6, 3}},
        {"remove", [](KwStringRef t) { return KwStringRemove(t, 0, 4); }, 1, 1, {4, 5}},
        {"replace", [](KwStringRef t) { return KwStringReplace(t, 0, 3, kKwEmptyString); }, 1, 1,
         {1, 3}},
    };
    UnitString line(u"\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KwStringRef text;
        ASSERT_TRUE(KwStringCreateMutable(64, text));
        ASSERT_TRUE(KwStringAppendNativeChars(text, (const char_t*)"one\ntwo\nthree", 13));
        KwRange range;
        // This first search is made to leave a position behind; its range is overwritten by the
        // next search and not checked.
        ASSERT_TRUE(KwTextChunkFindDelimited(text, kKwTextUnitLine, line.ref,
                                             kKwStringOptionExact, c.walked, 1, range));
        ASSERT_TRUE(c.edit(text));
        ASSERT_TRUE(KwTextChunkFindDelimited(text, kKwTextUnitLine, line.ref,
                                             kKwStringOptionExact, c.asked, 1, range));
        EXPECT_EQ(range.offset, c.range.offset);
        EXPECT_EQ(range.length, c.range.length);
        KwValueRelease(text);
    }
}

// The same for a longer native text, walked over its bytes: after each edit, a line asked again
// is the line a fresh copy of the edited text has there.
TEST(ChunkIterator, RememberedPositionOfALongMutableTextEndsWithAnEdit) {
    const struct {
        const char* name;
        bool (*edit)(KwStringRef text);
    } edits[] = {
        {"append in place",
         [](KwStringRef t) { return KwStringAppendNativeChars(t, (const char_t*)"s\nt", 3); }},
        {"prepend",
         [](KwStringRef t) { return KwStringPrependNativeChars(t, (const char_t*)"0\n", 2); }},
        {"remove", [](KwStringRef t) { return KwStringRemove(t, 0, 9); }},
        {"replace", [](KwStringRef t) { return KwStringReplace(t, 300, 1, kKwEmptyString); }},
    };
    UnitString line(u"\n");
    KwStringRef text;
    ASSERT_TRUE(KwStringCreateMutable(64, text));
    for (int i = 1; i <= 100; i++) {
        std::string row = "line " + std::to_string(i) + "\n";
        ASSERT_TRUE(
            KwStringAppendNativeChars(text, (const char_t*)row.data(), uindex_t(row.size())));
    }
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        KwRange range;
        for (uindex_t skip : {40u, 41u, 99u})
            ASSERT_TRUE(KwTextChunkFindDelimited(text, kKwTextUnitLine, line.ref,
                                                 kKwStringOptionExact, skip, 1, range));
        ASSERT_TRUE(e.edit(text));
        // The first request repeats the last walk made before the edit, the next two go back, and
        // the last goes one line past the deepest.
        const uindex_t asked[] = {99, 98, 41, 100};
        KwRange walked[4] = {};
        bool walked_found[4];
        // The four searches run one after another before the comparison text exists, so each may
        // start from what the previous one left.
        for (int i = 0; i < 4; i++)
            walked_found[i] = KwTextChunkFindDelimited(
                text, kKwTextUnitLine, line.ref, kKwStringOptionExact, asked[i], 1, walked[i]);
        std::string bytes(KwStringGetLength(text), '\0');
        KwStringGetNativeChars(text, 0, uindex_t(bytes.size()), (char_t*)bytes.data());
        // A newly made text has been walked by nobody, so its answers come from its own bytes.
        KwStringRef fresh = test_values::MakeNative(bytes);
        for (int i = 0; i < 4; i++) {
            KwRange expected{};
            bool found = KwTextChunkFindDelimited(fresh, kKwTextUnitLine, line.ref,
                                                  kKwStringOptionExact, asked[i], 1, expected);
            ASSERT_EQ(walked_found[i], found) << "line " << asked[i] + 1;
            EXPECT_EQ(walked[i].offset, expected.offset) << "line " << asked[i] + 1;
            EXPECT_EQ(walked[i].length, expected.length) << "line " << asked[i] + 1;
        }
        KwValueRelease(fresh);
    }
    KwValueRelease(text);
}

// A caller's remembered walk answers only the same walk (kind, delimiter, option) over the same
// text, never one that passed fewer chunks than it did, and no more once the text is edited.
TEST(ChunkWalkMemo, RecallsOnlyTheSameWalkOverTheUnchangedText) {
    UnitString line(u"\n"), other_line(u"\n"), comma(u",");
    KwStringRef text;
    ASSERT_TRUE(KwStringCreateMutable(16, text));
    ASSERT_TRUE(KwStringAppendNativeChars(text, (const char_t*)"a b c", 5));
    // Records that two chunks were passed and that the walk stands at offset 4, the "c" of "a b
    // c". The 7 stands for the kind of walk and just has to match when recalling.
    KwTextWalkRemember(text, 7, line.ref, kKwStringOptionExact, 2, 4);
    uindex_t passed = 0, position = 0;
    EXPECT_TRUE(KwTextWalkRecall(text, 7, other_line.ref, kKwStringOptionExact, 3, passed,
                                 position)); // an equal delimiter serves
    EXPECT_EQ(passed, 2u);
    EXPECT_EQ(position, 4u);
    // The record has passed two chunks already, so it cannot serve a walk that wants one; a walk
    // goes forward only.
    EXPECT_FALSE(KwTextWalkRecall(text, 7, line.ref, kKwStringOptionExact, 1, passed, position));
    EXPECT_FALSE(KwTextWalkRecall(text, 8, line.ref, kKwStringOptionExact, 3, passed, position));
    EXPECT_FALSE(KwTextWalkRecall(text, 7, comma.ref, kKwStringOptionExact, 3, passed, position));
    EXPECT_FALSE(
        KwTextWalkRecall(text, 7, line.ref, kKwStringOptionCaseless, 3, passed, position));
    // One appended character is enough to void the record, although offset 4 is still inside the
    // text.
    ASSERT_TRUE(KwStringAppendNativeChar(text, 'd'));
    EXPECT_FALSE(KwTextWalkRecall(text, 7, line.ref, kKwStringOptionExact, 3, passed, position));
    // Remembers again for the edited text, so that a live record exists at the moment the text is
    // released.
    KwTextWalkRemember(text, 7, line.ref, kKwStringOptionExact, 1, 2);
    KwValueRelease(text); // forgotten as the text dies: no later text at its address is taken
    KwStringRef again = test_values::MakeNative("x y z");
    EXPECT_FALSE(KwTextWalkRecall(again, 7, line.ref, kKwStringOptionExact, 3, passed, position));
    KwValueRelease(again);
}

} // namespace
