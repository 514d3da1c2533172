// Number text: the engine's integer and real parsing over native characters and the whole-text
// conversions built on it.
#include "base/number-parse.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Turns number text into integers, 16-bit coordinates, reals and stack-file versions. A parse
// cursor walks the characters: small scanners step it, the integer parser moves it past what was
// read, and the real parser turns to the C library when the integer reading fails. Conversions of
// strings first take a temporary native copy of the text, and those that need a fixed count of
// integers share one reader, then clamp or hand out the values. The whole-text conversions leave
// their outputs untouched on failure.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Setting bit 0x20 folds A-F onto a-f. Digits are tested on the unfolded character, since a
// control code such as 0x10 would fold to '0'.
bool IsHexDigit(char c) {
    char lower = char(c | 0x20);
    return IsDigit(c) || (lower >= 'a' && lower <= 'f');
}

// The cursor must not be at its end: left is unsigned and would wrap from 0.
void Skip(KwParseCursor& x_cursor) {
    x_cursor.chars += 1;
    x_cursor.left -= 1;
}

void SkipSpace(KwParseCursor& x_cursor) {
    while (x_cursor.left != 0 && IsSpace(*x_cursor.chars))
        Skip(x_cursor);
}

// White space, then one delimiter when it follows.
void SkipSeparator(KwParseCursor& x_cursor, char delimiter) {
    SkipSpace(x_cursor);
    if (delimiter != '\0' && x_cursor.left != 0 && *x_cursor.chars == delimiter)
        Skip(x_cursor);
}

} // namespace

int32_t KwStringParseInteger(KwParseCursor& x_cursor, char delimiter, bool round, bool octal,
                             bool& r_done) {
    // The scanner lowers this count as it reads, so the difference from the old count is how far
    // the character pointer must move.
    uindex_t left = x_cursor.left;
    int32_t value = KwTypeConvertTextToInteger(reinterpret_cast<const char_t*>(x_cursor.chars),
                                               left, char_t(delimiter), r_done, round, octal);
    x_cursor.chars += x_cursor.left - left;
    x_cursor.left = left;
    return value;
}

double KwCharSpanToRealDelimited(KwParseCursor& x_cursor, char delimiter, bool octal,
                                 bool& r_done) {
    // The integer attempt runs on a copy, because a failed attempt moves its cursor too and the
    // real must be read from the start. For "1.5, 2" with a comma delimiter the integer reading
    // refuses the decimals, the real reading takes "1.5" and the comma, and " 2" is left.
    KwParseCursor integer_cursor = x_cursor;
    int32_t integer = KwStringParseInteger(integer_cursor, delimiter, false, octal, r_done);
    if (r_done) {
        x_cursor = integer_cursor;
        return integer;
    }
    // From here r_done is already false from the integer attempt, so each early return reports
    // failure.
    SkipSpace(x_cursor);
    if (x_cursor.left == 0)
        return 0;
    const char* text = x_cursor.chars;
    if (x_cursor.left >= 2) {
        bool hex_mark = (text[1] | 0x20) == 'x';
        // An "x" with no hexadecimal digit after it is refused here; the C library would otherwise
        // read the "0" of "0x" and stop.
        if (hex_mark && (x_cursor.left == 2 || !IsHexDigit(text[2])))
            return 0;
        // Text such as "1-2" is refused whole instead of giving 1 and leaving "-2".
        if (text[1] == '+' || text[1] == '-')
            return 0;
    }
    char buffer[384]; // longer text is no real the engine reads
    // The span need not end in a zero byte, so at most 383 characters are copied and one place is
    // kept for the terminator.
    uint32_t count = std::min<uint32_t>(x_cursor.left, sizeof buffer - 1);
    memcpy(buffer, text, count);
    buffer[count] = '\0';
    char* end;
    double value = KwCLocaleParseReal(buffer, &end);
    // The C library sets the end to the start when it converted nothing.
    if (end == buffer)
        return 0;
    x_cursor.chars += end - buffer;
    x_cursor.left -= uint32_t(end - buffer);
    SkipSeparator(x_cursor, delimiter);
    r_done = true;
    return value;
}

namespace {

// An empty field of a list, white space at most before its ",": consumed, with the white space
// after it, when it is there.
bool SkipEmptyField(KwParseCursor& x_cursor) {
    KwParseCursor at = x_cursor;
    SkipSpace(at);
    if (at.left == 0 || *at.chars != ',')
        return false;
    Skip(at);
    SkipSpace(at);
    x_cursor = at;
    return true;
}

// Reads `count` integers (at most four): all but the last followed by "," or white space and more
// text, the last ending the text. A field left empty between commas ("1,,2,3") reads as 0, as
// lists of integers are written; the last must be a number. The outputs change only when every
// number was read.
bool ReadIntegers(KwCharSpan span, bool round, int32_t* r_values, uint32_t count) {
    KwParseCursor cursor{span.chars, span.length};
    // Four places bound the count; values gather here so that a late failure leaves the caller's
    // outputs alone.
    int32_t values[4];
    for (uint32_t i = 0; i < count; i++) {
        bool last = i + 1 == count;
        // The first and the last field are never taken as empty. For "1,,2,3" the first pass reads
        // 1 and its comma, the second finds the next comma and gives 0, and the last two read 2
        // and 3.
        bool done = !last && i > 0 && SkipEmptyField(cursor);
        if (done)
            values[i] = 0;
        else
            values[i] = KwStringParseInteger(cursor, last ? '\0' : ',', round, false, done);
        // Text must remain after every number but the last and none after the last: "1," fails as
        // a pair, and so does a pair followed by a third number.
        if (!done || (last ? cursor.left != 0 : cursor.left == 0))
            return false;
    }
    std::copy(values, values + count, r_values);
    return true;
}

int16_t ClampToInt16(int32_t value) {
    return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// A temporary native copy of the string's text.
class NativeCopy {
  public:
    explicit NativeCopy(KwStringRef string) {
        ok_ = KwStringConvertToNative(string, chars_, length_);
    }
    ~NativeCopy() {
        if (ok_)
            KwMemoryDeallocate(chars_);
    }
    NativeCopy(const NativeCopy&) = delete;
    NativeCopy& operator=(const NativeCopy&) = delete;

    bool ok() const { return ok_; }
    KwCharSpan span() const { return {reinterpret_cast<const char*>(chars_), length_}; }
    const char* cstring() const { return reinterpret_cast<const char*>(chars_); }

  private:
    char_t* chars_ = nullptr;
    uindex_t length_ = 0;
    bool ok_ = false;
};

bool ReadStringIntegers(KwStringRef string, bool round, int32_t* r_values, uint32_t count) {
    NativeCopy text(string);
    return text.ok() && ReadIntegers(text.span(), round, r_values, count);
}

} // namespace

bool KwCharSpanToInteger(KwCharSpan span, int32_t& r_value) {
    return ReadIntegers(span, false, &r_value, 1);
}

bool KwStringToInteger(KwStringRef string, int32_t& r_value) {
    return ReadStringIntegers(string, false, &r_value, 1);
}

// Reads through 32 bits first so that large values saturate rather than wrap: 40000 gives 32767.
bool KwStringToShort(KwStringRef string, int16_t& r_value) {
    int32_t value;
    if (!ReadStringIntegers(string, true, &value, 1))
        return false;
    r_value = ClampToInt16(value);
    return true;
}

bool KwStringToUnsignedShort(KwStringRef string, uint16_t& r_value) {
    int32_t value;
    if (!ReadStringIntegers(string, true, &value, 1))
        return false;
    // Negative numbers become 0 and 70000 becomes 65535.
    r_value = uint16_t(std::clamp<int32_t>(value, 0, UINT16_MAX));
    return true;
}

bool KwCharSpanToPoint(KwCharSpan span, int16_t& r_x, int16_t& r_y) {
    int32_t values[2];
    if (!ReadIntegers(span, true, values, 2))
        return false;
    r_x = ClampToInt16(values[0]);
    r_y = ClampToInt16(values[1]);
    return true;
}

bool KwStringToPoint(KwStringRef string, int16_t& r_x, int16_t& r_y) {
    NativeCopy text(string);
    return text.ok() && KwCharSpanToPoint(text.span(), r_x, r_y);
}

bool KwCharSpanToIntegers4(KwCharSpan span, int32_t r_values[4]) {
    return ReadIntegers(span, true, r_values, 4);
}

bool KwStringToIntegers4(KwStringRef string, int32_t r_values[4]) {
    return ReadStringIntegers(string, true, r_values, 4);
}

bool KwStringToRectangle(KwStringRef string, int16_t r_values[4]) {
    int32_t values[4];
    if (!ReadStringIntegers(string, true, values, 4))
        return false;
    for (int i = 0; i < 4; i++)
        r_values[i] = ClampToInt16(values[i]);
    return true;
}

bool KwStringToIntegerPair(KwStringRef string, int32_t& r_first, int32_t& r_second) {
    int32_t values[2];
    if (!ReadStringIntegers(string, true, values, 2))
        return false;
    r_first = values[0];
    r_second = values[1];
    return true;
}

bool KwStringToLeadingInteger(KwStringRef string, int32_t& r_value) {
    NativeCopy text(string);
    if (!text.ok())
        return false;
    KwCharSpan span = text.span();
    KwParseCursor cursor{span.chars, span.length};
    bool done;
    // The characters left in the cursor are not checked, unlike in the shared reader.
    int32_t value = KwStringParseInteger(cursor, '\0', false, false, done);
    if (done)
        r_value = value;
    return done;
}

bool KwStringToIntegerStrict(KwStringRef string, int32_t& r_value) {
    NativeCopy text(string);
    if (!text.ok())
        return false;
    char* end;
    long value = strtol(text.cstring(), &end, 10);
    // Comparing the end with the full length refuses trailing characters, even a space, and text
    // with a zero byte inside, where strtol stops early. Empty text passes because both are the
    // start.
    if (end != text.cstring() + text.span().length)
        return false;
    // Where long has 64 bits the clamp does the saturating: 3000000000 gives 2147483647.
    r_value = int32_t(std::clamp<long>(value, INT32_MIN, INT32_MAX));
    return true;
}

bool KwStringToReal(KwStringRef string, double& r_value) {
    NativeCopy text(string);
    if (!text.ok())
        return false;
    char* end;
    double value = KwCLocaleParseReal(text.cstring(), &end);
    if (end != text.cstring() + text.span().length)
        return false;
    r_value = value;
    return true;
}

bool KwStackFileVersionFromString(KwStringRef text, uint32_t& r_version) {
    char* cstring = nullptr;
    if (!KwStringConvertToCString(text, cstring))
        return false;
    // Nine digits at most a number: longer ones are no version, and sscanf must not overflow.
    int major = 0, minor = 0, patch = 0;
    int read = sscanf(cstring, "%9d.%9d.%9d", &major, &minor, &patch);
    // Freed before the count is checked, so both outcomes release the copy.
    KwMemoryDeallocate(cstring);
    // Two numbers are enough; a patch that was not read stays 0.
    if (read < 2)
        return false;
    // Nine digits times 1000 exceeds 32 bits, hence the 64-bit sum. "8.1" gives 8000 + 100 = 8100,
    // accepted by the exception below, while "8.2" gives 8200 and is refused.
    int64_t version = int64_t(major) * 1000 + int64_t(minor) * 100 + int64_t(patch) * 10;
    if ((version < 2400 || version > 8098) && version != 8100)
        return false;
    r_version = uint32_t(version);
    return true;
}
