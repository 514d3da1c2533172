// Strings and bytes: decoding and encoding in every encoding, platform forms and bases.
#include "foundation.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using test_values::UnitsOf;
using test_values::MakeUnits;

using Bytes = std::vector<uint8_t>;
using namespace std::string_literals;



// Passes the length explicitly, so a zero byte inside the text does not end it.
KwStringRef MakeNative(const Bytes& bytes) {
    return test_values::MakeNative(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Decodes the bytes; answers the units and whether the result is native.
struct Decoded {
    // When false, the other two fields are mere defaults and say nothing about the input.
    bool ok;
    std::u16string units;
    bool native;
};

Decoded Decode(const Bytes& bytes, KwStringEncoding encoding) {
    KwStringRef string = nullptr;
    if (!KwStringCreateWithBytes(bytes.data(), uindex_t(bytes.size()), encoding, false, string))
        return {false, u"", false};
    // The units are copied out before the string is released, so the answer does not depend on it.
    Decoded decoded = {true, UnitsOf(string), KwStringIsNative(string)};
    KwValueRelease(string);
    return decoded;
}

// Encodes and answers the bytes, or nothing with ok false.
struct Encoded {
    bool ok;
    Bytes bytes;
};

Encoded Encode(KwStringRef string, KwStringEncoding encoding) {
    uint8_t* bytes = nullptr;
    uindex_t count = 0;
    if (!KwStringConvertToBytes(string, encoding, false, bytes, count))
        return {false, {}};
    // The block handed back belongs to the caller, so it is copied into the vector and then freed.
    Encoded encoded = {true, Bytes(bytes, bytes + count)};
    KwMemoryDeallocate(bytes);
    return encoded;
}

TEST(StringEncoding, UTF8DecodesToTheNarrowestForm) {
    struct Case {
        Bytes bytes;
        // A string object and not a pointer, because one row holds a zero unit at which a plain
        // pointer would end.
        std::u16string units;
        bool native;
    } cases[] = {
        // ASCII up to 0x7F, a NUL kept; a lone 0x80 is a stray continuation, not a character.
        {{}, u"", true},
        {{0x61, 0x00, 0x7F}, u"a\0\x7F"s, true},
        {{0x80}, u"", true},
        {{0x41, 0x80}, u"A", true},
        {{0xC3, 0xA9}, u"\u00E9", true},
        {{0xE2, 0x82, 0xAC}, u"\u20AC", true}, // the native byte 0x80
        {{0xF0, 0x9F, 0x98, 0x80}, u"\xD83D\xDE00", false},
        {{0x41, 0xC3, 0x42}, u"AB", true},          // a lead without its continuation is dropped
        {{0xEF, 0xBB, 0xBF, 0x41}, u"\uFEFFA", false}, // a byte-order mark stays a character
        {{0xE2, 0x82}, u"", true},                   // cut off by the end
        {{0x80, 0xBF, 0x61}, u"a", true},            // stray continuations
        {{0xED, 0xA0, 0xBD}, u"\xD83D", false},       // an encoded surrogate names its unit
    };
    for (const Case& c : cases) {
        // Malformed bytes are dropped without making the call fail, so every row expects success.
        // Well-formed ones join their payload bits: E2 82 AC gives 0x2000 + 0x80 + 0x2C = 0x20AC,
        // and F0 9F 98 80 gives 0x1F000 + 0x600 = 0x1F600. In 41 C3 42 only the lead is lost; the
        // 42 is read afresh as "B".
        Decoded decoded = Decode(c.bytes, kKwStringEncodingUTF8);
        ASSERT_TRUE(decoded.ok);
        EXPECT_EQ(decoded.units, c.units);
        EXPECT_EQ(decoded.native, c.native);
    }
    const uint8_t euro[] = {0xE2, 0x82, 0xAC};
    KwStringRef string = nullptr;
    ASSERT_TRUE(KwStringCreateWithBytes(euro, 3, kKwStringEncodingUTF8, false, string));
    // Reads the stored byte, not the translated unit, which shows that three bytes of UTF-8 ended
    // up as one native byte.
    EXPECT_EQ(KwStringGetNativeCharAtIndex(string, 0), 0x80);
    KwValueRelease(string);
}

// An over-long form would let "/" or NUL slip past a check made on the bytes.
TEST(StringEncoding, UTF8RefusesOverlongFormsAndValuesBeyondUnicode) {
    struct Case {
        Bytes bytes;
        std::u16string units;
    } cases[] = {
        {{0xC0, 0xAF}, u""},
        {{0xC0, 0x80}, u""},
        {{0xC1, 0xBF, 0x78}, u"x"},
        {{0xE0, 0x80, 0xAF}, u""},
        {{0xF0, 0x80, 0x80, 0xAF}, u""},
        {{0xF4, 0x90, 0x80, 0x80}, u""}, // U+110000
        {{0xF8, 0x88, 0x80, 0x80, 0x80}, u""},
        {{0xDF, 0xBF}, u"\u07FF"},       // the largest two-byte form is fine
        {{0xF4, 0x8F, 0xBF, 0xBF}, u"\xDBFF\xDFFF"},
    };
    for (const Case& c : cases) {
        // C0 AF would give 0x2F, the "/", and E0 80 AF the same in three bytes. The whole form
        // disappears, continuation bytes included, and reading goes on behind it, so C1 BF 78
        // leaves "x". The last two rows sit on the allowed edge: DF BF is 0x7FF and F4 8F BF BF is
        // 0x10FFFF.
        Decoded decoded = Decode(c.bytes, kKwStringEncodingUTF8);
        ASSERT_TRUE(decoded.ok);
        // The lead byte names the failing row; it is cast because a uint8_t would print as a
        // character.
        EXPECT_EQ(decoded.units, c.units) << int(c.bytes[0]);
    }
}

TEST(StringEncoding, UnitEncodingsDecodeInTheirByteOrder) {
    EXPECT_EQ(Decode({0x41, 0x00, 0x42}, kKwStringEncodingUTF16LE).units, u"A"); // odd byte ignored
    EXPECT_EQ(Decode({0x00, 0x41}, kKwStringEncodingUTF16BE).units, u"A");
    // Without a named byte order the low byte comes first here: A9 03 reads as 0x03A9.
    EXPECT_EQ(Decode({0xA9, 0x03}, kKwStringEncodingUTF16).units, u"\u03A9");
    EXPECT_EQ(Decode({0x00, 0x01, 0xF6, 0x00}, kKwStringEncodingUTF32BE).units, u"\xD83D\xDE00");
    // Low byte first, 00 F6 01 00 is 0x0001F600, which becomes a surrogate pair. The expected
    // literal is broken before "A", which would otherwise count as another digit of the escape.
    EXPECT_EQ(Decode({0x00, 0xF6, 0x01, 0x00, 0x41, 0, 0, 0}, kKwStringEncodingUTF32LE).units,
              u"\xD83D\xDE00" u"A");
    // The lone 0x42 is read as if zeros filled up its group, unlike the odd byte of UTF-16 above,
    // which is ignored.
    EXPECT_EQ(Decode({0x41, 0, 0, 0, 0x42}, kKwStringEncodingUTF32).units, u"AB"); // cut-off group
    // The first group is 0x00110000, one past the last code point. It is dropped, and the next
    // group is still read.
    EXPECT_EQ(Decode({0, 0, 0x11, 0, 0x41, 0, 0, 0}, kKwStringEncodingUTF32LE).units, u"A"); // beyond Unicode
    Decoded native = Decode({0x80, 0xE9}, kKwStringEncodingNative);
    EXPECT_EQ(native.units, u"\u20AC\u00E9");
    EXPECT_TRUE(native.native);
}

TEST(StringEncoding, EncodingsTwoAndThreeAndUnknownCodesAreRefused) {
    KwStringRef string = MakeNative({'a'});
    for (uint32_t code : {2u, 3u, 11u, 0xFFFFFFFFu}) {
        auto encoding = static_cast<KwStringEncoding>(code);
        EXPECT_FALSE(Encode(string, encoding).ok) << code;
        EXPECT_FALSE(Decode({'a'}, encoding).ok) << code;
        // Empty input is refused as well, so the encoding has to be checked before a length of
        // zero can lead to an early success.
        EXPECT_FALSE(Decode({}, encoding).ok) << code;
        // Refusal is told by the return value only, in both directions.
        EXPECT_FALSE(KwErrorIsPending());
    }
    KwValueRelease(string);
}

TEST(StringEncoding, NativeTextEncodesInEveryEncoding) {
    KwStringRef string = MakeNative({0xE9, 0x80});
    // Encoding starts from the character and not the stored byte: 0x80 stands for U+20AC and so
    // becomes E2 82 AC.
    EXPECT_EQ(Encode(string, kKwStringEncodingUTF8).bytes, (Bytes{0xC3, 0xA9, 0xE2, 0x82, 0xAC}));
    // Neither character is below 0x80, so each turns into one "?".
    EXPECT_EQ(Encode(string, kKwStringEncodingAscii).bytes, (Bytes{'?', '?'}));
    EXPECT_EQ(Encode(string, kKwStringEncodingNative).bytes, (Bytes{0xE9, 0x80}));
    EXPECT_EQ(Encode(string, kKwStringEncodingUTF32LE).bytes, (Bytes{0xE9, 0, 0, 0, 0xAC, 0x20, 0, 0}));
    EXPECT_EQ(Encode(string, kKwStringEncodingUTF32BE).bytes, (Bytes{0, 0, 0, 0xE9, 0, 0, 0x20, 0xAC}));
    EXPECT_EQ(Encode(string, kKwStringEncodingUTF16BE).bytes, (Bytes{0, 0xE9, 0x20, 0xAC}));
    EXPECT_EQ(Encode(string, kKwStringEncodingUTF16).bytes, (Bytes{0xE9, 0, 0xAC, 0x20}));
    KwValueRelease(string);
}

TEST(StringEncoding, UnicodeTextEncodesPairsAsOneCharacter) {
    KwStringRef string = MakeUnits(u"\u03A9\xD83D\xDE00");
    EXPECT_EQ(Encode(string, kKwStringEncodingUTF8).bytes, (Bytes{0xCE, 0xA9, 0xF0, 0x9F, 0x98, 0x80}));
    EXPECT_EQ(Encode(string, kKwStringEncodingUTF32LE).bytes,
              (Bytes{0xA9, 0x03, 0, 0, 0x00, 0xF6, 0x01, 0x00}));
    // The native encoding replaces unit by unit: one "?" for the omega and one for each half of
    // the pair, although UTF-8 and UTF-32 treat the pair as one character.
    EXPECT_EQ(Encode(string, kKwStringEncodingNative).bytes, (Bytes{'?', '?', '?'}));
    KwValueRelease(string);
    // A lone surrogate still takes three bytes, and decodes back to itself.
    string = MakeUnits(u"\xDE00");
    Encoded lone = Encode(string, kKwStringEncodingUTF8);
    // The bits are split as for any other unit of this size: 0xD000 from ED, 0xE00 from B8 and 0
    // from 80 make 0xDE00.
    EXPECT_EQ(lone.bytes, (Bytes{0xED, 0xB8, 0x80}));
    EXPECT_EQ(Decode(lone.bytes, kKwStringEncodingUTF8).units, u"\xDE00");
    KwValueRelease(string);
}

TEST(StringEncoding, UTF32ConversionPairsSurrogatesAndRefusesBrokenPairs) {
    struct Case {
        std::u16string units;
        bool ok;
        std::vector<uint32_t> codepoints;
    } cases[] = {
        {u"\xD83D\x0041", false, {}},
        {u"\x0041\xD83D", true, {0x41, 0xD83D}},
        {u"\xDE00\x0041", true, {0xDE00, 0x41}},
        {u"\xD83D\xDE00!", true, {0x1F600, 0x21}},
    };
    for (const Case& c : cases) {
        KwStringRef string = MakeUnits(c.units);
        uint32_t* codepoints = nullptr;
        uindex_t count = 0;
        // Only a high surrogate followed by something other than a low one is refused. A high
        // surrogate at the very end and a low one without a partner pass through as their own
        // values.
        EXPECT_EQ(KwStringConvertToUTF32(string, codepoints, count), c.ok);
        EXPECT_FALSE(KwErrorIsPending());
        // Nothing is read or freed after a refusal, since no array is expected then.
        if (c.ok) {
            EXPECT_EQ(std::vector<uint32_t>(codepoints, codepoints + count), c.codepoints);
            // The array ends with a zero that the count does not include.
            EXPECT_EQ(codepoints[count], 0u);
            KwMemoryDeallocate(codepoints);
        }
        KwValueRelease(string);
    }
}

TEST(StringEncoding, PlatformFormsAreTerminated) {
    KwStringRef string = MakeUnits(u"A\u00E9\u03A9");
    char* utf8 = nullptr;
    uindex_t count = 0;
    ASSERT_TRUE(KwStringConvertToUTF8(string, utf8, count));
    // Comparing count + 1 bytes takes in the terminator: five bytes of text and the zero make the
    // six expected.
    EXPECT_EQ(std::string(utf8, count + 1), std::string("A\xC3\xA9\xCE\xA9", 6));
    KwMemoryDeallocate(utf8);

    char* cstring = nullptr;
    ASSERT_TRUE(KwStringConvertToCString(string, cstring));
    // The C string holds native bytes, so U+00E9 survives as 0xE9 and only the omega becomes "?".
    // The ASCII form below loses both.
    EXPECT_STREQ(cstring, "A\xE9?");
    KwMemoryDeallocate(cstring);

    char_t* ascii = nullptr;
    ASSERT_TRUE(KwStringConvertToAscii(string, ascii, count));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ascii), count + 1), std::string("A??", 4));
    KwMemoryDeallocate(ascii);

    unichar_t* wstring = nullptr;
    ASSERT_TRUE(KwStringConvertToWString(string, wstring));
    // No count is handed back, so the end is found by the zero unit.
    EXPECT_EQ(std::u16string(wstring), u"A\u00E9\u03A9");
    KwMemoryDeallocate(wstring);
    KwValueRelease(string);
}

TEST(StringEncoding, SystemWideStringsCarryTheirByteLengthAndEndAtAZeroUnit) {
    // The length is given because a view made from the pointer alone would stop at the zero and
    // never include the "b".
    KwStringRef string = MakeUnits(std::u16string_view(u"a\u03A9\0b", 4));
    BSTR bstr = nullptr;
    ASSERT_TRUE(KwStringConvertToBSTR(string, bstr));
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bstr)), u"a\u03A9");
    uint32_t byte_count;
    // A BSTR keeps its length in bytes in the four bytes before the address it is known by. Two
    // units were carried over, so the value is 4, without the terminator. Copying the bytes out
    // avoids reading them through a pointer of another type.
    std::memcpy(&byte_count, reinterpret_cast<const uint8_t*>(bstr) - sizeof byte_count, sizeof byte_count);
    EXPECT_EQ(byte_count, 4u);
    // The address handed out is not the start of the block, as the length lies before it, so the
    // matching free function has to be used. It also accepts null.
    KwSysFreeString(bstr);
    KwSysFreeString(nullptr);
    KwValueRelease(string);
}

TEST(StringEncoding, BytesHandedOverBecomeTheString) {
    auto* buffer = static_cast<uint8_t*>(std::malloc(3));
    buffer[0] = 'a', buffer[1] = 0xE9, buffer[2] = 'b';
    KwStringRef string = nullptr;
    // On success the buffer belongs to the string, so it must not be freed or used here
    // afterwards.
    ASSERT_TRUE(KwStringCreateWithBytesAndRelease(buffer, 3, kKwStringEncodingNative, false, string));
    EXPECT_EQ(UnitsOf(string), u"a\u00E9b");
    KwValueRelease(string);

    buffer = static_cast<uint8_t*>(std::malloc(2));
    buffer[0] = 0xC3, buffer[1] = 0xA9;
    // The bytes have to be decoded this time, since two of them make one character, but the buffer
    // is given up all the same.
    ASSERT_TRUE(KwStringCreateWithBytesAndRelease(buffer, 2, kKwStringEncodingUTF8, false, string));
    EXPECT_EQ(UnitsOf(string), u"\u00E9");
    KwValueRelease(string);

    // A refused encoding leaves the buffer with the caller.
    buffer = static_cast<uint8_t*>(std::malloc(1));
    // The buffer is left unset because the encoding is refused whatever the bytes hold.
    EXPECT_FALSE(KwStringCreateWithBytesAndRelease(buffer, 1, static_cast<KwStringEncoding>(2), false, string));
    std::free(buffer);
}

TEST(StringEncoding, SysStringUsesTheLocaleCharacterSet) {
    KwStringRef string = MakeNative({'h', 'i'});
    char* bytes = nullptr;
    uindex_t count = 0;
    // The text is plain ASCII so that the expected bytes do not hinge on the locale the tests run
    // under.
    ASSERT_TRUE(KwStringConvertToSysString(string, bytes, count));
    EXPECT_EQ(std::string(bytes, count), "hi");
    EXPECT_EQ(bytes[count], 0);
    KwMemoryDeallocate(bytes);
    KwValueRelease(string);
}

// Turns a failure into a marker text, so each case is a single comparison. Digits, capital letters
// and the sign are all ASCII, so narrowing the units to char loses nothing.
std::string FormatInBase(uint32_t value, bool negative, uint32_t base) {
    KwStringRef string = nullptr;
    if (!KwNumberFormatInBase(value, negative, base, string))
        return "<failed>";
    std::u16string units = UnitsOf(string);
    KwValueRelease(string);
    return std::string(units.begin(), units.end());
}

TEST(StringEncoding, NumbersFormatInABase) {
    EXPECT_EQ(FormatInBase(255, false, 16), "FF");
    // The sign is passed apart from the magnitude, so the value stays unsigned and the whole
    // 32-bit range is available with either sign.
    EXPECT_EQ(FormatInBase(255, true, 16), "-FF");
    // Zero still has to produce one digit; a loop that stops as soon as the value is zero would
    // produce none.
    EXPECT_EQ(FormatInBase(0, false, 2), "0");
    // Base 2 gives the longest result: 32 digits, and one more place when there is a sign.
    EXPECT_EQ(FormatInBase(0xFFFFFFFF, false, 2), std::string(32, '1'));
    EXPECT_EQ(FormatInBase(35, false, 36), "Z");
    // These lie just outside the range of 2 to 36, whose ends the cases above use.
    for (uint32_t base : {0u, 1u, 37u})
        EXPECT_EQ(FormatInBase(10, false, base), "<failed>") << base;
}

TEST(StringEncoding, NumbersParseInABase) {
    struct Case {
        const char* text;
        uint32_t base;
        bool ok;
        bool negative;
        uint32_t value;
    } cases[] = {
        {"ff", 16, true, false, 255}, {"-101", 2, true, true, 5}, {"+z", 36, true, false, 35},
        {"12", 2, false, false, 0},   {"-", 10, true, true, 0},   {"", 10, false, false, 0},
        {"1-", 10, false, false, 0},  {"100000000", 16, true, false, 0}, // wraps
        {"7", 0, false, false, 0},    {"7", 1, false, false, 0},
    };
    for (const Case& c : cases) {
        KwStringRef string = nullptr;
        ASSERT_TRUE(KwStringCreateWithCString(c.text, string));
        bool negative = false, error = false;
        uint32_t value = 0;
        // The return value and the error flag must be opposites. A sign counts only at the front,
        // so "1-" fails, yet "-" alone passes as a negative zero. "12" fails in base 2 because 2
        // is no digit there. "100000000" in base 16 is 0x100000000, which does not fit in 32 bits
        // and is accepted as 0.
        EXPECT_EQ(KwNumberParseInBase(string, c.base, negative, value, error), c.ok) << c.text;
        EXPECT_EQ(error, !c.ok) << c.text;
        // Sign and value are compared only for accepted text; what a failed call leaves in them is
        // not checked.
        if (c.ok) {
            EXPECT_EQ(negative, c.negative) << c.text;
            EXPECT_EQ(value, c.value) << c.text;
        }
        KwValueRelease(string);
    }
    EXPECT_FALSE(KwErrorIsPending());
}


TEST(StringEncoding, DataValuesCarryTheBytes) {
    KwStringRef string = MakeNative({0xE9, 0x80});
    KwDataRef data = nullptr;
    ASSERT_TRUE(KwStringEncode(string, kKwStringEncodingUTF8, false, data));
    // The pointer is borrowed from the data value and must be read before the decoding call below,
    // which gives that value up.
    const uint8_t* bytes = KwDataGetBytePtr(data);
    EXPECT_EQ(Bytes(bytes, bytes + KwDataGetLength(data)), (Bytes{0xC3, 0xA9, 0xE2, 0x82, 0xAC}));
    KwStringRef decoded = nullptr;
    // Takes over the reference to data, whatever the form of the bytes, which is why data is not
    // released at the end.
    ASSERT_TRUE(KwStringDecodeAndRelease(data, kKwStringEncodingUTF8, false, decoded));
    EXPECT_TRUE(KwStringIsEqualTo(decoded, string, kKwStringOptionExact));
    KwValueRelease(decoded);
    KwValueRelease(string);
}

// Widened bytes stay UTF-16, yet equal the same native text.
TEST(StringEncoding, UnicodeFromDataWidensEachByte) {
    const uint8_t bytes[] = {'a', 0x80, 'c'};
    KwDataRef data = nullptr;
    ASSERT_TRUE(KwDataCreateWithBytes(bytes, 3, data));
    KwStringRef string = nullptr;
    ASSERT_TRUE(KwStringCreateUnicodeWithData(data, string));
    EXPECT_FALSE(KwStringIsNative(string));
    // Widening is not decoding: 0x80 becomes U+0080 here and not the euro sign. The literal is
    // broken before "c", which is a hex digit too.
    EXPECT_EQ(UnitsOf(string), u"a\x0080" u"c");
    KwValueRelease(data);
    KwValueRelease(string);

    const uint8_t ascii[] = {'a', 'b', 'c'};
    ASSERT_TRUE(KwDataCreateWithBytes(ascii, 3, data));
    ASSERT_TRUE(KwStringCreateUnicodeWithData(data, string));
    KwStringRef native = MakeNative({'a', 'b', 'c'});
    // Exact equality compares text and not storage, so a UTF-16 string must equal a native one
    // with the same characters.
    EXPECT_TRUE(KwStringIsEqualTo(string, native, kKwStringOptionExact));
    KwValueRelease(native);
    KwValueRelease(data);
    KwValueRelease(string);
}

TEST(StringForms, NativizeKeepsOneByteForEachGraphemeOfTheComposedForm) {
    struct Case {
        std::u16string units;
        Bytes native;
    } cases[] = {
        {u"q\u0301b", {'?', 'b'}},
        {u"a\u0301b", {0xE1, 'b'}},
        {u"\u20AC\u03A9", {0x80, '?'}},
        {u"\xD83D\xDE00!", {'?', '!'}},
    };
    for (const Case& c : cases) {
        KwStringRef string = nullptr;
        ASSERT_TRUE(KwStringCreateMutable(0, string));
        ASSERT_TRUE(KwStringAppendChars(string, c.units.data(), uindex_t(c.units.size())));
        KwStringRef same = string;
        // The text is composed first and each grapheme then gives one byte. "a" with U+0301
        // becomes U+00E1, byte 0xE1; "q" with the accent has no composed form and gives a single
        // "?". A surrogate pair gives one "?" as well, where encoding to native gives two.
        ASSERT_TRUE(KwStringNativize(same));
        // The call may put another string into the variable it is given, so a second variable is
        // passed and compared with the original.
        EXPECT_EQ(same, string); // a mutable string changes in place
        EXPECT_TRUE(KwStringIsNative(string));
        uindex_t length = 0;
        const char_t* chars = KwStringGetNativeCharPtrAndLength(string, length);
        ASSERT_NE(chars, nullptr);
        EXPECT_EQ(Bytes(chars, chars + length), c.native);
        EXPECT_EQ(chars[length], 0);
        KwValueRelease(string);
    }
}

// Names, keys and interned strings are found by their hash: their text must never change.
TEST(StringForms, NativizeNeverChangesTheTextOfAnImmutableString) {
    KwStringRef unique = nullptr;
    KwStringRef made = MakeUnits(u"x\u03A9");
    // Gives up the reference to made and answers the interned string, so only unique is released
    // later.
    ASSERT_TRUE(KwValueInterAndRelease(made, unique));
    hash_t hash = KwStringHash(unique, kKwStringOptionExact);

    // With an omega in the text there are no native bytes to lend, so the answer is null and not a
    // lossy text.
    EXPECT_EQ(KwStringGetCString(unique), nullptr);
    // The extra reference is needed because the call replaces the one it is given with a reference
    // to a new string; unique keeps its own for the checks that follow.
    KwStringRef nativized = KwValueRetain(unique);
    ASSERT_TRUE(KwStringNativize(nativized));
    EXPECT_NE(nativized, unique);
    EXPECT_EQ(UnitsOf(nativized), u"x?");
    EXPECT_EQ(UnitsOf(unique), u"x\u03A9");
    // A changed hash would mean that the interned string could no longer be found under its text.
    EXPECT_EQ(KwStringHash(unique, kKwStringOptionExact), hash);
    KwValueRelease(nativized);
    KwValueRelease(unique);

    // Text that has native forms only changes storage, so it has bytes to lend.
    KwStringRef fits = MakeUnits(u"caf\u00E9");
    KwStringRef unicode = nullptr;
    ASSERT_TRUE(KwStringUnicodeCopy(fits, unicode));
    EXPECT_FALSE(KwStringIsNative(unicode));
    // The bytes belong to the string, so they are not freed here and must not be used after its
    // release.
    EXPECT_STREQ(KwStringGetCString(unicode), "caf\xE9");
    EXPECT_EQ(UnitsOf(unicode), u"caf\u00E9");
    KwValueRelease(unicode);
    KwValueRelease(fits);
}

TEST(StringForms, NormalizedCopies) {
    KwStringRef composed = MakeUnits(u"\u00E9\u03A9");
    KwStringRef decomposed = MakeUnits(u"e\u0301\u03A9");
    KwStringRef copy = nullptr;
    ASSERT_TRUE(KwStringNormalizedCopyNFC(decomposed, copy));
    EXPECT_EQ(UnitsOf(copy), u"\u00E9\u03A9");
    KwValueRelease(copy);
    ASSERT_TRUE(KwStringNormalizedCopyNFD(composed, copy));
    EXPECT_EQ(UnitsOf(copy), u"e\u0301\u03A9");
    KwValueRelease(copy);
    KwValueRelease(decomposed);
    KwValueRelease(composed);

    // Compatibility forms change native text too: the trade mark sign is two letters.
    KwStringRef trade_mark = MakeNative({0x99, 0xBD});
    ASSERT_TRUE(KwStringNormalizedCopyNFKC(trade_mark, copy));
    // Two bytes become five units: 0x99 gives "TM", and 0xBD, the half sign, gives "1", U+2044 and
    // "2".
    EXPECT_EQ(UnitsOf(copy), u"TM1\u20442");
    KwValueRelease(copy);
    KwValueRelease(trade_mark);

    char_t* native = nullptr;
    uindex_t count = 0;
    KwStringRef combining = MakeUnits(u"a\u0301");
    // Composing comes before conversion, so the letter and its accent end as the single byte 0xE1.
    // Converted separately, the accent would have no native form.
    ASSERT_TRUE(KwStringNormalizeAndConvertToNative(combining, native, count));
    EXPECT_EQ(Bytes(native, native + count), (Bytes{0xE1}));
    KwMemoryDeallocate(native);
    KwValueRelease(combining);
}

} // namespace
