// Unicode character properties, grapheme boundaries and the native character tables.

#include "foundation-unicode.h"

#include "modules.h"
#include "unicode-internal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// String properties come back as untyped pointers: mapping properties point to UTF-16, names to
// bytes. Null becomes a readable marker, so a missing value shows up as a failed comparison
// instead of a crash.
std::u16string Utf16(const void* text) {
    return text == nullptr ? u"(null)" : static_cast<const char16_t*>(text);
}

// The counterpart for properties whose text is made of single bytes, such as character names.
std::string Text(const void* text) {
    return text == nullptr ? "(null)" : static_cast<const char*>(text);
}

} // namespace

TEST(UnicodeProperties, Surrogates) {
    unichar_t units[2] = {0, 0};
    // Worked through: 0x1F600 - 0x10000 = 0xF600. Its upper ten bits, 0x3D, are added to 0xD800
    // and its lower ten bits, 0x200, to 0xDC00.
    EXPECT_TRUE(KwUnicodeCodepointToSurrogates(0x1F600, units));
    EXPECT_EQ(units[0], 0xD83D);
    EXPECT_EQ(units[1], 0xDE00);
    // A code point that fits in one unit returns false but is still written to the first unit, so
    // false means "one unit", not "nothing stored".
    EXPECT_FALSE(KwUnicodeCodepointToSurrogates(0xFFFF, units));
    EXPECT_EQ(units[0], 0xFFFF);
    EXPECT_EQ(KwUnicodeSurrogatesToCodepoint(0xD83D, 0xDE00), 0x1F600u);
    // The lowest and the highest pair, which map to the two ends of the range beyond 16 bits.
    EXPECT_EQ(KwUnicodeSurrogatesToCodepoint(0xD800, 0xDC00), 0x10000u);
    EXPECT_EQ(KwUnicodeSurrogatesToCodepoint(0xDBFF, 0xDFFF), 0x10FFFFu);
}

// Windows-1252 bytes 0x80-0x9F as the code page defines them (the five undefined bytes map to
// themselves).
constexpr codepoint_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

TEST(UnicodeProperties, NativeToUnicode) {
    EXPECT_EQ(KwUnicodeNativeCharToCodepoint(0x80), 0x20ACu);
    EXPECT_EQ(KwUnicodeNativeCharToCodepoint(0x81), 0x0081u);
    EXPECT_EQ(KwUnicodeNativeCharToCodepoint(0xE9), 0x00E9u);
    for (unsigned byte = 0; byte < 256; byte++) {
        // The table covers 0x80 to 0x9F alone; other bytes equal their code points. Byte 0x80
        // reads entry 0, the euro sign, and 0xE9 stays U+00E9.
        codepoint_t expected = byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
        EXPECT_EQ(KwUnicodeNativeCharToCodepoint(static_cast<char_t>(byte)), expected)
            << "byte " << byte;
    }
}

TEST(UnicodeProperties, UnicodeToNative) {
    // This lookup covers just the characters whose byte differs from their code point. U+00E9 and
    // U+0041 are not found although both have a byte, so a caller must not take false to mean that
    // a character cannot be represented. The last row has 0x20AC in its low 16 bits and catches a
    // lookup that cuts the code point short.
    struct Row {
        codepoint_t codepoint;
        bool found;
        char_t native;
    } rows[] = {
        {0x20AC, true, 0x80},   {0x0152, true, 0x8C}, {0x0153, true, 0x9C}, {0x0160, true, 0x8A},
        {0x2039, true, 0x8B},   {0x203A, true, 0x9B}, {0x2122, true, 0x99}, {0x00E9, false, 0},
        {0x0100, false, 0},     {0x0041, false, 0},   {0x0081, false, 0},   {0x008D, false, 0},
        {0x008F, false, 0},     {0x0090, false, 0},   {0x009D, false, 0},   {0x1F600, false, 0},
        {0x010020AC, false, 0},
    };
    for (const Row& row : rows) {
        // Preset to a byte that no row expects, so a lookup that reports success without writing
        // its result fails the comparison.
        char_t native = 0x55;
        EXPECT_EQ(KwUnicodeCodepointToNativeChar(row.codepoint, native), row.found)
            << std::hex << row.codepoint;
        if (row.found) {
            EXPECT_EQ(native, row.native) << std::hex << row.codepoint;
        }
    }
    // Every byte of 0x80-0x9F but the five undefined ones comes back from its code point: 27 rows.
    int found = 0;
    // Goes back the other way over the whole table. The undefined bytes map to themselves in it
    // and are reported as not found, which leaves 32 - 5 = 27.
    for (unsigned byte = 0x80; byte < 0xA0; byte++) {
        char_t native = 0;
        if (KwUnicodeCodepointToNativeChar(kWindows1252High[byte - 0x80], native)) {
            EXPECT_EQ(native, byte);
            found++;
        }
    }
    EXPECT_EQ(found, 27);
}

TEST(UnicodeProperties, ComposeToNative) {
    // A base letter and a combining mark give the byte of the ready-made character: 'e' with
    // U+0301 gives 0xE9. The result may also lie in the 0x80 to 0x9F block, as 'S' with U+030C
    // does at 0x8A. Pairs whose composed character is not in the set, such as 'e' with U+0303, are
    // not found.
    struct Row {
        codepoint_t base, mark;
        bool found;
        char_t native;
    } rows[] = {
        {'e', 0x0301, true, 0xE9},
        {'A', 0x0300, true, 0xC0},
        {'A', 0x030A, true, 0xC5},
        {'C', 0x0327, true, 0xC7},
        {'S', 0x030C, true, 0x8A},
        {'Y', 0x0308, true, 0x9F},
        {'z', 0x030C, true, 0x9E},
        {'q', 0x0301, false, 0},
        {'e', 0x0302, true, 0xEA},
        {'e', 0x0303, false, 0},
        {0x0141, 0x0301, false, 0},
        {0x0165, 0x0301, false, 0}, // the key has 8 bits of base: 0x65 + 0x100 must not alias 'e'
    };
    for (const Row& row : rows) {
        char_t native = 0;
        EXPECT_EQ(KwUnicodeComposeToNativeChar(row.base, row.mark, native), row.found)
            << std::hex << row.base;
        if (row.found) {
            EXPECT_EQ(native, row.native);
        }
    }
}

TEST(UnicodeProperties, OtherNativeSets) {
    // Charsets are obtained by reference and passed to the general functions, which take the set
    // as an argument instead of assuming the native one.
    const KwUnicodeNativeCharset& mac = KwUnicodeGetNativeCharset(kKwUnicodeNativeCharsetMacRoman);
    const KwUnicodeNativeCharset& iso = KwUnicodeGetNativeCharset(kKwUnicodeNativeCharsetIso885915);
    EXPECT_EQ(KwUnicodeCharsetToCodepoint(mac, 0x80), 0x00C4u);
    EXPECT_EQ(KwUnicodeCharsetToCodepoint(mac, 0xDB), 0x20ACu);
    EXPECT_EQ(KwUnicodeCharsetToCodepoint(mac, 'a'), 'a');
    char_t native = 0;
    // Unlike the native lookup above, which does not find U+00E9, this one does, because in Mac
    // Roman the byte 0x8E differs from the code point.
    EXPECT_TRUE(KwUnicodeCharsetFromCodepoint(mac, 0x00E9, native));
    EXPECT_EQ(native, 0x8E);
    // Composing 'e' with the acute accent must lead to the same byte as the direct lookup of
    // U+00E9.
    EXPECT_TRUE(KwUnicodeCharsetCompose(mac, 'e', 0x0301, native));
    EXPECT_EQ(native, 0x8E);
    // One of the places where ISO 8859-15 departs from Latin-1: 0xA4 is the euro sign there. 0xE9
    // still equals its code point.
    EXPECT_EQ(KwUnicodeCharsetToCodepoint(iso, 0xA4), 0x20ACu);
    EXPECT_EQ(KwUnicodeCharsetToCodepoint(iso, 0xE9), 0x00E9u);
    EXPECT_TRUE(KwUnicodeCharsetFromCodepoint(iso, 0x0153, native));
    EXPECT_EQ(native, 0xBD);
    EXPECT_EQ(std::string(KwUnicodeGetNativeCharset(kKwUnicodeNativeCharsetWindows1252).name),
              "Windows-1252");
}

TEST(UnicodeProperties, Queries) {
    EXPECT_EQ(KwUnicodeGetNumericProperty('5', kKwUnicodePropertyNumericValue), 5.0);
    // A property that is not numeric gives NaN, not 0, since 0 is a real numeric value. NaN is
    // unequal to itself, hence the isnan test.
    EXPECT_TRUE(
        std::isnan(KwUnicodeGetNumericProperty('5', kKwUnicodePropertyGeneralCategoryMask)));
    EXPECT_EQ(KwUnicodeGetNumericProperty(0x00BD, 80), 0.5);

    // Properties are given here by their index. The rows include a code point beyond 16 bits, and
    // two for 'a' where the answer is the "no mapping" constant instead of the character itself.
    struct Mapping {
        codepoint_t codepoint;
        KwUnicodeProperty property;
        codepoint_t expected;
    } mappings[] = {
        {'a', 87, kKwUnicodeNoCodepointMapping},
        {'a', 85, 'A'},
        {'A', 83, 'a'},
        {0x01C6, 84, 0x01C5},
        {'(', 81, ')'},
        {'(', 86, ')'},
        {'K', 82, 'k'},
        {0x10428, 85, 0x10400},
        {'a', 0, kKwUnicodeNoCodepointMapping},
    };
    for (const Mapping& row : mappings)
        EXPECT_EQ(KwUnicodeGetCodepointMapping(row.codepoint, row.property), row.expected)
            << std::hex << row.codepoint << " index " << std::dec << row.property;

    EXPECT_TRUE(KwUnicodeHasProperty(' ', kKwUnicodePropertyWhiteSpace));
    EXPECT_FALSE(KwUnicodeHasProperty('x', kKwUnicodePropertyWhiteSpace));
    EXPECT_TRUE(KwUnicodeHasProperty('x', kKwUnicodePropertyIdStart));
    EXPECT_FALSE(KwUnicodeHasProperty('x', 200));                                  // no such index
    EXPECT_EQ(KwUnicodeGetIntProperty('a', kKwUnicodePropertyGeneralCategory), 2); // Ll
    // The mask form is 1 shifted by the category: category 2 gives 1 << 2 = 4.
    EXPECT_EQ(KwUnicodeGetIntProperty('a', kKwUnicodePropertyGeneralCategoryMask), 4);
    EXPECT_EQ(KwUnicodeGetIntProperty(0x05D0, kKwUnicodePropertyBidiClass), 1); // R
    EXPECT_EQ(KwUnicodeGetIntProperty('5', 66), 1); // numeric type: Decimal
    EXPECT_STREQ(KwUnicodeGetPropertyValueName(kKwUnicodePropertyGeneralCategory, 2),
                 "Lowercase_Letter");
    EXPECT_STREQ(KwUnicodeGetPropertyValueName(kKwUnicodePropertyLineBreak, 1), "Ambiguous");
    // An unknown property has no value names and gives null, so callers must check before using
    // the text.
    EXPECT_EQ(KwUnicodeGetPropertyValueName(200, 1), nullptr);
}

TEST(UnicodeProperties, StringProperty) {
    // Full mappings are strings because one character can become several: ß turns into two
    // letters, which a single code point could not hold.
    EXPECT_EQ(Utf16(KwUnicodeGetStringProperty(0x00DF, kKwUnicodePropertyUppercaseMapping)), u"SS");
    EXPECT_EQ(Utf16(KwUnicodeGetStringProperty(0x00DF, kKwUnicodePropertyCaseFolding)), u"ss");
    EXPECT_EQ(Utf16(KwUnicodeGetStringProperty('A', kKwUnicodePropertyLowercaseMapping)), u"a");
    // Beyond 16 bits the text is a surrogate pair, so a mapping of one character can be two units
    // long.
    EXPECT_EQ(Utf16(KwUnicodeGetStringProperty(0x10400, kKwUnicodePropertyLowercaseMapping)),
              u"\U00010428");
    EXPECT_EQ(Text(KwUnicodeGetStringProperty('A', kKwUnicodePropertyName)),
              "LATIN CAPITAL LETTER A");
    EXPECT_EQ(Text(KwUnicodeGetStringProperty(0x20AC, 91)), "EURO SIGN");
    EXPECT_NE(KwUnicodeGetStringProperty('A', kKwUnicodePropertyUnicode1Name), nullptr);
    // Null is the answer when there is no text to give, as for age, which is not served as a
    // string here, and for the unused index 0.
    EXPECT_EQ(KwUnicodeGetStringProperty('A', kKwUnicodePropertyAge), nullptr);
    EXPECT_EQ(KwUnicodeGetStringProperty('A', kKwUnicodePropertyIsoComment), nullptr);
    EXPECT_EQ(KwUnicodeGetStringProperty('A', 0), nullptr);
}

TEST(UnicodeProperties, PropertiesOfChars) {
    // 'a', U+1F600 as a pair, 'B', a lone trail surrogate.
    const unichar_t text[] = {u'a', 0xD83D, 0xDE00, u'B', 0xDC00};
    // Counts UTF-16 units, not characters. The output arrays have one entry per unit, so five
    // units need five entries although they hold four code points.
    constexpr uindex_t count = 5;

    uint32_t categories[count] = {};
    ASSERT_TRUE(KwUnicodeGetPropertiesOfChars(text, count, kKwUnicodePropertyGeneralCategory,
                                              kKwUnicodePropertyValueKindUInt32, categories));
    EXPECT_EQ(categories[0], 2u);  // Ll
    EXPECT_EQ(categories[1], 27u); // So, the emoji at both positions of the pair
    EXPECT_EQ(categories[2], 27u);
    EXPECT_EQ(categories[3], 1u);  // Lu
    EXPECT_EQ(categories[4], 18u); // Cs

    uint8_t alphabetic[count] = {};
    ASSERT_TRUE(KwUnicodeGetPropertiesOfChars(text, count, kKwUnicodePropertyAlphabetic,
                                              kKwUnicodePropertyValueKindBool, alphabetic));
    // The length is given because the expected bytes contain zeros, which would otherwise end the
    // string early. Both halves of the emoji are non-alphabetic, and so is the lone surrogate.
    EXPECT_EQ(std::string(alphabetic, alphabetic + count), std::string("\1\0\0\1\0", 5));

    uint8_t bytes[count] = {};
    EXPECT_TRUE(KwUnicodeGetPropertiesOfChars(text, count, kKwUnicodePropertyGeneralCategory,
                                              kKwUnicodePropertyValueKindByte, bytes));
    // The category mask of 'a' is 4, but U+1F600's is 1 << 27: too big for a byte.
    EXPECT_FALSE(KwUnicodeGetPropertiesOfChars(text, count, kKwUnicodePropertyGeneralCategoryMask,
                                               kKwUnicodePropertyValueKindByte, bytes));
    // The failure strikes at the second unit, after the first result was stored: the entry holds
    // the mask 4, no longer the category 2 from the call before. After a failure the output may
    // therefore be partly overwritten.
    EXPECT_EQ(bytes[0], 4);
    uint16_t halves[count] = {};
    // 1 << 27 does not fit in 16 bits either.
    EXPECT_FALSE(KwUnicodeGetPropertiesOfChars(text, count, kKwUnicodePropertyGeneralCategoryMask,
                                               kKwUnicodePropertyValueKindUInt16, halves));

    const unichar_t digits[] = {u'7', u'x'};
    double numbers[2] = {};
    ASSERT_TRUE(KwUnicodeGetPropertiesOfChars(digits, 2, kKwUnicodePropertyNumericValue,
                                              kKwUnicodePropertyValueKindDouble, numbers));
    EXPECT_EQ(numbers[0], 7.0);
    float floats[2] = {};
    // Age has no numeric value here, yet the call succeeds; the missing value is reported through
    // NaN in the output.
    ASSERT_TRUE(KwUnicodeGetPropertiesOfChars(digits, 2, kKwUnicodePropertyAge,
                                              kKwUnicodePropertyValueKindFloat, floats));
    EXPECT_TRUE(std::isnan(floats[0]));

    // The pair decodes as 0x10000 + (1 << 10) + 0x28 = 0x10428.
    const unichar_t deseret[] = {0xD801, 0xDC28, u'q'}; // U+10428
    codepoint_t upper[3] = {};
    ASSERT_TRUE(KwUnicodeGetPropertiesOfChars(deseret, 3, kKwUnicodePropertySimpleUppercaseMapping,
                                              kKwUnicodePropertyValueKindCodepoint, upper));
    EXPECT_EQ(upper[0], 0x10400u);
    // The trail surrogate's entry repeats the mapping of the whole character, so reading either
    // position gives a full code point and not half of one.
    EXPECT_EQ(upper[1], 0x10400u);
    EXPECT_EQ(upper[2], static_cast<codepoint_t>('Q'));

    const void* names[2] = {};
    ASSERT_TRUE(KwUnicodeGetPropertiesOfChars(deseret, 2, kKwUnicodePropertyName,
                                              kKwUnicodePropertyValueKindString, names));
    // A pointer comparison: both units of a pair share one text.
    EXPECT_EQ(names[0], names[1]);
    EXPECT_EQ(Text(names[1]), "DESERET SMALL LETTER LONG I");
    // Every element's text outlives the next code point's, and a single lookup in between.
    const void* letters[3] = {};
    ASSERT_TRUE(KwUnicodeGetPropertiesOfChars(deseret, 3, kKwUnicodePropertyName,
                                              kKwUnicodePropertyValueKindString, letters));
    // The result is dropped on purpose. The call is there to disturb any buffer that single
    // lookups reuse, and the texts collected above must survive it.
    KwUnicodeGetStringProperty('x', kKwUnicodePropertyName);
    EXPECT_EQ(Text(letters[0]), "DESERET SMALL LETTER LONG I");
    EXPECT_EQ(Text(letters[2]), "LATIN SMALL LETTER Q");

    // Recognisable values that reveal any write. A value kind that is not known is accepted and
    // leaves the output as it was.
    uint32_t untouched[2] = {0xAAAA, 0xBBBB};
    EXPECT_TRUE(KwUnicodeGetPropertiesOfChars(
        digits, 2, 0, static_cast<KwUnicodePropertyValueKind>(9), untouched));
    EXPECT_EQ(untouched[0], 0xAAAAu);
    EXPECT_EQ(untouched[1], 0xBBBBu);
}

TEST(UnicodeProperties, Predicates) {
    using Predicate = bool (*)(codepoint_t);
    // The "no" column holds near misses where it can: U+00BD has a numeric value but is not a
    // digit, U+200B has "space" in its name but is not white space, and a space is printable but
    // not graphic. '_' may continue an identifier but not start one.
    struct Row {
        const char* name;
        Predicate predicate;
        codepoint_t yes, no;
    } rows[] = {
        {"alphabetic", KwUnicodeIsAlphabetic, 0x00E9, '1'},
        {"lowercase", KwUnicodeIsLowercase, 'a', 'A'},
        {"uppercase", KwUnicodeIsUppercase, 0x00C9, 'a'},
        {"titlecase", KwUnicodeIsTitlecase, 0x01C5, 'A'},
        {"whitespace", KwUnicodeIsWhitespace, 0x3000, 0x200B},
        {"punctuation", KwUnicodeIsPunctuation, '!', '+'},
        {"digit", KwUnicodeIsDigit, 0x0663, 0x00BD},
        {"hex digit", KwUnicodeIsHexDigit, 'f', 'g'},
        {"alphanumeric", KwUnicodeIsAlphanumeric, '7', '-'},
        {"blank", KwUnicodeIsBlank, '\t', '\n'},
        {"control", KwUnicodeIsControl, 0x07, ' '},
        {"graphic", KwUnicodeIsGraphic, 'x', ' '},
        {"printable", KwUnicodeIsPrintable, ' ', 0x07},
        {"identifier start", KwUnicodeIsIdentifierStart, 'x', '_'},
        {"identifier continue", KwUnicodeIsIdentifierContinue, '_', '-'},
        {"mark", KwUnicodeIsMark, 0x0301, 'a'},
        {"breaks anywhere", KwUnicodeBreaksAnywhere, 0x4E00, 'a'},
    };
    for (const Row& row : rows) {
        // The row's name is added to the message because the failing line is the same for every
        // predicate.
        EXPECT_TRUE(row.predicate(row.yes)) << row.name;
        EXPECT_FALSE(row.predicate(row.no)) << row.name;
    }
}

TEST(UnicodeProperties, GraphemeClusterBoundary) {
    // The decision uses these two code points alone, without looking further back. A joiner
    // (U+200D) attaches to what stands before it but does not hold what follows. For Hangul, a
    // leading consonant joins a vowel or a syllable but not a trailing consonant. U+AC00, which
    // has no trailing consonant, still accepts a vowel, while U+AC01, which has one, accepts just
    // another trailing consonant.
    struct Row {
        codepoint_t left, right;
        bool boundary;
    } rows[] = {
        {'\r', '\n', true},        {'a', 'b', true},        {'e', 0x0301, false},
        {0x1F1EB, 0x1F1F7, false}, {'a', 0x200D, false},    {0x200D, 'a', true},
        {'a', 0x1F3FB, false},     {'a', '\n', true},       {0x0301, '\r', true},
        {0x1100, 0x1161, false},   {0x1100, 0xAC00, false}, {0x1100, 0x11A8, true},
        {0xAC00, 0x11A8, false},   {0xAC00, 0x1161, false}, {0xAC01, 0x11A8, false},
        {0xAC01, 0x1161, true},    {0x11A8, 0x11A8, false}, {0x0915, 0x093F, false},
        {0x0600, 'a', false},      {'a', 0x1F1EB, true},
    };
    for (const Row& row : rows)
        EXPECT_EQ(KwUnicodeIsGraphemeClusterBoundary(row.left, row.right), row.boundary)
            << std::hex << row.left << " " << row.right;
}

TEST(UnicodeProperties, RangeTables) {
    // The rows stand on both sides of range ends, where a lookup that is off by one would show:
    // U+0300 is inside and U+02FF is not, U+0487 is inside and U+0488 is not.
    struct Mark {
        codepoint_t codepoint;
        bool mark;
    } marks[] = {
        {0x02FF, false}, {0x0300, true},  {0x034E, true},   {0x034F, true}, // first + length is
                                                                            // inside
        {0x0350, true},  {0x0483, true},  {0x0487, true},   {0x0488, false},   {0x05BD, true},
        {0x0E31, false}, {0x0E38, true}, // U+0E31 has combining class 0
        {0x1D242, true}, {0x1D244, true}, {0x1D246, false}, {0x10FFFF, false},
    };
    for (const Mark& row : marks)
        EXPECT_EQ(KwUnicodeIsMark(row.codepoint), row.mark) << std::hex << row.codepoint;

    // Again chosen at range ends, such as U+0E3A inside and U+0E3B outside. Gaps within a script
    // count too: U+0E81 is in and U+0E83 is out. The ideograph at U+20000 is not covered, although
    // U+4E00 is.
    struct Anywhere {
        codepoint_t codepoint;
        bool anywhere;
    } anywhere[] = {
        {0x0E00, false}, {0x0E01, true},  {0x0E3A, true},   {0x0E3B, false},
        {0x0E4F, false}, {0x0E81, true},  {0x0E83, false},  {0x3042, true},
        {0x4E00, true},  {0xAC00, true},  {0xFF21, true},   {0xFF5B, false},
        {0xFFE4, true},  {0xFFE5, false}, {0x20000, false}, {'a', false},
    };
    for (const Anywhere& row : anywhere)
        EXPECT_EQ(KwUnicodeBreaksAnywhere(row.codepoint), row.anywhere)
            << std::hex << row.codepoint;

    // Opening and closing forms differ: '(' and U+300C give 2, ')' and U+300D give 1. The straight
    // quotes and both angle quotes give 2. Control characters below the space give 1, apart from
    // U+0009 to U+000D, which give 0 like ordinary letters.
    struct Restriction {
        codepoint_t codepoint;
        uint8_t restriction;
    } restrictions[] = {
        {0x0000, 1}, {0x0008, 1}, {0x0009, 0}, {0x000D, 0}, {0x000E, 1}, {0x001F, 1},  {' ', 0},
        {'!', 1},    {'"', 2},    {'\'', 2},   {'(', 2},    {')', 1},    {',', 0},     {'?', 1},
        {'[', 2},    {']', 1},    {'{', 2},    {'}', 1},    {0x007F, 0}, {0x00A0, 3},  {0x00A1, 0},
        {0x00AB, 2}, {0x00BB, 2}, {0x0300, 1}, {0x034E, 1}, {0x034F, 3}, {0x2060, 3},  {0xFEFF, 3},
        {0x3001, 1}, {0x300C, 2}, {0x300D, 1}, {0xFF09, 1}, {'a', 0},    {0x1F600, 0},
    };
    for (const Restriction& row : restrictions)
        EXPECT_EQ(KwUnicodeGetBreakRestriction(row.codepoint), row.restriction)
            << std::hex << row.codepoint;
}

TEST(UnicodeProperties, ModuleLifeCycle) {
    EXPECT_TRUE(KwUnicodeInitialize());
    // Looks up a name first, so that the finalisation below has a buffer to free.
    EXPECT_NE(KwUnicodeGetStringProperty('A', kKwUnicodePropertyName), nullptr);
    KwUnicodeFinalize(); // frees the string property buffer
    // Starting again after a finalisation must work, and it leaves the module ready for tests that
    // run later in the same process.
    EXPECT_TRUE(KwUnicodeInitialize());
}
