// Strings: creation, forms, copies and mutable sharing, substrings, access, analysis and growth.
#include "foundation.h"
#include "value-test-helpers.h"

#include "string-internal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test_values::UnitsOf;
using test_values::MakeUnits;


using test_values::NativeTextOf;


using test_values::MakeNative;

KwStringRecord* RecordOf(KwStringRef string) {
    return KwStringRecordOf(string);
}

// Appends bytes to a native mutable string the way edits do: direct first, then fill a gap.
void AppendNative(KwStringRef string, std::string_view text) {
    KwStringRecord* record = RecordOf(string);
    // An indirect string shows the characters of its target and has none of its own to write to.
    // Making it direct first keeps the edit out of the target, which other strings may hold.
    if (KwStringHasFlag(record, kKwStringFlagIndirect)) {
        ASSERT_TRUE(KwStringMakeDirect(record));
    }
    // The old length is read first, since opening the gap raises it: adding "d" to "abc" writes at
    // 3 while the length is already 4. The character pointer is fetched only after the gap is
    // open, because growing may move the buffer.
    uindex_t at = record->length;
    ASSERT_TRUE(KwStringOpenGap(record, at, uindex_t(text.size())));
    std::memcpy(KwStringNativeChars(record) + at, text.data(), text.size());
}

// Takes the pending error and releases it. Call it straight after the call that must fail, so that
// the error found is the one from that call.
void ExpectOutOfMemoryPending() {
    KwErrorRef error;
    ASSERT_TRUE(KwErrorCatch(error));
    EXPECT_EQ(NativeTextOf(KwErrorGetMessage(error)), "out of memory");
    KwValueRelease(error);
}

} // namespace

TEST(StringCreation, CharsAreStoredNativeUnlessOneHasNoNativeForm) {
    // The native bytes agree with the code points for U+00E9 but not for the euro sign, which is
    // byte 0x80, or U+0178, which is byte 0x9F. One unit without a byte of its own makes the whole
    // string UTF-16.
    struct {
        std::u16string units;
        bool native;
        std::string bytes; // when native
    } cases[] = {
        {u"a\u00E9\u20AC", true, "a\xE9\x80"},
        {u"\u0081\u008D\u008F\u0090\u009D", true,
         "\x81\x8D\x8F\x90\x9D"}, // undefined bytes round-trip
        {u"\u0178\u2122", true, "\x9F\x99"},
        {u"a\u00E9\u20AC\u03A9", false, ""},
        {u"\u0080", false, ""}, // byte 0x80 is the euro sign, so U+0080 has no native form
    };
    for (const auto& c : cases) {
        KwStringRef string = MakeUnits(c.units);
        EXPECT_EQ(KwStringIsNative(string), c.native) << c.bytes;
        EXPECT_EQ(UnitsOf(string), c.units);
        if (c.native) {
            EXPECT_EQ(NativeTextOf(string), c.bytes);
            // The terminator sits just past the text in both forms and is not part of the length.
            EXPECT_EQ(KwStringGetNativeCharPtr(string)[c.units.size()], 0);
        } else {
            // A fresh UTF-16 string carries no fact but its form.
            EXPECT_EQ(KwStringFlagsOf(RecordOf(string)), uint32_t(kKwStringFlagUtf16));
            EXPECT_EQ(KwStringGetCharPtr(string)[c.units.size()], 0);
        }
        KwValueRelease(string);
    }
}

TEST(StringCreation, EmptyInputsGiveTheEmptyConstant) {
    static const unichar_t kNoUnits[] = {0};
    static const uint8_t kEmptyPascal[] = {0};
    KwStringRef results[6];
    ASSERT_TRUE(KwStringCreateWithChars(kNoUnits, 0, results[0]));
    // A null pointer wins over the count of 5: the answer is the empty string, and nothing is
    // read.
    ASSERT_TRUE(KwStringCreateWithNativeChars(nullptr, 5, results[1]));
    ASSERT_TRUE(KwStringCreateWithCString(nullptr, results[2]));
    ASSERT_TRUE(KwStringCreateWithCString("", results[3]));
    ASSERT_TRUE(KwStringCreateWithWString(kNoUnits, results[4]));
    ASSERT_TRUE(KwStringCreateWithPascalString(kEmptyPascal, results[5]));
    for (KwStringRef result : results) {
        // Pointers are compared, not texts: empty input must give the shared constant itself. The
        // result is released like any created string, so callers need no special case for it.
        EXPECT_EQ(result, kKwEmptyString);
        KwValueRelease(result);
    }
}

// The leading byte is the length, 2. The refusal is only a false result; a caller that looks for
// an error to catch finds none.
TEST(StringCreation, NonEmptyPascalStringFailsWithoutPendingError) {
    static const uint8_t kPascal[] = {2, 'h', 'i'};
    KwStringRef string = nullptr;
    EXPECT_FALSE(KwStringCreateWithPascalString(kPascal, string));
    EXPECT_FALSE(KwErrorIsPending());
}

TEST(StringCreation, ReleasingFormsTakeOverTheCallersBuffers) {
    // The sanitizer's leak check fails the run if a taken buffer is not freed.
    auto* units = static_cast<unichar_t*>(std::malloc(sizeof u"h\u03A9"));
    std::memcpy(units, u"h\u03A9", sizeof u"h\u03A9");
    KwStringRef from_wstring;
    ASSERT_TRUE(KwStringCreateWithWStringAndRelease(units, from_wstring));
    EXPECT_EQ(UnitsOf(from_wstring), u"h\u03A9");

    // With no characters the result is the shared constant, which can't own the buffer, so the
    // call still has to free it.
    auto* empty_units = static_cast<unichar_t*>(std::malloc(sizeof(unichar_t)));
    KwStringRef from_no_chars;
    ASSERT_TRUE(KwStringCreateWithCharsAndRelease(empty_units, 0, from_no_chars));
    EXPECT_EQ(from_no_chars, kKwEmptyString);

    // This buffer comes from new[], while the unit buffers above come from malloc; each releasing
    // form is given the kind of memory shown here.
    char* cstring = new char[4];
    std::strcpy(cstring, "abc");
    KwStringRef from_cstring;
    ASSERT_TRUE(KwStringCreateWithCStringAndRelease(cstring, from_cstring));
    EXPECT_EQ(NativeTextOf(from_cstring), "abc");

    for (KwStringRef s : {from_wstring, from_no_chars, from_cstring})
        KwValueRelease(s);
}

TEST(StringCreation, NativeBufferBecomesTheStringsOwnChars) {
    // Capacity leaves out the terminator: a buffer of 10 bytes gives room for 9 characters. A full
    // buffer of 5 has to grow to 6 bytes to end the text, which again leaves a capacity of 5.
    struct {
        uindex_t count, buffer_capacity, expected_capacity;
        bool same_buffer_expected;
    } cases[] = {
        {3, 10, 9, true}, // room for the terminator: kept, its spare room recorded
        {5, 5, 5, false}, // no room for the terminator: grown by one byte
    };
    for (const auto& c : cases) {
        void* block;
        ASSERT_TRUE(KwMemoryAllocate(c.buffer_capacity, block));
        auto* buffer = static_cast<char_t*>(block);
        std::memset(buffer, 'x', c.count);
        KwStringRef string;
        ASSERT_TRUE(KwStringCreateWithNativeCharBufferAndRelease(buffer, c.count, c.buffer_capacity,
                                                                 string));
        EXPECT_EQ(NativeTextOf(string), std::string(c.count, 'x'));
        EXPECT_EQ(RecordOf(string)->capacity, c.expected_capacity);
        EXPECT_EQ(KwStringGetNativeCharPtr(string)[c.count], 0);
        // The address is checked only where the buffer has to stay. Growing by a byte may or may
        // not move it, so the other row claims nothing.
        if (c.same_buffer_expected) {
            EXPECT_EQ(KwStringGetNativeCharPtr(string), buffer);
        }
        KwValueRelease(string);
    }

    void* block;
    ASSERT_TRUE(KwMemoryAllocate(8, block));
    KwStringRef empty;
    ASSERT_TRUE(
        KwStringCreateWithNativeCharBufferAndRelease(static_cast<char_t*>(block), 0, 8, empty));
    EXPECT_EQ(empty, kKwEmptyString); // and the buffer is freed
    KwValueRelease(empty);
}

TEST(StringCreation, ConcatenationKeepsNativeWhenEveryPartCan) {
    KwStringRef native = MakeNative("ab");
    KwStringRef omega = MakeUnits(u"\u03A9");
    KwStringRef converted = MakeNative("cd");
    // Asking for UTF-16 units converts the string in place. It is no longer native in form but is
    // still known to have only characters that could be, which the rows below need as a third kind
    // of input.
    ASSERT_NE(KwStringGetCharPtr(converted), nullptr); // UTF-16 holding only native characters

    // Two facts are tracked apart: whether the result is stored as bytes, and whether it could be.
    // A converted "cd" joined by a euro sign to "ab" is UTF-16 yet could be native; an omega, as a
    // part or as the separator, rules out both.
    struct {
        KwStringRef left, right;
        bool has_separator;
        unichar_t separator;
        std::u16string units;
        bool native, can_be_native;
    } cases[] = {
        {native, native, false, 0, u"abab", true, true},
        {native, native, true, u',', u"ab,ab", true, true},
        {native, native, true, u'\u03A9', u"ab\u03A9ab", false, false},
        {native, omega, false, 0, u"ab\u03A9", false, false},
        {converted, native, true, u'\u20AC', u"cd\u20ACab", false, true},
        {kKwEmptyString, kKwEmptyString, false, 0, u"", true, true},
    };
    for (const auto& c : cases) {
        KwStringRef joined;
        ASSERT_TRUE(c.has_separator ? KwStringCreateWithStringsAndSeparator(joined, c.separator,
                                                                            c.left, c.right)
                                    : KwStringCreateWithStrings(joined, c.left, c.right));
        EXPECT_NE(joined, kKwEmptyString); // always a new record
        EXPECT_EQ(UnitsOf(joined), c.units);
        EXPECT_EQ(KwStringIsNative(joined), c.native);
        EXPECT_EQ(KwStringCanBeNative(joined), c.can_be_native);
        // A joined string records no spare room, unlike one that was grown by edits.
        EXPECT_EQ(RecordOf(joined)->capacity, 0u);
        KwValueRelease(joined);
    }
    // Joining takes no ownership: the parts are reused over the rows and released once at the end.
    for (KwStringRef s : {native, omega, converted})
        KwValueRelease(s);
}

// A list joins as its strings joined in turn: native only when every part is, and it can be
// native when every part can.
TEST(StringCreation, ListsJoinAsTheirPartsInTurn) {
    KwStringRef native = MakeNative("ab");
    KwStringRef omega = MakeUnits(u"\u03A9");
    KwStringRef converted = MakeNative("cd");
    ASSERT_NE(KwStringGetCharPtr(converted), nullptr); // UTF-16 holding only native characters
    // The converted part makes the second result UTF-16 though its characters all have bytes, and
    // the omega in the third also takes away the chance of being native. An empty list is valid
    // and gives an empty text.
    const struct {
        std::vector<KwStringRef> parts;
        std::u16string units;
        bool native, can_be_native;
    } cases[] = {
        {{native, native, native}, u"ababab", true, true},
        {{native, converted, native}, u"abcdab", false, true},
        {{native, omega, converted}, u"ab\u03A9cd", false, false},
        {{native}, u"ab", true, true},
        {{}, u"", true, true},
    };
    for (const auto& c : cases) {
        KwStringRef joined;
        ASSERT_TRUE(KwStringCreateWithStringList(c.parts.data(), uindex_t(c.parts.size()), joined));
        EXPECT_EQ(UnitsOf(joined), c.units);
        EXPECT_EQ(KwStringIsNative(joined), c.native);
        EXPECT_EQ(KwStringCanBeNative(joined), c.can_be_native);
        KwValueRelease(joined);
    }
    for (KwStringRef s : {native, omega, converted})
        KwValueRelease(s);
}

TEST(StringConstants, HoldTheirTexts) {
    struct {
        KwStringRef constant;
        // Held with a length, because the nul constant is one character long; compared as a C
        // string it would look empty.
        std::string text;
    } cases[] = {
        {kKwEmptyString, ""},      {kKwTrueString, "true"},
        {kKwFalseString, "false"}, {kKwStringMixed, "mixed"},
        {kKwStringComma, ","},     {kKwStringNewLine, "\n"},
        {kKwStringTab, "\t"},      {kKwStringNul, std::string(1, '\0')},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.constant, nullptr);
        EXPECT_TRUE(KwStringIsNative(c.constant));
        EXPECT_EQ(NativeTextOf(c.constant), c.text);
    }
}

TEST(StringValue, DescriptionIsTheQuotedText) {
    // The loop owns the strings it makes and releases them at the end of each round. Comparing
    // units rather than bytes lets one check serve both forms: "ab" becomes four units, quotes
    // included.
    for (KwStringRef string : {MakeNative("ab"), MakeUnits(u"\u03A9")}) {
        KwStringRef description;
        ASSERT_TRUE(KwValueCopyDescription(string, description));
        EXPECT_EQ(UnitsOf(description), u"\"" + UnitsOf(string) + u"\"");
        KwValueRelease(description);
        KwValueRelease(string);
    }
}

// Interning goes by text, so two records made apart, one from bytes and one from units, end up as
// one, and equal interned strings can be compared by pointer.
TEST(StringValue, EqualTextsInternToOneRecord) {
    KwStringRef first = MakeNative("abc");
    KwStringRef second = MakeUnits(u"abc");
    KwStringRef first_unique, second_unique;
    ASSERT_TRUE(KwValueInter(first, first_unique));
    ASSERT_TRUE(KwValueInter(second, second_unique));
    EXPECT_EQ(first_unique, second_unique);
    // Literals are borrowed: they are not in the release loop at the end, while the two strings
    // interned by hand each carry a reference that has to be given back.
    KwStringRef literals[] = {KwSTR("abc"), KwSTR("abc"), KwSTR("abd")};
    EXPECT_EQ(literals[0], first_unique);
    EXPECT_EQ(literals[1], first_unique);
    EXPECT_NE(literals[2], first_unique);
    EXPECT_EQ(NativeTextOf(literals[2]), "abd");
    // The module keeps one reference per literal for the library's lifetime.
    EXPECT_EQ(KwValueGetRetainCount(literals[2]), 1u);
    for (KwStringRef s : {first, second, first_unique, second_unique})
        KwValueRelease(s);
}

TEST(StringCopy, ImmutableCopiesShareTheRecord) {
    KwStringRef string = MakeNative("abc");
    KwStringRef copy;
    // Copying an immutable string only adds a reference, so the count goes from 1 to 2.
    ASSERT_TRUE(KwStringCopy(string, copy));
    EXPECT_EQ(copy, string);
    EXPECT_EQ(KwValueGetRetainCount(string), 2u);
    KwStringRef handed;
    // The releasing form passes the caller's reference on instead of adding one: the count stays
    // 2, and "copy" must not be released again.
    ASSERT_TRUE(KwStringCopyAndRelease(copy, handed));
    EXPECT_EQ(handed, string);
    EXPECT_EQ(KwValueGetRetainCount(string), 2u);
    KwValueRelease(handed);
    KwValueRelease(string);
}

// Follows one mutable string through both directions of sharing. It starts out showing its source,
// gets characters of its own at the first append, gives them to the snapshot when copied, and gets
// its own again at the next append.
TEST(StringCopy, MutableCopySharesUntilItsFirstChange) {
    KwStringRef source = MakeNative("abc");
    KwStringRef mutable_string;
    ASSERT_TRUE(KwStringMutableCopy(source, mutable_string));
    EXPECT_TRUE(KwStringIsMutable(mutable_string));
    EXPECT_FALSE(KwStringIsMutable(source));
    EXPECT_EQ(RecordOf(mutable_string)->target, RecordOf(source)); // no characters copied

    AppendNative(mutable_string, "d");
    EXPECT_EQ(NativeTextOf(source), "abc");
    EXPECT_EQ(NativeTextOf(mutable_string), "abcd");

    // The copy takes the characters over; the mutable string shows it until changed again.
    KwStringRef snapshot;
    // After this call the mutable string has no characters, only a target. Code that reads the
    // chars field of a record directly must first check for the indirect form.
    ASSERT_TRUE(KwStringCopy(mutable_string, snapshot));
    EXPECT_FALSE(KwStringIsMutable(snapshot));
    EXPECT_EQ(RecordOf(mutable_string)->target, RecordOf(snapshot));
    EXPECT_EQ(RecordOf(mutable_string)->chars, nullptr);
    EXPECT_GT(RecordOf(snapshot)->capacity, 4u); // the room of growth waits for the next append

    // The snapshot is held by the test as well, so this append has to copy the characters before
    // it changes them.
    AppendNative(mutable_string, "e");
    EXPECT_EQ(NativeTextOf(snapshot), "abcd");
    EXPECT_EQ(NativeTextOf(mutable_string), "abcde");

    for (KwStringRef s : {source, mutable_string, snapshot})
        KwValueRelease(s);
}

TEST(StringCopy, UnsharedTargetIsTakenOverNotCopied) {
    KwStringRef mutable_string;
    ASSERT_TRUE(KwStringCreateMutable(0, mutable_string));
    AppendNative(mutable_string, "xyz");
    KwStringRef snapshot;
    ASSERT_TRUE(KwStringCopy(mutable_string, snapshot));
    // The address is kept to show that the buffer itself travels: from the mutable string to the
    // snapshot and, once the snapshot is let go, back again without a copy.
    const char_t* chars = KwStringGetNativeCharPtr(snapshot);
    KwValueRelease(snapshot); // the mutable string now holds the target's only reference

    KwStringRecord* record = RecordOf(mutable_string);
    ASSERT_TRUE(KwStringMakeDirect(record));
    EXPECT_EQ(KwStringNativeChars(record), chars);
    // The flags are compared as a whole, so a leftover indirect bit would fail here as well as a
    // missing fact about the characters.
    EXPECT_EQ(KwStringFlagsOf(record), uint32_t(kKwStringFlagMutable | kKwStringFlagsNativeFacts));
    AppendNative(mutable_string, "!");
    EXPECT_EQ(NativeTextOf(mutable_string), "xyz!");
    KwValueRelease(mutable_string);
}

TEST(StringCopy, CopyOfEmptyMutableStringIsTheEmptyConstant) {
    KwStringRef mutable_string, copy;
    ASSERT_TRUE(KwStringCreateMutable(10, mutable_string));
    // An empty text is not shared through a new target; the copy is the constant. The append that
    // follows must therefore write to the string's own buffer and leave the constant empty, which
    // the check two lines below it confirms.
    ASSERT_TRUE(KwStringCopy(mutable_string, copy));
    EXPECT_EQ(copy, kKwEmptyString);
    AppendNative(mutable_string, "a"); // still editable afterwards
    EXPECT_EQ(NativeTextOf(mutable_string), "a");
    EXPECT_EQ(NativeTextOf(kKwEmptyString), "");
    KwValueRelease(copy);
    KwValueRelease(mutable_string);
}

TEST(StringCopy, ReleasingCopiesReuseASoleReference) {
    KwStringRef string = MakeNative("abc");
    KwStringRef mutable_string;
    // The test holds the only reference and gives it up here, so no one could notice the change
    // and the record itself turns mutable. The freeze further down works the same way in reverse.
    ASSERT_TRUE(KwStringMutableCopyAndRelease(string, mutable_string));
    EXPECT_EQ(mutable_string, string);
    EXPECT_TRUE(KwStringIsMutable(mutable_string));

    AppendNative(mutable_string, "d");
    KwStringRef frozen;
    ASSERT_TRUE(KwStringCopyAndRelease(mutable_string, frozen));
    EXPECT_EQ(frozen, string);
    EXPECT_FALSE(KwStringIsMutable(frozen));
    EXPECT_EQ(NativeTextOf(frozen), "abcd");
    KwValueRelease(frozen);

    // Room far beyond the text is given back when it freezes.
    KwStringRef roomy;
    ASSERT_TRUE(KwStringCreateMutable(100000, roomy));
    AppendNative(roomy, "abc");
    ASSERT_TRUE(KwStringCopyAndRelease(roomy, frozen));
    // 100000 characters of room for a text of three would stay allocated for as long as the frozen
    // string lives, so the spare capacity has to drop to zero.
    EXPECT_EQ(RecordOf(frozen)->capacity, 0u);
    KwValueRelease(frozen);
}

TEST(StringCopy, ReleasingCopiesOfSharedStrings) {
    KwStringRef source = MakeNative("abc");
    // A second reference to hand over. Because the record is still seen through "source", it can't
    // become mutable in place, and a new mutable record is made that shares it.
    KwStringRef extra = KwValueRetain(source);
    KwStringRef mutable_string;
    ASSERT_TRUE(KwStringMutableCopyAndRelease(extra, mutable_string));
    EXPECT_NE(mutable_string, source);
    EXPECT_EQ(KwValueGetRetainCount(source), 2u); // the caller's and the mutable string's

    KwStringRef back; // an unchanged mutable copy hands back its target
    // The mutable string never changed, so its target already is the right immutable text and no
    // new record is needed.
    ASSERT_TRUE(KwStringCopyAndRelease(mutable_string, back));
    EXPECT_EQ(back, source);
    KwValueRelease(back);

    KwStringRef shared_mutable, second_holder, frozen;
    ASSERT_TRUE(KwStringCreateMutable(0, shared_mutable));
    AppendNative(shared_mutable, "xy");
    // Another holder expects this record to stay mutable. Freezing it in place would take that
    // away, so the characters go to a new record and this one becomes indirect to it.
    second_holder = KwValueRetain(shared_mutable);
    ASSERT_TRUE(KwStringCopyAndRelease(shared_mutable, frozen));
    EXPECT_NE(frozen, second_holder);
    EXPECT_EQ(NativeTextOf(frozen), "xy");
    EXPECT_TRUE(KwStringIsMutable(second_holder));
    EXPECT_EQ(RecordOf(second_holder)->target, RecordOf(frozen));

    for (KwStringRef s : {source, second_holder, frozen})
        KwValueRelease(s);
}

TEST(StringCopy, InternedStringIsNeverMadeMutableInPlace) {
    KwStringRef string = MakeNative("interned for editing");
    KwStringRef unique;
    ASSERT_TRUE(KwValueInterAndRelease(string, unique));
    ASSERT_EQ(KwValueGetRetainCount(unique), 1u);

    KwStringRef mutable_string;
    // A count of 1 would normally allow the change in place, as in the test of sole references
    // above. An interned record is the exception: the table finds it by its text, so its
    // characters must not change or be taken away.
    ASSERT_TRUE(KwStringMutableCopyAndRelease(unique, mutable_string));
    EXPECT_NE(mutable_string, unique);
    AppendNative(mutable_string, "!"); // must not empty the interned target
    KwValueRelease(mutable_string);    // the interned string dies and leaves the table

    // Interning the same text again looks it up in the table. An entry left behind by the dead
    // string, or one with its characters gone, would show up here as a wrong text.
    KwStringRef again = MakeNative("interned for editing");
    KwStringRef again_unique;
    ASSERT_TRUE(KwValueInterAndRelease(again, again_unique));
    EXPECT_EQ(NativeTextOf(again_unique), "interned for editing");
    KwValueRelease(again_unique);
}

// Starts and counts are both cut to the text. 5 + 0xFFFFFFFE wraps to 3 in 32 bits, so the end
// can't be found by adding first; the right limit is what is left after the start, 6 - 5 = 1,
// which gives "f".
TEST(StringSubstring, RangesAreClamped) {
    KwStringRef string = MakeNative("abcdef");
    struct {
        uindex_t start, count;
        std::string text;
    } cases[] = {
        {2, 0xFFFFFFFF, "cdef"},      {10, 3, ""},          {1, 2, "bc"},
        {0xFFFFFFFF, 0xFFFFFFFF, ""}, {5, 0xFFFFFFFE, "f"}, {0, 6, "abcdef"},
    };
    for (const auto& c : cases) {
        KwStringRef substring, mutable_substring;
        ASSERT_TRUE(KwStringCopySubstring(string, c.start, c.count, substring));
        ASSERT_TRUE(KwStringMutableCopySubstring(string, c.start, c.count, mutable_substring));
        EXPECT_EQ(NativeTextOf(substring), c.text) << c.start << "," << c.count;
        EXPECT_EQ(NativeTextOf(mutable_substring), c.text) << c.start << "," << c.count;
        EXPECT_TRUE(KwStringIsMutable(mutable_substring));
        // A mutable substring has its own characters from the start and never points at the
        // source, unlike a mutable copy of the whole string.
        EXPECT_FALSE(KwStringHasFlag(RecordOf(mutable_substring), kKwStringFlagIndirect));
        if (c.text.empty()) {
            EXPECT_EQ(substring, kKwEmptyString);
        }
        KwValueRelease(substring);
        KwValueRelease(mutable_substring);
    }

    KwStringRef whole;
    // A range that covers the whole text, even after clamping 100 to 6, returns the string itself
    // with one more reference.
    ASSERT_TRUE(KwStringCopySubstring(string, 0, 100, whole));
    EXPECT_EQ(whole, string);
    KwValueRelease(whole);
    KwValueRelease(string);
}

// The two kinds of substring differ in form for the same range. The immutable one is made anew and
// becomes native when its units allow; the mutable one stays UTF-16 and only records that it could
// be native. The comparison shows that form plays no part in equality.
TEST(StringSubstring, FormOfUnicodeRanges) {
    KwStringRef string = MakeUnits(u"a\u03A9bc");
    KwStringRef substring, mutable_substring;
    ASSERT_TRUE(KwStringCopySubstring(string, 2, 2, substring));
    EXPECT_TRUE(KwStringIsNative(substring)); // made afresh from the units

    ASSERT_TRUE(KwStringMutableCopySubstring(string, 2, 2, mutable_substring));
    EXPECT_FALSE(KwStringIsNative(mutable_substring)); // keeps the source's form
    EXPECT_TRUE(KwStringCanBeNative(mutable_substring));
    EXPECT_TRUE(KwStringIsEqualTo(mutable_substring, substring, kKwStringOptionExact));

    KwStringRef owning_range;
    // This call uses up the reference to the source, which is why "string" is missing from the
    // release loop below.
    ASSERT_TRUE(KwStringMutableCopySubstringAndRelease(string, 0, 2, owning_range));
    EXPECT_EQ(UnitsOf(owning_range), u"a\u03A9");
    EXPECT_FALSE(KwStringCanBeNative(owning_range));

    for (KwStringRef s : {substring, mutable_substring, owning_range})
        KwValueRelease(s);
}

TEST(StringAccess, NativeAndUnicodeCharacters) {
    // Bytes 0x80 and 0x9F stand for U+20AC and U+0178, while 0x81 and 0xE9 keep their own number.
    // Reading a native character as a unit therefore needs the table, not a cast.
    KwStringRef native = MakeNative("\x80\x81\xE9\x9F");
    const unichar_t expected[] = {0x20AC, 0x0081, 0x00E9, 0x0178};
    for (uindex_t i = 0; i < 4; i++) {
        EXPECT_EQ(KwStringGetCharAtIndex(native, i), expected[i]);
        EXPECT_EQ(KwStringGetCodepointAtIndex(native, i), expected[i]);
    }
    EXPECT_EQ(KwStringGetCharAtIndex(native, 4), 0);    // the terminator
    EXPECT_EQ(KwStringGetCharAtIndex(native, 1000), 0); // past the end
    EXPECT_EQ(KwStringGetNativeCharAtIndex(native, 2), 0xE9);

    KwStringRef unicode = MakeUnits(u"a\u03A9\u20AC");
    EXPECT_EQ(KwStringGetNativeCharAtIndex(unicode, 0), 'a');
    // Reading a UTF-16 text as bytes loses characters without an error: the omega becomes "?",
    // while the euro sign has a byte and survives.
    EXPECT_EQ(KwStringGetNativeCharAtIndex(unicode, 1), '?');
    EXPECT_EQ(KwStringGetNativeCharAtIndex(unicode, 2), 0x80);
    EXPECT_EQ(NativeTextOf(unicode), "a?\x80");
    // There are no bytes to point at in a UTF-16 string, and asking does not convert it. Callers
    // must be ready for null here and copy the characters out instead.
    EXPECT_EQ(KwStringGetNativeCharPtr(unicode), nullptr);

    char_t bytes[8];
    // The answer is the number of characters copied after clamping: one is left from index 3. A
    // start beyond the end, as below, copies none.
    EXPECT_EQ(KwStringGetNativeChars(native, 3, 100, bytes), 1u);
    EXPECT_EQ(bytes[0], 0x9F);
    unichar_t units[8];
    EXPECT_EQ(KwStringGetChars(unicode, 7, 1, units), 0u);
    KwValueRelease(native);
    KwValueRelease(unicode);
}

TEST(StringAccess, CodepointsAndSurrogatePairs) {
    // Four units: "a", a pair at 1 and 2, and a lead surrogate at 3 with nothing after it.
    KwStringRef string = MakeUnits(u"a\U0001F600\xD83D");
    struct {
        uindex_t index;
        codepoint_t codepoint;
        bool pair;
    } cases[] = {
        {0, 'a', false}, {1, 0x1F600, true}, {2, 0xDE00, false}, {3, 0xD83D, false}, {4, 0, false},
    };
    // Index 1 reads the whole pair, index 2 gives the bare trail unit without looking back, index
    // 3 gives the lone lead, and index 4 is past the end and gives 0.
    for (const auto& c : cases) {
        EXPECT_EQ(KwStringGetCodepointAtIndex(string, c.index), c.codepoint) << c.index;
        EXPECT_EQ(KwStringIsValidSurrogatePair(string, c.index), c.pair) << c.index;
    }
    // The trail would be at index + 1, which wraps to 0 here; the check has to reject the index
    // before it adds.
    EXPECT_FALSE(KwStringIsValidSurrogatePair(string, 0xFFFFFFFF));
    KwValueRelease(string);
}

TEST(StringAccess, SurrogateArithmetic) {
    unichar_t units[2];
    // 0x1F600 - 0x10000 = 0xF600. Its upper ten bits are 0x3D, added to 0xD800; its lower ten are
    // 0x200, added to 0xDC00.
    EXPECT_EQ(KwStringCodepointToSurrogates(0x1F600, units), 2u);
    EXPECT_EQ(units[0], 0xD83D);
    EXPECT_EQ(units[1], 0xDE00);
    EXPECT_EQ(KwStringSurrogatesToCodepoint(units[0], units[1]), 0x1F600u);
    // The largest code point that still fits in one unit; the return value tells the caller how
    // many of the two units to use.
    EXPECT_EQ(KwStringCodepointToSurrogates(0xFFFF, units), 1u);
    EXPECT_EQ(units[0], 0xFFFF);
    EXPECT_EQ(KwStringCodepointToSurrogates(0x10FFFF, units), 2u);
    EXPECT_EQ(KwStringSurrogatesToCodepoint(units[0], units[1]), 0x10FFFFu);
}

TEST(StringAccess, WordParts) {
    EXPECT_TRUE(KwStringCodepointIsWordPart('a'));
    EXPECT_TRUE(KwStringCodepointIsWordPart('7'));
    EXPECT_TRUE(KwStringCodepointIsWordPart(0x03A9));
    EXPECT_TRUE(KwStringCodepointIsWordPart(0x0663)); // Arabic-Indic digit three
    EXPECT_FALSE(KwStringCodepointIsWordPart('-'));
    EXPECT_FALSE(KwStringCodepointIsWordPart(' '));
}

TEST(StringAccess, EmptyAndMutableTests) {
    // A null reference counts as empty, so callers may test for emptiness without a null check of
    // their own.
    EXPECT_TRUE(KwStringIsEmpty(nullptr));
    EXPECT_TRUE(KwStringIsEmpty(kKwEmptyString));
    EXPECT_FALSE(KwStringIsEmpty(kKwTrueString));
    KwStringRef mutable_copy;
    ASSERT_TRUE(KwStringMutableCopy(kKwTrueString, mutable_copy));
    EXPECT_TRUE(KwStringIsMutable(mutable_copy)); // its own bit, not its target's
    EXPECT_EQ(KwStringGetLength(mutable_copy), 4u);
    KwValueRelease(mutable_copy);
}

TEST(StringAccess, CharPtrConvertsToUnicodeInPlace) {
    KwStringRef string = MakeNative("a\x80");
    // A number is remembered first, so that the exact comparison of flags below can show that the
    // conversion drops it.
    ASSERT_TRUE(KwStringSetNumericValue(string, 1.5));
    // The pointer stays the same on a second call, but the conversion replaces the byte form, so a
    // native pointer fetched before this must not be used after it.
    const unichar_t* units = KwStringGetCharPtr(string);
    ASSERT_NE(units, nullptr);
    EXPECT_EQ(std::u16string(units), u"a\u20AC");
    EXPECT_FALSE(KwStringIsNative(string));
    EXPECT_EQ(KwStringFlagsOf(RecordOf(string)),
              uint32_t(kKwStringFlagUtf16 | kKwStringFlagsNativeFacts)); // no number, not analysed
    EXPECT_EQ(KwStringGetCharPtr(string), units);                        // already UTF-16
    KwValueRelease(string);

    // An indirect string is made direct first; its target is left alone.
    KwStringRef source = MakeNative("xy");
    KwStringRef mutable_copy;
    ASSERT_TRUE(KwStringMutableCopy(source, mutable_copy));
    // Converting the target itself would change a string that the caller still holds as "source",
    // so the characters are copied out before the conversion.
    ASSERT_NE(KwStringGetCharPtr(mutable_copy), nullptr);
    EXPECT_FALSE(KwStringHasFlag(RecordOf(mutable_copy), kKwStringFlagIndirect));
    EXPECT_TRUE(KwStringIsNative(source));
    EXPECT_EQ(UnitsOf(mutable_copy), u"xy");
    KwValueRelease(mutable_copy);
    KwValueRelease(source);
}

TEST(StringAccess, NativeCharPtrMakesAnIndirectStringDirect) {
    KwStringRef source = MakeNative("xy");
    KwStringRef mutable_copy;
    ASSERT_TRUE(KwStringMutableCopy(source, mutable_copy));
    // Even a read through this pointer costs the mutable string its sharing: it receives its own
    // copy, since the target still has another holder.
    const char_t* chars = KwStringGetNativeCharPtr(mutable_copy);
    ASSERT_NE(chars, nullptr);
    EXPECT_NE(chars, KwStringGetNativeCharPtr(source)); // the shared target was copied
    EXPECT_STREQ(reinterpret_cast<const char*>(chars), "xy");
    KwValueRelease(mutable_copy);
    KwValueRelease(source);
}

TEST(StringAccess, NumericValueIsCachedOnImmutableStringsOnly) {
    KwStringRef string = MakeNative("2.5");
    double value = 0;
    // The text reads as a number, yet nothing is known until a number is set: the getter only
    // reports what was remembered and does not parse.
    EXPECT_FALSE(KwStringGetNumericValue(string, value));
    ASSERT_TRUE(KwStringSetNumericValue(string, 2.5));
    ASSERT_TRUE(KwStringGetNumericValue(string, value));
    EXPECT_EQ(value, 2.5);

    KwStringRef mutable_copy;
    ASSERT_TRUE(KwStringMutableCopy(string, mutable_copy));
    // A mutable string refuses the number quietly. Passing it on to the shared target would make 7
    // the value of "2.5" for whoever holds that string.
    EXPECT_FALSE(KwStringSetNumericValue(mutable_copy, 7.0));
    EXPECT_FALSE(KwErrorIsPending());
    ASSERT_TRUE(KwStringGetNumericValue(string, value));
    EXPECT_EQ(value, 2.5); // the shared target was not touched
    KwValueRelease(mutable_copy);
    KwValueRelease(string);
}

// A mutable string that takes over its unshared target's characters takes the number known of
// them too, for short texts in the record's own room and for texts in a buffer of their own.
TEST(StringAccess, NumericValueMovesWithTheTakenOverCharacters) {
    // The number 12 is just a marker here and is not the value of the forty sevens, so a number
    // computed from the text would not pass for the one that was remembered.
    for (std::string text : {std::string("12"), std::string(40, '7')}) {
        KwStringRef source = MakeNative(text);
        ASSERT_TRUE(KwStringSetNumericValue(source, 12.0));
        KwStringRef mutable_copy;
        ASSERT_TRUE(KwStringMutableCopy(source, mutable_copy));
        KwValueRelease(source); // the mutable string now holds the target's only reference
        ASSERT_NE(KwStringGetNativeCharPtr(mutable_copy), nullptr); // made direct
        double value = 0;
        // Forgetting the number is allowed, answering a wrong one is not: the value is checked
        // only when there is one. The same holds after the freeze below.
        if (KwStringGetNumericValue(mutable_copy, value)) {
            EXPECT_EQ(value, 12.0) << text;
        }
        KwStringRef frozen;
        ASSERT_TRUE(KwStringCopyAndRelease(mutable_copy, frozen)); // frozen in place
        value = 0;
        if (KwStringGetNumericValue(frozen, value)) {
            EXPECT_EQ(value, 12.0) << text;
        }
        KwValueRelease(frozen);
    }
}

TEST(StringAnalysis, SettlesTheFactsOfUnicodeText) {
    // The three facts are independent enough to need separate rows: a combining mark breaks
    // "trivial" but not "basic", a pair breaks both, and plain Cyrillic breaks neither though it
    // has no native form.
    struct {
        std::u16string units;
        bool basic, trivial, can_be_native;
    } cases[] = {
        {u"e\u0301", true, false, false},      // a multi-unit grapheme, no pair
        {u"a\U0001F600", false, false, false}, // a surrogate pair
        {u"ab\u03A9", true, true, false},      // one unit per character, not all native
        {u"\u043F\u0440\u0438\u0432\u0435\u0442", true, true, false}, // Cyrillic
        {u"\u0436\u0301", true, false, false}, // a combining mark after a letter without a native form
    };
    for (const auto& c : cases) {
        KwStringRef string = MakeUnits(c.units);
        EXPECT_EQ(KwStringIsBasic(string), c.basic);
        EXPECT_EQ(KwStringIsTrivial(string), c.trivial);
        EXPECT_EQ(KwStringCanBeNative(string), c.can_be_native);
        // The queries above settle the facts on demand and leave this mark, so a later query need
        // not walk the text again.
        EXPECT_TRUE(KwStringHasFlag(RecordOf(string), kKwStringFlagAnalysed));
        KwValueRelease(string);
    }

    // Text that the walk reads to the end has all three facts.
    KwStringRef native_only;
    // The source is UTF-16 because of its omega, and the range leaves the omega out. The result
    // keeps the UTF-16 form although "abc" could be native, which is what makes the walk
    // necessary. The call takes over the reference of the temporary string.
    ASSERT_TRUE(KwStringMutableCopySubstringAndRelease(MakeUnits(u"\u03A9abc"), 1, 3, native_only));
    EXPECT_TRUE(KwStringIsBasic(native_only));
    EXPECT_TRUE(KwStringIsTrivial(native_only));
    EXPECT_TRUE(KwStringCanBeNative(native_only));
    KwValueRelease(native_only);

    // Native text has one byte per character, accented letters included, so both facts hold for
    // it.
    KwStringRef native = MakeNative("e\xE9");
    EXPECT_TRUE(KwStringIsBasic(native));
    EXPECT_TRUE(KwStringIsTrivial(native));
    KwValueRelease(native);
}

TEST(StringAnalysis, ResultDependsOnWhereTheWalkStops) {
    // A surrogate pair after a multi-unit grapheme is never reached: basic stays unknown (clear).
    KwStringRef grapheme_first = MakeUnits(u"e\u0301\U0001F600");
    KwStringAnalyse(grapheme_first);
    EXPECT_EQ(KwStringFlagsOf(RecordOf(grapheme_first)),
              uint32_t(kKwStringFlagUtf16 | kKwStringFlagAnalysed));
    KwValueRelease(grapheme_first);
}

TEST(StringGrowth, MutableCapacityGrowsInStepsOf64) {
    // Room for the text and its terminator is rounded up to a multiple of 64, and the terminator
    // is taken off again: 63 + 1 = 64 gives 63, 64 + 1 = 65 goes up to 128 and gives 127, and 128
    // + 1 = 129 gives 191.
    struct {
        uindex_t asked, capacity;
    } cases[] = {{0, 63}, {1, 63}, {63, 63}, {64, 127}, {100, 127}, {128, 191}};
    for (const auto& c : cases) {
        KwStringRef string;
        ASSERT_TRUE(KwStringCreateMutable(c.asked, string));
        EXPECT_EQ(KwStringGetLength(string), 0u);
        EXPECT_EQ(RecordOf(string)->capacity, c.capacity) << c.asked;
        // A new mutable string is terminated before anything has been written to it.
        EXPECT_EQ(KwStringGetNativeCharPtr(string)[0], 0);
        KwValueRelease(string);
    }
}

TEST(StringGrowth, FullBufferReallocatesToTheNextStep) {
    KwStringRef string;
    ASSERT_TRUE(KwStringCreateMutable(0, string));
    // Exactly fills the first step, terminator included, so the next character is the first that
    // has to reallocate.
    AppendNative(string, std::string(63, 'a'));
    // The record stays where it is while its characters move, so this pointer remains usable after
    // the growth below; a pointer to the characters would not.
    KwStringRecord* record = RecordOf(string);
    ASSERT_EQ(record->length, 63u);
    ASSERT_EQ(record->capacity, 63u);

    AppendNative(string, "b");
    EXPECT_EQ(record->length, 64u);
    EXPECT_EQ(record->capacity, 127u);
    EXPECT_EQ(NativeTextOf(string), std::string(63, 'a') + "b");
    EXPECT_EQ(KwStringNativeChars(record)[64], 0);
    KwValueRelease(string);
}

TEST(StringGrowth, GapsMoveTheTailWithItsTerminator) {
    KwStringRef string;
    ASSERT_TRUE(KwStringCreateMutable(0, string));
    AppendNative(string, "abef");
    KwStringRecord* record = RecordOf(string);
    const char_t* chars = KwStringNativeChars(record);

    // "abef" opens to "ab", two free places and "ef". The free places count as part of the length
    // at once, so they must be filled before the text is read.
    ASSERT_TRUE(KwStringOpenGap(record, 2, 2));
    std::memcpy(KwStringNativeChars(record) + 2, "cd", 2);
    EXPECT_EQ(NativeTextOf(string), "abcdef");
    EXPECT_EQ(KwStringNativeChars(record), chars); // within capacity: no reallocation

    // Removes "bcd" from "abcdef". The terminator has to move along with the tail, which the
    // C-string comparison checks.
    KwStringCloseGap(record, 1, 3);
    EXPECT_EQ(NativeTextOf(string), "aef");
    EXPECT_STREQ(reinterpret_cast<const char*>(KwStringNativeChars(record)), "aef");
    // The count is cut to what follows index 2, here only the "f"; an end computed as 2 +
    // 0xFFFFFFFF would wrap to 1.
    KwStringCloseGap(record, 2, 0xFFFFFFFF);
    EXPECT_EQ(NativeTextOf(string), "ae");
    EXPECT_EQ(record->capacity, 63u); // edits never shrink the buffer

    ASSERT_TRUE(KwStringOpenGap(record, 1000, 1)); // past the end: at the end
    // The length was 2 when the gap was asked for at 1000, so the free place is at 2, not where
    // the caller asked.
    KwStringNativeChars(record)[2] = 'z';
    EXPECT_EQ(NativeTextOf(string), "aez");
    KwValueRelease(string);
}

TEST(StringGrowth, UnicodeStringsGrowInUnits) {
    KwStringRef string;
    ASSERT_TRUE(KwStringCreateMutable(0, string));
    AppendNative(string, "ab");
    ASSERT_NE(KwStringGetCharPtr(string), nullptr);
    KwStringRecord* record = RecordOf(string);
    EXPECT_EQ(record->capacity, 63u); // the conversion keeps the room
    // The length becomes 102, and 102 + 1 rounds up to 128, hence a capacity of 127 units. The "b"
    // moves from 1 to 101 and the terminator to 102. Only the first place of the gap is filled, so
    // the checks read nothing else from it.
    ASSERT_TRUE(KwStringOpenGap(record, 1, 100));
    KwStringUnicodeChars(record)[1] = u'\u03A9';
    EXPECT_EQ(record->capacity, 127u);
    EXPECT_EQ(KwStringUnicodeChars(record)[102], 0);
    EXPECT_EQ(KwStringGetCharAtIndex(string, 101), u'b');
    KwValueRelease(string);
}

TEST(StringGrowth, BeyondTheLimitIsOutOfMemory) {
    KwStringRef string;
    // One more than the largest length allowed, 0x7FFFFFFE. After a failure there is no string to
    // release.
    EXPECT_FALSE(KwStringCreateMutable(0x7FFFFFFF, string));
    ExpectOutOfMemoryPending();

    ASSERT_TRUE(KwStringCreateMutable(0, string));
    AppendNative(string, "abc");
    // 3 + 0x7FFFFFFC = 0x7FFFFFFF, one over the limit. The refusal must come before anything is
    // moved, so the text is still whole afterwards.
    EXPECT_FALSE(
        KwStringOpenGap(RecordOf(string), 0, 0x7FFFFFFC)); // length + count past 0x7FFFFFFE
    ExpectOutOfMemoryPending();
    EXPECT_EQ(NativeTextOf(string), "abc");
    KwValueRelease(string);
}

// Short texts keep their units in the record itself; everything that moves or grows units must
// treat that room as part of the record, never as a block of its own.
std::string Letters(size_t count) {
    std::string text;
    for (size_t i = 0; i < count; i++)
        text += char('a' + i % 26);
    return text;
}

TEST(StringShortText, UpToTheRoomStaysInTheRecord) {
    // Native texts of every length up to the room and one past it, each with its terminator.
    for (size_t count = 1; count <= kKwStringInlineBytes; count++) {
        std::string text = Letters(count);
        KwStringRef string = MakeNative(text);
        KwStringRecord* record = RecordOf(string);
        // The terminator needs a place in the room as well, so a text of kKwStringInlineBytes - 1
        // characters is the longest that stays in the record.
        EXPECT_EQ(KwStringCharsAreInline(record), count < kKwStringInlineBytes) << count;
        EXPECT_EQ(NativeTextOf(string), text) << count;
        EXPECT_EQ(KwStringNativeChars(record)[count], 0) << count;
        KwValueRelease(string);
    }
    // UTF-16 units take two bytes each.
    for (size_t count : {kKwStringInlineBytes / 2 - 1, kKwStringInlineBytes / 2}) {
        // The omega keeps the string in UTF-16; with only "x" it would be stored as bytes and
        // would test the wrong limit.
        std::u16string units = u"\u03A9" + std::u16string(count - 1, u'x');
        KwStringRef string = MakeUnits(units);
        EXPECT_EQ(KwStringCharsAreInline(RecordOf(string)), count < kKwStringInlineBytes / 2);
        EXPECT_EQ(UnitsOf(string), units);
        EXPECT_EQ(KwStringUnicodeChars(RecordOf(string))[count], 0);
        KwValueRelease(string);
    }
}

TEST(StringShortText, ARecycledRecordHoldsOnlyItsOwnText) {
    // A long text after a short one in the same pooled record, and a shorter one after both.
    KwStringRef first = MakeNative(Letters(20));
    KwValueRelease(first);
    KwStringRef second = MakeNative(Letters(40));
    EXPECT_EQ(NativeTextOf(second), Letters(40));
    KwValueRelease(second);
    KwStringRef third = MakeNative("xyz");
    // Read as a C string, so that a missing terminator would show letters left over from one of
    // the earlier texts.
    EXPECT_STREQ(reinterpret_cast<const char*>(KwStringGetNativeCharPtr(third)), "xyz");
    KwValueRelease(third);
}

TEST(StringShortText, GrowingMovesTheUnitsOut) {
    KwStringRef string = MakeNative("short");
    KwStringRef editable;
    ASSERT_TRUE(KwStringMutableCopyAndRelease(string, editable)); // thawed in place
    ASSERT_EQ(editable, string);
    ASSERT_TRUE(KwStringCharsAreInline(RecordOf(editable)));
    // From here the units are in a block of their own, and the long append below grows that block.
    // Treating the room in the record as such a block would pass to the allocator an address it
    // never gave out.
    ASSERT_TRUE(KwStringAppendNativeChars(editable, reinterpret_cast<const char_t*>(" text"), 5));
    EXPECT_FALSE(KwStringCharsAreInline(RecordOf(editable)));
    EXPECT_EQ(NativeTextOf(editable), "short text");
    std::string longer(100, 'z');
    ASSERT_TRUE(KwStringAppendNativeChars(
        editable, reinterpret_cast<const char_t*>(longer.data()), uindex_t(longer.size())));
    EXPECT_EQ(NativeTextOf(editable), "short text" + longer);
    KwValueRelease(editable);

    // A character without a native form turns the units into UTF-16 on the heap.
    string = MakeNative("ab");
    ASSERT_TRUE(KwStringMutableCopyAndRelease(string, editable));
    // Two changes in one step: the bytes are widened to units and also leave the record. The
    // result is compared in units because it has no full native form.
    ASSERT_TRUE(KwStringAppendChar(editable, u'\u03A9'));
    EXPECT_EQ(UnitsOf(editable), u"ab\u03A9");
    KwValueRelease(editable);
}

TEST(StringShortText, SharingCopiesTheUnitsBetweenRecords) {
    // A thawed short text shared as an immutable copy: its units move to the copy's own room.
    KwStringRef string = MakeNative("shared");
    KwStringRef editable;
    ASSERT_TRUE(KwStringMutableCopyAndRelease(string, editable));
    KwStringRef snapshot;
    ASSERT_TRUE(KwStringCopy(editable, snapshot));
    EXPECT_NE(snapshot, editable);
    // For a short text there is no buffer to hand over, so sharing copies the units into the
    // snapshot's own room. A pointer into the editable string's room would end with that record.
    EXPECT_TRUE(KwStringCharsAreInline(RecordOf(snapshot)));
    EXPECT_EQ(NativeTextOf(snapshot), "shared");
    EXPECT_EQ(NativeTextOf(editable), "shared");

    // Released, the snapshot is the only holder: making the editable string direct takes the
    // units back into its own room, and they stay its own when the old target dies.
    KwValueRelease(snapshot);
    ASSERT_TRUE(KwStringMakeDirect(RecordOf(editable)));
    EXPECT_TRUE(KwStringCharsAreInline(RecordOf(editable)));
    ASSERT_TRUE(KwStringAppendNativeChars(editable, reinterpret_cast<const char_t*>("!"), 1));
    EXPECT_EQ(NativeTextOf(editable), "shared!");

    // Still shared when it is made direct: the units are copied and both texts stay whole.
    ASSERT_TRUE(KwStringCopy(editable, snapshot));
    ASSERT_TRUE(KwStringMakeDirect(RecordOf(editable)));
    ASSERT_TRUE(KwStringAppendNativeChars(editable, reinterpret_cast<const char_t*>("?"), 1));
    EXPECT_EQ(NativeTextOf(snapshot), "shared!");
    EXPECT_EQ(NativeTextOf(editable), "shared!?");
    KwValueRelease(snapshot);
    KwValueRelease(editable);
}

// A record only its holder sees takes a new short text in place: what a string made of the text
// would be (native, its own terminator, no number remembered unless one is given), whatever it
// held before.
TEST(StringReuse, ASoleRecordTakesTheTextInPlace) {
    struct Before {
        KwStringRef string;
        const char* what;
    } befores[] = {
        {MakeNative("12345678"), "native"},
        {MakeNative(Letters(60)), "on the heap"},
        {MakeUnits(u"\u03A9\u03A9\u03A9"), "UTF-16"},
    };
    for (const Before& before : befores) {
        // The old number must not outlive the old text, or "0.25" would later be taken for
        // 12345678. The getter below has to answer false.
        ASSERT_TRUE(KwStringSetNumericValue(before.string, 12345678));
        ASSERT_TRUE(KwStringReuseWithNativeChars(
            before.string, reinterpret_cast<const char_t*>("0.25"), 4, nullptr))
            << before.what;
        KwStringRecord* record = RecordOf(before.string);
        EXPECT_TRUE(KwStringCharsAreInline(record)) << before.what;
        EXPECT_TRUE(KwStringIsNative(before.string)) << before.what;
        EXPECT_EQ(NativeTextOf(before.string), "0.25") << before.what;
        EXPECT_EQ(KwStringNativeChars(record)[4], 0) << before.what;
        double number = 0;
        EXPECT_FALSE(KwStringGetNumericValue(before.string, number)) << before.what;
        KwStringRef same = MakeNative("0.25");
        EXPECT_TRUE(KwStringIsEqualTo(before.string, same, kKwStringOptionExact)) << before.what;
        KwValueRelease(same);
        // A number given with the text is remembered as it.
        const double half = 0.5;
        // The last argument is an optional number for the new text; null means none is known.
        // "0.50" shows that the text is kept as given, not rewritten from the number.
        ASSERT_TRUE(KwStringReuseWithNativeChars(
            before.string, reinterpret_cast<const char_t*>("0.50"), 4, &half));
        EXPECT_EQ(NativeTextOf(before.string), "0.50") << before.what;
        EXPECT_TRUE(KwStringGetNumericValue(before.string, number) && number == 0.5)
            << before.what;
        KwValueRelease(before.string);
    }
    // A text that any of the three memos remembers (the index mapping, the chunk finder, a
    // caller's walk) is forgotten by that memo as it takes the new text: a stale position would
    // be read against the new characters.
    KwStringRef comma = MakeNative(",");
    const struct {
        const char* memo;
        // A reference to the global itself, so the check after the reuse reads its current value.
        // A copied pointer would still show what it held when the table was built.
        const void* const& remembered;
        void (*remember)(KwStringRef text, KwStringRef comma);
    } memos[] = {
        {"index", g_kw_index_remembered_string,
         [](KwStringRef text, KwStringRef) {
             // The text has a pair, so this mapping has to walk, and only a walk leaves something
             // to remember.
             KwRange range;
             ASSERT_TRUE(KwStringMapCodepointIndices(text, 2, 1, range));
         }},
        {"chunk", g_kw_chunk_remembered_text,
         [](KwStringRef text, KwStringRef delimiter) {
             KwRange range;
             ASSERT_TRUE(KwTextChunkFindDelimited(text, kKwTextUnitItem, delimiter,
                                                  kKwStringOptionCaseless, 1, 1, range));
         }},
        {"walk", g_kw_walk_remembered_text,
         [](KwStringRef text, KwStringRef delimiter) {
             KwTextWalkRemember(text, kKwTextUnitItem, delimiter, kKwStringOptionCaseless, 1, 3);
         }},
    };
    for (const auto& m : memos) {
        KwStringRef walked = MakeUnits(u"a\U0001F600,bc");
        m.remember(walked, comma);
        // Makes sure the memo really holds this text first; without that, the null found after the
        // reuse would prove nothing.
        ASSERT_EQ(m.remembered, RecordOf(walked)) << m.memo;
        ASSERT_TRUE(KwStringReuseWithNativeChars(walked, reinterpret_cast<const char_t*>("0.75"), 4,
                                                 nullptr));
        EXPECT_EQ(m.remembered, nullptr) << m.memo;
        EXPECT_EQ(NativeTextOf(walked), "0.75") << m.memo;
        KwValueRelease(walked);
    }
    KwValueRelease(comma);
}

// Anything another holder may see, or that cannot take the text in its own room, is left as it was.
TEST(StringReuse, SharedInternedMutableOrLongTextsAreRefused) {
    auto reuse = [](KwStringRef string, const std::string& text) {
        return KwStringReuseWithNativeChars(string, reinterpret_cast<const char_t*>(text.data()),
                                            uindex_t(text.size()), nullptr);
    };
    KwStringRef shared = MakeNative("shared");
    KwStringRef other = KwValueRetain(shared);
    EXPECT_FALSE(reuse(shared, "x"));
    // With the second holder gone, "shared" is a sole record again, so the refusals further down
    // can only come from the length of the text.
    KwValueRelease(other);

    // The literal is borrowed and is not released at the end. Changing its characters would alter
    // the text for each user of that literal.
    KwStringRef interned = KwSTR("a literal kept interned");
    EXPECT_FALSE(reuse(interned, "x"));

    KwStringRef editable;
    ASSERT_TRUE(KwStringMutableCopyAndRelease(MakeNative("edit"), editable));
    EXPECT_FALSE(reuse(editable, "x"));

    // An empty text is refused too; the caller has to use the empty constant instead.
    EXPECT_FALSE(reuse(shared, ""));
    // One character too many once the terminator is counted. The next line gives the longest text
    // that fits, which the record must then hold in full.
    EXPECT_FALSE(reuse(shared, Letters(kKwStringInlineBytes)));
    EXPECT_TRUE(reuse(shared, Letters(kKwStringInlineBytes - 1)));

    EXPECT_EQ(NativeTextOf(interned), "a literal kept interned");
    EXPECT_EQ(NativeTextOf(editable), "edit");
    EXPECT_EQ(NativeTextOf(shared), Letters(kKwStringInlineBytes - 1));
    KwValueRelease(editable);
    KwValueRelease(shared);
}

TEST(StringNativeSet, CaseTablesPairTheCasedLetters) {
    // Spells out the cased letters by hand, so that the tables are checked against an independent
    // list: ASCII letters, seven bytes between 0x8A and 0x9F, and the range from 0xC0 up without
    // 0xD7, 0xDF and 0xF7.
    auto in_listed_set = [](unsigned byte) {
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z'))
            return true;
        if (byte == 0x8A || byte == 0x8C || byte == 0x8E || byte == 0x9A || byte == 0x9C ||
            byte == 0x9E || byte == 0x9F)
            return true;
        return byte >= 0xC0 && byte != 0xD7 && byte != 0xDF && byte != 0xF7;
    };
    for (unsigned byte = 0; byte < 256; byte++) {
        char_t native = char_t(byte);
        char_t lower = kKwStringNativeLowercase[byte];
        EXPECT_EQ(KwStringNativeIsCasedLetter(native), in_listed_set(byte)) << byte;
        if (!in_listed_set(byte)) {
            EXPECT_EQ(lower, native) << byte;
        }
        // Lowercasing twice must equal lowercasing once; otherwise two spellings folded a
        // different number of times would not match.
        EXPECT_EQ(kKwStringNativeLowercase[lower], lower) << byte;
        // Only uppercase bytes change here, and for them the way back must lead to the same byte:
        // 0xC0 to 0xE0 and back. Lowercase bytes are left out because their uppercase is a
        // different byte.
        if (lower != native) {
            EXPECT_EQ(kKwStringNativeUppercase[lower], native) << byte;
        }
    }
    // The pairs are not all 0x20 apart: 0x8A goes with 0x9A, and 0x9F with 0xFF, where the
    // lowercase has the higher number by 0x60. Bytes such as 0xDF and 0xB5 map to themselves both
    // ways.
    struct {
        char_t byte, lower, upper;
    } cases[] = {
        {'A', 'a', 'A'},    {'z', 'z', 'Z'},    {0xC0, 0xE0, 0xC0}, {0xDE, 0xFE, 0xDE},
        {0xD7, 0xD7, 0xD7}, {0xF7, 0xF7, 0xF7}, {0xDF, 0xDF, 0xDF}, {0xB5, 0xB5, 0xB5},
        {0x8A, 0x9A, 0x8A}, {0x9F, 0xFF, 0x9F}, {0xFF, 0xFF, 0x9F}, {0x9C, 0x9C, 0x8C},
        {'1', '1', '1'},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kKwStringNativeLowercase[c.byte], c.lower) << int(c.byte);
        EXPECT_EQ(kKwStringNativeUppercase[c.byte], c.upper) << int(c.byte);
    }
}
