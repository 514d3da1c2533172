// Tests of text chunk marking: reading, putting into and deleting chunks of a text.
#include "base/script-error-globals.h"
#include "engine_test_support.h"
#include "exec/chunk-marking.h"
#include "exec/exec-context.h"

#include <string>
#include <vector>

namespace {

// One level of a chunk: the type and the 1-based range (ordinal set: an ordinal word instead).
struct Level {
    // Unnumbered note on use: a level with a nonzero ordinal ignores first and last, so the tables
    // leave them at 0 there.
    uint32_t type;
    int32_t first;
    int32_t last;
    uint32_t ordinal = 0;
};

// Read, put and remove all go through mark() and differ only in its two flags. Reading uses
// neither, putting pads so that a missing chunk comes to exist, and deleting includes a delimiter
// so that none is left over. The context comes from the fixture, so a delimiter or case setting
// made in a test holds for its later calls.
class ChunkMarkingTest : public ::testing::Test, public ExecContextFixture {
  protected:
    // Marks the levels, coarsest first, over the text; false when a level fails.
    // Takes the text over.
    bool mark(KwChunkTextRange& range, KwStringRef text, const std::vector<Level>& levels, bool pad,
              bool include_delimiter) {
        // The range starts as the whole text and each level narrows what the level before it left,
        // which is why the levels must run from coarse to fine.
        range.reset(text);
        for (size_t i = 0; i < levels.size(); i++) {
            const Level& level = levels[i];
            bool finer = i + 1 < levels.size();
            bool ok = level.ordinal != 0
                          ? KwChunkMarkOrdinal(ctxt, level.type, level.ordinal, pad,
                                               include_delimiter, finer, range)
                          : KwChunkMarkRange(ctxt, level.type, level.first, level.last, pad,
                                             include_delimiter, finer, range);
            if (!ok)
                return false;
        }
        return true;
    }

    std::string read(const char* text, const std::vector<Level>& levels) {
        return read(MakeString(text), levels);
    }
    // Neither pads nor includes delimiters, so a chunk that isn't there reads as an empty string
    // and "<failed>" is kept for marking that reports an error.
    std::string read(KwStringRef text, const std::vector<Level>& levels) {
        KwChunkTextRange range;
        if (!mark(range, text, levels, false, false))
            return "<failed>";
        // Once the range holds data, start and end index its bytes, and the copy has to come from
        // the data rather than from a string.
        if (range.isData()) {
            KwDataRef bytes;
            if (!KwChunkCopyDataRange(ctxt, range.data(), range.start, range.end, bytes))
                return "<no copy>";
            Owned<__KwData> owned(bytes);
            return std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(bytes)),
                               KwDataGetLength(bytes));
        }
        KwStringRef part;
        if (!KwChunkCopyTextRange(ctxt, range.string(), range.start, range.end, part))
            return "<no copy>";
        Owned<__KwString> owned(part);
        return TextOf(part);
    }

    // What a put leaves: "into" replaces the marked text, "before" and "after" insert beside it.
    std::string put(const char* text, const std::vector<Level>& levels, const std::string& prep,
                    const std::string& value) {
        KwChunkTextRange range;
        if (!mark(range, MakeString(text), levels, true, false))
            return "<failed>";
        // Padding may have added delimiters to the text, so the result is built from the range's
        // own string and not from the argument. The offsets are used on a std::string, which suits
        // the plain ASCII texts of the tables.
        std::string whole = TextOf(range.string());
        // For char 3 of "abcde" the range is 2 to 3. "before" gives the empty span 2 to 2 and
        // "abxcde", "after" gives 3 to 3 and "abcxde", and "into" keeps 2 to 3, so "c" is
        // replaced.
        size_t start = prep == "after" ? range.end : range.start;
        size_t end = prep == "into" ? range.end : start;
        return whole.substr(0, start) + value + whole.substr(end);
    }

    std::string remove(const char* text, const std::vector<Level>& levels) {
        KwChunkTextRange range;
        if (!mark(range, MakeString(text), levels, false, true))
            return "<failed>";
        std::string whole = TextOf(range.string());
        return whole.substr(0, range.start) + whole.substr(range.end);
    }
};

constexpr uint32_t kLine = kKwChunkTypeLine, kItem = kKwChunkTypeItem, kWord = kKwChunkTypeWord,
                   kChar = kKwChunkTypeChar, kToken = kKwChunkTypeToken,
                   kParagraph = kKwChunkTypeParagraph, kByte = kKwChunkTypeByte;

// The edge cases set the rules: a range whose first lies after its last is empty, 0 to 2 reads
// like 1 to 2, 0 to 0 is empty, and negative numbers count back from the end. The middle of four
// items is the third. A quoted word keeps its quotes, while a quoted token loses them.
TEST_F(ChunkMarkingTest, ReadsChunksByNumberRangeAndOrdinal) {
    struct Case {
        const char* text;
        std::vector<Level> levels;
        const char* expected;
    } cases[] = {
        {"a,b,c", {{kItem, 2, 2}}, "b"},
        {"a,b,c", {{kItem, 4, 4}}, ""},
        {"a,b,c", {{kItem, -1, -1}}, "c"},
        {"a,b,c,d", {{kItem, 0, 0, kKwChunkOrdinalMiddle}}, "c"},
        {"a,b,c,d", {{kItem, 0, 0, kKwChunkOrdinalLast}}, "d"},
        {"", {{kItem, 0, 0, kKwChunkOrdinalAny}}, ""},
        {"", {{kLine, 2, 2}}, ""},
        {"abcd", {{kChar, 3, 2}}, ""},
        {"abcd", {{kChar, 0, 2}}, "ab"},
        {"abcd", {{kChar, -2, -1}}, "cd"},
        {"abcdef", {{kChar, -3, -1}}, "def"},
        {"abcd", {{kChar, 0, 0}}, ""},
        {"l1\nl2\nl3\nl4\nl5", {{kLine, 5, 3}}, ""},
        {"l1\nl2\nl3", {{kLine, 2, 3}}, "l2\nl3"},
        {"  one   two  three ", {{kWord, 2, 2}}, "two"},
        {"  one   two  three ", {{kWord, 2, 3}}, "two  three"},
        {"\"a b\" c", {{kWord, 1, 1}}, "\"a b\""},
        {"put x into y", {{kToken, 2, 2}}, "x"},
        {"put \"abc\" into y", {{kToken, 2, 2}}, "abc"},
        {"x,y\na,b,c\nz", {{kLine, 2, 2}, {kItem, 3, 3}}, "c"},
        {"one two\nthree four", {{kLine, 2, 2}, {kWord, -1, -1}, {kChar, 1, 2}}, "fo"},
        {"abc", {{kByte, 2, 3}}, "bc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.text, c.levels), c.expected) << c.text;
}

TEST_F(ChunkMarkingTest, OnlyLineFeedsSeparateSkippedParagraphs) {
    // U+2029 ends the paragraph that is marked, so the first one is "a" without the separator.
    EXPECT_EQ(read(MakeUnicodeString(u"a\u2029b"), {{kParagraph, 1, 1}}), "a");
    // Skipping to paragraph 2 looks for a line feed and finds none, so the result is empty and not
    // "b".
    EXPECT_EQ(read(MakeUnicodeString(u"a\u2029b"), {{kParagraph, 2, 2}}), "");
    EXPECT_EQ(read("a\nb", {{kParagraph, 2, 2}}), "b");
}

TEST_F(ChunkMarkingTest, CharactersAndCodepointsOfARegionStepOverClustersAndPairs) {
    // x , e + combining acute , b , U+1F600 (two code units) c
    const char16_t* text = u"x,e\u0301b,\U0001F600c";
    struct Case {
        std::vector<Level> levels;
        // Offsets in UTF-16 code units of the whole text, not of the item. The text has 9 units:
        // item 2 covers 2 to 5 and item 3 covers 6 to 9.
        uindex_t start, end;
    } cases[] = {
        {{{kItem, 2, 2}, {kChar, 1, 1}}, 2, 4},                 // the cluster e + acute
        {{{kItem, 2, 2}, {kChar, 2, 2}}, 4, 5},                 // b
        {{{kItem, 2, 2}, {kKwChunkTypeCodepoint, 2, 2}}, 3, 4}, // the acute alone
        {{{kItem, 3, 3}, {kChar, 1, 1}}, 6, 8},                 // the pair is one character
        {{{kItem, 3, 3}, {kKwChunkTypeCodepoint, 2, 2}}, 8, 9}, // c
        {{{kChar, 3, 3}}, 2, 4},                                // over the whole text
        {{{kItem, 3, 3}, {kChar, 3, 3}}, 9, 9},                 // past the item's end
    };
    for (const Case& c : cases) {
        KwChunkTextRange range;
        ASSERT_TRUE(mark(range, MakeUnicodeString(text), c.levels, false, false));
        // Offsets are compared instead of copied text, since an empty chunk would read the same
        // wherever it lay. Character 3 of the two-character item 3 must collapse to 9, the item's
        // end.
        EXPECT_EQ(range.start, c.start);
        EXPECT_EQ(range.end, c.end);
    }
}

TEST_F(ChunkMarkingTest, PutsFillInMissingLinesAndItems) {
    struct Case {
        const char* text;
        std::vector<Level> levels;
        const char* prep;
        const char* value;
        const char* expected;
    } cases[] = {
        {"", {{kLine, 3, 3}}, "into", "1", "\n\n1"},
        {"a\n", {{kLine, 3, 3}}, "into", "1", "a\n\n1"},
        {"a,b", {{kItem, 5, 5}}, "into", "x", "a,b,,,x"},
        {"abcde", {{kChar, 3, 3}}, "before", "x", "abxcde"},
        {"abcde", {{kChar, 3, 3}}, "after", "x", "abcxde"},
        {"abcde", {{kChar, 3, 3}}, "into", "x", "abxde"},
        {"a\nb,c", {{kLine, 2, 2}, {kItem, 4, 4}}, "into", "x", "a\nb,c,,x"},
        {"a\nb", {{kLine, 3, 3}, {kItem, 2, 2}}, "into", "x", "a\nb\n,x"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(put(c.text, c.levels, c.prep, c.value), c.expected) << c.text;
}

// A first or inner chunk leaves a single delimiter between its neighbours. The last chunk has none
// after it, so the one before it goes: deleting word 3 of "one two three" leaves no trailing
// space.
TEST_F(ChunkMarkingTest, DeletesTakeOneDelimiter) {
    struct Case {
        const char* text;
        std::vector<Level> levels;
        const char* expected;
    } cases[] = {
        {"one two three", {{kWord, 2, 2}}, "one three"},
        {"one two three", {{kWord, 3, 3}}, "one two"},
        {"a\nb", {{kLine, 2, 2}}, "a"},
        {"a\nb\nc", {{kLine, 2, 2}}, "a\nc"},
        {"a,b,c", {{kItem, 1, 1}}, "b,c"},
        // A finer level follows: the line keeps its delimiters, the item takes its own.
        {"a\nb,c\nd", {{kLine, 2, 2}, {kItem, 1, 1}}, "a\nc\nd"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(remove(c.text, c.levels), c.expected) << c.text;
}

TEST_F(ChunkMarkingTest, DelimitersFollowTheContextAndItsOptions) {
    Owned<__KwString> bars(MakeString("||"));
    ctxt.setItemDelimiter(bars.get());
    // A delimiter may be longer than one character; the two bars count as one separator, with no
    // empty items between them.
    EXPECT_EQ(read("a||b||c", {{kItem, 2, 2}}), "b");
    Owned<__KwString> letter(MakeString("x"));
    ctxt.setItemDelimiter(letter.get());
    EXPECT_EQ(read("aXbxc", {{kItem, 2, 2}}), "b"); // caseless by default
    ctxt.setCaseSensitive(true);
    // With case respected only the small "x" separates, so the items are "aXb" and "c".
    EXPECT_EQ(read("aXbxc", {{kItem, 2, 2}}), "c");
}

TEST_F(ChunkMarkingTest, OrdinalsWithoutTextMeaningFail) {
    // The error list is global, so it is emptied first for the comparison below to see this test's
    // error alone.
    Kwexecutionerrors.clear();
    KwChunkTextRange range;
    // The nonzero ordinal sends mark() to KwChunkMarkOrdinal, which must refuse it and also record
    // the error in the context.
    EXPECT_FALSE(mark(range, MakeString("a,b"), {{kItem, 0, 0, 22}}, false, false)); // "next"
    EXPECT_EQ(ctxt.getStatus(), kKwExecStatusError);
    EXPECT_EQ(ErrorLines(Kwexecutionerrors), std::vector<std::string>{"810"});
}

TEST_F(ChunkMarkingTest, FastLinesAndItemsMatchTheGeneralMarking) {
    const struct {
        uint32_t type;
        const char* text;
    } cases[] = {{kLine, "zero\none\ntwo\n\nfour"}, {kItem, "zero,one,two,,four,"}};
    // Numbers 0 to 6 cover zero, reversed ranges and chunks past the end. The texts add an empty
    // fourth chunk, and the item text also ends in a delimiter.
    for (const auto& c : cases)
        for (int32_t first = 0; first <= 6; first++)
            for (int32_t last = 0; last <= 6; last++) {
                KwChunkTextRange fast;
                fast.reset(MakeString(c.text));
                KwChunkMarkDelimitedFast(ctxt, c.type, first, last, fast);
                KwStringRef part;
                ASSERT_TRUE(KwChunkCopyTextRange(ctxt, fast.string(), fast.start, fast.end, part));
                Owned<__KwString> owned(part);
                // The general marking, with padding and delimiters off, is the reference for the
                // fast one.
                EXPECT_EQ(TextOf(part), read(c.text, {{c.type, first, last}}))
                    << c.text << " " << first << " " << last;
            }
}

// Words of a whole text resume where the last walk over it stopped: in any order, and over a
// text edited between walks, they are what a walk from the start finds.
TEST_F(ChunkMarkingTest, WordsReadInTurnMatchAFreshWalk) {
    const char* words[] = {"one", "\"two three\"", "four", "five", "six"};
    KwStringRef text;
    // One mutable string serves the whole test: resuming needs the same text from call to call,
    // and the edit below changes it in place.
    ASSERT_TRUE(KwStringMutableCopy(
        Owned<__KwString>(MakeString("  one \"two three\"  four\tfive six ")).get(), text));
    Owned<__KwString> owned(text);
    // The order steps forward, skips ahead, goes back and runs past the fifth word, which must
    // give an empty range and not spoil the return to word 1.
    for (int32_t i : {1, 2, 3, 5, 4, 2, 5, 6, 1}) {
        KwChunkTextRange range;
        // The range takes over a reference, so an extra one is retained to keep the text alive for
        // the next turn.
        range.reset(KwValueRetain(text));
        ASSERT_TRUE(KwChunkMarkRange(ctxt, kWord, i, i, false, false, false, range));
        std::string whole = TextOf(text);
        EXPECT_EQ(whole.substr(range.start, range.end - range.start), i <= 5 ? words[i - 1] : "")
            << i;
    }
    // The five characters put in front shift every word: "one" moves from offset 2 to 7 and
    // becomes word 2. A position remembered from before the edit would be wrong here.
    ASSERT_TRUE(KwStringPrependNativeChars(text, (const char_t*)"zero ", 5));
    KwChunkTextRange range;
    range.reset(KwValueRetain(text));
    ASSERT_TRUE(KwChunkMarkRange(ctxt, kWord, 2, 2, false, false, false, range));
    EXPECT_EQ(TextOf(text).substr(range.start, range.end - range.start), "one");
}

TEST_F(ChunkMarkingTest, CountsChunks) {
    Owned<__KwString> text(MakeString("one two, three\nfour"));
    EXPECT_EQ(KwChunkCount(ctxt, kWord, text.get()), 4u);
    EXPECT_EQ(KwChunkCount(ctxt, kLine, text.get()), 2u);
    // Only the comma separates items; the line feed stays inside the second one.
    EXPECT_EQ(KwChunkCount(ctxt, kItem, text.get()), 2u);
    EXPECT_EQ(KwChunkCount(ctxt, kChar, text.get()), 19u);
    // The comma is a token of its own beside the four words.
    EXPECT_EQ(KwChunkCount(ctxt, kToken, text.get()), 5u);
    // Counting from offset 4 leaves out "one", and the range stops before "four".
    EXPECT_EQ(KwChunkCountInRange(ctxt, kWord, text.get(), 4, 10), 2u);
    // A start beyond the 19 characters counts nothing.
    EXPECT_EQ(KwChunkCountInRange(ctxt, kChar, text.get(), 30, 4), 0u);
}

} // namespace
