// The Strings module: conversions, encodings, properties, joins, containment, chunk tests, offsets.
#include "base/script-run-globals.h"
#include "engine_test_support.h"
#include "exec/exec-strings.h"

#include <gtest/gtest.h>

namespace {

// The error lists are globals that outlive a single test, so they are emptied before each one. The
// options a test switches on (use-Unicode, case sensitivity, whole matches) are set on ctxt and
// stay on for the calls after them, which is why the tests check default behaviour first.
class StringsTest : public ::testing::Test, public ExecContextFixture {
  protected:
    void SetUp() override {
        Kwexecutionerrors.clear();
        Kwparsingerrors.clear();
        // The position becomes part of each listed error: code 667 raised here reads "667,3,7".
        ctxt.setLineAndColumn(3, 7);
    }
    void TearDown() override { Kwexecutionerrors.clear(); }

    // The code listed by the last operation (0 for none); the status and list are reset.
    int outcome() {
        // The list and the status are read before either is reset. The status alone decides
        // whether the operation failed; the list only supplies the code.
        std::string listed = ExecutionErrorsText();
        bool failed = ctxt.getStatus() == kKwExecStatusError;
        ctxt.setStatus(kKwExecStatusNormal);
        Kwexecutionerrors.clear();
        if (!failed)
            return 0;
        // stoi stops at the first comma, so "667,3,7" gives 667. A failure that listed nothing
        // gives -1, which keeps it apart from both success and a real code.
        return listed.empty() ? -1 : std::stoi(listed);
    }
};

TEST_F(StringsTest, NumbersBecomeCharactersAndBytes) {
    Owned<__KwString> text;
    // A code point above 0xFFFF takes two units: 0x1F600 less 0x10000 is 0xF600, whose upper ten
    // bits give 0xD83D and lower ten bits 0xDE00.
    KwStringsEvalNumToCodepoint(ctxt, 0x1F600, text.out());
    EXPECT_EQ(UnitsOf(text.get()), u"\xD83D\xDE00");
    Owned<__KwString> past_last;
    // 1114112 is 0x110000, one past the last code point 0x10FFFF. The answer is the replacement
    // character, not an error.
    KwStringsEvalNumToCodepoint(ctxt, 1114112, past_last.out());
    EXPECT_EQ(UnitsOf(past_last.get()), u"\xFFFD");
    Owned<__KwString> bmp;
    KwStringsEvalNumToCodepoint(ctxt, 0x3B1, bmp.out());
    EXPECT_EQ(UnitsOf(bmp.get()), u"\x3B1");

    Owned<__KwString> native;
    // 256 is the first number that does not fit a native byte. This function answers "?", while
    // numToChar below keeps only the low byte: 256 is 0x100, so it gives the character 0.
    KwStringsEvalNumToNativeChar(ctxt, 256, native.out());
    EXPECT_EQ(TextOf(native.get()), "?");
    Owned<__KwValue> low_byte;
    KwStringsEvalNumToChar(ctxt, 256, low_byte.out());
    ASSERT_EQ(KwValueGetTypeCode(low_byte.get()), kKwValueTypeCodeString);
    // The expected string is built with an explicit count, because a literal holding only a NUL
    // would be read as empty.
    EXPECT_EQ(UnitsOf(static_cast<KwStringRef>(low_byte.get())), std::u16string(1, u'\0'));
    // With use-Unicode on, the same function returns data instead of a string. The type code is
    // therefore asserted before the cast, and the bytes are compared low byte first: 0x1234 is
    // 0x34, 0x12.
    ctxt.setUseUnicode(true);
    Owned<__KwValue> two_bytes;
    KwStringsEvalNumToChar(ctxt, 0x1234, two_bytes.out());
    ASSERT_EQ(KwValueGetTypeCode(two_bytes.get()), kKwValueTypeCodeData);
    auto data = static_cast<KwDataRef>(two_bytes.get());
    ASSERT_EQ(KwDataGetLength(data), 2u);
    EXPECT_EQ(KwDataGetByteAtIndex(data, 0), 0x34);
    EXPECT_EQ(KwDataGetByteAtIndex(data, 1), 0x12);
    EXPECT_EQ(outcome(), 0);
}

TEST_F(StringsTest, CharactersBecomeNumbers) {
    struct Case {
        std::u16string text;
        int failure; // 0 succeeds, -1 fails with no code
        uint32_t expected;
    } codepoints[] = {
        {u"", 0, 0},
        {u"A", 0, 65},
        {u"\xD83D\xDE00", 0, 0x1F600},
        {u"ab", -1, 0},
        {u"\xD83D"
         u"a",
         -1, 0}, // a high surrogate without its low half
    };
    // n starts at 99, so a failed conversion must leave the caller's number untouched, while empty
    // text must succeed and overwrite it with 0.
    for (const Case& c : codepoints) {
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        Owned<__KwString> text(MakeUnicodeString(c.text));
        uint32_t n = 99;
        KwStringsEvalCodepointToNum(ctxt, text.get(), n);
        EXPECT_EQ(outcome(), c.failure);
        EXPECT_EQ(n, c.failure == 0 ? c.expected : 99);
    }

    Owned<__KwString> two(MakeString("ab"));
    int32_t byte = 0;
    // The same two-character text is an error for byteToNum but a plain 0 for nativeCharToNum.
    KwStringsEvalByteToNum(ctxt, two.get(), byte);
    EXPECT_EQ(outcome(), 667);
    uint32_t native = 99;
    KwStringsEvalNativeCharToNum(ctxt, two.get(), native); // more than one character: 0
    EXPECT_EQ(outcome(), 0);
    EXPECT_EQ(native, 0u);
    Owned<__KwString> e_acute(MakeString("\xE9"));
    KwStringsEvalNativeCharToNum(ctxt, e_acute.get(), native);
    EXPECT_EQ(native, 0xE9u);

    // charToNum: empty data is empty; use-Unicode reads two little-endian bytes or gives -1.
    Owned<__KwValue> empty;
    KwStringsEvalCharToNum(ctxt, kKwEmptyString, empty.out());
    EXPECT_TRUE(KwStringIsEmpty(static_cast<KwStringRef>(empty.get())));
    Owned<__KwValue> first_byte;
    // Without use-Unicode only the first character counts: "ab" gives 97, the code of "a", and the
    // rest is ignored without an error.
    KwStringsEvalCharToNum(ctxt, two.get(), first_byte.out());
    EXPECT_EQ(KwNumberFetchAsReal(static_cast<KwNumberRef>(first_byte.get())), 97);
    ctxt.setUseUnicode(true);
    Owned<__KwValue> pair;
    // "a" is 0x61 and "b" is 0x62; with the first byte as the low one they make 0x6261.
    KwStringsEvalCharToNum(ctxt, two.get(), pair.out());
    EXPECT_EQ(KwNumberFetchAsReal(static_cast<KwNumberRef>(pair.get())), 0x6261);
    Owned<__KwString> one(MakeString("a"));
    Owned<__KwValue> short_data;
    // One byte is too short for a pair. The -1 comes out as an unsigned 32-bit number, 4294967295.
    KwStringsEvalCharToNum(ctxt, one.get(), short_data.out());
    EXPECT_EQ(KwNumberFetchAsReal(static_cast<KwNumberRef>(short_data.get())), 4294967295.0);
}

// Case, spaces, hyphens and underscores make no difference to a name, but different names of one
// encoding are not merged: "latin1" fails with 833 and "ISO-8859-1" with 834.
TEST_F(StringsTest, EncodingNamesReduceToTheirLettersAndDigits) {
    struct Case {
        const char* name;
        int decode_error;
        const char* expected; // the decoding of the bytes "A\0" or "A"
    } cases[] = {
        {"UTF-8", 0, "A"},
        {"utf_8", 0, "A"},
        {"utf-16le", 0, "A"},
        {"UTF 16", 0, "A"},
        {"ISO-8859-1", 834, nullptr},
        {"Mac Roman", 834, nullptr},
        {"latin1", 833, nullptr},
        {"utf-7", 833, nullptr},
        {"cp1252", 0, "A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned<__KwString> name(MakeString(c.name));
        // Names containing "16" are given both bytes, since a UTF-16 unit needs two. The others
        // get one byte, because the zero would otherwise decode as a second character. "UTF 16",
        // which names no byte order, must read the pair as little-endian to give "A".
        bool wide = std::string(c.name).find("16") != std::string::npos;
        const uint8_t bytes[] = {'A', 0};
        Owned<__KwData> data;
        KwDataCreateWithBytes(bytes, wide ? 2 : 1, data.out());
        Owned<__KwString> text;
        KwStringsEvalTextDecode(ctxt, name.get(), data.get(), text.out());
        EXPECT_EQ(outcome(), c.decode_error);
        if (c.expected != nullptr) {
            EXPECT_EQ(TextOf(text.get()), c.expected);
        }
    }

    Owned<__KwString> utf16(MakeString("UTF-16BE"));
    Owned<__KwString> alpha(MakeUnicodeString(u"\x3B1"));
    Owned<__KwData> encoded;
    // Big-endian puts the high byte first, so U+03B1 becomes 0x03, 0xB1.
    KwStringsEvalTextEncode(ctxt, utf16.get(), alpha.get(), encoded.out());
    ASSERT_EQ(KwDataGetLength(encoded.get()), 2u);
    EXPECT_EQ(KwDataGetByteAtIndex(encoded.get(), 0), 0x03);
    EXPECT_EQ(KwDataGetByteAtIndex(encoded.get(), 1), 0xB1);
    Owned<__KwString> unknown(MakeString("ebcdic"));
    Owned<__KwData> none;
    // An unknown name has its own code when encoding, 836 against 833 when decoding, and the
    // output stays null.
    KwStringsEvalTextEncode(ctxt, unknown.get(), alpha.get(), none.out());
    EXPECT_EQ(outcome(), 836);
    EXPECT_EQ(none.get(), nullptr);
}

TEST_F(StringsTest, NormalFormsAndCodepointProperties) {
    // "e" followed by U+0301 composes to the single unit U+00E9. The form's name is accepted in
    // lower case.
    Owned<__KwString> decomposed(MakeUnicodeString(u"e\x301"));
    Owned<__KwString> form(MakeString("nfc"));
    Owned<__KwString> composed;
    KwStringsEvalNormalizeText(ctxt, decomposed.get(), form.get(), composed.out());
    EXPECT_EQ(UnitsOf(composed.get()), u"\xE9");
    Owned<__KwString> bad_form(MakeString("NFX"));
    Owned<__KwString> none;
    KwStringsEvalNormalizeText(ctxt, decomposed.get(), bad_form.get(), none.out());
    EXPECT_EQ(outcome(), 838);

    // Property names match without regard to case, and a space may stand for an underscore.
    // Answers can be longer than the character asked about: the uppercase mapping of U+00DF is
    // "SS". The subject must be exactly one code point, so a surrogate pair is accepted while "AB"
    // and empty text give 840.
    struct Case {
        std::u16string character;
        const char* property;
        const char* expected; // the answer's text; null for a failure
        int error;
    } cases[] = {
        {u"A", "general_category", "Uppercase_Letter", 0},
        {u"A", "GENERAL CATEGORY", "Uppercase_Letter", 0},
        {u"A", "Uppercase", "true", 0},
        {u"a", "uppercase", "false", 0},
        {u"a", "Simple Uppercase Mapping", "A", 0},
        {u"\xDF", "uppercase mapping", "SS", 0},
        {u"A", "name", "LATIN CAPITAL LETTER A", 0},
        {u"(", "Bidi Mirroring Glyph", ")", 0},
        {u"\xD83D\xDE00", "Name", "GRINNING FACE", 0},
        {u"A", "Ideographic", nullptr, 841}, // the one property the table leaves out
        {u"AB", "Name", nullptr, 840},
        {u"", "Name", nullptr, 840},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        Owned<__KwString> character(MakeUnicodeString(c.character));
        Owned<__KwString> property(MakeString(c.property));
        Owned<__KwValue> answer;
        KwStringsEvalCodepointProperty(ctxt, character.get(), property.get(), answer.out());
        EXPECT_EQ(outcome(), c.error);
        // A failed query has no answer to convert.
        if (c.expected == nullptr)
            continue;
        KwStringRef text;
        ASSERT_TRUE(ctxt.convertToString(answer.get(), text));
        EXPECT_EQ(TextOf(text), c.expected);
        // text is a bare reference, not an Owned, so the test releases it itself.
        KwValueRelease(text);
    }
    Owned<__KwString> half(MakeUnicodeString(u"\xBD"));
    Owned<__KwString> numeric(MakeString("numeric value"));
    Owned<__KwValue> value;
    KwStringsEvalCodepointProperty(ctxt, half.get(), numeric.get(), value.out());
    // A numeric property comes back as a number, not as text; 0.5 is exact in binary, so plain
    // equality holds.
    EXPECT_EQ(KwNumberFetchAsReal(static_cast<KwNumberRef>(value.get())), 0.5);
}

TEST_F(StringsTest, WholeTextQueries) {
    // The literal is split because a hex escape takes every hex digit that follows: joined up,
    // "\x301a" would be one escape. The text is five units but three graphemes: accented "e", "a"
    // and the emoji.
    Owned<__KwString> mixed(MakeUnicodeString(u"e\x301"
                                              u"a\xD83D\xDE00"));
    uint32_t length = 0;
    KwStringsEvalLength(ctxt, mixed.get(), length);
    EXPECT_EQ(length, 3u); // graphemes, not units

    Owned<__KwString> hebrew(MakeUnicodeString(u"\x5D0\x5D1"));
    Owned<__KwString> direction;
    KwStringsEvalBidiDirection(ctxt, hebrew.get(), direction.out());
    EXPECT_EQ(TextOf(direction.get()), "rtl");

    Owned<__KwString> upper;
    Owned<__KwString> word(MakeString("MiXed"));
    KwStringsEvalToUpper(ctxt, word.get(), upper.out());
    EXPECT_EQ(TextOf(upper.get()), "MIXED");
    Owned<__KwString> lower;
    KwStringsEvalToLower(ctxt, word.get(), lower.out());
    EXPECT_EQ(TextOf(lower.get()), "mixed");

    // The table owns one reference to each value, and the loop releases it. The shared empty
    // string and empty array are retained for that reason; without it the release would give up a
    // reference the test does not hold. Empty text and a non-text value both count as not ASCII.
    struct Case {
        KwValueRef value;
        bool ascii;
    } cases[] = {
        {MakeString("plain text"), true},      {MakeString("caf\xE9"), false},
        {MakeUnicodeString(u"\x3B1"), false},  {KwValueRetain(kKwEmptyString), false},
        {KwValueRetain(kKwEmptyArray), false},
    };
    for (const Case& c : cases) {
        // Both answers start out wrong, so a function that wrote nothing would fail its check.
        bool ascii = !c.ascii;
        bool not_ascii = c.ascii;
        KwStringsEvalIsAscii(ctxt, c.value, ascii);
        KwStringsEvalIsNotAscii(ctxt, c.value, not_ascii);
        EXPECT_EQ(ascii, c.ascii);
        EXPECT_EQ(not_ascii, !c.ascii);
        KwValueRelease(c.value);
    }
}

TEST_F(StringsTest, JoinsAndContainment) {
    Owned<__KwString> right(MakeString("b"));
    Owned<__KwString> with_comma;
    // The separator is added even when the left side is empty, hence ",b".
    KwStringsEvalConcatenateWithComma(ctxt, kKwEmptyString, right.get(), with_comma.out());
    EXPECT_EQ(TextOf(with_comma.get()), ",b");
    Owned<__KwString> with_space;
    KwStringsEvalConcatenateWithSpace(ctxt, right.get(), right.get(), with_space.out());
    EXPECT_EQ(TextOf(with_space.get()), "b b");
    EXPECT_FALSE(Kwabortflag);

    // A letter followed by a combining accent is one character: "e" alone is not in it.
    Owned<__KwString> accented(MakeUnicodeString(u"e\x301x"));
    Owned<__KwString> e(MakeString("e"));
    Owned<__KwString> x(MakeString("X"));
    // The expected answers alternate from here to the end of the test, starting against this true,
    // so each call has to write its answer to pass.
    bool answer = true;
    KwStringsEvalContains(ctxt, accented.get(), e.get(), answer);
    EXPECT_FALSE(answer);
    KwStringsEvalDoesNotContain(ctxt, accented.get(), e.get(), answer);
    EXPECT_TRUE(answer);
    KwStringsEvalBeginsWith(ctxt, accented.get(), e.get(), answer);
    EXPECT_FALSE(answer);
    KwStringsEvalEndsWith(ctxt, accented.get(), x.get(), answer);
    EXPECT_TRUE(answer); // caseless by default
    ctxt.setCaseSensitive(true);
    KwStringsEvalEndsWith(ctxt, accented.get(), x.get(), answer);
    EXPECT_FALSE(answer);
}

TEST_F(StringsTest, IsAmongTestsWholeChunks) {
    // By items this is "one", "Two" and "three two"; by words it is "one,Two,three" and "two". So
    // "two" is found both ways, while "one" is an item but not a word.
    Owned<__KwString> items(MakeString("one,Two,three two"));
    Owned<__KwString> lines(MakeString("alpha\nbeta"));
    Owned<__KwString> script(MakeString("put \"abc\" into\ny"));
    // After the unclosed quote, "into" no longer counts as a token of its own.
    Owned<__KwString> unclosed(MakeString("put \"abc into y"));
    struct Case {
        KwStringsAmongTest test;
        const char* candidate;
        // Borrowed from the Owned strings above, which must outlive the table.
        KwStringRef container;
        bool expected;
    } cases[] = {
        {KwStringsEvalIsAmongTheItemsOf, "two", items.get(), true}, // caseless
        {KwStringsEvalIsAmongTheItemsOf, "thr", items.get(), false},
        {KwStringsEvalIsAmongTheItemsOf, "", items.get(), false},
        {KwStringsEvalIsNotAmongTheItemsOf, "thr", items.get(), true},
        {KwStringsEvalIsAmongTheWordsOf, "two", items.get(), true},
        {KwStringsEvalIsAmongTheWordsOf, "one", items.get(), false},
        {KwStringsEvalIsAmongTheLinesOf, "beta", lines.get(), true},
        {KwStringsEvalIsAmongTheCharsOf, "h", lines.get(), true},
        {KwStringsEvalIsAmongTheCharsOf, "ha", lines.get(), false},
        {KwStringsEvalIsNotAmongTheLinesOf, "alph", lines.get(), true},
        {KwStringsEvalIsAmongTheTokensOf, "abc", script.get(), true}, // the literal's text
        {KwStringsEvalIsAmongTheTokensOf, "y", script.get(), true},   // after a line end
        {KwStringsEvalIsAmongTheTokensOf, "\"abc\"", script.get(), false},
        {KwStringsEvalIsNotAmongTheTokensOf, "into", unclosed.get(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.candidate);
        Owned<__KwString> candidate(MakeString(c.candidate));
        bool answer = !c.expected;
        c.test(ctxt, candidate.get(), c.container, answer);
        EXPECT_EQ(answer, c.expected);
    }
    EXPECT_EQ(ExecutionErrorsText(), "");
    EXPECT_EQ(ErrorListText(Kwparsingerrors), ""); // an unclosed quote in data is no error

    const uint8_t bytes[] = {1, 2, 3};
    Owned<__KwData> container, needle;
    KwDataCreateWithBytes(bytes, 3, container.out());
    KwDataCreateWithBytes(bytes + 1, 2, needle.out());
    bool answer = false;
    // The needle is matched as a run: 2, 3 is found inside 1, 2, 3. An empty needle is among
    // nothing, as with the empty item above.
    KwStringsEvalIsAmongTheBytesOf(ctxt, needle.get(), container.get(), answer);
    EXPECT_TRUE(answer);
    KwStringsEvalIsAmongTheBytesOf(ctxt, kKwEmptyData, container.get(), answer);
    EXPECT_FALSE(answer);
}

TEST_F(StringsTest, OffsetsCountFromTheFirstChunkAfterTheSkip) {
    struct Case {
        KwStringsOffsetFunction offset;
        const char* needle;
        const char* haystack;
        uint32_t skip;
        bool whole_matches;
        uint32_t expected;
    } cases[] = {
        {KwStringsEvalOffset, "b", "abcb", 0, false, 2},
        {KwStringsEvalOffset, "b", "abcb", 2, false, 2},
        {KwStringsEvalOffset, "b", "abcb", 4, false, 0},
        {KwStringsEvalOffset, "", "abcb", 0, false, 0},
        {KwStringsEvalLineOffset, "ab", "xab\nab", 0, true, 2},
        {KwStringsEvalLineOffset, "ab", "xab\nab", 0, false, 1},
        {KwStringsEvalLineOffset, "ab", "xab\nab\nab", 1, true, 1},
        {KwStringsEvalLineOffset, "ab", "xab\nyab", 0, true, 0},
        {KwStringsEvalLineOffset, "zz", "xab\nab", 0, false, 0},
        {KwStringsEvalItemOffset, "c", "a,b,c", 1, false, 2},
        {KwStringsEvalWordOffset, "two", "one two three", 0, false, 2},
        {KwStringsEvalWordOffset, "tw", "one two three", 0, true, 0},
        {KwStringsEvalWordOffset, "three", "one two three", 1, false, 2},
        {KwStringsEvalCodeunitOffset, "c", "abc", 0, false, 3},
        {KwStringsEvalTokenOffset, "x", "put x into y", 0, true, 2},
        {KwStringsEvalTokenOffset, "b", "put \"abc\" into y", 0, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.needle) + " in " + c.haystack);
        // Set for every row, because the option stays on ctxt. The last row leaves it off for the
        // checks after the loop.
        ctxt.setWholeMatches(c.whole_matches);
        Owned<__KwString> needle(MakeString(c.needle));
        Owned<__KwString> haystack(MakeString(c.haystack));
        // 99 is not an expected answer in any row, so an offset left unwritten shows up.
        uint32_t offset = 99;
        c.offset(ctxt, needle.get(), haystack.get(), c.skip, offset);
        EXPECT_EQ(offset, c.expected);
    }

    // Characters are graphemes, in the skip and in the answer.
    Owned<__KwString> accented(MakeUnicodeString(u"e\x301xbx"));
    Owned<__KwString> x(MakeString("x"));
    uint32_t offset = 0;
    // Skipping one grapheme passes both "e" and its accent, leaving "xbx" with "x" at 1. Counted
    // in units, the accent would remain and push the answer to 2. A skip of 2 leaves "bx".
    KwStringsEvalOffset(ctxt, x.get(), accented.get(), 1, offset);
    EXPECT_EQ(offset, 1u);
    KwStringsEvalOffset(ctxt, x.get(), accented.get(), 2, offset);
    EXPECT_EQ(offset, 2u);

    const uint8_t bytes[] = {7, 8, 7, 8};
    Owned<__KwData> haystack, needle;
    KwDataCreateWithBytes(bytes, 4, haystack.out());
    KwDataCreateWithBytes(bytes + 1, 1, needle.out());
    // Skipping two bytes leaves 7, 8, so the 8 is at 2 even though an earlier one stands before
    // the skip.
    KwStringsEvalByteOffset(ctxt, needle.get(), haystack.get(), 2, offset);
    EXPECT_EQ(offset, 2u);
}

TEST_F(StringsTest, ReplaceChangesEveryOccurrenceUnderTheOptions) {
    Owned<__KwString> target;
    // Replace changes its target in place, so it is given a mutable copy. The temporary source
    // string lives until the end of this statement, long enough to be copied.
    KwStringMutableCopy(Owned<__KwString>(MakeString("Abc abc")).get(), target.out());
    Owned<__KwString> pattern(MakeString("ABC"));
    Owned<__KwString> replacement(MakeString("x"));
    // Case sensitivity has not been switched on, so "ABC" matches both "Abc" and "abc".
    KwStringsExecReplace(ctxt, pattern.get(), replacement.get(), target.get());
    EXPECT_EQ(TextOf(target.get()), "x x");
}

} // namespace
