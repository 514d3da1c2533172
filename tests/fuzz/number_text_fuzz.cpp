// Fuzz target: arbitrary text read as the numbers, points, rectangles and number formats the
// engine reads from text; a number format read back from its own text is the same format, and a
// real written by a format reads back.
#include "fuzz-support.h"
#include "base/number-format.h"
#include "base/number-parse.h"

#include <cmath>

static void ReadNumbers(KwStringRef text, const uint8_t* data, size_t size) {
    int32_t integer, pair_second, integers[4];
    int16_t x, y, rectangle[4];
    uint16_t unsigned_short;
    double real;
    KwStringToInteger(text, integer);
    KwStringToShort(text, x);
    KwStringToUnsignedShort(text, unsigned_short);
    KwStringToPoint(text, x, y);
    KwStringToIntegers4(text, integers);
    KwStringToRectangle(text, rectangle);
    KwStringToIntegerPair(text, integer, pair_second);
    KwStringToLeadingInteger(text, integer);
    KwStringToIntegerStrict(text, integer);
    KwStringToReal(text, real);
    // The cursor parsers over the raw characters, each way they are asked.
    for (char delimiter : {'\0', ','})
        for (bool octal : {false, true}) {
            bool done;
            KwParseCursor cursor{reinterpret_cast<const char*>(data), uint32_t(size)};
            KwStringParseInteger(cursor, delimiter, true, octal, done);
            FuzzRequire(cursor.left <= size);
            cursor = {reinterpret_cast<const char*>(data), uint32_t(size)};
            KwCharSpanToRealDelimited(cursor, delimiter, octal, done);
            FuzzRequire(cursor.left <= size);
        }
}

static void ReadNumberFormat(KwStringRef text) {
    KwNumberFormat format = KwNumberFormatParse(text);
    KwStringRef written;
    FuzzRequire(KwNumberFormatToString(format, written));
    KwNumberFormat again = KwNumberFormatParse(written);
    FuzzRequire(again.width == format.width && again.precision == format.precision &&
                again.forced == format.forced);
    KwValueRelease(written);
    double value = 0;
    if (!KwStringToReal(text, value) || !std::isfinite(value))
        value = 1234.5678;
    KwStringRef formatted;
    if (KwStringFormatReal(value, format, formatted)) {
        double read;
        FuzzRequire(KwStringToReal(formatted, read));
        KwValueRelease(formatted);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartFoundation();
    KwStringRef text;
    FuzzRequire(
        KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(data), uindex_t(size), text));
    ReadNumbers(text, data, size);
    ReadNumberFormat(text);
    KwValueRelease(text);
    FuzzDropPendingError();
    return 0;
}
