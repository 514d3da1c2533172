// Conversions of value references to the kinds that operations take, in the language's rules.
#include "exec/exec-context.h"
#include "exec/exec-empty-value.h"
#include "exec/exec-read-text.h"

#include "base/number-parse.h"

#include <algorithm>

// The bytes of data read as native characters.
static bool StringOfData(KwDataRef data, KwStringRef& r_string) {
    // The string made here belongs to the caller. TextOfValue releases it through its owned_ flag;
    // convertToString passes the duty on to its own caller.
    return KwStringCreateWithNativeChars(KwDataGetBytePtr(data), KwDataGetLength(data), r_string);
}

// A lent string holding the text of a string or name, or a new one made of data (released by
// the holder); anything else has no text.
class TextOfValue {
  public:
    // Numbers, booleans, arrays, lists and null leave text_ null, so callers have to test get(),
    // and handle null or number values beforehand as convertToReal does.
    explicit TextOfValue(KwValueRef value) {
        switch (KwValueGetTypeCode(value)) {
        case kKwValueTypeCodeString:
            text_ = static_cast<KwStringRef>(value);
            break;
        case kKwValueTypeCodeName:
            text_ = KwNameGetString(static_cast<KwNameRef>(value));
            break;
        case kKwValueTypeCodeData:
            // owned_ is set only once the string has been made, so the destructor does not release
            // a lent string.
            if (StringOfData(static_cast<KwDataRef>(value), text_))
                owned_ = true;
            break;
        default:
            break;
        }
    }
    ~TextOfValue() {
        if (owned_)
            KwValueRelease(text_);
    }
    // A copy would hold the same owned_ string and release it a second time.
    TextOfValue(const TextOfValue&) = delete;
    TextOfValue& operator=(const TextOfValue&) = delete;

    KwStringRef get() const { return text_; }

  private:
    KwStringRef text_ = nullptr;
    bool owned_ = false;
};

// On success the caller releases r_string, whether it came from a retained constant, a copy or a
// new string. Types not listed have no text and give false.
bool KwExecContext::convertToString(KwValueRef value, KwStringRef& r_string) {
    switch (KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeNull:
    case kKwValueTypeCodeArray:
        r_string = KwValueRetain(kKwEmptyString);
        return true;
    case kKwValueTypeCodeBoolean:
        r_string = KwValueRetain(value == kKwTrue ? kKwTrueString : kKwFalseString);
        return true;
    case kKwValueTypeCodeNumber: {
        KwNumberRef number = static_cast<KwNumberRef>(value);
        // Integers bypass the context's number format: the integer 3 becomes "3" through
        // formatInteger, while a real 3 takes whatever form number_format_ asks for.
        if (!KwNumberIsInteger(number))
            return formatReal(KwNumberFetchAsReal(number), r_string);
        return formatInteger(KwNumberFetchAsInteger(number), r_string);
    }
    case kKwValueTypeCodeName:
        r_string = KwValueRetain(KwNameGetString(static_cast<KwNameRef>(value)));
        return true;
    case kKwValueTypeCodeString:
        return KwStringCopy(static_cast<KwStringRef>(value), r_string);
    case kKwValueTypeCodeData:
        return StringOfData(static_cast<KwDataRef>(value), r_string);
    case kKwValueTypeCodeList:
        return KwListCopyAsString(static_cast<KwListRef>(value), r_string);
    default:
        return false;
    }
}

// Empty text is 0. Otherwise a number the string already remembers wins over parsing, and is
// returned without a look at the octal setting.
bool KwExecContext::convertStringToReal(KwStringRef string, bool remember_always, double& r_real) {
    if (KwStringIsEmpty(string)) {
        r_real = 0;
        return true;
    }
    if (KwStringGetNumericValue(string, r_real))
        return true;
    bool octals = getConvertOctals();
    if (!KwTypeConvertStringToReal(string, r_real, octals))
        return false;
    // With octals on, a text such as 010 can mean 8 instead of 10. That reading is kept in the
    // string only when the caller asks for it, because a kept value is later returned whatever the
    // setting.
    if (remember_always || !octals)
        KwStringSetNumericValue(string, r_real); // a mutable string cannot remember; no matter
    return true;
}

// Null is 0, numbers are fetched directly, and strings, names and data are parsed. Booleans,
// arrays and lists have no text in TextOfValue and fail here, although convertToString accepts
// them.
bool KwExecContext::convertToReal(KwValueRef value, double& r_real) {
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeNull) {
        r_real = 0;
        return true;
    }
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeNumber) {
        r_real = KwNumberFetchAsReal(static_cast<KwNumberRef>(value));
        return true;
    }
    TextOfValue text(value);
    return text.get() != nullptr && convertStringToReal(text.get(), false, r_real);
}

// A number value is passed on as it is, integer or real, but text goes through a double: the
// string "5" reaches KwNumberCreateWithReal as 5.0.
bool KwExecContext::convertToNumber(KwValueRef value, KwNumberRef& r_number) {
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeNumber)
        return KwValueCopy(static_cast<KwNumberRef>(value), r_number);
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeNull)
        return KwNumberCreateWithInteger(0, r_number);
    double real;
    return convertToReal(value, real) && KwNumberCreateWithReal(real, r_number);
}

bool KwExecContext::convertToInt(KwValueRef value, int32_t& r_int) {
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeNumber &&
        KwNumberIsInteger(static_cast<KwNumberRef>(value))) {
        r_int = KwNumberFetchAsInteger(static_cast<KwNumberRef>(value));
        return true;
    }
    double real;
    return convertToReal(value, real) && KwExecRealToInt(real, r_int);
}

// There is no shortcut for integers as in convertToInt: a stored integer is signed, so -1 has to
// reach KwExecRealToUInt as -1.0 and not be reinterpreted as 4294967295.
bool KwExecContext::convertToUInt(KwValueRef value, uint32_t& r_uint) {
    double real; // every 32-bit integer is exact as a double
    return convertToReal(value, real) && KwExecRealToUInt(real, r_uint);
}

// Numbers and null are refused, since TextOfValue finds no text in them: the number 1 is not true.
// The caller releases r_boolean.
bool KwExecContext::convertToBooleanValue(KwValueRef value, KwBooleanRef& r_boolean) {
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeBoolean) {
        r_boolean = KwValueRetain(static_cast<KwBooleanRef>(value));
        return true;
    }
    TextOfValue text(value);
    bool truth;
    if (text.get() == nullptr || !KwTypeConvertStringToBool(text.get(), truth))
        return false;
    r_boolean = KwValueRetain(truth ? kKwTrue : kKwFalse);
    return true;
}

bool KwExecContext::convertToBool(KwValueRef value, bool& r_bool) {
    if (value == kKwTrue) {
        r_bool = true;
        return true;
    }
    KwBooleanRef boolean;
    if (!convertToBooleanValue(value, boolean))
        return false;
    r_bool = boolean == kKwTrue;
    KwValueRelease(boolean);
    return true;
}

// An empty value gives the empty array in both modes. Any other value that is not an array fails
// when strict is set; otherwise "abc" gives the empty array without an error.
bool KwExecContext::convertToArray(KwValueRef value, KwArrayRef& r_array, bool strict) {
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeArray)
        return KwValueCopy(static_cast<KwArrayRef>(value), r_array);
    if (!KwValueIsEmpty(value)) {
        KwStringRef text;
        // The conversion serves only as a test that the value has a text, so the text is dropped
        // at once.
        if (strict || !convertToString(value, text))
            return false;
        KwValueRelease(text);
    }
    r_array = KwValueRetain(kKwEmptyArray);
    return true;
}

bool KwExecContext::convertToData(KwValueRef value, KwDataRef& r_data) {
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeData)
        return KwValueCopy(static_cast<KwDataRef>(value), r_data);
    return KwExecReadText(
        *this, value, [&](KwStringRef text) { return KwDataConvertStringToData(text, r_data); });
}

bool KwExecContext::convertToName(KwValueRef value, KwNameRef& r_name) {
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeName) {
        r_name = KwValueRetain(static_cast<KwNameRef>(value));
        return true;
    }
    KwStringRef text;
    if (!convertToString(value, text))
        return false;
    // On success the name takes over the reference to text; on failure text still belongs to this
    // method and would leak without the release below.
    if (KwNameCreateAndRelease(text, r_name))
        return true;
    KwValueRelease(text);
    return false;
}

bool KwExecContext::convertToChar(KwValueRef value, char_t& r_char) {
    return KwExecReadText(*this, value, [&](KwStringRef text) {
        // Longer text is refused, not cut to its first character.
        if (KwStringGetLength(text) > 1)
            return false;
        r_char = KwStringGetNativeCharAtIndex(text, 0); // 0 for the empty text
        return true;
    });
}

bool KwExecContext::convertToPoint(KwValueRef value, KwPoint& r_point) {
    return KwExecReadText(*this, value, [&](KwStringRef text) {
        return KwStringToPoint(text, r_point.x, r_point.y);
    });
}

// Left, top, right and bottom as a rectangle; sides never below the minimum.
static KwRectangle RectangleOfEdges(const int16_t edges[4], int32_t minimum) {
    // The differences need 32 bits: from -32768 to 32767 is 65535, too large for int16_t but still
    // within uint16_t. With a minimum of 1, the edges 10,10,10,5 give width 1 and height 1.
    int32_t width = std::max(int32_t(edges[2]) - edges[0], minimum);
    int32_t height = std::max(int32_t(edges[3]) - edges[1], minimum);
    return KwRectangle{edges[0], edges[1], uint16_t(width), uint16_t(height)};
}

// The edges of a rectangle text.
static bool ReadEdges(KwExecContext& ctxt, KwValueRef value, int16_t r_edges[4]) {
    return KwExecReadText(ctxt, value,
                          [&](KwStringRef text) { return KwStringToRectangle(text, r_edges); });
}

bool KwExecContext::convertToRect(KwValueRef value, KwRectangle& r_rectangle) {
    int16_t edges[4];
    if (!ReadEdges(*this, value, edges))
        return false;
    r_rectangle = RectangleOfEdges(edges, 1);
    return true;
}

bool KwExecContext::copyAsMutableString(KwValueRef value, KwStringRef& r_string) {
    return KwExecReadText(*this, value,
                          [&](KwStringRef text) { return KwStringMutableCopy(text, r_string); });
}

void KwExecContext::tryConvertToUInt(KwValueRef value, bool& r_converted, uint32_t& r_uint) {
    r_converted = convertToUInt(value, r_uint);
}

void KwExecContext::tryConvertToReal(KwValueRef value, bool& r_converted, double& r_real) {
    r_converted = convertToReal(value, r_real);
}

void KwExecContext::tryConvertToPoint(KwValueRef value, bool& r_converted, KwPoint& r_point) {
    r_converted = convertToPoint(value, r_point);
}

void KwExecContext::tryConvertToRect(KwValueRef value, bool& r_converted,
                                     KwRectangle& r_rectangle) {
    int16_t edges[4];
    r_converted = ReadEdges(*this, value, edges);
    // INT32_MIN switches the lower limit off, so a zero width stays zero here, while convertToRect
    // makes it 1. r_rectangle is written only when the edges were read.
    if (r_converted)
        r_rectangle = RectangleOfEdges(edges, INT32_MIN);
}

// Success leaves x_value as a double or an array. Failure leaves it as it was, with its type and
// any reference it holds, so the caller still has to release it.
bool KwExecContext::convertForArithmetic(KwExecValue& x_value) {
    switch (x_value.type) {
    case kKwExecTypeNone:
        KwExecValueRelease(x_value);
        x_value.payload.doubleValue = 0;
        x_value.type = kKwExecTypeDouble;
        return true;
    case kKwExecTypeArrayRef:
    case kKwExecTypeDouble:
        return true;
    case kKwExecTypeUInt:
        x_value.payload.doubleValue = x_value.payload.uintValue;
        break;
    case kKwExecTypeInt:
        x_value.payload.doubleValue = x_value.payload.intValue;
        break;
    case kKwExecTypeFloat:
        x_value.payload.doubleValue = x_value.payload.floatValue;
        break;
    case kKwExecTypeBool:
    case kKwExecTypeChar:
    case kKwExecTypePoint:
    case kKwExecTypeColor:
    case kKwExecTypeRectangle:
        return false;
    default: {
        KwValueRef value = x_value.payload.valueRef;
        double real;
        KwArrayRef array;
        // A number is tried before an array, so an empty string becomes 0. The old reference is
        // released only after a conversion has succeeded, because both attempts read from it.
        if (convertToReal(value, real)) {
            KwValueRelease(value);
            x_value.payload.doubleValue = real;
            break;
        }
        // Strict mode makes text that is no number, such as "abc", fail here instead of turning
        // into an empty array.
        if (!convertToArray(value, array, true))
            return false;
        KwValueRelease(value);
        x_value.payload.arrayRef = array;
        x_value.type = kKwExecTypeArrayRef;
        return true;
    }
    }
    x_value.type = kKwExecTypeDouble;
    return true;
}

bool KwExecContext::formatReal(double real, KwStringRef& r_string) {
    return KwStringFormatReal(real, number_format_, r_string);
}

bool KwExecContext::formatInteger(int32_t n, KwStringRef& r_string) {
    if (!KwStringFormat(r_string, "%d", n))
        return false;
    // The string remembers its number, so convertStringToReal can return n later without parsing
    // the digits.
    KwStringSetNumericValue(r_string, n);
    return true;
}

bool KwExecContext::formatUnsigned(uint32_t n, KwStringRef& r_string) {
    return KwStringFormat(r_string, "%u", n);
}

bool KwExecContext::formatColor(KwExecColor color, KwStringRef& r_string) {
    // The shift keeps the upper byte of a 16-bit component: 65535 gives 255, 32768 gives 128 and
    // 255 gives 0.
    return KwStringFormat(r_string, "%d,%d,%d", color.red >> 8, color.green >> 8, color.blue >> 8);
}
