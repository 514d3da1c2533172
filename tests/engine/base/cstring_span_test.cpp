// NUL-terminated strings and character spans: null rules, caseless comparison, searches, splits.
#include "base/char-span.h"
#include "base/cstring.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Goes through the string helpers on null, empty and mixed-case input, then through spans, which
// carry a length and need no NUL at the end. Null counts as equal to null but not to an empty
// string, and has a length of 0. Results come back through reference arguments, with the return
// value telling success. Memory is freed in the way that matches the function that made it, so
// each test pairs the two with care.
TEST(CString, NullAndCaseRules) {
    EXPECT_TRUE(KwCStringEqualN(nullptr, nullptr, 5));
    EXPECT_FALSE(KwCStringEqualN(nullptr, "", 5));
    // The strings differ in the fourth character, past the count of 3.
    EXPECT_TRUE(KwCStringEqualN("abcX", "abcY", 3));
    EXPECT_TRUE(KwCStringIsEqualOrSame(nullptr, nullptr));
    EXPECT_FALSE(KwCStringIsEqualOrSame("a", nullptr));
    EXPECT_TRUE(KwCStringIsEqualCaseless("MouseUp", "mouseup"));
    EXPECT_FALSE(KwCStringIsEqualCaseless("mouse", "mouseup"));
    EXPECT_LT(KwCStringCompareCaselessNul("abc", "ABD"), 0);
    EXPECT_TRUE(KwCStringBeginsWithCaselessN("STACK foo", "stack", 5));
    EXPECT_TRUE(KwCStringBeginsWithCString("stackfile", "stack"));
    EXPECT_FALSE(KwCStringBeginsWithCString("st", "stack"));
    EXPECT_TRUE(KwCStringEndsWith("image.png", ".png"));
    EXPECT_FALSE(KwCStringEndsWith("png", ".png"));
    EXPECT_EQ(KwCStringLength(nullptr), 0u);
    EXPECT_TRUE(KwCStringIsNullOrEmpty(""));
}

TEST(CString, Searches) {
    uint32_t offset = 99;
    // Matches may overlap: aa fits at 0 and at 1, and the last one is wanted.
    EXPECT_TRUE(KwCStringFindLastOffset("aaa", "aa", offset));
    EXPECT_EQ(offset, 1u);
    EXPECT_TRUE(KwCStringFindOffset("hello", "ll", offset));
    EXPECT_EQ(offset, 2u);
    EXPECT_TRUE(KwCStringFindLastChar("a/b/c", '/', offset));
    EXPECT_EQ(offset, 3u);
    // Searching a null string finds nothing and is no error.
    EXPECT_FALSE(KwCStringFindChar(nullptr, 'a', offset));
    EXPECT_FALSE(KwCStringFindOffset("abc", "x", offset));
    EXPECT_TRUE(KwCStringContains("abc", "bc"));
}

TEST(CString, CopiesFormatsAndSplits) {
    char* copy = KwCStringDuplicate("text");
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "text");
    // This copy is an array made with new, while the formatted text below comes from the
    // foundation's allocator and goes back there.
    delete[] copy;
    EXPECT_EQ(KwCStringDuplicate(nullptr), nullptr);

    char* formatted;
    ASSERT_TRUE(KwCStringFormat(formatted, "%d-%s", 42, "x"));
    // Adds to the end of the text already made; %05u pads 7 with zeros to five digits.
    ASSERT_TRUE(KwCStringAppendFormat(formatted, "/%05u", 7u));
    EXPECT_STREQ(formatted, "42-x/00007");
    KwMemoryDeallocate(formatted);

    char** pieces;
    uint32_t count;
    // Three commas make four pieces: the empty one in the middle and the one after the last comma
    // are both kept.
    ASSERT_TRUE(KwCStringSplit("a,,b,", ',', pieces, count));
    ASSERT_EQ(count, 4u);
    EXPECT_STREQ(pieces[0], "a");
    EXPECT_STREQ(pieces[1], "");
    EXPECT_STREQ(pieces[2], "b");
    EXPECT_STREQ(pieces[3], "");
    KwCStringVectorFree(pieces, count);
    // A null string still succeeds, with no pieces at all.
    ASSERT_TRUE(KwCStringSplit(nullptr, ',', pieces, count));
    EXPECT_EQ(count, 0u);
}

// Used on literals, which last for the whole program, so the spans stay valid wherever they are
// passed.
KwCharSpan Span(const char* s) {
    KwCharSpan span;
    span.setCString(s);
    return span;
}

TEST(CharSpan, FindAndSplitLines) {
    uint32_t offset;
    // The text looked for comes first and the text searched second. An empty one is never found,
    // nor is one longer than the text searched.
    EXPECT_FALSE(KwCharSpanFind(Span(""), Span("abc"), true, offset));
    EXPECT_FALSE(KwCharSpanFind(Span("abcd"), Span("abc"), true, offset));
    EXPECT_TRUE(KwCharSpanFind(Span("BC"), Span("abc"), false, offset));
    EXPECT_EQ(offset, 1u);
    EXPECT_FALSE(KwCharSpanFind(Span("BC"), Span("abc"), true, offset));
    EXPECT_TRUE(KwCharSpanEqualsCaseless(Span("Field"), Span("FIELD")));

    KwCharSpan* lines;
    uint32_t count;
    // The last line feed ends the line y and starts no empty third line, unlike the split at
    // commas above.
    ASSERT_TRUE(KwCharSpanSplitLines(Span("x\ny\n"), false, lines, count));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(std::string(lines[0].chars, lines[0].length), "x");
    EXPECT_EQ(std::string(lines[1].chars, lines[1].length), "y");
    KwMemoryDeleteArray(lines);

    const char16_t wide[] = u"ab\ncd";
    // The text is 5 units of 2 bytes, 10 in all, and the eleventh byte is half of the terminator.
    // Lengths are counted in bytes, so each line of two letters has 4.
    KwCharSpan wide_span{reinterpret_cast<const char*>(wide), 11}; // an odd byte count is cut
    ASSERT_TRUE(KwCharSpanSplitLines(wide_span, true, lines, count));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(lines[0].length, 4u);
    EXPECT_EQ(lines[1].length, 4u);
    KwMemoryDeleteArray(lines);

    const char* cursor = "key=value";
    uint32_t length = 9;
    // Moves the cursor to the character found and shortens the length to match: skipping key
    // leaves the 6 bytes of =value. When nothing is found the length stays as it was.
    EXPECT_TRUE(KwCharSpanFindChar(cursor, length, '=', false));
    EXPECT_EQ(length, 6u);
    EXPECT_FALSE(KwCharSpanFindChar(cursor, length, '#', false));
    EXPECT_EQ(length, 6u);
}

TEST(CharSpan, StringsAndNames) {
    KwNameRef name;
    // Only the first 7 characters belong to the span, so the XYZ behind them must not reach the
    // name.
    ASSERT_TRUE(KwNameCreateWithCharSpan(KwCharSpan{"mouseUpXYZ", 7}, name));
    EXPECT_TRUE(KwStringIsEqualToCString(KwNameGetString(name), "mouseUp", kKwStringOptionExact));
    KwValueRelease(name);
    KwCharSpan span = KwCharSpanFromString(KwSTR("native"));
    EXPECT_EQ(std::string(span.chars, span.length), "native");
    // The copy gets the NUL that the span lacks, and it is freed as an array.
    char* copy = KwCStringFromSpan(KwCharSpan{"abcdef", 3});
    EXPECT_STREQ(copy, "abc");
    delete[] copy;

    KwStringRef string;
    ASSERT_TRUE(KwStringCreateWithCharSpan(KwCharSpan{"\xE9t\xE9 etc", 4}, string)); // native
    // The span stops after the space, and each native byte makes one character, 0xE9 included.
    EXPECT_EQ(KwStringGetLength(string), 4u);
    EXPECT_EQ(KwStringGetCharAtIndex(string, 0), 0xE9);
    KwValueRelease(string);
    char lowered[6];
    // Writes exactly as many characters as the span has and no NUL, so the string below is built
    // with the length.
    KwCharSpanLowerInto(KwCharSpan{"MoUsE!", 6}, lowered);
    EXPECT_EQ(std::string(lowered, 6), "mouse!");
}

TEST(CString, ExactComparisonsAndCheckedCopies) {
    EXPECT_TRUE(KwCStringIsEqual("stack", "stack"));
    EXPECT_FALSE(KwCStringIsEqual("stack", "Stack"));
    EXPECT_TRUE(KwCStringBeginsWith("stackfile", "stack", 5));
    EXPECT_FALSE(KwCStringBeginsWith("Stackfile", "stack", 5)); // case counts
    // Only the first 2 characters of the prefix count, so the missing c does not matter.
    EXPECT_TRUE(KwCStringBeginsWith("ab", "abc", 2));
    // A marker that is not null, so the null expected below must have been written by the call.
    // Copying null counts as success, which the return value tells apart from a failure.
    char* copy = reinterpret_cast<char*>(1);
    ASSERT_TRUE(KwCStringDuplicateChecked(nullptr, copy));
    EXPECT_EQ(copy, nullptr);
    ASSERT_TRUE(KwCStringDuplicateChecked("card", copy));
    EXPECT_STREQ(copy, "card");
    KwMemoryDeallocate(copy); // foundation-allocated
}

} // namespace
