// String editing and splitting: insertion forms, self-reference, removal, replacement, padding,
// the flags edits leave behind, and splitting into arrays, lists, halves and chunk ranges.
#include "foundation.h"
#include "value-test-helpers.h"

#include "string-internal.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using test_values::UnitsOf;
using test_values::MakeUnits;



// Builds the text by appending to an empty mutable string, so its form follows the units: "abc"
// stays native, while a unit such as U+03A9 turns it into UTF-16. The caller owns the returned
// reference and must release it.
KwStringRef MakeMutable(std::u16string_view units) {
    KwStringRef string = nullptr;
    EXPECT_TRUE(KwStringCreateMutable(0, string));
    EXPECT_TRUE(KwStringAppendChars(string, units.data(), uindex_t(units.size())));
    return string;
}

// The edited string, compared by text with a fresh immutable string of the expected units: exact
// equality relies on the flags edits leave, so this checks them too.
void ExpectText(KwStringRef string, std::u16string_view expected) {
    // The units are compared first because a mismatch here prints both texts, whereas the checks
    // below only report that something differs.
    EXPECT_EQ(UnitsOf(string), expected);
    KwStringRef fresh = MakeUnits(expected);
    EXPECT_TRUE(KwStringIsEqualTo(string, fresh, kKwStringOptionExact));
    // Strings that are equal must also hash alike, or an edited string could not be found under
    // the same text in a hashed collection. The hash takes the same option as the comparison,
    // since the two must agree on what counts as equal.
    EXPECT_EQ(KwStringHash(string, kKwStringOptionExact), KwStringHash(fresh, kKwStringOptionExact));
    KwValueRelease(fresh);
}

TEST(StringEdit, NativeStringsTurnUnicodeOnlyForCharactersWithoutANativeForm) {
    KwStringRef string = MakeMutable(u"abc");
    ASSERT_TRUE(KwStringIsNative(string));
    // A code point above 0x7F is not enough to force UTF-16: U+00E9 has a native byte, so the
    // string stays native.
    ASSERT_TRUE(KwStringAppendCodepoint(string, 0xE9));
    EXPECT_TRUE(KwStringIsNative(string));
    ASSERT_TRUE(KwStringAppendCodepoint(string, 0x20AC)); // the native byte 0x80
    EXPECT_TRUE(KwStringIsNative(string));
    KwValueRelease(string);

    string = MakeMutable(u"abc");
    // U+03A9 has no native byte, so the whole text, including the "abc" already held, moves to
    // UTF-16. The length counts units and becomes 4.
    ASSERT_TRUE(KwStringAppendCodepoint(string, 0x3A9));
    EXPECT_FALSE(KwStringIsNative(string));
    EXPECT_EQ(KwStringGetLength(string), 4u);
    ExpectText(string, u"abc\u03A9");
    // 0x1F600 lies above 0xFFFF and takes two units. Less 0x10000 it is 0xF600, whose upper ten
    // bits, 0x3D, give 0xD83D and whose lower ten bits, 0x200, give 0xDE00.
    ASSERT_TRUE(KwStringAppendCodepoint(string, 0x1F600));
    // A native byte appended to UTF-16 text has to be translated, not widened: 0x80 must arrive as
    // U+20AC rather than U+0080.
    ASSERT_TRUE(KwStringAppendNativeChar(string, 0x80));
    ExpectText(string, u"abc\u03A9\xD83D\xDE00\u20AC");
    KwValueRelease(string);
}

TEST(StringEdit, InsertionFormsPlaceTheirText) {
    KwStringRef xyz = MakeUnits(u"xyz");
    KwStringRef string = MakeMutable(u"abc");
    // The offset and count select from the source, not the target: two units from offset 1 of
    // "xyz" are "yz".
    ASSERT_TRUE(KwStringPrependSubstring(string, xyz, 1, 2));
    ExpectText(string, u"yzabc");
    ASSERT_TRUE(KwStringInsert(string, 2, xyz));
    ExpectText(string, u"yzxyzabc");
    ASSERT_TRUE(KwStringInsertChar(string, 1000, u'!')); // past the end is the end
    ExpectText(string, u"yzxyzabc!");
    const char_t hash = '#';
    ASSERT_TRUE(KwStringPrependNativeChars(string, &hash, 1));
    ExpectText(string, u"#yzxyzabc!");
    // The count is cut to what the source still holds, which is just "z" after offset 2. The cut
    // has to be made against the remaining length, because 2 + 0xFFFFFFFF wraps to 1 in 32 bits.
    ASSERT_TRUE(KwStringAppendSubstring(string, xyz, 2, 0xFFFFFFFF));
    ExpectText(string, u"#yzxyzabc!z");
    KwValueRelease(string);
    KwValueRelease(xyz);
}

TEST(StringEdit, EditingAStringWithItselfUsesTheTextBeforeTheEdit) {
    KwStringRef string = MakeMutable(u"ab");
    ASSERT_TRUE(KwStringAppend(string, string));
    ExpectText(string, u"abab");
    // Units 2 and 3 of "abab" are "ab"; placed at index 1 they give "a" + "ab" + "bab". Opening
    // the gap moves the very units that are being inserted, so a source read after the move would
    // yield other text.
    ASSERT_TRUE(KwStringInsertSubstring(string, 1, string, 2, 2));
    ExpectText(string, u"aabbab");
    // The first unit gives way to all six units held before the call: "aabbab" followed by the
    // remaining "abbab", eleven units in all.
    ASSERT_TRUE(KwStringReplace(string, 0, 1, string));
    ExpectText(string, u"aabbababbab");
    KwValueRelease(string);
}

// A mutable copy shares its source until it changes; the source keeps its text.
TEST(StringEdit, EditingAMutableCopyLeavesTheSourceAlone) {
    KwStringRef source = MakeUnits(u"shared");
    KwStringRef copy = nullptr;
    ASSERT_TRUE(KwStringMutableCopy(source, copy));
    // The appended text is the same text the copy still shares, so the edit must give the copy
    // storage of its own while reading from the shared one.
    ASSERT_TRUE(KwStringAppend(copy, source));
    ExpectText(copy, u"sharedshared");
    ExpectText(source, u"shared");
    KwValueRelease(copy);
    KwValueRelease(source);
}

// Native text with room takes native pieces straight in; every other append takes the general
// edit. Both leave the same text and flags, across growth, copies and pieces of other forms.
TEST(StringEdit, AppendingTextsKeepsTextAndFlags) {
    KwStringRef string = MakeMutable(u"");
    KwStringRef one = MakeUnits(u"a");
    KwStringRef two = MakeUnits(u"bc");
    std::u16string expected;
    // Pieces of one and two units alternate, so the room runs out before pieces of different
    // lengths. The loop leaves 300 units.
    for (int i = 0; i < 100; i++) { // past several steps of growth
        ASSERT_TRUE(KwStringAppend(string, one));
        ASSERT_TRUE(KwStringAppend(string, two));
        expected += u"abc";
    }
    ExpectText(string, expected);
    KwStringRef frozen = nullptr; // the copy shares the text, which the next append must not touch
    ASSERT_TRUE(KwStringCopy(string, frozen));
    // Room left behind the shared text must not tempt the append into changing what the copy
    // shows; the check of frozen on the next line would catch that.
    ASSERT_TRUE(KwStringAppend(string, one));
    ExpectText(frozen, expected);
    expected += u"a";
    KwStringRef piece = MakeMutable(u"pq"); // a piece that shows another string's text
    KwStringRef piece_copy = nullptr;
    // The copy has to be taken before piece is appended below, as taking it is what puts piece
    // into the sharing state.
    ASSERT_TRUE(KwStringCopy(piece, piece_copy));
    ASSERT_TRUE(KwStringAppend(string, piece));
    expected += u"pq";
    KwStringRef omega = MakeUnits(u"\u03A9");
    // The omega has no native byte, so the text turns to UTF-16 here and the native "a" after it
    // has to be widened on its way in.
    ASSERT_TRUE(KwStringAppend(string, omega));
    ASSERT_TRUE(KwStringAppend(string, one)); // onto UTF-16 text
    expected += u"\u03A9a";
    ExpectText(string, expected);
    // Each create or copy above handed out a reference of its own, even where two strings share
    // one text, so each of them is released once.
    for (KwStringRef value : {string, one, two, frozen, piece, piece_copy, omega})
        KwValueRelease(value);
}

// Native characters take the same way: straight in with room, else the general edit.
TEST(StringEdit, AppendingNativeCharactersKeepsTextAndFlags) {
    KwStringRef string = MakeMutable(u"");
    // There is no terminating zero, so the count passed with each call alone decides how many
    // bytes are read.
    const char_t abc[] = {'a', 'b', 'c'};
    std::u16string expected;
    for (int i = 0; i < 100; i++) { // past several steps of growth
        ASSERT_TRUE(KwStringAppendNativeChars(string, abc, 1));
        ASSERT_TRUE(KwStringAppendNativeChars(string, abc + 1, 2));
        expected += u"abc";
    }
    ExpectText(string, expected);
    KwStringRef frozen = nullptr;
    ASSERT_TRUE(KwStringCopy(string, frozen));
    // Appending straight after the copy checks the direct way for characters against shared text:
    // string gains "abc" and frozen must still show the 300 units.
    ASSERT_TRUE(KwStringAppendNativeChars(string, abc, 3));
    ExpectText(frozen, expected);
    expected += u"abc";
    KwStringRef omega = MakeUnits(u"\u03A9");
    ASSERT_TRUE(KwStringAppend(string, omega));
    ASSERT_TRUE(KwStringAppendNativeChars(string, abc, 2)); // onto UTF-16 text
    expected += u"\u03A9ab";
    ExpectText(string, expected);
    for (KwStringRef value : {string, frozen, omega})
        KwValueRelease(value);
}

TEST(StringEdit, RemovingAndKeepingRanges) {
    KwStringRef string = MakeMutable(u"0123456789");
    // Offset and count: three units from index 2, "234", go, and the tail "56789" closes the gap.
    ASSERT_TRUE(KwStringRemove(string, 2, 3));
    ExpectText(string, u"0156789");
    // This edits the string in place and keeps the range instead of removing it: four units from
    // index 1 of "0156789" are "1567".
    ASSERT_TRUE(KwStringSubstring(string, 1, 4));
    ExpectText(string, u"1567");
    // A count beyond the end removes what is left from index 3, here the single "7".
    ASSERT_TRUE(KwStringRemove(string, 3, 0xFFFFFFFF));
    ExpectText(string, u"156");
    // An offset past the end is no failure: the range kept is empty, and so the call succeeds with
    // an empty string.
    ASSERT_TRUE(KwStringSubstring(string, 10, 5));
    ExpectText(string, u"");
    KwValueRelease(string);
}

// Taking out the only character without a native form leaves text that must still equal (and
// hash like) the same native text.
TEST(StringEdit, RemovingTheLastNonNativeCharacterKeepsEqualityExact) {
    KwStringRef string = MakeMutable(u"a\u03A9b");
    // The comparison in ExpectText is against a string that was native from the start, so a
    // leftover mark saying that the text holds non-native characters would make equal text compare
    // or hash as different.
    ASSERT_TRUE(KwStringRemove(string, 1, 1));
    ExpectText(string, u"ab");
    KwValueRelease(string);

    string = MakeMutable(u"\u03A9xy");
    KwStringRef replacement = MakeUnits(u"w");
    // The same end reached by replacement: the outgoing unit is the only one without a native
    // form, and the incoming "w" has one.
    ASSERT_TRUE(KwStringReplace(string, 0, 1, replacement));
    ExpectText(string, u"wxy");
    KwValueRelease(replacement);
    KwValueRelease(string);

    string = MakeMutable(u"\u03A9xy");
    // Here the omega falls outside the kept range instead of being removed by name, which is a
    // third way to be left with purely native text.
    ASSERT_TRUE(KwStringSubstring(string, 1, 2));
    ExpectText(string, u"xy");
    KwValueRelease(string);
}

TEST(StringEdit, ReplacingRanges) {
    KwStringRef string = MakeMutable(u"hello world");
    KwStringRef longer = MakeUnits(u"there, big");
    KwStringRef omega = MakeUnits(u"\u03A9");
    // Five units give way to ten, so the tail " world" has to move five places up before the new
    // text is written over its old position.
    ASSERT_TRUE(KwStringReplace(string, 0, 5, longer));
    ExpectText(string, u"there, big world");
    // The count is cut at the end of the text, so everything after "there" is replaced. The native
    // string also takes in its first character without a native form.
    ASSERT_TRUE(KwStringReplace(string, 5, 0xFFFFFFFF, omega));
    ExpectText(string, u"there\u03A9");
    // Now five units shrink to one in text that is already UTF-16, and the remaining omega moves
    // down to index 1.
    ASSERT_TRUE(KwStringReplace(string, 0, 5, omega));
    ExpectText(string, u"\u03A9\u03A9");
    KwValueRelease(omega);
    KwValueRelease(longer);
    KwValueRelease(string);
}

TEST(StringEdit, PaddingInsertsCopies) {
    KwStringRef string = MakeMutable(u"ab");
    KwStringRef pad = MakeUnits(u"-=");
    // Three copies of the two-unit pad go in at index 1, between "a" and "b", making eight units.
    ASSERT_TRUE(KwStringPad(string, 1, 3, pad));
    ExpectText(string, u"a-=-=-=b");
    EXPECT_FALSE(KwStringPad(string, 0, 1, nullptr));
    // Any number of copies of nothing is nothing, so even the largest count succeeds and leaves
    // the text as it was.
    ASSERT_TRUE(KwStringPad(string, 0, 0xFFFFFFFF, kKwEmptyString));
    ExpectText(string, u"a-=-=-=b");
    // Padding whose string would be longer than any string is refused before it is made, also
    // when the padding alone would fit.
    for (uindex_t count : {0x80000000u, 0x3FFFFFFEu, 0x3FFFFFFCu}) {
        // The pad has two units and the text eight. 0x80000000 copies make 0x100000000 units,
        // which wraps to 0 in 32 bits. 0x3FFFFFFE copies make 0x7FFFFFFC, and 0x80000004 with the
        // text. 0x3FFFFFFC copies make 0x7FFFFFF8, and exactly 0x80000000 with the text. The size
        // check must therefore count the text already held and must not multiply in 32 bits.
        SCOPED_TRACE(count);
        EXPECT_FALSE(KwStringPad(string, 0, count, pad));
        // Unlike an edit of an immutable string, this refusal raises an error. It is caught here
        // so that it does not stay pending into the next round, and the caught error is owned and
        // must be released.
        KwErrorRef error = nullptr;
        EXPECT_TRUE(KwErrorCatch(error));
        KwValueRelease(error);
        ExpectText(string, u"a-=-=-=b");
    }
    KwValueRelease(pad);
    KwValueRelease(string);
}

// Many copies of a pad, any count, native or not, each where it belongs.
TEST(StringEdit, PaddingManyCopies) {
    // The pads cover one native unit, two native units, and a unit that forces the native "[]"
    // into UTF-16.
    for (const char16_t* pad_text : {u",", u"ab", u"\u03a9"}) {
        // 3, 1000 and 65537 are not powers of two, so filling by doubling what is already copied
        // would leave a remainder to handle. 65537 also does not fit in 16 bits.
        for (uindex_t count : {1u, 2u, 3u, 1000u, 65537u}) {
            SCOPED_TRACE(count);
            KwStringRef string = MakeMutable(u"[]");
            KwStringRef pad = MakeUnits(pad_text);
            // Index 1 lies between the brackets, so a copy written too early or too late would
            // overwrite or displace one of them.
            ASSERT_TRUE(KwStringPad(string, 1, count, pad));
            std::u16string expected = u"[";
            for (uindex_t i = 0; i < count; i++)
                expected += pad_text;
            ExpectText(string, expected + u"]");
            KwValueRelease(pad);
            KwValueRelease(string);
        }
    }
}

TEST(StringEdit, ImmutableStringsRefuseEdits) {
    KwStringRef string = MakeUnits(u"fixed");
    EXPECT_FALSE(KwStringAppendChar(string, u'!'));
    EXPECT_FALSE(KwStringRemove(string, 0, 1));
    // The refusal shows in the return value alone. A caller that looks only for a pending error
    // would take the edit as done.
    EXPECT_FALSE(KwErrorIsPending());
    ExpectText(string, u"fixed");
    KwValueRelease(string);
}




// The string serves only to make the name and is released here; the caller owns the name.
KwNameRef MakeName(std::u16string_view text) {
    KwStringRef string = MakeUnits(text);
    KwNameRef name = nullptr;
    EXPECT_TRUE(KwNameCreate(string, name));
    KwValueRelease(string);
    return name;
}

TEST(StringSplit, ElementsAreNumberedAndATrailingDelimiterAddsNone) {
    KwStringRef string = MakeUnits(u"a,b,,c,");
    KwArrayRef array = nullptr;
    // Without a key delimiter the pieces get the indices 1, 2, 3 and so on. The two adjacent
    // commas enclose an empty piece, which counts as element 3, while nothing follows the last
    // comma, so there are four elements and not five.
    ASSERT_TRUE(KwStringSplit(string, kKwStringComma, nullptr, kKwStringOptionExact, array));
    EXPECT_FALSE(KwArrayIsMutable(array));
    ASSERT_EQ(KwArrayGetCount(array), 4u);
    const char16_t* expected[] = {u"a", u"b", u"", u"c"};
    for (index_t i = 1; i <= 4; i++) {
        KwValueRef element = nullptr;
        // The element is used without being released, so it is borrowed from the array and must be
        // read before the array goes.
        ASSERT_TRUE(KwArrayFetchValueAtIndex(array, i, element));
        EXPECT_EQ(UnitsOf(static_cast<KwStringRef>(element)), expected[i - 1]);
    }
    KwValueRelease(array);
    KwValueRelease(string);

    ASSERT_TRUE(KwStringSplit(kKwEmptyString, kKwStringComma, nullptr, kKwStringOptionExact, array));
    // The comparison is by pointer: splitting empty text answers the shared empty array, not a new
    // one. It is still released like any other result.
    EXPECT_EQ(array, kKwEmptyArray);
    KwValueRelease(array);
}

TEST(StringSplit, KeyDelimiterDividesEachPieceOnce) {
    KwStringRef string = MakeUnits(u"a=1,b,c=x=y,a=2");
    KwStringRef equals = MakeUnits(u"=");
    KwArrayRef array = nullptr;
    // Each piece is divided at its first "=" only: "c=x=y" gives the key "c" and the value "x=y",
    // and "b", having no "=", gets an empty value. Four pieces make three entries because "a"
    // occurs twice.
    ASSERT_TRUE(KwStringSplit(string, kKwStringComma, equals, kKwStringOptionExact, array));
    EXPECT_EQ(KwArrayGetCount(array), 3u);
    struct Entry {
        const char16_t* key;
        const char16_t* value;
    } entries[] = {{u"a", u"2"}, {u"b", u""}, {u"c", u"x=y"}}; // the later "a" replaces the earlier
    for (const Entry& entry : entries) {
        KwNameRef key = MakeName(entry.key);
        KwValueRef value = nullptr;
        EXPECT_TRUE(KwArrayFetchValue(array, true, key, value));
        // A failed expectation does not stop the test, so this guard keeps a missing entry from
        // being read through a null pointer.
        if (value != nullptr) {
            EXPECT_EQ(UnitsOf(static_cast<KwStringRef>(value)), entry.value);
        }
        KwValueRelease(key);
    }
    KwValueRelease(array);
    KwValueRelease(equals);
    KwValueRelease(string);
}

TEST(StringSplit, ByDelimiterMakesAProperList) {
    KwStringRef string = MakeUnits(u"x\u03A9y\u03A9");
    KwStringRef omega = MakeUnits(u"\u03A9");
    KwProperListRef list = nullptr;
    // As with arrays, the delimiter at the end adds no empty element, so two remain. List elements
    // are counted from 0, array elements from 1.
    ASSERT_TRUE(KwStringSplitByDelimiter(string, omega, kKwStringOptionExact, list));
    ASSERT_EQ(KwProperListGetLength(list), 2u);
    EXPECT_EQ(UnitsOf(static_cast<KwStringRef>(KwProperListFetchElementAtIndex(list, 0))), u"x");
    EXPECT_EQ(UnitsOf(static_cast<KwStringRef>(KwProperListFetchElementAtIndex(list, 1))), u"y");
    KwValueRelease(list);

    // An empty delimiter divides nothing: the whole text becomes the single element.
    ASSERT_TRUE(KwStringSplitByDelimiter(string, kKwEmptyString, kKwStringOptionExact, list));
    ASSERT_EQ(KwProperListGetLength(list), 1u);
    EXPECT_EQ(UnitsOf(static_cast<KwStringRef>(KwProperListFetchElementAtIndex(list, 0))), u"x\u03A9y\u03A9");
    KwValueRelease(list);

    ASSERT_TRUE(KwStringSplitByDelimiter(kKwEmptyString, omega, kKwStringOptionExact, list));
    EXPECT_EQ(list, kKwEmptyProperList);
    KwValueRelease(list);
    KwValueRelease(omega);
    KwValueRelease(string);
}

TEST(StringSplit, DividingAtAnIndexDropsTheUnitThere) {
    KwStringRef string = MakeUnits(u"key=value");
    KwStringRef before = nullptr, after = nullptr;
    // Index 3 is the "=": the first half takes units 0 to 2, the second starts at 4.
    ASSERT_TRUE(KwStringDivideAtIndex(string, 3, before, after));
    EXPECT_EQ(UnitsOf(before), u"key");
    EXPECT_EQ(UnitsOf(after), u"value");
    // Both halves are owned, and the next call overwrites both variables, so they must be released
    // first.
    KwValueRelease(before);
    KwValueRelease(after);
    // An index past the end finds no unit to drop, so the first half is the whole text and the
    // second is empty.
    ASSERT_TRUE(KwStringDivideAtIndex(string, 0xFFFFFFFF, before, after));
    EXPECT_EQ(UnitsOf(before), u"key=value");
    EXPECT_EQ(UnitsOf(after), u"");
    KwValueRelease(before);
    KwValueRelease(after);

    ASSERT_TRUE(KwStringDivideAtChar(string, '=', kKwStringOptionExact, before, after));
    EXPECT_EQ(UnitsOf(before), u"key");
    EXPECT_EQ(UnitsOf(after), u"value");
    KwValueRelease(before);
    KwValueRelease(after);
    // A character that does not occur acts like an index past the end, and the second half is then
    // the shared empty string itself.
    ASSERT_TRUE(KwStringDivideAtChar(string, '#', kKwStringOptionExact, before, after));
    EXPECT_EQ(UnitsOf(before), u"key=value");
    EXPECT_EQ(after, kKwEmptyString);
    KwValueRelease(before);
    KwValueRelease(after);
    KwValueRelease(string);
}

// Copies the ranges into pairs, which the test framework can compare and print, and frees the
// array that the call allocated. Offsets and lengths count units.
std::vector<std::pair<uindex_t, uindex_t>> ChunksOf(std::u16string_view text, codepoint_t delimiter) {
    KwStringRef string = MakeUnits(text);
    KwRange* ranges = nullptr;
    uindex_t count = 0;
    EXPECT_TRUE(KwStringBreakIntoChunks(string, delimiter, kKwStringOptionExact, ranges, count));
    std::vector<std::pair<uindex_t, uindex_t>> chunks;
    for (uindex_t i = 0; i < count; i++)
        chunks.push_back({ranges[i].offset, ranges[i].length});
    KwMemoryDeleteArray(ranges);
    KwValueRelease(string);
    return chunks;
}

TEST(StringSplit, ChunksLieBetweenDelimiters) {
    using Chunks = std::vector<std::pair<uindex_t, uindex_t>>;
    EXPECT_EQ(ChunksOf(u"a\nb\n", '\n'), (Chunks{{0, 1}, {2, 1}}));
    // Empty text gives one empty chunk, where splitting it into an array gives no elements at all.
    EXPECT_EQ(ChunksOf(u"", '\n'), (Chunks{{0, 0}}));
    // Each leading delimiter closes an empty chunk: one at 0, one at 1, then "x" at 2.
    EXPECT_EQ(ChunksOf(u"\n\nx", '\n'), (Chunks{{0, 0}, {1, 0}, {2, 1}}));
    // The last character has no native form and reads as "?": its chunk must still fit.
    EXPECT_EQ(ChunksOf(u"a?\u03A9", '?'), (Chunks{{0, 1}, {2, 1}}));
}

TEST(StringReplace, EveryOccurrenceIsReplaced) {
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        const char16_t* replacement;
        KwStringOptions option;
        const char16_t* expected;
    } cases[] = {
        {u"aXbXc", u"X", u"--", kKwStringOptionExact, u"a--b--c"},
        {u"aXbXc", u"x", u"-", kKwStringOptionExact, u"aXbXc"},
        {u"aXbxc", u"x", u"-", kKwStringOptionCaseless, u"a-b-c"},
        {u"aXbxc", u"x", u"--", kKwStringOptionCaseless, u"a--b--c"},
        {u"aaaa", u"aa", u"b", kKwStringOptionExact, u"bb"},
        {u"abc", u"", u"z", kKwStringOptionExact, u"abc"},
        {u"a\u03A9b\u03A9", u"\u03A9", u"o", kKwStringOptionExact, u"aobo"},
        {u"abab", u"b", u"\u03A9", kKwStringOptionExact, u"a\u03A9a\u03A9"},
    };
    for (const Case& c : cases) {
        KwStringRef string = MakeMutable(c.text);
        KwStringRef pattern = MakeUnits(c.pattern);
        KwStringRef replacement = MakeUnits(c.replacement);
        // The search goes on behind each match, so "aaaa" holds "aa" at 0 and 2 and becomes "bb",
        // with no overlapping match at 1. An empty pattern matches nowhere and still succeeds. The
        // caseless rows use replacements as long as the pattern and longer, since the latter must
        // move the text behind each match.
        ASSERT_TRUE(KwStringFindAndReplace(string, pattern, replacement, c.option));
        ExpectText(string, c.expected);
        KwValueRelease(replacement);
        KwValueRelease(pattern);
        KwValueRelease(string);
    }
}

TEST(StringReplace, APatternThatCannotOccurLeavesNativeTextNative) {
    KwStringRef string = MakeMutable(u"abc");
    KwStringRef pattern = MakeUnits(u"\u03A9");
    // Native text cannot hold an omega, so there is nothing to find. Converting the text to UTF-16
    // just to search it would fail the check below.
    ASSERT_TRUE(KwStringFindAndReplace(string, pattern, kKwStringComma, kKwStringOptionExact));
    EXPECT_TRUE(KwStringIsNative(string));
    ExpectText(string, u"abc");
    KwValueRelease(pattern);
    KwValueRelease(string);
}

TEST(StringReplace, ReplacingByItself) {
    KwStringRef string = MakeMutable(u"ab");
    // Text, pattern and replacement are one object, so the edit must not disturb the pattern or
    // the replacement while they are still needed.
    ASSERT_TRUE(KwStringFindAndReplace(string, string, string, kKwStringOptionExact));
    ExpectText(string, u"ab");
    KwValueRelease(string);
}

TEST(StringReplace, CharactersAreReplacedByCodePoint) {
    KwStringRef string = MakeMutable(u"1\u20AC2\u20AC");
    // The euro sign is held as byte 0x80 here, yet it is searched for by its code point, 0x20AC.
    ASSERT_TRUE(KwStringFindAndReplaceChar(string, 0x20AC, 'E', kKwStringOptionExact));
    EXPECT_TRUE(KwStringIsNative(string));
    ExpectText(string, u"1E2E");
    // Each "E" grows from one unit to two, so four units become six and the text turns to UTF-16.
    ASSERT_TRUE(KwStringFindAndReplaceChar(string, 'E', 0x1F600, kKwStringOptionExact));
    // The literal is broken before the "2" because a hexadecimal escape takes in every hex digit
    // that follows it.
    ExpectText(string, u"1\xD83D\xDE00" u"2\xD83D\xDE00");
    // The two units of a pair are matched and replaced as one character, bringing six units back
    // to four.
    ASSERT_TRUE(KwStringFindAndReplaceChar(string, 0x1F600, 'x', kKwStringOptionExact));
    ExpectText(string, u"1x2x");
    KwValueRelease(string);

    string = MakeMutable(u"\u03A9a\u03A9");
    ASSERT_TRUE(KwStringFindAndReplaceChar(string, 0x3A9, 'b', kKwStringOptionExact));
    ExpectText(string, u"bab");
    KwValueRelease(string);
}

TEST(StringCase, NativeTextMapsByteByByte) {
    KwStringRef string = MakeMutable(u"ABC\u00C0");
    // Folding under the exact option changes nothing, because exact comparison tells the cases
    // apart.
    ASSERT_TRUE(KwStringFold(string, kKwStringOptionExact));
    ExpectText(string, u"ABC\u00C0");
    // Native text folds to lower case, accented letters included: byte 0xC0 becomes 0xE0.
    ASSERT_TRUE(KwStringFold(string, kKwStringOptionCaseless));
    ExpectText(string, u"abc\u00E0");
    ASSERT_TRUE(KwStringUppercase(string, nullptr));
    EXPECT_TRUE(KwStringIsNative(string));
    ExpectText(string, u"ABC\u00C0");
    ASSERT_TRUE(KwStringLowercase(string, nullptr));
    ExpectText(string, u"abc\u00E0");
    KwValueRelease(string);
}

// UTF-16 text goes through full case mapping, which may change its length, and folds to upper case.
TEST(StringCase, UnicodeTextMayChangeLength) {
    // The final omega is what makes this text UTF-16; the sharp s alone has a native byte and
    // would leave the string native.
    KwStringRef string = MakeMutable(u"stra\u00DFe\u03C9");
    ASSERT_TRUE(KwStringUppercase(string, nullptr));
    // The sharp s becomes "SS", so seven units grow to eight. Lowering the text again does not
    // bring it back, which is why "strasse" follows.
    ExpectText(string, u"STRASSE\u03A9");
    ASSERT_TRUE(KwStringLowercase(string, nullptr));
    ExpectText(string, u"strasse\u03C9");
    ASSERT_TRUE(KwStringFold(string, kKwStringOptionFolded));
    ExpectText(string, u"STRASSE\u03A9");
    KwValueRelease(string);
}

} // namespace

// Room grows by a share of what is held, so appends reallocate a logarithmic number of times, and a
// read between appends (which freezes the text for the reader) keeps the room for the next append.
TEST(StringGrowth, AppendsReallocateLogarithmicallyEvenWhenReadBetween) {
    for (bool read_between : {false, true}) {
        KwStringRef string;
        ASSERT_TRUE(KwStringCreateMutable(0, string));
        int reallocations = 0;
        const void* buffer = nullptr;
        for (int i = 0; i < 20000; i++) {
            ASSERT_TRUE(KwStringAppendNativeChar(string, char_t('a' + i % 26)));
            // Only a change of address is counted. The first buffer counts too, as it differs from
            // null, while a block that grows where it stands does not.
            const void* now = KwStringRecordOf(string)->chars;
            reallocations += now != buffer ? 1 : 0;
            buffer = now;
            if (read_between) {
                KwStringRef frozen;
                ASSERT_TRUE(KwStringCopy(string, frozen));
                EXPECT_EQ(KwStringGetLength(frozen), uindex_t(i + 1));
                // The copy is gone before the next append, so at that point no reader holds the
                // text any more and the room behind it can be used again.
                KwValueRelease(frozen);
            }
        }
        // Growing by half each time, one unit passes 20000 in about 25 steps, well under the
        // limit. Adding a fixed 64 units each time would take more than 300.
        EXPECT_LT(reallocations, 40) << (read_between ? "read between appends" : "appends only");
        KwValueRelease(string);
    }
}
