// Number formats (the numberFormat setting) and the formatting of reals by them.
#include "base/number-format.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <iterator>

static uint16_t ClampToUInt16(size_t value) {
    return uint16_t(std::min<size_t>(value, UINT16_MAX));
}

KwNumberFormat KwNumberFormatParse(KwStringRef format) {
    char_t* chars;
    uindex_t length;
    KwNumberFormat result{0, 0, 0};
    if (!KwStringConvertToNative(format, chars, length))
        return result;
    result.width = ClampToUInt16(length);
    const char_t* point = static_cast<const char_t*>(memchr(chars, '.', length));
    if (point != nullptr && point == chars + length - 1) {
        result.width = ClampToUInt16(length - 1);
    } else if (point != nullptr) {
        const char_t* end = chars + length;
        const char_t* at = point + 1;
        while (at < end && *at != '#')
            at++;
        size_t forced = size_t(at - point - 1);
        while (at < end && *at == '#')
            at++;
        result.forced = ClampToUInt16(forced);
        result.precision = ClampToUInt16(size_t(at - point - 1));
    }
    KwMemoryDeallocate(chars);
    return result;
}

bool KwNumberFormatToString(KwNumberFormat format, KwStringRef& r_string) {
    uint32_t zeros = format.precision == 0 ? format.width
                     : format.width > format.precision
                         ? uint32_t(format.width - format.precision - 1)
                         : 0;
    uint32_t forced = std::min(format.forced, format.precision);
    KwStringRef text;
    if (!KwStringCreateMutable(zeros + format.precision + 1, text))
        return false;
    bool built = true;
    for (uint32_t i = 0; built && i < zeros; i++)
        built = KwStringAppendNativeChar(text, '0');
    if (format.precision != 0)
        built = built && KwStringAppendNativeChar(text, '.');
    for (uint32_t i = 0; built && i < format.precision; i++)
        built = KwStringAppendNativeChar(text, i < forced ? '0' : '#');
    return built ? KwStringCopyAndRelease(text, r_string) : (KwValueRelease(text), false);
}

// Infinities and not-a-number have no digits to pad or trim: their bare words.
static const char* NonFiniteText(double value) {
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

// Whole numbers below this print through their 64-bit integer digits, which is exact for them.
constexpr double kIntegralDigitsBound = 1e15;

// "00" to "99": digits are written two at a time.
struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text() {
        for (int pair = 0; pair < 100; pair++) {
            text[2 * pair] = char('0' + pair / 10);
            text[2 * pair + 1] = char('0' + pair % 10);
        }
    }
};
constexpr DigitPairs kDigitPairs;

// 10^0 to 10^19, every power of ten a uint64_t holds.
constexpr uint64_t kWholePowersOfTen[] = {1ull,
                                          10ull,
                                          100ull,
                                          1000ull,
                                          10000ull,
                                          100000ull,
                                          1000000ull,
                                          10000000ull,
                                          100000000ull,
                                          1000000000ull,
                                          10000000000ull,
                                          100000000000ull,
                                          1000000000000ull,
                                          10000000000000ull,
                                          100000000000000ull,
                                          1000000000000000ull,
                                          10000000000000000ull,
                                          100000000000000000ull,
                                          1000000000000000000ull,
                                          10000000000000000000ull};

// The number of decimal digits of value (one for zero), from its bit length without a loop.
static size_t DigitCount(uint64_t value) {
    uint64_t odd = value | 1; // the same count (every power of ten from 10 on is even), no zero
    size_t bits = size_t(64 - __builtin_clzll(odd));
    size_t below = (bits * 1233) >> 12; // 1233 / 4096 is just above log10(2)
    return below + (odd >= kWholePowersOfTen[below] ? 1 : 0);
}

// 2^47 / 10^m rounded up, for m of 0, 2, 4 and 6 (index m / 2). A value below 10^(m+2) times it is
// the value over 10^m in fixed point with 47 fraction bits, its whole part the first two digits;
// the error, below the value, times the 10^m that the steps below multiply it by stays under 2^47,
// so each multiplication of the fraction by 100 gives the next two digits exactly (checked over
// every value of up to eight digits).
constexpr int kDigitScaleBits = 47;
constexpr uint64_t kDigitScales[] = {140737488355328, 1407374883554, 14073748836, 140737489};

// The count (1 to 8) decimal digits of value, below 10^count, zeros leading where it has fewer,
// at out: the first one (for an odd count) or two from the scaled value's whole part, then two
// from each multiplication of its fraction by 100: a multiply, a shift and a mask a pair, where
// dividing by 100 takes twice that.
static void WriteShortDigits(char* out, uint32_t value, size_t count) {
    assert(count >= 1 && count <= 8 && value < kWholePowersOfTen[count]);
    constexpr uint64_t kFraction = (uint64_t(1) << kDigitScaleBits) - 1;
    size_t pairs_after = (count - 1) / 2; // the digits after the first one or two, in pairs
    uint64_t scaled = uint64_t(value) * kDigitScales[pairs_after];
    if ((count & 1) != 0) {
        *out++ = char('0' + (scaled >> kDigitScaleBits));
    } else {
        memcpy(out, &kDigitPairs.text[2 * (scaled >> kDigitScaleBits)], 2);
        out += 2;
    }
    for (; pairs_after != 0; pairs_after--, out += 2) {
        scaled = (scaled & kFraction) * 100;
        memcpy(out, &kDigitPairs.text[2 * (scaled >> kDigitScaleBits)], 2);
    }
}

// The count (1 to 16) decimal digits of value, below 10^count, at out: those before the last eight,
// then those.
static void WriteDigits(char* out, uint64_t value, size_t count) {
    constexpr uint64_t kEightDigits = 100000000;
    if (count > 8) {
        uint64_t high = value / kEightDigits;
        WriteShortDigits(out, uint32_t(high), count - 8);
        out += count - 8;
        value -= high * kEightDigits;
        count = 8;
    }
    WriteShortDigits(out, uint32_t(value), count);
}

// A number whose digits are known: its whole part and its decimals as a whole number of the given
// places (none for a whole number, whose decimals are all zero). The places are those written: no
// zero ends the fraction but for the forced decimals of the format.
struct KnownDigits {
    bool negative;
    uint64_t whole;    // below 10^15
    uint32_t fraction; // below 10^places
    size_t places;     // at most 8
};

// The zero decimals beyond the forced ones taken off the fraction's places.
static void TrimZeroDecimals(KnownDigits& x_number, size_t forced) {
    uint32_t fraction = x_number.fraction;
    size_t decimals = x_number.places;
    for (; decimals >= forced + 2 && fraction % 100 == 0; decimals -= 2)
        fraction /= 100;
    if (decimals > forced && fraction % 10 == 0) {
        fraction /= 10;
        decimals -= 1;
    }
    x_number.fraction = fraction;
    x_number.places = decimals;
}

// The text "%0*.*f" gives, of digits whose zero decimals beyond the forced ones are trimmed: the
// sign, the zero padding (counted, as the C library counts it, with every decimal of the
// precision), the whole digits and the decimals kept, written straight into the buffer once their
// count is known.
// False when the text does not fit. r_complete: the text is the number's digits alone, no zero
// leading or trailing them, as a reading of the text that gives the number itself needs. Inline
// in its callers: passing the number and the format costs a call about a tenth of the text.
[[gnu::always_inline]] static inline bool WriteFixedText(KnownDigits number, KwNumberFormat format,
                                                         char* buffer, size_t size,
                                                         size_t& r_length, bool& r_complete) {
    size_t forced = std::min(format.forced, format.precision);
    uint32_t fraction = number.fraction;
    size_t decimals = fraction != 0 ? number.places : forced; // all zeros when the fraction is
    size_t whole_digits = DigitCount(number.whole);
    size_t printed =
        size_t(number.negative) + whole_digits + (format.precision != 0 ? 1 + format.precision : 0);
    size_t padding = format.width > printed ? format.width - printed : 0;
    size_t length =
        size_t(number.negative) + padding + whole_digits + (decimals != 0 ? 1 + decimals : 0);
    if (length > size)
        return false;
    char* out = buffer;
    if (number.negative)
        *out++ = '-';
    if (padding != 0)
        out = static_cast<char*>(memset(out, '0', padding)) + padding;
    WriteDigits(out, number.whole, whole_digits);
    char* point = out + whole_digits;
    if (decimals != 0) {
        *point = '.';
        if (fraction == 0) // the forced zeros alone, as many as the format asks
            memset(point + 1, '0', decimals);
        else
            WriteShortDigits(point + 1, fraction, decimals);
    }
    r_length = length;
    r_complete = padding == 0 && (decimals == 0 || fraction % 10 != 0);
    return true;
}

// A value with decimals, written without the general floating-point formatting when that is sure
// to give the same digits: the value times ten to the precision stays below the integer bound, and
// the distance of its decimals so scaled to the nearest whole number (the whole part splits off
// exactly; a fused multiply-add finds the distance exactly where the rounded product leaves it in
// doubt) is clearly below a half: the general path rounds the exact binary value, so near a half
// it alone decides. False, nothing written, for every other case. The value comes split: its
// sign, its magnitude, the whole part of that and the decimals left. r_denoted: the value of the
// decimal text, as a reading of it gives it (its digits over a power of ten, one correctly rounded
// division).
static bool FormatFixedNumber(bool negative, double magnitude, uint64_t whole, double decimals,
                              KwNumberFormat format, char* buffer, size_t size, size_t& r_length,
                              bool& r_complete, double& r_denoted) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (format.precision == 0 || format.precision >= std::size(kPowersOfTen))
        return false;
    double scale = kPowersOfTen[format.precision];
    if (!(magnitude * scale < kIntegralDigitsBound))
        return false;
    // The product is within half an ulp of the exact one, 2^-27 at most below 10^8, and
    // subtracting the nearest whole number from it is exact: a rounded distance below 0.48 puts
    // the exact one below 0.49, the bound the exact test keeps, so neither libm call is made then
    // (their register spills cost as much again).
    double product = decimals * scale;
    double scaled = (product + 0x1p52) - 0x1p52; // nearbyint for 0 <= product < 2^52
    if (!(std::fabs(product - scaled) < 0.48) &&
        !(std::fabs(std::fma(decimals, scale, -scaled)) < 0.49))
        return false; // near a half
    uint32_t fraction = uint32_t(scaled);
    if (fraction == uint32_t(scale)) { // the decimals round up to the next whole number
        whole += 1;
        fraction = 0;
    }
    if (whole == 0 && fraction == 0 && negative)
        return false; // a negative value printed as "-0.0..."
    KnownDigits number{negative, whole, fraction, format.precision};
    if (fraction != 0)
        TrimZeroDecimals(number, std::min(format.forced, format.precision));
    if (!WriteFixedText(number, format, buffer, size, r_length, r_complete))
        return false;
    double digits = double(whole) * scale + double(fraction); // exact: below 10^15
    r_denoted = (negative ? -digits : digits) / scale;
    return true;
}

// A binary fraction of n places is a decimal one of n places (m / 2^n = m 5^n / 10^n). The places
// of decimals, which lies in (0, 1), and r_numerator, its m: its significand with the leading
// bit, times 2 to its exponent, the significand's trailing zeros dropped. A subnormal fraction
// has over a thousand places. Of at most kMostExactPlaces, m 5^n is the digits of n places.
constexpr int kMostExactPlaces = 8; // the digits stay below 10^8, within 32 bits
constexpr uint32_t kPowersOfFive[kMostExactPlaces + 1] = {1,    5,     25,    125,   625,
                                                          3125, 15625, 78125, 390625};
[[gnu::always_inline]] static inline int BinaryPlaces(double decimals, uint32_t& r_numerator) {
    uint64_t bits;
    memcpy(&bits, &decimals, sizeof bits);
    uint64_t significand = (bits & ((uint64_t(1) << 52) - 1)) | (uint64_t(1) << 52);
    int trailing = __builtin_ctzll(significand);
    r_numerator = uint32_t(significand >> trailing); // below 2^places: read only when few
    return 1075 - int(bits >> 52) - trailing;
}

// Decimals whose binary fraction ends within the format's places, as those of i / 4 do: their
// digits are exact, and the general path, which rounds the exact binary value to the precision,
// writes them all and nothing else, with no half to round and no zero to trim but the forced ones.
// The text denotes the value itself, and so reads back as it. False, nothing written, when the
// fraction has more places than the format writes or than eight, or when more than eight places
// are forced.
static bool FormatExactBinaryFraction(bool negative, uint64_t whole, double decimals,
                                      KwNumberFormat format, char* buffer, size_t size,
                                      size_t& r_length, bool& r_complete) {
    uint32_t numerator;
    int places = BinaryPlaces(decimals, numerator);
    size_t forced = std::min(format.forced, format.precision);
    if (places > int(format.precision) || places > kMostExactPlaces ||
        forced > size_t(kMostExactPlaces))
        return false;
    uint32_t fraction = numerator * kPowersOfFive[places];
    size_t written = size_t(places);
    if (forced > written) { // zeros after the digits, as the format asks
        fraction *= uint32_t(kWholePowersOfTen[forced - written]);
        written = forced;
    }
    return WriteFixedText({negative, whole, fraction, written}, format, buffer, size, r_length,
                          r_complete);
}

// The usual case, in one pass: a format that pads nothing and forces no zero (the default
// "0.######" among them), and a number below 10^8 that is whole or a binary fraction whose places
// the format writes in full, as those of i / 4 are. Its digits are exact, so the text is the one
// the general path writes, and it reads back as the value itself. Negative zero, and every other
// case, is left to the paths below: false, nothing written.
[[gnu::always_inline]] static inline bool FormatUsualNumber(double value, KwNumberFormat format,
                                                            char* buffer, size_t size,
                                                            size_t& r_length) {
    // The least the general path prints is one whole digit, and the point and every decimal of
    // the precision: a width within that is never padded.
    uint16_t least_printed = format.precision != 0 ? uint16_t(format.precision + 2) : 1;
    if (format.forced != 0 || format.precision > kMostExactPlaces || format.width > least_printed)
        return false;
    double magnitude = std::fabs(value);
    if (!(magnitude < 1e8)) // not-a-number too
        return false;
    uint32_t whole = uint32_t(magnitude);
    double decimals = magnitude - double(whole);
    uint32_t fraction = 0;
    size_t places = 0;
    if (decimals != 0) {
        uint32_t numerator;
        int binary_places = BinaryPlaces(decimals, numerator);
        if (binary_places > int(format.precision)) // the precision is at most kMostExactPlaces
            return false;
        places = size_t(binary_places);
        fraction = numerator * kPowersOfFive[places];
    } else if (whole == 0 && std::signbit(value)) {
        return false;
    }
    bool negative = value < 0;
    size_t whole_digits = DigitCount(whole);
    size_t length = size_t(negative) + whole_digits + (places != 0 ? 1 + places : 0);
    if (length > size)
        return false;
    buffer[0] = '-'; // a positive number's first digit takes its place
    char* point = buffer + size_t(negative) + whole_digits;
    WriteShortDigits(point - whole_digits, whole, whole_digits);
    if (places != 0) {
        *point = '.';
        WriteShortDigits(point + 1, fraction, places);
    }
    r_length = length;
    return true;
}

// Tiny negative results never print as "-0".
constexpr double kTinyNegativeBound = 2.220446049250313e-15;
static double WithoutTinyNegative(double value) {
    return value >= -kTinyNegativeBound && value < 0 ? 0 : value;
}

// The part of "%0*.*f"'s text to keep, [r_start, r_end): the zero decimals beyond the forced ones
// trimmed (the point too when none is left), and a negative zero made plain zero.
static void TrimFormatted(char* text, size_t length, KwNumberFormat format, size_t& r_start,
                          size_t& r_end) {
    size_t end = length;
    const char* point = strchr(text, '.');
    if (format.precision != 0 && point != nullptr) {
        size_t kept = size_t(point - text) + 1 + format.forced; // the point and the forced places
        while (end > kept && text[end - 1] == '0')
            end -= 1;
        if (end == size_t(point - text) + 1)
            end -= 1; // every decimal went: the point goes too
    }
    size_t start = 0;
    if (text[0] == '-' && strspn(text + 1, "0.") >= end - 1) {
        // "-0" and "-0.00" are plain zero. Where the sign took a place of the padded width, a
        // zero takes it back, so that zero is as wide as any other number in the format.
        if (length <= format.width)
            text[0] = '0';
        else
            start = 1;
    }
    r_start = start;
    r_end = end;
}

// KwNumberFormatRealQuickly for the numbers and formats that the usual case leaves. Out of line,
// so that the usual case saves none of the registers that this one needs.
[[gnu::noinline]] static bool FormatRealQuicklyOtherwise(double value, KwNumberFormat format,
                                                         char* buffer, size_t size,
                                                         size_t& r_length, bool& r_reads_back) {
    // The magnitude first: the usual number is told from a tiny negative one by one comparison.
    double shown = value;
    double magnitude = std::fabs(value);
    if (!(magnitude < kIntegralDigitsBound)) // not-a-number too
        return false;
    if (magnitude <= kTinyNegativeBound && value < 0)
        shown = magnitude = 0;
    // Exact within the bound; a whole number is written from these digits alone, which is some
    // twenty times cheaper than the general floating-point formatting.
    uint64_t whole = uint64_t(int64_t(magnitude));
    double decimals = magnitude - double(whole);
    bool negative = shown < 0;
    bool complete = false;
    double denoted = negative ? -double(whole) : double(whole); // what the text reads back as
    if (decimals == 0) {
        // Negative zero is plain zero; without decimals, the general path writes it, padding
        // the place of its sign.
        if (whole == 0 && std::signbit(shown) && format.precision == 0)
            return false;
        if (!WriteFixedText({negative, whole, 0, 0}, format, buffer, size, r_length, complete))
            return false;
    } else if (FormatExactBinaryFraction(negative, whole, decimals, format, buffer, size, r_length,
                                         complete)) {
        r_reads_back = complete;
        return true;
    } else if (!FormatFixedNumber(negative, magnitude, whole, decimals, format, buffer, size,
                                  r_length, complete, denoted)) {
        return false;
    }
    // Negative zero is written "0", which reads back as plain zero.
    r_reads_back = complete && denoted == value && std::signbit(denoted) == std::signbit(value);
    return true;
}

bool KwNumberFormatRealQuickly(double value, KwNumberFormat format, char* buffer, size_t size,
                               size_t& r_length, bool& r_reads_back) {
    if (!FormatUsualNumber(value, format, buffer, size, r_length))
        return FormatRealQuicklyOtherwise(value, format, buffer, size, r_length, r_reads_back);
    r_reads_back = true;
    return true;
}

// The text as a string that also remembers the value, so that reading it back gives the exact
// double.
static bool MakeNumberText(const char* text, size_t length, double value, KwStringRef& r_string) {
    KwStringRef string;
    if (!KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(text), uindex_t(length),
                                       string))
        return false;
    KwStringSetNumericValue(string, value);
    r_string = string;
    return true;
}

bool KwStringFormatReal(double value, KwNumberFormat format, KwStringRef& r_string) {
    value = WithoutTinyNegative(value);
    char buffer[384];
    size_t quick_length;
    bool reads_back;
    if (KwNumberFormatRealQuickly(value, format, buffer, sizeof buffer, quick_length, reads_back))
        return MakeNumberText(buffer, quick_length, value, r_string);
    return KwStringFormatRealGenerally(value, format, r_string);
}

bool KwStringFormatRealGenerally(double value, KwNumberFormat format, KwStringRef& r_string) {
    value = WithoutTinyNegative(value);
    char buffer[384];
    char* text = buffer;
    void* block = nullptr;
    int length;
    if (!std::isfinite(value)) {
        text = const_cast<char*>(NonFiniteText(value));
        length = int(strlen(text));
    } else {
        length = KwCLocaleFormat(buffer, sizeof buffer, "%0*.*f", int(format.width),
                                 int(format.precision), value);
        if (length < 0)
            return false;
        if (size_t(length) >= sizeof buffer) { // a wide format or a huge value: sized to fit
            if (!KwMemoryAllocate(size_t(length) + 1, block))
                return false;
            text = static_cast<char*>(block);
            KwCLocaleFormat(text, size_t(length) + 1, "%0*.*f", int(format.width),
                            int(format.precision), value);
        }
    }
    size_t start, end;
    TrimFormatted(text, size_t(length), format, start, end);
    bool made = MakeNumberText(text + start, end - start, value, r_string);
    if (block != nullptr)
        KwMemoryDeallocate(block);
    return made;
}
