// Text to numbers: number parsing of the compiled language and the script engine's integer scanner.
#include "foundation-c-locale.h"
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-number.h"
#include "foundation-string.h"
#include "string-internal.h"

#include <cerrno>
#include <climits>

namespace {

// The native characters of a text, NUL-terminated for the C library's conversions.
class NativeText {
  public:
    NativeText() = default;
    NativeText(const NativeText&) = delete;
    NativeText& operator=(const NativeText&) = delete;
    ~NativeText() { KwMemoryDeallocate(m_chars); }

    bool Allocate(uindex_t length) {
        void* block;
        if (!KwMemoryAllocate(size_t(length) + 1, block))
            return false;
        m_chars = static_cast<char_t*>(block);
        m_chars[length] = 0;
        m_length = length;
        return true;
    }
    // Characters without a native form become "?".
    bool SetFromString(KwStringRef string, uindex_t offset, uindex_t length) {
        KwRange range = KwStringClampRange(KwStringGetLength(string), offset, length);
        if (!Allocate(range.length))
            return false;
        KwStringGetNativeChars(string, range.offset, range.length, m_chars);
        return true;
    }
    bool SetFromUnits(const unichar_t* units, uindex_t count) {
        if (!Allocate(count))
            return false;
        KwStringUnitsToNativeCharsOrQuestionMarks(units, count, m_chars);
        return true;
    }

    char_t* Chars() const { return m_chars; }
    uindex_t Length() const { return m_length; }

  private:
    char_t* m_chars = nullptr;
    uindex_t m_length = 0;
};

enum class Extent { kWhole, kPrefix };

} // namespace

static bool IsSpace(char_t c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

static bool IsDigit(char_t c) {
    return c >= '0' && c <= '9';
}

static bool IsHexDigit(char_t c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The length of the decimal real at the start of the text (white space, sign, digits with an
// optional ".", an optional exponent), or 0 when there is none. The C library would also read
// hexadecimal reals, infinities and NaNs, which are no numbers in the engine's syntax.
static size_t DecimalRealLength(const char_t* text, size_t length) {
    size_t at = 0;
    while (at < length && IsSpace(text[at]))
        at += 1;
    if (at < length && (text[at] == '+' || text[at] == '-'))
        at += 1;
    size_t digits = 0;
    for (; at < length && IsDigit(text[at]); at += 1)
        digits += 1;
    if (at < length && text[at] == '.')
        for (at += 1; at < length && IsDigit(text[at]); at += 1)
            digits += 1;
    if (digits == 0)
        return 0;
    if (at < length && (text[at] == 'e' || text[at] == 'E')) {
        size_t exponent = at + 1;
        if (exponent < length && (text[exponent] == '+' || text[exponent] == '-'))
            exponent += 1;
        if (exponent < length && IsDigit(text[exponent])) {
            while (exponent < length && IsDigit(text[exponent]))
                exponent += 1;
            at = exponent;
        }
    }
    return at;
}

// The decimal real at the start of the NUL-terminated text, converted in the "C" locale; false
// when there is none or it is out of range.
static bool ParseDecimalReal(char_t* text, size_t length, double& r_value, size_t& r_consumed) {
    size_t real_length = DecimalRealLength(text, length);
    if (real_length == 0)
        return false;
    char_t saved = text[real_length]; // the C library must read no further than the syntax
    text[real_length] = 0;
    errno = 0;
    char* end;
    double value = KwCLocaleParseReal(reinterpret_cast<char*>(text), &end);
    bool in_range = errno != ERANGE;
    text[real_length] = saved;
    if (!in_range)
        return false;
    r_value = value;
    r_consumed = size_t(reinterpret_cast<char_t*>(end) - text);
    return true;
}

// Decimal integers read as the C library's conversion reads them with a 32-bit long: white space,
// a sign, digits, and overflow past the 32-bit range is a failure. Hexadecimal digits come after
// a "0x" the caller has skipped, so no further sign, space or prefix is allowed there.
static bool ParseInteger(const char_t* text, size_t length, bool hexadecimal, int32_t& r_value,
                         size_t& r_consumed) {
    size_t at = 0;
    bool negative = false;
    if (!hexadecimal) {
        while (at < length && IsSpace(text[at]))
            at += 1;
        if (at < length && (text[at] == '+' || text[at] == '-'))
            negative = text[at++] == '-';
    }
    int64_t limit = negative ? int64_t(INT32_MAX) + 1 : INT32_MAX;
    int64_t value = 0;
    size_t digits_start = at;
    for (; at < length; at += 1) {
        char_t c = text[at];
        int digit;
        if (IsDigit(c))
            digit = c - '0';
        else if (hexadecimal && IsHexDigit(c))
            digit = (c | 0x20) - 'a' + 10;
        else
            break;
        if (value <= limit) // past the limit it only has to stay past it
            value = value * (hexadecimal ? 16 : 10) + digit;
    }
    if (at == digits_start || value > limit)
        return false;
    r_value = int32_t(negative ? -value : value);
    r_consumed = at;
    return true;
}

// Whole text must be consumed entirely; a prefix needs at least one character (ensured by the
// conversions, which fail when they read no digit, so that empty text is no number either).
static bool Accepts(Extent extent, size_t consumed, size_t length) {
    return extent == Extent::kPrefix || consumed == length;
}

static bool ParseNumber(const NativeText& text, Extent extent, uindex_t& r_consumed,
                        KwNumberRef& r_number) {
    const char_t* chars = text.Chars();
    size_t length = text.Length();
    bool hexadecimal = length > 2 && chars[0] == '0' && (chars[1] == 'x' || chars[1] == 'X');
    size_t prefix = hexadecimal ? 2 : 0;

    int32_t integer = 0;
    size_t integer_length = 0;
    bool is_integer = ParseInteger(chars + prefix, length - prefix, hexadecimal, integer,
                                   integer_length) &&
                      Accepts(extent, prefix + integer_length, length);
    integer_length += prefix;
    if (hexadecimal && !is_integer)
        return false;

    // A prefix is the longest number: "1.5" is a real even though "1" is an integer.
    double real;
    size_t real_length = 0;
    bool is_real = !hexadecimal && (!is_integer || extent == Extent::kPrefix) &&
                   ParseDecimalReal(text.Chars(), length, real, real_length) &&
                   Accepts(extent, real_length, length) &&
                   (!is_integer || real_length > integer_length);
    if (is_real) {
        if (!KwNumberCreateWithReal(real, r_number))
            return false;
        r_consumed = uindex_t(real_length);
        return true;
    }
    if (!is_integer || !KwNumberCreateWithInteger(integer, r_number))
        return false;
    r_consumed = uindex_t(integer_length);
    return true;
}

extern "C" bool KwNumberParse(KwStringRef string, KwNumberRef& r_number) {
    return KwNumberParseOffset(string, 0, UINT32_MAX, r_number);
}

extern "C" bool KwNumberParseOffset(KwStringRef string, uindex_t offset, uindex_t length,
                                    KwNumberRef& r_number) {
    NativeText text;
    uindex_t consumed;
    return text.SetFromString(string, offset, length) &&
           ParseNumber(text, Extent::kWhole, consumed, r_number);
}

extern "C" bool KwNumberParseOffsetPartial(KwStringRef string, uindex_t offset, uindex_t& r_consumed,
                                           KwNumberRef& r_number) {
    NativeText text;
    return text.SetFromString(string, offset, UINT32_MAX) &&
           ParseNumber(text, Extent::kPrefix, r_consumed, r_number);
}

extern "C" bool KwNumberParseUnicodeChars(const unichar_t* chars, uindex_t count,
                                          KwNumberRef& r_number) {
    NativeText text;
    uindex_t consumed;
    return text.SetFromUnits(chars, count) && ParseNumber(text, Extent::kWhole, consumed, r_number);
}

// The scanner's cursor over the characters still to read.
namespace {
struct Cursor {
    const char_t* chars;
    uindex_t left;

    bool AtEnd() const { return left == 0; }
    char_t Peek() const { return *chars; }
    void Skip() {
        chars += 1;
        left -= 1;
    }
    void SkipSpace() {
        while (!AtEnd() && IsSpace(Peek()))
            Skip();
    }
    bool SkipIf(char_t c) {
        if (AtEnd() || Peek() != c)
            return false;
        Skip();
        return true;
    }
};
} // namespace

// value * base + digit. Decimal and octal fail past 2147483647; hexadecimal wraps at 32 bits,
// so "0xFF000000" is a colour and "0xFFFFFFFF" is -1.
static bool AccumulateDigit(uint32_t& x_value, uint32_t base, uint32_t digit) {
    if (base != 16 && uint64_t(x_value) * base + digit > uint64_t(INT32_MAX))
        return false;
    x_value = x_value * base + digit;
    return true;
}

// White space, then one delimiter when it follows.
static void SkipSeparator(Cursor& x_cursor, char_t delimiter) {
    x_cursor.SkipSpace();
    if (delimiter != 0)
        x_cursor.SkipIf(delimiter);
}

// The fraction after a "."; false unless it reads as the scanner allows and the text then ends or
// goes on with the delimiter or white space (then separating as after the digits).
static bool ScanFraction(Cursor& x_cursor, char_t delimiter, bool round, uint32_t& x_value,
                         bool& x_digits_seen) {
    if (round && !x_cursor.AtEnd() && x_cursor.Peek() >= '5' && x_cursor.Peek() <= '9') {
        if (x_value == uint32_t(INT32_MAX))
            return false; // rounding up would leave the 32-bit range
        x_value += 1;
    }
    while (!x_cursor.AtEnd() && (round ? IsDigit(x_cursor.Peek()) : x_cursor.Peek() == '0')) {
        x_cursor.Skip();
        x_digits_seen = true;
    }
    if (x_cursor.AtEnd())
        return true;
    char_t next = x_cursor.Peek();
    if (delimiter != 0 && next == delimiter)
        x_cursor.Skip();
    else if (IsSpace(next))
        SkipSeparator(x_cursor, delimiter); // "10.5 , 20" separates like "10 , 20"
    else
        return false;
    return true;
}

// The scan proper: the value, with the cursor where reading stopped (after the number, its
// separator and trailing white space on success).
static int32_t ScanInteger(Cursor& x_cursor, char_t delimiter, bool& r_success, bool round,
                           bool convert_octals) {
    r_success = false;
    x_cursor.SkipSpace();
    if (x_cursor.AtEnd())
        return 0;
    bool negative = x_cursor.Peek() == '-';
    if (negative || x_cursor.Peek() == '+')
        x_cursor.Skip();
    if (x_cursor.AtEnd())
        return 0;
    uindex_t after_sign = x_cursor.left;

    uint32_t base = 10;
    bool digits_seen = false; // a sign, "0x", a delimiter or "." alone is no number
    if (x_cursor.Peek() == '0') {
        if (x_cursor.left >= 3 && (x_cursor.chars[1] | 0x20) == 'x') {
            base = 16;
            x_cursor.Skip();
            x_cursor.Skip();
        } else if (convert_octals) {
            base = 8;
            x_cursor.Skip();
            digits_seen = true;
        }
    }

    uint32_t value = 0;
    while (!x_cursor.AtEnd()) {
        char_t c = x_cursor.Peek();
        if (IsDigit(c) || (base == 16 && IsHexDigit(c))) {
            uint32_t digit = IsDigit(c) ? uint32_t(c - '0') : uint32_t((c | 0x20) - 'a' + 10);
            if (!AccumulateDigit(value, base, digit)) // octal takes 8 and 9 at face value
                return 0;
            digits_seen = true;
            x_cursor.Skip();
        } else if (IsSpace(c)) {
            SkipSeparator(x_cursor, delimiter);
            break;
        } else if (delimiter != 0 && c == delimiter) {
            x_cursor.Skip();
            break;
        } else if (c == '.') {
            if (after_sign < 2)
                return 0;
            x_cursor.Skip();
            if (!ScanFraction(x_cursor, delimiter, round, value, digits_seen))
                return 0;
            break;
        } else {
            return 0;
        }
    }
    if (!digits_seen)
        return 0;
    x_cursor.SkipSpace();
    r_success = true;
    return int32_t(negative ? 0u - value : value);
}

extern "C" int32_t KwTypeConvertTextToInteger(const char_t* chars, uindex_t& x_length,
                                              char_t delimiter, bool& r_success, bool round,
                                              bool convert_octals) {
    // Nothing but up to nine decimal digits (a count, an index, a number read from a list) is
    // read in one pass: the scan would give the same value, and no octal reading when asked.
    if (x_length >= 1 && x_length <= 9 && (!convert_octals || chars[0] != '0')) {
        uint32_t value = 0;
        uindex_t i = 0;
        while (i < x_length && IsDigit(chars[i]))
            value = value * 10 + uint32_t(chars[i++] - '0');
        if (i == x_length) {
            x_length = 0;
            r_success = true;
            return int32_t(value);
        }
    }
    Cursor cursor{chars, x_length};
    int32_t value = ScanInteger(cursor, delimiter, r_success, round, convert_octals);
    x_length = cursor.left;
    return value;
}

// The native text of a string, or false when it has characters without a native form.
static bool NativeTextOf(KwStringRef string, NativeText& r_text) {
    return KwStringCanBeNative(string) && r_text.SetFromString(string, 0, UINT32_MAX);
}

extern "C" bool KwTypeConvertStringToBool(KwStringRef string, bool& r_value) {
    if (KwStringIsEqualTo(string, kKwTrueString, kKwStringOptionFolded)) {
        r_value = true;
        return true;
    }
    if (KwStringIsEqualTo(string, kKwFalseString, kKwStringOptionFolded)) {
        r_value = false;
        return true;
    }
    return false;
}

extern "C" bool KwTypeConvertStringToLongInteger(KwStringRef string, int32_t& r_value) {
    NativeText text;
    if (!NativeTextOf(string, text))
        return false;
    uindex_t length = text.Length();
    bool success;
    int32_t value = KwTypeConvertTextToInteger(text.Chars(), length, 0, success, false, false);
    if (success)
        r_value = value;
    return success;
}

// Longer text is no real the engine reads; its conversion looks at this much.
constexpr uindex_t kRealTextLimit = 383;

// Text the C library would read as something other than a plain decimal real: a sign after the
// first character, or "0x" without hexadecimal digits.
static bool IsRefusedRealText(const char_t* text, size_t length) {
    if (length < 2)
        return false;
    if (text[1] == '+' || text[1] == '-')
        return true;
    bool x = text[1] == 'x' || text[1] == 'X';
    return x && (length == 2 || !IsHexDigit(text[2]));
}

// A plain text, "[-]digits" or "[-]digits.digits" and nothing else, scanned once: its digits as
// one whole number (which wraps past 19 of them: the counts tell), the counts before and after the
// point, and whether a decimal is not zero.
struct PlainDigits {
    bool negative = false;
    bool point = false;
    bool nonzero_decimal = false;
    uint64_t digits = 0;
    size_t whole = 0;
    size_t decimals = 0;
};

static bool ScanPlainDigits(const char_t* text, size_t length, PlainDigits& r_scan) {
    PlainDigits scan;
    scan.negative = length != 0 && text[0] == '-';
    for (size_t at = scan.negative ? 1 : 0; at < length; at++) {
        char_t c = text[at];
        if (IsDigit(c)) {
            scan.digits = scan.digits * 10 + uint64_t(c - '0');
            if (scan.point) {
                scan.decimals += 1;
                scan.nonzero_decimal |= c != '0';
            } else {
                scan.whole += 1;
            }
        } else if (c == '.' && !scan.point) {
            scan.point = true;
        } else {
            return false;
        }
    }
    r_scan = scan;
    return true;
}

// A short decimal, digits before and after the point and at most 15 in all, read without the C
// library: its digits as a whole number below 2^53 and one division by a power of ten that a
// double holds exactly give the correctly rounded value, which is what the library's conversion
// gives. False for any other scan.
static bool ShortDecimalValue(const PlainDigits& scan, double& r_value) {
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (scan.decimals == 0 || scan.whole == 0 || scan.whole + scan.decimals > 15)
        return false;
    double value = double(scan.digits) / kPowersOfTen[scan.decimals];
    r_value = scan.negative ? -value : value;
    return true;
}

static bool ReadShortDecimal(const char_t* text, size_t length, double& r_value) {
    PlainDigits scan;
    return ScanPlainDigits(text, length, scan) && ShortDecimalValue(scan, r_value);
}

// The usual texts in one pass: "[-]digits" of up to nine digits, read as the integer scan reads
// them, and short decimals whose decimals are not all zero, which the integer scan refuses. False,
// for the general reading to decide, for any other text: a sign of its own, space, octal digits
// read as octal, decimals all zero (the integer scan reads those), more digits.
static bool ReadPlainNumber(const char_t* text, size_t length, bool convert_octals,
                            double& r_value) {
    PlainDigits scan;
    if (!ScanPlainDigits(text, length, scan) || scan.whole == 0)
        return false;
    if (!scan.point) {
        bool octal = convert_octals && text[scan.negative ? 1 : 0] == '0' && scan.whole > 1;
        if (scan.whole > 9 || octal)
            return false;
        // Through an integer, so that "-0" reads as plain zero, as the integer scan reads it.
        r_value = double(scan.negative ? -int64_t(scan.digits) : int64_t(scan.digits));
        return true;
    }
    return scan.nonzero_decimal && ShortDecimalValue(scan, r_value);
}

// Whether a number can start where the white space ends: every reading below needs a sign, a
// digit or a point there.
static bool MayStartNumber(const char_t* text, size_t length) {
    size_t at = 0;
    while (at < length && IsSpace(text[at]))
        at += 1;
    return at < length &&
           (IsDigit(text[at]) || text[at] == '-' || text[at] == '+' || text[at] == '.');
}

extern "C" bool KwTypeConvertStringToReal(KwStringRef string, double& r_value, bool convert_octals) {
    // A whole number in native text, the usual case, is read from the string's own bytes.
    const KwStringRecord* record = KwStringResolve(string);
    bool success;
    bool native = KwStringRecordIsNative(record);
    if (native) {
        const char_t* chars = KwStringNativeChars(record);
        if (ReadPlainNumber(chars, record->length, convert_octals, r_value))
            return true;
        if (!MayStartNumber(chars, record->length))
            return false; // plain words, the usual text that is no number
        uindex_t left = record->length;
        int32_t integer =
            KwTypeConvertTextToInteger(chars, left, 0, success, false, convert_octals);
        if (success) {
            r_value = integer;
            return left == 0;
        }
        if (record->length != 0 && ReadShortDecimal(chars, record->length, r_value))
            return true;
    }
    NativeText text;
    if (!NativeTextOf(string, text))
        return false;
    if (!native) { // a native text's characters were scanned as an integer above
        uindex_t left = text.Length();
        int32_t integer =
            KwTypeConvertTextToInteger(text.Chars(), left, 0, success, false, convert_octals);
        if (success) {
            r_value = integer;
            return left == 0;
        }
    }

    size_t length = text.Length() < kRealTextLimit ? text.Length() : kRealTextLimit;
    char_t* chars = text.Chars();
    size_t start = 0;
    while (start < length && IsSpace(chars[start]))
        start += 1;
    if (start == length || IsRefusedRealText(chars + start, length - start))
        return false;
    double real;
    size_t consumed;
    if (!ParseDecimalReal(chars + start, length - start, real, consumed))
        return false;
    for (size_t at = start + consumed; at < length; at += 1)
        if (!IsSpace(chars[at]))
            return false;
    r_value = real;
    return true;
}
