// Number formats (the numberFormat setting) and the formatting of reals by them.
#include "base/number-format.h"

#include <algorithm>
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

static size_t DigitCount(uint64_t value) {
    size_t count = 1;
    for (; value >= 100; value /= 100)
        count += 2;
    return count + (value >= 10 ? 1 : 0);
}

// The last count decimal digits of value, zeros leading where it has fewer, ending at end.
static void WriteDigitsBefore(char* end, uint64_t value, size_t count) {
    for (; count >= 2; count -= 2, value /= 100) {
        end -= 2;
        memcpy(end, &kDigitPairs.text[2 * (value % 100)], 2);
    }
    if (count != 0)
        *--end = char('0' + value % 10);
}

// The text "%0*.*f" gives once the zero decimals beyond the forced ones are trimmed, for a number
// whose digits are known: the sign, the zero padding (counted, as the C library counts it, with
// every decimal of the precision), the whole digits, and the decimals kept. False when it does not
// fit the buffer.
static bool WriteFixedText(bool negative, uint64_t whole, uint64_t fraction, KwNumberFormat format,
                           char* buffer, size_t size, size_t& r_length) {
    size_t whole_digits = DigitCount(whole);
    size_t printed =
        size_t(negative) + whole_digits + (format.precision != 0 ? 1 + format.precision : 0);
    size_t padding = format.width > printed ? format.width - printed : 0;
    size_t forced = std::min(format.forced, format.precision);
    size_t decimals = fraction == 0 ? forced : format.precision;
    for (; decimals >= forced + 2 && fraction % 100 == 0; decimals -= 2)
        fraction /= 100;
    for (; decimals > forced && fraction % 10 == 0; decimals--)
        fraction /= 10;
    size_t length = size_t(negative) + padding + whole_digits + (decimals != 0 ? 1 + decimals : 0);
    if (length > size)
        return false;
    char* out = buffer;
    if (negative)
        *out++ = '-';
    if (padding != 0)
        out = static_cast<char*>(memset(out, '0', padding)) + padding;
    WriteDigitsBefore(out + whole_digits, whole, whole_digits);
    out += whole_digits;
    if (decimals != 0) {
        *out++ = '.';
        WriteDigitsBefore(out + decimals, fraction, decimals);
    }
    r_length = length;
    return true;
}

// A whole number, written without the general floating-point formatting, which costs some twenty
// times more. False when the value is no whole number within the bound (negative zero, whose
// sign the general path drops, included) or when the text does not fit the buffer.
static bool FormatWholeNumber(double value, KwNumberFormat format, char* buffer, size_t size,
                              size_t& r_length) {
    if (!(value > -kIntegralDigitsBound && value < kIntegralDigitsBound))
        return false;
    int64_t whole = int64_t(value); // exact within the bound: a whole value converts back alike
    if (double(whole) != value || (value == 0 && std::signbit(value)))
        return false;
    bool negative = whole < 0;
    return WriteFixedText(negative, uint64_t(negative ? -whole : whole), 0, format, buffer, size,
                          r_length);
}

// A value with decimals, written without the general floating-point formatting when that is sure
// to give the same digits: the value times ten to the precision stays below the integer bound, and
// its distance to the nearest whole number, found exactly by a fused multiply-add, is clearly
// below a half (the general path rounds the exact binary value, so near a half it alone decides).
// False, nothing written, for every other case.
static bool FormatFixedNumber(double value, KwNumberFormat format, char* buffer, size_t size,
                              size_t& r_length) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8};
    if (format.precision == 0 || format.precision >= std::size(kPowersOfTen))
        return false;
    double scale = kPowersOfTen[format.precision];
    if (!(std::fabs(value) * scale < kIntegralDigitsBound))
        return false;
    double scaled = std::nearbyint(value * scale);
    if (!(std::fabs(std::fma(value, scale, -scaled)) < 0.49) || (scaled == 0 && value < 0))
        return false; // near a half, or a negative value printed as "-0.0..."
    bool negative = scaled < 0;
    uint64_t magnitude = uint64_t(negative ? -scaled : scaled);
    uint64_t divisor = uint64_t(scale);
    return WriteFixedText(negative, magnitude / divisor, magnitude % divisor, format, buffer, size,
                          r_length);
}

// Tiny negative results never print as "-0".
static double WithoutTinyNegative(double value) {
    return value >= -2.220446049250313e-15 && value < 0 ? 0 : value;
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

bool KwNumberFormatRealQuickly(double value, KwNumberFormat format, char* buffer, size_t size,
                               size_t& r_length) {
    value = WithoutTinyNegative(value);
    return FormatWholeNumber(value, format, buffer, size, r_length) ||
           FormatFixedNumber(value, format, buffer, size, r_length);
}

// The text as a string that also remembers the value, so that reading it back gives the exact double.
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
    if (KwNumberFormatRealQuickly(value, format, buffer, sizeof buffer, quick_length))
        return MakeNumberText(buffer, quick_length, value, r_string);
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
