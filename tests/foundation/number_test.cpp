// Numbers: creation, fetching, value behaviour, number parsing and the script engine's conversions.
#include "foundation.h"
#include "value-test-helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace test_values;

// The switch of representation falls at INT32_MAX: 2147483647 still fits an int32_t and stays an
// integer, while 4294967295 does not and is stored as a real. Nothing is lost by that, since a
// double holds every 32-bit whole number exactly, so fetching it back as unsigned gives the same
// value.
TEST(NumberTest, UnsignedIntegersBeyondTheSignedRangeBecomeExactReals) {
    KwNumberRef number;
    ASSERT_TRUE(KwNumberCreateWithUnsignedInteger(2147483647u, number));
    EXPECT_TRUE(KwNumberIsInteger(number));
    KwValueRelease(number);
    ASSERT_TRUE(KwNumberCreateWithUnsignedInteger(4294967295u, number));
    EXPECT_TRUE(KwNumberIsReal(number));
    EXPECT_EQ(KwNumberFetchAsReal(number), 4294967295.0);
    EXPECT_EQ(KwNumberFetchAsUnsignedInteger(number), 4294967295u);
    KwValueRelease(number);
}

// Fetching never fails: a real outside the target range gives the nearest limit or a fixed result
// instead of an error. Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3, and negative
// values give 0 when fetched as unsigned.
TEST(NumberTest, FetchingRoundsHalfAwayFromZero) {
    struct Case {
        double real;
        int32_t integer;
        uint32_t unsigned_integer;
    };
    // The two fetches treat a large real differently. For 1e12 the signed fetch stops at
    // INT32_MAX, while the unsigned one keeps the low 32 bits of the 64-bit value, 3567587328. NAN
    // gives 0 both ways.
    const Case cases[] = {
        {2.5, 3, 3},       {-2.5, -3, 0}, {2.49, 2, 2}, {-0.4, 0, 0},
        {1e12, INT32_MAX, uint32_t(uint64_t(1e12))}, {-1e12, INT32_MIN, 0}, {NAN, 0, 0},
    };
    for (const Case& c : cases) {
        Owned owner;
        KwNumberRef number = Real(owner, c.real);
        EXPECT_EQ(KwNumberFetchAsInteger(number), c.integer) << c.real;
        EXPECT_EQ(KwNumberFetchAsUnsignedInteger(number), c.unsigned_integer) << c.real;
    }
    Owned minus_one, minus_seven;
    EXPECT_EQ(KwNumberFetchAsUnsignedInteger(Integer(minus_one, -1)), 0u);
    EXPECT_EQ(KwNumberFetchAsReal(Integer(minus_seven, -7)), -7.0);
}

// The fetches test the kind of the value, not what it could be turned into: the real 2.0 is no
// integer although it is whole, and the string "3" is no number.
TEST(NumberTest, FetchingIfTheValueIsANumber) {
    Owned integer_owner, real_owner, text_owner;
    struct Case {
        KwValueRef value;
        bool is_number, is_integer;
        double real;
        int32_t integer;
    };
    const Case cases[] = {
        {Integer(integer_owner, -5), true, true, -5.0, -5},
        {Real(real_owner, 2.0), true, false, 2.0, 99},
        {String(text_owner, "3"), false, false, -1.0, 99},
        {kKwTrue, false, false, -1.0, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Describe(c.value));
        // Both outputs start with values that no successful row produces, so the later comparisons
        // also prove that a refused fetch leaves its output untouched.
        double real = -1.0;
        int32_t integer = 99;
        EXPECT_EQ(KwNumberFetchIfNumber(c.value, real), c.is_number);
        EXPECT_EQ(KwNumberFetchIfInteger(c.value, integer), c.is_integer);
        EXPECT_EQ(real, c.real);
        EXPECT_EQ(integer, c.integer);
    }
}

// A slot holding the only reference to a number has it changed in place; every other slot (empty,
// holding another kind, a shared or an interned number) takes a new number and lets go of the old.
TEST(NumberTest, AssigningChangesOnlyANumberNothingElseHolds) {
    Owned shared_owner, text_owner, interned_owner;
    KwNumberRef shared = Integer(shared_owner, 7);
    KwValueRef interned;
    ASSERT_TRUE(KwValueInter(Integer(interned_owner, 8), interned));
    enum Kind { Empty, Sole, Shared, Text, Interned };
    // Each pass builds a slot in one state and then runs the same assignments on it, so the cases
    // differ only in who else holds the old value.
    for (Kind kind : {Empty, Sole, Shared, Text, Interned}) {
        SCOPED_TRACE(kind);
        KwValueRef slot = nullptr;
        if (kind == Sole) {
            KwNumberRef sole;
            ASSERT_TRUE(KwNumberCreateWithReal(1.5, sole));
            slot = sole;
        } else if (kind == Shared) {
            // The extra retain gives the slot a reference of its own, which the assignment must
            // let go of when it puts a new number there.
            slot = KwValueRetain(shared);
        } else if (kind == Text) {
            slot = KwValueRetain(String(text_owner, "7"));
        } else if (kind == Interned) {
            slot = KwValueRetain(interned);
        }
        KwValueRef before = slot;
        ASSERT_TRUE(KwNumberAssignInteger(slot, -3));
        // Comparing addresses is meaningful here because in the shared, text and interned cases
        // another reference keeps the old value alive, so the new number cannot land at the same
        // address. Only the sole number may keep its address.
        EXPECT_EQ(slot == before, kind == Sole);
        ASSERT_EQ(KwValueGetTypeCode(slot), kKwValueTypeCodeNumber);
        EXPECT_TRUE(KwNumberIsInteger(static_cast<KwNumberRef>(slot)));
        EXPECT_EQ(KwNumberFetchAsInteger(static_cast<KwNumberRef>(slot)), -3);
        EXPECT_EQ(KwValueGetRetainCount(slot), 1u);
        // From here the slot holds the only reference to its number, and the assignments change
        // its kind as well as its value: integer to real, to a real too large for an integer, and
        // back to the integer 5.
        ASSERT_TRUE(KwNumberAssignReal(slot, 0.25));
        EXPECT_TRUE(KwNumberIsReal(static_cast<KwNumberRef>(slot)));
        EXPECT_EQ(KwNumberFetchAsReal(static_cast<KwNumberRef>(slot)), 0.25);
        ASSERT_TRUE(KwNumberAssignUnsignedInteger(slot, 4294967295u));
        EXPECT_EQ(KwNumberFetchAsReal(static_cast<KwNumberRef>(slot)), 4294967295.0);
        ASSERT_TRUE(KwNumberAssignUnsignedInteger(slot, 5u));
        EXPECT_TRUE(KwNumberIsInteger(static_cast<KwNumberRef>(slot)));
        KwValueRelease(slot);
    }
    EXPECT_EQ(KwNumberFetchAsInteger(shared), 7);
    // A count of one shows that the slot's reference was given up. A larger count would mean that
    // the assignment leaked the old number.
    EXPECT_EQ(KwValueGetRetainCount(shared), 1u);
    EXPECT_EQ(KwNumberFetchAsInteger(static_cast<KwNumberRef>(interned)), 8);
    KwValueRelease(interned);
}

// Equality goes by value across integers and reals, so 3 and 3.0 must also share a hash, or a
// hashed lookup would miss one when given the other.
TEST(NumberTest, EqualityHashAndDescription) {
    Owned three_owner, three_real_owner, four_owner, nan_owner, one_owner, real_owner;
    KwNumberRef three = Integer(three_owner, 3), three_real = Real(three_real_owner, 3.0);
    EXPECT_TRUE(KwValueIsEqualTo(three, three_real));
    EXPECT_EQ(KwValueHash(three), KwValueHash(three_real));
    EXPECT_FALSE(KwValueIsEqualTo(three, Integer(four_owner, 4)));
    KwNumberRef nan = Real(nan_owner, NAN);
    // NAN compares equal to ordinary numbers, unlike in C++, where it equals nothing. The two rows
    // use an integer and a real to cover both kinds of operand.
    EXPECT_TRUE(KwValueIsEqualTo(nan, Integer(one_owner, 1)));
    EXPECT_TRUE(KwValueIsEqualTo(nan, Real(real_owner, -2.5)));
    Owned minus_twelve, two_and_a_half;
    EXPECT_EQ(Describe(Integer(minus_twelve, -12)), "-12");
    // Reals are described with six decimals, and integers with none.
    EXPECT_EQ(Describe(Real(two_and_a_half, 2.5)), "2.500000");
}

// The whole text must be one number. White space may come first but not last, and a hexadecimal
// prefix counts only at the very start, so " 5" parses while "5 " and " 0x10" do not. Decimals
// beyond the int32_t range turn into reals, but words such as "inf" and overflowing exponents are
// refused.
TEST(NumberTest, ParseWholeText) {
    struct Case {
        const char* text;
        bool parses;
        bool is_integer;
        double value;
    };
    const Case cases[] = {
        {"2147483647", true, true, 2147483647.0},
        {"-2147483648", true, true, -2147483648.0},
        {"3000000000", true, false, 3000000000.0},
        {"0x1F", true, true, 31},
        {"0X7fffffff", true, true, 2147483647.0},
        {"0xFFFFFFFF", false, false, 0}, // hexadecimal never falls back to a real
        {"0x-5", false, false, 0},
        {"0x", false, false, 0},
        {" 5", true, true, 5},
        {"5 ", false, false, 0},
        {"1.5", true, false, 1.5},
        {"1e3", true, false, 1000},
        {"-.5", true, false, -0.5},
        {"", false, false, 0},
        {"abc", false, false, 0},
        {"1e999", false, false, 0},
        {"inf", false, false, 0},
        {"nan", false, false, 0},
        {" 0x10", false, false, 0},
    };
    for (const Case& c : cases) {
        KwNumberRef number = nullptr;
        Owned text;
        // Text that is no number is an ordinary answer, not an error: the call returns false,
        // leaves nothing pending and hands back no number to release.
        ASSERT_EQ(KwNumberParse(String(text, c.text), number), c.parses) << c.text;
        EXPECT_FALSE(KwErrorIsPending()) << c.text;
        if (!c.parses) {
            EXPECT_EQ(number, nullptr) << c.text;
            continue;
        }
        EXPECT_EQ(KwNumberIsInteger(number), c.is_integer) << c.text;
        EXPECT_EQ(KwNumberFetchAsReal(number), c.value) << c.text;
        KwValueRelease(number);
    }
}

TEST(NumberTest, ParseRangesPrefixesAndUnits) {
    Owned owner;
    KwStringRef text = String(owner, "ab12.5cd");
    KwNumberRef number;
    // Offset 2 and count 2 select just "12" from the text, so the point and the letters around it
    // play no part.
    ASSERT_TRUE(KwNumberParseOffset(text, 2, 2, number));
    EXPECT_EQ(KwNumberFetchAsInteger(number), 12);
    KwValueRelease(number);
    // The huge count must not wrap when added to the offset: in 32 bits 2 + 0xFFFFFFFF is 1. Taken
    // as the rest of the text it covers "12.5cd", whose trailing letters make the parse fail.
    EXPECT_FALSE(KwNumberParseOffset(text, 2, 0xFFFFFFFF, number));

    struct Case {
        const char* text;
        uindex_t offset;
        uindex_t consumed;
        bool is_integer;
        double value;
    };
    // The consumed count includes leading white space but not what follows the number: "  -7 "
    // uses four of its five characters. A count of zero marks the row that must fail.
    const Case cases[] = {
        {"ab12.5cd", 2, 4, false, 12.5}, // the longest number, not just its integer part
        {"12,3", 0, 2, true, 12},
        {"0x1Fzz", 0, 4, true, 31},
        {"  -7 ", 0, 4, true, -7},
        {"x12", 99, 0, false, 0}, // the offset is clamped: nothing is left to read
    };
    for (const Case& c : cases) {
        uindex_t consumed = 0;
        Owned case_text;
        bool parsed =
            KwNumberParseOffsetPartial(String(case_text, c.text), c.offset, consumed, number);
        // The expected count doubles as the expected success, since a parsed number has used at
        // least one character.
        ASSERT_EQ(parsed, c.consumed != 0) << c.text;
        if (!parsed)
            continue;
        EXPECT_EQ(consumed, c.consumed) << c.text;
        EXPECT_EQ(KwNumberIsInteger(number), c.is_integer) << c.text;
        EXPECT_EQ(KwNumberFetchAsReal(number), c.value) << c.text;
        KwValueRelease(number);
    }

    const unichar_t units[] = {u'4', u'2'};
    ASSERT_TRUE(KwNumberParseUnicodeChars(units, 2, number));
    EXPECT_EQ(KwNumberFetchAsInteger(number), 42);
    KwValueRelease(number);
    const unichar_t not_native[] = {u'4', u'\u4e00'}; // becomes "4?"
    EXPECT_FALSE(KwNumberParseUnicodeChars(not_native, 2, number));
}

// Only the two words themselves count, in either case. Neither "yes" nor a trailing space is
// accepted.
TEST(NumberTest, StringToBool) {
    bool value = false;
    Owned upper, capital, yes, spaced;
    EXPECT_TRUE(KwTypeConvertStringToBool(String(upper, "TRUE"), value));
    EXPECT_TRUE(value);
    // The value is true from the step before, so reading "False" has to store its result for the
    // next check to hold.
    EXPECT_TRUE(KwTypeConvertStringToBool(String(capital, "False"), value));
    EXPECT_FALSE(value);
    EXPECT_FALSE(KwTypeConvertStringToBool(String(yes, "yes"), value));
    EXPECT_FALSE(KwTypeConvertStringToBool(String(spaced, "true "), value));
}

// What the integer scanner made of a text: its success, value and the count left unread.
struct Scan {
    bool success;
    int32_t value;
    uindex_t left;
};

static Scan ScanText(const char* text, char_t delimiter, bool round, bool octals) {
    uindex_t length = uindex_t(std::strlen(text));
    Scan scan{};
    // The length goes in as the number of characters to read and comes back as the number left
    // unread, which is why it is copied into the result only after the call.
    scan.value = KwTypeConvertTextToInteger(reinterpret_cast<const char_t*>(text), length, delimiter,
                                            scan.success, round, octals);
    scan.left = length;
    return scan;
}

// Each row gives the text, the delimiter (0 for none), whether a fraction may be rounded and
// whether a leading zero means octal, then the expected success, value and unread count.
TEST(NumberTest, IntegerScanner) {
    struct Case {
        const char* text;
        char_t delimiter;
        bool round;
        bool octals;
        bool success;
        int32_t value;
        uindex_t left;
    };
    // Hexadecimal keeps the low 32 bits and then takes the sign, so "-0xFFFFFFFF" is minus -1, or
    // 1, while decimals out of range fail. With rounding off, a fraction is accepted only if its
    // digits are zero. After "10.5 , 20" two characters remain because the delimiter and the white
    // space around it are consumed too.
    const Case cases[] = {
        {"2147483647", 0, false, false, true, INT32_MAX, 0},
        {"2147483569", 0, false, false, true, 2147483569, 0}, // near the limit, still in range
        {"2147483648", 0, false, false, false, 0, 0},
        {"0x7FFFFFFF", 0, false, false, true, INT32_MAX, 0},
        {"0x80000000", 0, false, false, true, INT32_MIN, 0}, // hexadecimal wraps at 32 bits
        {"0xFF000000", 0, false, false, true, -16777216, 0},
        {"0xfffffffff", 0, false, false, true, -1, 0},
        {"-0xFFFFFFFF", 0, false, false, true, 1, 0},
        {"-42", 0, false, false, true, -42, 0},
        {"  +7  ", 0, false, false, true, 7, 0},
        {"12.5", 0, true, false, true, 13, 0},
        {"12.49", 0, true, false, true, 12, 0},
        {"-12.5", 0, true, false, true, -13, 0},
        {"12.000", 0, false, false, true, 12, 0},
        {"12.5", 0, false, false, false, 0, 0},
        {"2147483647.5", 0, true, false, false, 0, 0}, // rounding up would overflow
        {"017", 0, false, true, true, 15, 0},
        {"017", 0, false, false, true, 17, 0},
        {"0", 0, false, true, true, 0, 0},
        {"1,2", ',', false, false, true, 1, 1},
        {"1 ,2", ',', false, false, true, 1, 1},
        {"1 2", 0, false, false, true, 1, 1},
        {"1.0,2", ',', false, false, true, 1, 1},
        {"10.5 , 20", ',', true, false, true, 11, 2}, // separates as after the digits
        {"1.0x", 0, false, false, false, 0, 0},
        {"", 0, false, false, false, 0, 0},
        {"   ", 0, false, false, false, 0, 0},
        {"-", 0, false, false, false, 0, 0},
        {"- 5", 0, false, false, false, 0, 0}, // a sign without digits is no number
        {"0x ", 0, false, false, false, 0, 0},
        {".", 0, true, false, false, 0, 0},
        {"1a", 0, false, false, false, 0, 0},
        // Around the reading of bare digits in one pass: nine digits, ten, leading zeros.
        {"999999999", 0, false, false, true, 999999999, 0},
        {"1234567890", 0, false, false, true, 1234567890, 0},
        {"000000012", 0, false, false, true, 12, 0},
        {"000000012", 0, false, true, true, 10, 0},
        {"12,", ',', false, false, true, 12, 0},
    };
    for (const Case& c : cases) {
        Scan scan = ScanText(c.text, c.delimiter, c.round, c.octals);
        EXPECT_EQ(scan.success, c.success) << c.text;
        // On failure the value and count in the table are only fillers, so they are not compared.
        // The checks after the loop cover where a failed scan stops.
        if (scan.success) {
            EXPECT_EQ(scan.value, c.value) << c.text;
            EXPECT_EQ(scan.left, c.left) << c.text;
        }
    }
    // A failed scan tells where it stopped, so that a reader of pairs can resume past the fault.
    EXPECT_EQ(ScanText("12x,3", ',', false, false).left, 3u);
    // The offending character itself stays unread: "12x,3" leaves "x,3", and this text leaves "x".
    EXPECT_EQ(ScanText("1.5x", 0, true, false).left, 1u);
}

// This conversion takes the first number and ignores what follows white space, unlike the
// conversion to a real, which refuses "5 x". It does not round, so "5.5" fails rather than giving
// 6.
TEST(NumberTest, StringToLongInteger) {
    int32_t value = 0;
    Owned hex, octal, followed, fraction;
    EXPECT_TRUE(KwTypeConvertStringToLongInteger(String(hex, "0x10"), value));
    EXPECT_EQ(value, 16);
    EXPECT_TRUE(KwTypeConvertStringToLongInteger(String(octal, "017"), value));
    EXPECT_EQ(value, 17); // never octal
    EXPECT_TRUE(KwTypeConvertStringToLongInteger(String(followed, "5 x"), value)); // rest unread
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(KwTypeConvertStringToLongInteger(String(fraction, "5.5"), value));

    KwStringRef not_native;
    const unichar_t units[] = {u'5', u'\u4e00'};
    ASSERT_TRUE(KwStringCreateWithChars(units, 2, not_native));
    // A character with no native form must make the conversion fail, rather than being dropped to
    // leave a plausible 5.
    EXPECT_FALSE(KwTypeConvertStringToLongInteger(not_native, value));
    KwValueRelease(not_native);
}

// Short plain decimals are read without the C library: the value must be the library's own,
// to the last bit, for every precision up to the 15 digits the quicker reading takes and past it.
TEST(NumberTest, ShortDecimalsReadAsTheLibraryReadsThem) {
    std::vector<std::string> texts = {"0.25", "-0.25", "0.1", "0.3", "007.5", "2.5e1",
                                      "123456789012.345", "1234567890123.456", "0.000000000000001",
                                      "9007199254740.993", "1.", ".5", "-.5", "1.2.3", "1,5"};
    // The fixed seed and the wrapping 64-bit arithmetic give the same texts on every run, so a
    // failure can be repeated.
    uint64_t state = 99;
    for (int i = 0; i < 3000; i++) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The shift runs from 11 to 50, leaving between 53 and 14 bits. That gives numbers of up
        // to 16 digits, so the texts fall on both sides of the 15-digit limit.
        std::string digits = std::to_string(state >> (11 + i % 40));
        // The point falls after at least one digit and possibly after the last one, in which case
        // a single "0" becomes the fraction. The digits "12345" with the point at 2 give "12.345".
        size_t point = 1 + (state >> 3) % digits.size();
        texts.push_back((i % 2 ? "-" : "") + digits.substr(0, point) + "." +
                        (point < digits.size() ? digits.substr(point) : "0"));
    }
    for (const std::string& text : texts) {
        Owned string;
        double value = -1;
        char* end = nullptr;
        double expected = std::strtod(text.c_str(), &end);
        // The library accepts a leading part of a text, so its answer counts only if it read
        // something and reached the end. "1.2.3" and "1,5" stop early and must be refused by the
        // conversion as well.
        bool whole = end != text.c_str() && *end == 0;
        ASSERT_EQ(KwTypeConvertStringToReal(String(string, text.c_str()), value, false), whole)
            << text;
        if (whole) {
            // The comparison is exact on purpose: a tolerance would hide an error in the last bit.
            EXPECT_EQ(value, expected) << text;
        }
    }
}

TEST(NumberTest, StringToReal) {
    struct Case {
        const char* text;
        bool octals;
        bool success;
        double value;
    };
    // A text that reads as an integer follows the integer scanner's rules, and only the rest is
    // read as a real. With octals on, "010.0" has zero decimals and gives 8, while "010.5" is no
    // integer and gives 10.5. Hexadecimal wraps here, although number parsing refuses
    // "0xFFFFFFFF".
    const Case cases[] = {
        {"017", true, true, 15},      {"017", false, true, 17},   {"1e3", false, true, 1000},
        {" 2.5  ", false, true, 2.5}, {"3000000000", false, true, 3e9},
        {"-+1", false, false, 0},     {"0x", false, false, 0},    {"0xg", false, false, 0},
        {"5 x", false, false, 0},     {"1e3x", false, false, 0},  {"", false, false, 0},
        {"0x1F", false, true, 31},    {"nan", false, false, 0},
        {"0xFF000000", false, true, -16777216}, // a colour literal wraps like the scanner
        // The one-pass reading of plain numbers meets the integer scan at its edges: zero
        // decimals and leading zeros read as the scan reads them, octal or not.
        {"-0", false, true, 0},       {"-0.0", true, true, 0},    {"010.0", true, true, 8},
        {"010.5", true, true, 10.5},  {"0", true, true, 0},       {"-7", true, true, -7},
        {"123456789", true, true, 123456789},                     {"2147483648", false, true, 2147483648.0},
        {"-5.", false, true, -5},     {"12.50", false, true, 12.5},
        // Words are refused before any scan; a sign, a point or white space first still reads.
        {"some text", false, false, 0}, {"e5", false, false, 0},  {"+5", false, true, 5},
        {".5", false, true, 0.5},     {"  7", true, true, 7},     {"-.25e1", false, true, -2.5},
        {"3000000000.0", false, true, 3e9}, // past the integer scan, zero decimals and all
    };
    for (const Case& c : cases) {
        double value = -1;
        Owned text;
        EXPECT_EQ(KwTypeConvertStringToReal(String(text, c.text), value, c.octals), c.success)
            << c.text;
        if (c.success) {
            EXPECT_EQ(value, c.value) << c.text;
            // Zero and negative zero compare equal, so the sign has to be checked on its own to
            // tell them apart.
            EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text; // "-0" is plain zero
        }
    }
}
