// Number text: integer and real parsing, the whole-text conversions, number formats and the
// random generator.
#include "base/cstring.h"
#include "base/number-format.h"
#include "base/number-parse.h"
#include "base/random.h"

#include "../../decimal_comma_locale.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct IntegerCase {
    const char* text;
    char delimiter;
    bool round, octal;
    bool done;
    int32_t value;
    uint32_t left; // characters left after a successful read
};

TEST(NumberText, ParseInteger) {
    const IntegerCase cases[] = {
        {" -12 ", 0, false, false, true, -12, 0},
        {"12abc", 0, false, false, false, 0, 0},
        {"0x1F", 0, false, false, true, 31, 0},
        {"0x", 0, false, false, false, 0, 0},
        {"010", 0, false, true, true, 8, 0},
        {"09", 0, false, true, true, 9, 0},
        {"010", 0, false, false, true, 10, 0},
        {"2147483647", 0, false, false, true, 2147483647, 0},
        {"2147483648", 0, false, false, false, 0, 0},
        {"0xFFFFFFFF", 0, false, false, true, -1, 0},
        {"12.000", 0, false, false, true, 12, 0},
        {"12.5", 0, false, false, false, 0, 0},
        {"12.5", 0, true, false, true, 13, 0},
        {"12.4", 0, true, false, true, 12, 0},
        {"-12.5", 0, true, false, true, -13, 0},
        {"2147483647.5", 0, true, false, false, 0, 0}, // rounding would overflow
        {"1,2", ',', false, false, true, 1, 1},
        {"7 , 8", ',', false, false, true, 7, 1},
        {".", 0, false, false, false, 0, 0},
        {"5.", 0, false, false, true, 5, 0},
        {"-", 0, false, false, false, 0, 0},
        {"", 0, false, false, false, 0, 0},
        {",", ',', false, false, false, 0, 0}, // a delimiter, a sign or "0x" alone is no number
        {"-,", ',', false, false, false, 0, 0},
        {"0x,", ',', false, false, false, 0, 0},
    };
    for (const IntegerCase& c : cases) {
        KwParseCursor cursor{c.text, uint32_t(strlen(c.text))};
        bool done;
        int32_t value = KwStringParseInteger(cursor, c.delimiter, c.round, c.octal, done);
        EXPECT_EQ(done, c.done) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        if (c.done) {
            EXPECT_EQ(cursor.left, c.left) << c.text;
        }
    }
}

TEST(NumberText, DelimitedIntegersReadInTurn) {
    KwParseCursor cursor{"1,2", 3};
    bool done;
    EXPECT_EQ(KwStringParseInteger(cursor, ',', false, false, done), 1);
    EXPECT_TRUE(done);
    EXPECT_EQ(KwStringParseInteger(cursor, ',', false, false, done), 2);
    EXPECT_TRUE(done);
    EXPECT_EQ(cursor.left, 0u);
}

TEST(NumberText, PointsAndSeveralIntegers) {
    const struct {
        const char* text;
        bool ok;
        int16_t x, y;
    } points[] = {
        {"10,20", true, 10, 20},     {"10 20", true, 10, 20}, {"10 , 20", true, 10, 20},
        {"10,,20", false, 0, 0},     {"10,20,", false, 0, 0}, {"10.6,20", true, 11, 20},
        {"10.5 , 20", true, 11, 20}, {"10", false, 0, 0},     {"40000,-40000", true, 32767, -32768},
    };
    for (const auto& c : points) {
        KwCharSpan span{c.text, uint32_t(strlen(c.text))};
        int16_t x = 0, y = 0;
        EXPECT_EQ(KwCharSpanToPoint(span, x, y), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(x, c.x) << c.text;
            EXPECT_EQ(y, c.y) << c.text;
        }
    }
    int32_t four[4];
    ASSERT_TRUE(KwStringToIntegers4(KwSTR("1, 2 3,4"), four));
    EXPECT_EQ(four[3], 4);
    // Fields left empty between commas read as 0; the first and the last must be numbers.
    const struct {
        const char* text;
        std::vector<int32_t> values;
    } empty_fields[] = {
        {"1,,2,3", {1, 0, 2, 3}},
        {"1 , , 2 3", {1, 0, 2, 3}},
        {"1,5,,3", {1, 5, 0, 3}},
        {"1,,,2", {1, 0, 0, 2}},
    };
    for (const auto& c : empty_fields) {
        ASSERT_TRUE(KwStringToIntegers4(KwSTR(c.text), four)) << c.text;
        EXPECT_EQ(std::vector<int32_t>(four, four + 4), c.values) << c.text;
    }
    // A failing read leaves every output as it was, the numbers read before the fault included.
    for (const char* bad : {"1,2,3", "5,6,x,8", "1,2,3,", "1,2,3,4,5", ",1,2,3", "1,2,3,,"}) {
        int32_t kept[4] = {9, 9, 9, 9};
        EXPECT_FALSE(KwStringToIntegers4(KwSTR(bad), kept)) << bad;
        EXPECT_EQ(std::vector<int32_t>(kept, kept + 4), (std::vector<int32_t>{9, 9, 9, 9})) << bad;
        KwCharSpan span{bad, uint32_t(strlen(bad))};
        EXPECT_FALSE(KwCharSpanToIntegers4(span, kept)) << bad;
        EXPECT_EQ(kept[0], 9) << bad;
    }
    int32_t first = 7, second = 7;
    EXPECT_FALSE(KwStringToIntegerPair(KwSTR("3,"), first, second));
    EXPECT_EQ(first, 7);
    ASSERT_TRUE(KwStringToIntegerPair(KwSTR("3 4.5"), first, second));
    EXPECT_EQ(second, 5);
    int32_t single = 7;
    EXPECT_FALSE(KwCharSpanToInteger(KwCharSpan{"0x", 2}, single));
    EXPECT_EQ(single, 7);
    uint16_t unsigned_short = 7;
    ASSERT_TRUE(KwStringToUnsignedShort(KwSTR("-3"), unsigned_short));
    EXPECT_EQ(unsigned_short, 0);
    int16_t rect[4];
    ASSERT_TRUE(KwStringToRectangle(KwSTR("0,0,70000,10"), rect));
    EXPECT_EQ(rect[2], 32767);
}

TEST(NumberText, WholeTextConversions) {
    int32_t value = 0;
    EXPECT_FALSE(KwStringToInteger(KwSTR(""), value));
    EXPECT_TRUE(KwStringToInteger(KwSTR(" 42 "), value));
    EXPECT_EQ(value, 42);
    EXPECT_FALSE(KwStringToInteger(KwSTR("4 2"), value));
    EXPECT_TRUE(KwStringToLeadingInteger(KwSTR("17 apples"), value));
    EXPECT_EQ(value, 17);

    value = 5;
    EXPECT_TRUE(KwStringToIntegerStrict(KwSTR(""), value));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(KwStringToIntegerStrict(KwSTR("12x"), value));
    EXPECT_TRUE(KwStringToIntegerStrict(KwSTR("99999999999"), value));
    EXPECT_EQ(value, INT32_MAX); // saturates as on a 32-bit build

    double real = 5;
    EXPECT_TRUE(KwStringToReal(KwSTR(""), real));
    EXPECT_EQ(real, 0);
    EXPECT_TRUE(KwStringToReal(KwSTR("1.5e3"), real));
    EXPECT_EQ(real, 1500);

    int16_t shorty;
    EXPECT_TRUE(KwStringToShort(KwSTR("-99999"), shorty));
    EXPECT_EQ(shorty, INT16_MIN);
}

TEST(NumberText, RealsAfterTheIntegerSyntax) {
    const struct {
        const char* text;
        bool done;
        double value;
        uint32_t left;
    } cases[] = {
        {"12", true, 12, 0},  {"1.25,x", true, 1.25, 1}, {"-0.5e1", true, -5, 0},
        {"0x", false, 0, 0},  {"1+2", false, 0, 0},      {"  ", false, 0, 0},
        {"abc", false, 0, 0},
    };
    for (const auto& c : cases) {
        KwParseCursor cursor{c.text, uint32_t(strlen(c.text))};
        bool done;
        double value = KwCharSpanToRealDelimited(cursor, ',', false, done);
        EXPECT_EQ(done, c.done) << c.text;
        if (c.done) {
            EXPECT_EQ(value, c.value) << c.text;
            EXPECT_EQ(cursor.left, c.left) << c.text;
        }
    }
}

TEST(NumberText, FormatsParseAndPrint) {
    const struct {
        const char* format;
        uint16_t width, precision, forced;
    } cases[] = {{"0.######", 8, 6, 0}, {"00.00", 5, 2, 2},  {"0", 1, 0, 0},
                 {"000.", 3, 0, 0},     {"0.0#x#", 6, 2, 1}, {"", 0, 0, 0}};
    for (const auto& c : cases) {
        KwNumberFormat format = KwNumberFormatParse(KwSTR(c.format));
        EXPECT_EQ(format.width, c.width) << c.format;
        EXPECT_EQ(format.precision, c.precision) << c.format;
        EXPECT_EQ(format.forced, c.forced) << c.format;
    }
    const struct {
        KwNumberFormat format;
        const char* text;
    } back[] = {{{8, 6, 0}, "0.######"}, {{5, 2, 2}, "00.00"}, {{3, 0, 0}, "000"}};
    for (const auto& c : back) {
        KwStringRef text;
        ASSERT_TRUE(KwNumberFormatToString(c.format, text));
        EXPECT_EQ(TextOf(text), c.text);
        KwValueRelease(text);
    }
}

TEST(NumberText, FormatReal) {
    const struct {
        double value;
        KwNumberFormat format;
        const char* text;
    } cases[] = {
        {3.14159265, {8, 6, 0}, "3.141593"}, {12, {8, 6, 0}, "12"},     {0.5, {8, 6, 0}, "0.5"},
        {-0.0000001, {8, 6, 0}, "0"},        {1.5, {5, 2, 2}, "01.50"}, {1.5, {4, 2, 0}, "1.5"},
        {-0.0001, {4, 2, 0}, "0"},           {-3, {5, 2, 2}, "-3.00"},  {-0.4, {3, 0, 0}, "000"},
        {-0.001, {5, 2, 2}, "00.00"},
    };
    for (const auto& c : cases) {
        KwStringRef text;
        ASSERT_TRUE(KwStringFormatReal(c.value, c.format, text));
        EXPECT_EQ(TextOf(text), c.text) << c.value;
        double cached = 0;
        EXPECT_TRUE(KwStringGetNumericValue(text, cached));
        EXPECT_EQ(cached, c.value) << c.value; // the exact value, not the printed digits
        KwValueRelease(text);
    }
}

// Whole numbers take a quicker path than other reals: it must print what the general one does,
// padding counted with every decimal the format writes, only the forced zeros kept.
TEST(NumberText, FormatRealOfWholeNumbers) {
    const struct {
        double value;
        KwNumberFormat format;
        const char* text;
    } cases[] = {
        {0, {8, 6, 0}, "0"},
        {-0.0, {3, 0, 0}, "000"}, // zero padded as wide as the format, with no sign
        {-0.0, {5, 2, 2}, "00.00"},
        {7, {3, 0, 0}, "007"},
        {-7, {3, 0, 0}, "-07"},
        {7, {6, 2, 1}, "007.0"},
        {-3, {12, 2, 2}, "-00000003.00"},
        {123456, {2, 4, 1}, "123456.0"},
        {999999999999999, {8, 6, 0}, "999999999999999"},
        {-999999999999999, {1, 0, 0}, "-999999999999999"},
        {1e15, {8, 6, 0}, "1000000000000000"},
        {-2e18, {8, 6, 0}, "-2000000000000000000"},
    };
    for (const auto& c : cases) {
        Owned<__KwString> text;
        ASSERT_TRUE(KwStringFormatReal(c.value, c.format, text.out()));
        EXPECT_EQ(TextOf(text.get()), c.text) << c.value << " width " << c.format.width;
        double cached = 1;
        EXPECT_TRUE(KwStringGetNumericValue(text.get(), cached));
        EXPECT_EQ(cached, c.value);
    }
}

// Reals with decimals take a quicker path where it is sure to print the digits the general
// formatting prints. With every decimal forced nothing is trimmed, so the text must be exactly
// what the C library prints, for halves and near-halves at every precision, values that only just
// fit the quicker path and values past it, negative ones padded after their sign.
TEST(NumberText, FormatRealOfFractionsPrintsTheLibraryDigits) {
    std::vector<double> values = {
        0.25,         0.125,          2.5e-7,          5e-7,
        1.0000005,    1.2345675,      0.1 + 0.2,       1.0 / 3,
        2.0 / 3,      999999.9999995, 99999999.999999, 123456789.123456789,
        9.5e14 / 1e6, 1e-9,           0.000000499999,  4503599627370495.5,
        1e20 + 0.5,   1.00000048,     1.000000485,     1.0000004899999,
        1.00000049,   1.0000004900001, 0.0048,         0.0049};
    uint64_t state = 12345;
    for (int i = 0; i < 2000; i++) { // a spread over magnitudes from 1e-8 to 1e12
        state = state * 6364136223846793005u + 1442695040888963407u;
        double unit = double(state >> 11) / double(1ull << 53);
        values.push_back(std::pow(10.0, -8 + 20 * unit) * (i % 7 == 0 ? 1 : unit));
    }
    for (double magnitude : values)
        for (double value : {magnitude, -magnitude})
            for (uint16_t places = 1; places <= 9; places++)
                for (uint16_t width : {1, 14}) {
                    char expected[128];
                    snprintf(expected, sizeof expected, "%0*.*f", int(width), int(places), value);
                    if (strspn(expected, "-0.") == strlen(expected))
                        continue; // a negative zero: plain zero, as FormatReal shows
                    Owned<__KwString> text;
                    ASSERT_TRUE(KwStringFormatReal(value, {width, places, places}, text.out()));
                    ASSERT_EQ(TextOf(text.get()), expected) << value << " places " << places;
                }
}

// The quick writer's text of value under format; false when it leaves the number to the general
// path.
bool QuickTextOf(double value, const KwNumberFormat& format, std::string& r_text) {
    char buffer[96];
    size_t length = 0;
    bool reads_back = false;
    if (!KwNumberFormatRealQuickly(value, format, buffer, sizeof buffer, length, reads_back))
        return false;
    r_text.assign(buffer, length);
    return true;
}

// The C library's text of the value in the format, its zero decimals past the forced ones taken
// off (the point too when none is left), the padding counted before the trim; false for a zero,
// which FormatReal writes as plain zero even when it is negative.
bool LibraryTextOf(double value, const KwNumberFormat& format, std::string& r_text) {
    char printed[128];
    snprintf(printed, sizeof printed, "%0*.*f", int(format.width), int(format.precision), value);
    r_text = printed;
    size_t point = r_text.find('.');
    size_t kept = point + 1 + format.forced;
    while (point != std::string::npos && r_text.size() > kept && r_text.back() == '0')
        r_text.pop_back();
    if (r_text.back() == '.')
        r_text.pop_back();
    return r_text.find_first_not_of("-0.") != std::string::npos;
}

// With decimals that may be trimmed, the text is the C library's with its zero decimals past the
// forced ones taken off (the point too when none is left), the padding counted before the trim.
TEST(NumberText, FormatRealTrimsTheLibraryDigits) {
    std::vector<double> values = {0.25, 2.5, 1.0 / 3, 0.1, 100.01, 12.5, 7.000001, 0.5e-6,
                                  999999.99, 2.0000001, 1e14 + 0.25, 123456.75};
    uint64_t state = 4242;
    for (int i = 0; i < 1000; i++) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        values.push_back(double(state >> 40) / double(1 << (i % 12)));
    }
    const KwNumberFormat formats[] = {{8, 6, 0}, {12, 4, 1}, {1, 3, 0}, {5, 2, 1}, {3, 8, 2}};
    for (double magnitude : values)
        for (double value : {magnitude, -magnitude})
            for (const KwNumberFormat& format : formats) {
                std::string expected;
                if (!LibraryTextOf(value, format, expected))
                    continue;
                Owned<__KwString> text;
                ASSERT_TRUE(KwStringFormatReal(value, format, text.out()));
                ASSERT_EQ(TextOf(text.get()), expected)
                    << value << " width " << format.width << " places " << format.precision;
            }
}

// The text written into a buffer, where the quick formatting answers, is the text of the string
// FormatReal makes, trimmed decimals and plain zeros included; it answers for the common cases.
TEST(NumberText, QuickFormattingWritesTheFormattedText) {
    std::vector<double> values = {0, -0.0, 7, -7, 0.25, -0.25, 1.0 / 3, 2.5e-7, -1e-20,
                                  123456.5, 999999.9999995, 1e15, 1e300, -2.220446049250313e-15,
                                  std::nextafter(-2.220446049250313e-15, -1.0)};
    uint64_t state = 987;
    for (int i = 0; i < 2000; i++) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        double unit = double(state >> 11) / double(1ull << 53);
        values.push_back((i % 2 ? -1 : 1) * std::pow(10.0, -9 + 22 * unit));
    }
    // Fifteen places and more show the tiny negative values that shorter formats write as plain
    // zero anyway, so the bound below which a negative value is written as zero is checked there.
    const KwNumberFormat formats[] = {{8, 6, 0},  {1, 0, 0}, {5, 2, 2},
                                      {14, 9, 3}, {3, 1, 0}, {1, 20, 0}};
    int answered = 0;
    for (double value : values)
        for (const KwNumberFormat& format : formats) {
            Owned<__KwString> text;
            ASSERT_TRUE(KwStringFormatReal(value, format, text.out()));
            std::string quick;
            if (!QuickTextOf(value, format, quick))
                continue;
            answered++;
            ASSERT_EQ(quick, TextOf(text.get()))
                << value << " width " << format.width << " places " << format.precision;
            // FormatReal answers through the quick path itself: the C library says what is right,
            // once a tiny negative value is taken as zero.
            std::string expected;
            bool tiny_negative = value >= -2.220446049250313e-15 && value < 0;
            if (LibraryTextOf(tiny_negative ? 0.0 : value, format, expected)) {
                ASSERT_EQ(quick, expected)
                    << value << " width " << format.width << " places " << format.precision;
            }
        }
    EXPECT_GT(answered, int(values.size()) * 2);
    char buffer[64];
    size_t length = 0;
    bool reads_back = false;
    ASSERT_TRUE(
        KwNumberFormatRealQuickly(0.25, {8, 6, 0}, buffer, sizeof buffer, length, reads_back));
    EXPECT_EQ(std::string(buffer, length), "0.25");
    EXPECT_FALSE(KwNumberFormatRealQuickly(0.25, {8, 6, 0}, buffer, 3, length, reads_back));
}

// A quick text that says it reads back as its value does, bit for bit, octals or not; the claim is
// made for the usual texts and never for one whose digits were rounded, padded or forced.
TEST(NumberText, QuickFormattingTellsWhenTheTextReadsBackAsTheValue) {
    std::vector<double> values = {0, -0.0, 7, -7, 0.25, -0.75, 1.0 / 3, 0.1, -1e-20, 2.5e-7,
                                  31250.25, 1e14 + 0.5, 123456789012345.0, 0.125};
    uint64_t state = 31337;
    for (int i = 0; i < 3000; i++) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        double unit = double(state >> 11) / double(1ull << 53);
        double value = (i % 2 ? -1 : 1) * std::pow(10.0, -9 + 24 * unit);
        values.push_back(i % 3 == 0 ? std::round(value * 4) / 4 : value); // quarters, as i / 4
    }
    const KwNumberFormat formats[] = {{8, 6, 0}, {1, 0, 0}, {5, 2, 2}, {14, 9, 3}, {3, 1, 0},
                                      {1, 8, 0}, {6, 2, 0}};
    int claimed = 0;
    for (double value : values)
        for (const KwNumberFormat& format : formats) {
            char buffer[64];
            size_t length = 0;
            bool reads_back = false;
            if (!KwNumberFormatRealQuickly(value, format, buffer, sizeof buffer, length,
                                           reads_back) ||
                !reads_back)
                continue;
            claimed++;
            Owned<__KwString> text;
            ASSERT_TRUE(KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(buffer),
                                                      uindex_t(length), text.out()));
            for (bool octals : {false, true}) {
                double read = 0;
                ASSERT_TRUE(KwTypeConvertStringToReal(text.get(), read, octals))
                    << std::string(buffer, length);
                ASSERT_EQ(std::signbit(read), std::signbit(value)) << std::string(buffer, length);
                ASSERT_EQ(read, value) << std::string(buffer, length) << " width " << format.width
                                       << " places " << format.precision;
            }
        }
    EXPECT_GT(claimed, int(values.size()) / 2);
    // Every quarter, the usual text of "i / 4", is written quickly and reads back.
    for (int quarter = -4000; quarter <= 4000; quarter++) {
        char buffer[64];
        size_t length = 0;
        bool reads_back = false;
        ASSERT_TRUE(KwNumberFormatRealQuickly(quarter / 4.0, {8, 6, 0}, buffer, sizeof buffer,
                                              length, reads_back));
        ASSERT_TRUE(reads_back) << std::string(buffer, length);
    }

    const struct {
        double value;
        KwNumberFormat format;
        const char* text;
        bool reads_back;
    } cases[] = {
        {0.25, {8, 6, 0}, "0.25", true},     {-0.75, {8, 6, 0}, "-0.75", true},
        {1.0 / 3, {8, 6, 0}, "0.333333", false}, {1.5, {5, 2, 2}, "01.50", false},
        {1.5, {1, 2, 2}, "1.50", false},     {1.5, {1, 2, 1}, "1.5", true},
        {7, {3, 0, 0}, "007", false},        {-1e-20, {8, 6, 0}, "0", false},
        {0.1, {8, 6, 0}, "0.1", true},       {-0.0, {8, 6, 0}, "0", false},
        {1e13 + 0.5, {1, 1, 0}, "10000000000000.5", true},
        // The largest negative magnitude that is written as plain zero.
        {-2.220446049250313e-15, {8, 6, 0}, "0", false},
        {-2.220446049250313e-15, {3, 0, 0}, "000", false},
    };
    for (const auto& c : cases) {
        char buffer[64];
        size_t length = 0;
        bool reads_back = !c.reads_back;
        ASSERT_TRUE(
            KwNumberFormatRealQuickly(c.value, c.format, buffer, sizeof buffer, length, reads_back));
        EXPECT_EQ(std::string(buffer, length), c.text);
        EXPECT_EQ(reads_back, c.reads_back) << c.text;
    }
}

// Fractions of a power of two (i / 4, i / 8, ...) are written from their exact digits whenever the
// format writes all of them, whatever its precision or forced places, and whole parts up to the
// integer bound: the text is the C library's, and it is said to read back as the value exactly
// when it does and no zero pads it.
TEST(NumberText, QuickFormattingOfBinaryFractionsIsTheLibraryText) {
    std::vector<double> values;
    for (double whole : {0.0, 1.0, 99.0, 250000.0, 4294967296.0, 999999999999999.0 - 1})
        for (int places = 1; places <= 10; places++)
            for (double odd : {1.0, 3.0, 5.0, 1023.0})
                if (odd < std::ldexp(1.0, places))
                    values.push_back(whole + std::ldexp(odd, -places));
    const KwNumberFormat formats[] = {{8, 6, 0},  {1, 2, 0},  {1, 3, 3},  {6, 4, 4}, {1, 8, 0},
                                      {1, 9, 0},  {1, 12, 5}, {30, 20, 8}, {1, 20, 9}, {1, 1, 0},
                                      {10, 2, 1}, {1, 0, 0}};
    int answered = 0;
    for (double magnitude : values)
        for (double value : {magnitude, -magnitude})
            for (const KwNumberFormat& format : formats) {
                char buffer[64];
                size_t length = 0;
                bool reads_back = false;
                std::string expected;
                if (!LibraryTextOf(value, format, expected))
                    continue; // rounded to zero, whose sign the tests above follow
                Owned<__KwString> text;
                ASSERT_TRUE(KwStringFormatReal(value, format, text.out()));
                ASSERT_EQ(TextOf(text.get()), expected)
                    << value << " width " << format.width << " places " << format.precision;
                if (!KwNumberFormatRealQuickly(value, format, buffer, sizeof buffer, length,
                                               reads_back))
                    continue;
                answered++;
                std::string written(buffer, length);
                ASSERT_EQ(written, expected)
                    << value << " width " << format.width << " places " << format.precision;
                bool padded = written.size() > 1 && (written[value < 0] == '0' &&
                                                     written[1 + (value < 0)] != '.');
                bool zero_ended = written.find('.') != std::string::npos && written.back() == '0';
                // As the engine reads it, and as the C library does.
                Owned<__KwString> again;
                ASSERT_TRUE(KwStringCreateWithNativeChars(
                    reinterpret_cast<const char_t*>(buffer), uindex_t(length), again.out()));
                double read = 0;
                ASSERT_TRUE(KwTypeConvertStringToReal(again.get(), read, false)) << written;
                ASSERT_EQ(read == value, std::strtod(written.c_str(), nullptr) == value) << written;
                bool exact = read == value;
                ASSERT_EQ(reads_back, exact && !padded && !zero_ended) << written;
            }
    EXPECT_GT(answered, int(values.size()));
    // Past the bound of the rounding path, whose scaled decimals stay below 10^15: a precision of
    // 12, a whole part near 10^15.
    const struct {
        double value;
        KwNumberFormat format;
        const char* text;
        bool quick; // written by the quick path
    } cases[] = {
        {0.125, {1, 12, 0}, "0.125", true},
        {-0.125, {1, 12, 5}, "-0.12500", true},
        {999999999999998.5, {8, 6, 0}, "999999999999998.5", true},
        {0.0078125, {8, 6, 0}, "0.007812", false}, // seven places: a half, the library rounds it
    };
    for (const auto& c : cases) {
        Owned<__KwString> text;
        ASSERT_TRUE(KwStringFormatReal(c.value, c.format, text.out()));
        EXPECT_EQ(TextOf(text.get()), c.text);
        char buffer[64];
        size_t length = 0;
        bool reads_back = false;
        EXPECT_EQ(KwNumberFormatRealQuickly(c.value, c.format, buffer, sizeof buffer, length,
                                            reads_back),
                  c.quick)
            << c.text;
    }
}

// The quick writing, its direct case for the usual formats included, against the C library's
// formatting alone, over the values where a difference would show: zeros of both signs, halves at
// the rounding boundary of every precision, binary fractions with leading zero decimals, every
// count of whole digits either side of each power of ten, the bounds of the quick paths (10^8,
// 2^32, 10^15) and beyond them to 10^21, tiny negatives, subnormals, the largest doubles and the
// non-finite ones, under every form of format the general path handles.
TEST(NumberText, QuickFormattingAgreesWithTheGeneralFormatting) {
    std::vector<double> values = {
        0,
        0.5,
        1.5,
        2.5,
        0.125,
        0.0625,
        0.00390625,       // eight places, two of them leading zeros
        1.00390625,       // the same after a whole digit
        0.0078125,        // seven places: a half at six
        0.0000005,        // near a half at six places
        0.00000049999999, // just under it
        0.1,
        1.0 / 3,
        2.675,
        12345.25,
        99999999.75, // the largest quarter under 10^8
        99999999.5,
        1e8,
        1e8 + 0.25,
        4294967295.5,
        4294967296.25,
        999999999999999.0,
        999999999999998.5,
        1e15,
        1e15 + 0.5,
        9007199254740992.0,
        9007199254740994.0,
        1e16,
        1e17,
        1e18,
        1e19,
        1e20,
        1e21,
        2.220446049250313e-15, // the bound of a tiny negative, as positive
        std::nextafter(2.220446049250313e-15, 1.0),
        1e-20,
        5e-324,                  // the least subnormal
        2.225073858507201e-308,  // the largest subnormal
        2.2250738585072014e-308, // the least normal double
        1.7976931348623157e308,  // the largest
        std::nextafter(1.7976931348623157e308, 0.0),
        HUGE_VAL,
        NAN};
    for (double power = 1; power < 1e16; power *= 10)
        for (double step : {0.0, 0.25, 0.5, 0.75})
            for (double near : {power, power - 1})
                values.push_back(near + step);
    uint64_t state = 2718;
    for (int i = 0; i < 600; i++) { // binary fractions of up to ten places over whole parts to 10^9
        state = state * 6364136223846793005u + 1442695040888963407u;
        double whole = double((state >> 20) % 1000000000);
        int places = int((state >> 8) % 11);
        double numerator = double((state >> 40) % (uint64_t(1) << places));
        values.push_back(whole + std::ldexp(numerator, -places));
    }
    const KwNumberFormat formats[] = {
        {8, 6, 0},  // "0.######", the default
        {0, 0, 0},  // "": no digit asked for
        {1, 0, 0},  // "0"
        {2, 0, 0},  // "00": padded whole numbers
        {3, 0, 0},  // "000"
        {0, 6, 0},  // ".######"
        {4, 2, 0},  // "0.##"
        {5, 2, 0},  // "00.##"
        {9, 6, 0},  // "00.######"
        {5, 2, 2},  // "00.00"
        {6, 2, 1},  // "000.0#"
        {8, 6, 6},  // "0.000000"
        {1, 1, 0},  // "0.#"
        {1, 8, 0},  // eight places, none forced
        {10, 8, 0}, // eight places, none forced, padded
        {1, 9, 0},  // nine places
        {12, 4, 1}, {14, 9, 3}, {1, 12, 5}, {1, 20, 0}, {30, 20, 8}, {1, 20, 20},
    };
    int quick = 0;
    for (double magnitude : values)
        for (double value : {magnitude, -magnitude})
            for (const KwNumberFormat& format : formats) {
                Owned<__KwString> general;
                ASSERT_TRUE(KwStringFormatRealGenerally(value, format, general.out()));
                std::string expected = TextOf(general.get());
                Owned<__KwString> text;
                ASSERT_TRUE(KwStringFormatReal(value, format, text.out()));
                ASSERT_EQ(TextOf(text.get()), expected)
                    << value << " width " << format.width << " places " << format.precision
                    << " forced " << format.forced;
                std::string quick_text;
                if (!QuickTextOf(value, format, quick_text))
                    continue;
                quick++;
                ASSERT_EQ(quick_text, expected)
                    << value << " width " << format.width << " places " << format.precision
                    << " forced " << format.forced;
            }
    EXPECT_GT(quick, int(values.size()) * 8);
}

TEST(NumberText, FormatRealByAFormatReadFromText) {
    const struct {
        const char* format;
        double value;
        const char* text;
    } cases[] = {{"00.00", 1.5, "01.50"}, {"0.##", 1.5, "1.5"}, {"0.##", -0.0001, "0"}};
    for (const auto& c : cases) {
        KwStringRef text;
        ASSERT_TRUE(KwStringFormatReal(c.value, KwNumberFormatParse(KwSTR(c.format)), text));
        EXPECT_EQ(TextOf(text), c.text) << c.format;
        KwValueRelease(text);
    }
}

TEST(NumberText, FormatRealSizesItsOutputFromTheFormat) {
    // Far beyond any fixed buffer: 1e300 with 400 forced decimals, and a 2000-wide field.
    KwStringRef text;
    ASSERT_TRUE(KwStringFormatReal(1e300, {10, 400, 400}, text));
    std::string printed = TextOf(text);
    EXPECT_EQ(printed.size(), 301u + 1 + 400);
    EXPECT_EQ(printed.substr(0, 2), "10");
    KwValueRelease(text);
    ASSERT_TRUE(KwStringFormatReal(2, {2000, 0, 0}, text));
    EXPECT_EQ(KwStringGetLength(text), 2000u);
    KwValueRelease(text);
}

TEST(NumberText, NonFiniteNumbersPrintWithoutPadding) {
    const struct {
        double value;
        const char* text;
    } cases[] = {{HUGE_VAL, "inf"}, {-HUGE_VAL, "-inf"}, {NAN, "nan"}, {-NAN, "nan"}};
    for (const auto& c : cases)
        for (KwNumberFormat format : {KwNumberFormat{}, KwNumberFormat{12, 2, 2}}) {
            Owned<__KwString> text;
            ASSERT_TRUE(KwStringFormatReal(c.value, format, text.out()));
            EXPECT_EQ(TextOf(text.get()), c.text) << c.value << " width " << format.width;
        }
}

// Script text means "." whatever locale the process runs in, in both directions.
TEST(NumberText, NumberTextIgnoresTheProcessLocale) {
    std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!UseDecimalCommaLocale())
        GTEST_SKIP() << "no locale with a decimal comma can be made";
    char check[8];
    std::snprintf(check, sizeof check, "%.1f", 1.5);
    EXPECT_STREQ(check, "1,5"); // the process locale is in force

    Owned<__KwString> text;
    ASSERT_TRUE(KwStringFormatReal(1.5, KwNumberFormat{}, text.out()));
    EXPECT_EQ(TextOf(text.get()), "1.5");
    char* formatted = nullptr;
    ASSERT_TRUE(KwCStringFormat(formatted, "%.2f", 2.25));
    EXPECT_STREQ(formatted, "2.25");
    KwMemoryDeallocate(formatted);

    double real = 0;
    EXPECT_TRUE(KwStringToReal(KwSTR("2.25"), real));
    EXPECT_EQ(real, 2.25);
    EXPECT_FALSE(KwStringToReal(KwSTR("2,25"), real));
    KwParseCursor cursor{"2.5e1", 5};
    bool done = false;
    EXPECT_EQ(KwCharSpanToRealDelimited(cursor, ',', false, done), 25);
    EXPECT_TRUE(done);
    EXPECT_EQ(cursor.left, 0u);
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(NumberText, RandomAfterSeedingWithZero) {
    Kwrandomseed = 0;
    KwRandomSeed();
    EXPECT_DOUBLE_EQ(KwRandomNext(), 0.17082803610628972);
    // The generator's next steps, as drand48 takes them from X = 0x330E.
    uint64_t x = 0x330E;
    for (int i = 0; i < 3; i++) {
        x = (0x5DEECE66DULL * x + 0xB) & ((1ULL << 48) - 1);
        if (i > 0) {
            EXPECT_EQ(KwRandomNext(), double(x) / double(1ULL << 48));
        }
    }
    KwRandomSeed();
    EXPECT_EQ(KwRandomIntegerBelow(10), 1u); // 0.1708... times 10, truncated
}

TEST(NumberText, SeedingFromTheSystemStoresTheSeedItUses) {
    KwRandomSeedFromSystem();
    double first = KwRandomNext();
    KwRandomSeed(); // the stored seed gives the same sequence again
    EXPECT_EQ(KwRandomNext(), first);
    KwErrorRef pending;
    EXPECT_FALSE(KwErrorCatch(pending));
}

} // namespace
