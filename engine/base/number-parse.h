// Number text: the engine's integer and real parsing over native characters and the whole-text
// conversions built on it.
#pragma once

#include "base/char-span.h"
#include "foundation.h"

// The next native character and the count left; the parsers advance both.
struct KwParseCursor {
    const char* chars;
    uint32_t left;
};

// The foundation's integer scanner (KwTypeConvertTextToInteger) over a cursor: an optional sign,
// then decimal, "0x" hexadecimal (wrapping, so 0xFFFFFFFF is -1) or, with octal, "0" octal digits;
// a decimal part must be zeros, or with round is rounded half up. A delimiter of 0 means none. When
// r_done the cursor stands after the number, one delimiter and trailing white space; otherwise it
// stands where the parser stopped and the answer is 0.
int32_t KwStringParseInteger(KwParseCursor& x_cursor, char delimiter, bool round, bool octal,
                             bool& r_done);
// The integer parser first, then the C library's real syntax.
double KwCharSpanToRealDelimited(KwParseCursor& x_cursor, char delimiter, bool octal, bool& r_done);

// Whole-text conversions: true only when the numbers were read and no character is left. Several
// numbers may be separated by a comma (with white space around it or not) or by white space.
bool KwCharSpanToInteger(KwCharSpan span, int32_t& r_value);
bool KwStringToInteger(KwStringRef string, int32_t& r_value);
// Rounded, and clamped to the 16-bit range of the caller.
bool KwStringToShort(KwStringRef string, int16_t& r_value);
bool KwStringToUnsignedShort(KwStringRef string, uint16_t& r_value);
// Rounded, each coordinate clamped to 16 bits.
bool KwCharSpanToPoint(KwCharSpan span, int16_t& r_x, int16_t& r_y);
bool KwStringToPoint(KwStringRef string, int16_t& r_x, int16_t& r_y);
bool KwCharSpanToIntegers4(KwCharSpan span, int32_t r_values[4]);
bool KwStringToIntegers4(KwStringRef string, int32_t r_values[4]);
// Four rounded integers, each clamped to 16 bits.
bool KwStringToRectangle(KwStringRef string, int16_t r_values[4]);
bool KwStringToIntegerPair(KwStringRef string, int32_t& r_first, int32_t& r_second);
// True whenever an integer starts the text; the rest is not read.
bool KwStringToLeadingInteger(KwStringRef string, int32_t& r_value);
// The C library's base-10 conversion, saturating to 32 bits; the empty text reads as 0.
bool KwStringToIntegerStrict(KwStringRef string, int32_t& r_value);
// The C library's real conversion of the whole text; the empty text reads as 0.
bool KwStringToReal(KwStringRef string, double& r_value);
// A stack-file version in its text form, "major.minor" or "major.minor.patch": 1000 a major, 100
// a minor and 10 a patch ("5.5" is 5500); false for other text and for versions no stack file has.
bool KwStackFileVersionFromString(KwStringRef text, uint32_t& r_version);
