// The functions of the versioned interface: variables and their values in the options' types,
// arrays, objects and messages, and the running handler's context.
#include "externals/external-v1.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "base/value-tests.h"
#include "exec/exec-context.h"
#include "exec/exec-empty-value.h"
#include "externals/external-objects.h"
#include "externals/external-text.h"
#include "objects/message-path.h"
#include "objects/object-globals.h"
#include "objects/object-handle.h"
#include "objects/object.h"
#include "objects/stack-base.h"
#include "script/handler.h"
#include "script/keyword-lookup.h"
#include "script/keyword-tables.h"
#include "script/parameter.h"
#include "script/variable-ref.h"
#include "script/variable.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

namespace {

using Error = KwExternalError;

constexpr Error kOk = kKwExternalErrorNone;

// The options word packs several choices: the low byte is the value type, and two-bit fields
// higher up hold the number format, the octal mode and the key case mode.
uint32_t ValueType(uint32_t options) {
    return options & 0xFF;
}
// Gives 0 to 3. Zero leaves the format to the running context; 1 to 3 index the fixed formats in
// ValueToText.
uint32_t NumberFormat(uint32_t options) {
    return (options >> kKwExternalOptionNumberFormatShift) & 3;
}

// Null when no context is running, so callers test it before use.
KwExecContext* Context() {
    return Kwcurrentcontext;
}

// Zero follows the running context, or means no octals when there is none. One turns octals on;
// two and three turn them off.
bool ConvertOctals(uint32_t options) {
    uint32_t octal = (options >> kKwExternalOptionOctalShift) & 3;
    if (octal == 0)
        return Context() != nullptr && Context()->getConvertOctals();
    return octal == 1;
}

// Zero follows the running context, but without one keys are case-sensitive, unlike the octal
// option, which then falls back to off. One is sensitive; two and three are not.
bool KeysCaseSensitive(uint32_t options) {
    uint32_t mode = (options >> kKwExternalOptionKeyCaseShift) & 3;
    if (mode == 0)
        return Context() == nullptr || Context()->getCaseSensitive();
    return mode == 1;
}

// --- text to numbers ---

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// An integer or, with cardinal, an unsigned one, from text read as the interface reads numbers.
Error TextToInteger(const char* text, size_t length, bool octals, bool cardinal, int64_t& r_value) {
    // Reads in fixed stages: spaces, sign, base prefix, digits, a fraction of zeros, spaces, end
    // of text. Thus " -12.00 " gives -12, "12.5" is not an integer and "12x" is not a number. The
    // result is written on success alone.
    size_t i = 0;
    while (i < length && IsSpace(text[i]))
        i++;
    if (i == length)
        return kKwExternalErrorNotANumber;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    // The sign decides before any digit is read, so even "-0" is an overflow for a cardinal.
    if (negative && cardinal)
        return kKwExternalErrorNumericOverflow;
    // "017" is 15 with octals on and 17 with them off. The "0x" prefix works in either mode.
    uint32_t base = 10;
    if (i + 1 < length && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    } else if (octals && i < length && text[i] == '0') {
        // The leading zero is not skipped as a prefix: it counts as a digit, so "0" alone is still
        // a number.
        base = 8;
    }
    // Set after the prefix, so that "0x" with nothing behind it is found to have no digits.
    size_t digits_start = i;
    uint64_t value = 0;
    for (; i < length; i++) {
        char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9')
            digit = uint32_t(c - '0');
        else if (base == 16 && isxdigit(static_cast<unsigned char>(c)))
            digit = uint32_t(tolower(c) - 'a' + 10);
        else
            break;
        // Reached by 8 or 9 in octal text: "08" is not a number when octals are on.
        if (digit >= base)
            return kKwExternalErrorNotANumber;
        // Checking after each digit keeps the 64-bit value from wrapping, however long the text
        // is: at most 0xFFFFFFFF goes into the next multiplication.
        value = value * base + digit;
        if (value > 0xFFFFFFFFull)
            return kKwExternalErrorNumericOverflow;
    }
    // A decimal whole number may carry a point and zeros: "5." and "5.00" are 5, and ".0" is 0. A
    // lone "." has no digits and is refused.
    if (base == 10 && i < length && text[i] == '.') {
        if (i == digits_start && i + 1 == length)
            return kKwExternalErrorNotANumber;
        for (i++; i < length && isdigit(static_cast<unsigned char>(text[i])); i++)
            if (text[i] != '0')
                return kKwExternalErrorNotAnInteger;
    }
    if (i == digits_start)
        return kKwExternalErrorNotANumber;
    while (i < length && IsSpace(text[i]))
        i++;
    if (i != length)
        return kKwExternalErrorNotANumber;
    // The loop let through magnitudes up to 4294967295, so the signed range is settled here:
    // "2147483648" overflows as an integer but fits a cardinal, while "-2147483648" is the lowest
    // integer accepted.
    int64_t signed_value = negative ? -int64_t(value) : int64_t(value);
    if (cardinal ? signed_value > 0xFFFFFFFFll
                 : signed_value < INT32_MIN || signed_value > INT32_MAX)
        return kKwExternalErrorNumericOverflow;
    r_value = signed_value;
    return kOk;
}

// A number value as a whole number: its fraction within 2.220446e-15 of 0 or 1 rounds.
Error RealToInteger(double real, bool cardinal, int64_t& r_value) {
    // Works on the magnitude so that negative numbers round like positive ones. 2.9999999999999996
    // has a fraction just below 1 and becomes 3, -2.9999999999999996 becomes -3, and 2.5 is
    // refused.
    double magnitude = std::fabs(real);
    double fraction = magnitude - std::floor(magnitude);
    if (fraction > 2.220446e-15 && fraction < 1 - 2.220446e-15)
        return kKwExternalErrorNotAnInteger;
    double whole = std::copysign(std::round(magnitude), real);
    // The range is tested while the number is still a double, because converting an out-of-range
    // double to an integer type is undefined in C++.
    if (cardinal ? whole < 0 || whole > 4294967295.0
                 : whole < -2147483648.0 || whole > 2147483647.0)
        return kKwExternalErrorNumericOverflow;
    r_value = int64_t(whole);
    return kOk;
}

Error TextToReal(const char* text, size_t length, bool octals, double& r_value) {
    size_t i = 0;
    while (i < length && IsSpace(text[i]))
        i++;
    size_t sign = i < length && (text[i] == '+' || text[i] == '-') ? 1 : 0;
    bool prefixed = i + sign + 1 < length && text[i + sign] == '0' &&
                    (text[i + sign + 1] == 'x' || text[i + sign + 1] == 'X' || octals);
    if (prefixed) {
        int64_t value;
        // Without a minus sign the text is read as a cardinal, so that "0xFFFFFFFF" gives
        // 4294967295 and does not overflow the signed range.
        Error error = TextToInteger(text, length, octals, text[i] != '-', value);
        r_value = double(value);
        return error;
    }
    // strtod needs a terminating zero, which the counted text does not promise, so it works on a
    // copy. The copy holds at most 383 bytes.
    char buffer[384];
    size_t count = std::min(length - i, sizeof buffer - 1);
    memcpy(buffer, text + i, count);
    buffer[count] = '\0';
    char* end;
    double value = strtod(buffer, &end);
    // Empty text, and text of spaces alone, ends here because strtod takes nothing from it.
    if (end == buffer)
        return kKwExternalErrorNotANumber;
    while (*end != '\0' && IsSpace(*end))
        end++;
    // The first test refuses trailing characters and zero bytes inside the text, such as "1.5x";
    // the second refuses text that was cut to fit the buffer, rather than returning a number read
    // from part of it.
    if (size_t(end - buffer) != count || count != length - i)
        return kKwExternalErrorNotANumber;
    r_value = value;
    return kOk;
}

// --- values to and from the options' types ---

// The native text of a string, a new buffer (freed with KwMemoryDeallocate) and its length.
bool NativeText(KwStringRef text, char*& r_chars, uindex_t& r_count) {
    return KwExternalTextToBytes(text, false, r_chars, r_count);
}

// The value as text, or 12 for an array.
Error ValueToText(KwValueRef value, uint32_t options, KwStringRef& r_text) {
    // On success the caller holds a reference to r_text and must release it; on an error r_text is
    // not set.
    switch (KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeNull:
        r_text = KwValueRetain(kKwEmptyString);
        return kOk;
    case kKwValueTypeCodeBoolean:
        return KwStringCreateWithCString(value == kKwTrue ? "true" : "false", r_text)
                   ? kOk
                   : kKwExternalErrorOutOfMemory;
    case kKwValueTypeCodeString:
        r_text = KwValueRetain(static_cast<KwStringRef>(value));
        return kOk;
    case kKwValueTypeCodeName:
        r_text = KwValueRetain(KwNameGetString(static_cast<KwNameRef>(value)));
        return kOk;
    // The bytes of a data value are taken as native characters, one for one, with no attempt to
    // read them as UTF-8.
    case kKwValueTypeCodeData: {
        auto data = static_cast<KwDataRef>(value);
        return KwStringCreateWithNativeChars(
                   reinterpret_cast<const char_t*>(KwDataGetBytePtr(data)), KwDataGetLength(data),
                   r_text)
                   ? kOk
                   : kKwExternalErrorOutOfMemory;
    }
    case kKwValueTypeCodeNumber: {
        double real = KwNumberFetchAsReal(static_cast<KwNumberRef>(value));
        // The index is the number format of the options. 2.5 becomes "2.500000" with 1,
        // "2.500000e+00" with 2 and "2.5" with 3.
        static const char* const kFormats[] = {nullptr, "%f", "%e", "%0.16g"};
        uint32_t format = NumberFormat(options);
        // Format 0 asks the running context to format the number. Without a context it falls back
        // to entry 3, so the null entry of the table is never used.
        if (format != 0 || Context() == nullptr) {
            char buffer[64];
            snprintf(buffer, sizeof buffer, kFormats[format != 0 ? format : 3], real);
            return KwStringCreateWithCString(buffer, r_text) ? kOk : kKwExternalErrorOutOfMemory;
        }
        return Context()->formatReal(real, r_text) ? kOk : kKwExternalErrorOutOfMemory;
    }
    case kKwValueTypeCodeArray:
        return kKwExternalErrorNotAString;
    default:
        return kKwExternalErrorNotAString;
    }
}

// A new value from what the pointer holds, read as the options' type.
Error MakeValue(uint32_t options, const void* pointer, KwValueRef& r_value) {
    // Cases that can run out of memory record the outcome here and share the return at the end. On
    // success the caller owns one reference to r_value; on an error r_value must not be used.
    bool made = true;
    switch (ValueType(options)) {
    case kKwExternalValueTypeVariable: {
        // The pointer leads to a variable handle, not to the variable itself, hence the extra
        // indirection. The value is shared by retaining it.
        auto* other = *static_cast<KwExternalVariableRef const*>(pointer);
        if (other == nullptr)
            return kKwExternalErrorNoVariable;
        r_value = KwValueRetain(other->getValueRef());
        return kOk;
    }
    case kKwExternalValueTypeBoolean:
        r_value = KwValueRetain(*static_cast<const int8_t*>(pointer) != 0 ? kKwTrue : kKwFalse);
        return kOk;
    case kKwExternalValueTypeInteger: {
        KwNumberRef number;
        made = KwNumberCreateWithInteger(*static_cast<const int32_t*>(pointer), number);
        r_value = number;
        break;
    }
    case kKwExternalValueTypeCardinal: {
        KwNumberRef number;
        // Goes through a double because a cardinal can exceed the signed 32-bit range; a double
        // holds each 32-bit number exactly.
        made = KwNumberCreateWithReal(double(*static_cast<const uint32_t*>(pointer)), number);
        r_value = number;
        break;
    }
    case kKwExternalValueTypeReal: {
        KwNumberRef number;
        made = KwNumberCreateWithReal(*static_cast<const double*>(pointer), number);
        r_value = number;
        break;
    }
    case kKwExternalValueTypeCData:
    case kKwExternalValueTypeUTF8CData: {
        // For counted text the pointer leads to a buffer and length pair, so zero bytes inside are
        // kept. For the C string types below it leads to a char pointer, and the text ends at the
        // first zero.
        auto* data = static_cast<const KwExternalCData*>(pointer);
        KwStringRef text;
        made = KwExternalTextFromBytes(static_cast<const char*>(data->buffer), data->length,
                                       ValueType(options) == kKwExternalValueTypeUTF8CData, text);
        r_value = text;
        break;
    }
    case kKwExternalValueTypeCString:
    case kKwExternalValueTypeUTF8CString: {
        KwStringRef text;
        made =
            KwExternalTextFromCString(*static_cast<const char* const*>(pointer),
                                      ValueType(options) == kKwExternalValueTypeUTF8CString, text);
        r_value = text;
        break;
    }
    case kKwExternalValueTypeUTF16CData: {
        auto* data = static_cast<const KwExternalCData*>(pointer);
        KwStringRef text;
        made = KwStringCreateWithChars(static_cast<const unichar_t*>(data->buffer), data->length,
                                       text);
        r_value = text;
        break;
    }
    case kKwExternalValueTypeUTF16CString: {
        KwStringRef text;
        made = KwStringCreateWithWString(*static_cast<const unichar_t* const*>(pointer), text);
        r_value = text;
        break;
    }
    // Here the pointer leads straight to the character, and the length is always one, even for a
    // zero byte.
    case kKwExternalValueTypeChar: {
        KwStringRef text;
        made = KwStringCreateWithNativeChars(static_cast<const char_t*>(pointer), 1, text);
        r_value = text;
        break;
    }
    default:
        return kKwExternalErrorNoValueType;
    }
    return made ? kOk : kKwExternalErrorOutOfMemory;
}

// Reads the value as the options' type into the pointer. Native C data and C strings live in the
// variable's own buffer until its next such fetch; UTF-8 and UTF-16 text comes in new buffers
// that belong to the library, which gives them back through buffer_release.
Error FetchValue(KwExternalVariable* variable, KwValueRef value, uint32_t options, void* pointer) {
    // Variables, booleans and numbers are answered inside the first switch. The text types leave
    // it through the default case and share one conversion to text below.
    uint32_t type = ValueType(options);
    bool cardinal = type == kKwExternalValueTypeCardinal;
    switch (type) {
    case kKwExternalValueTypeVariable: {
        // The pointer must already hold a variable: the value is put into that one, and no new
        // variable is made.
        auto* other = *static_cast<KwExternalVariableRef*>(pointer);
        if (other == nullptr)
            return kKwExternalErrorNoVariable;
        return other->setValueRef(value) ? kOk : kKwExternalErrorOutOfMemory;
    }
    case kKwExternalValueTypeBoolean: {
        // A boolean is answered directly. Other values pass as text that reads "true" or "false"
        // in any case, so "TRUE" is accepted while the number 1 is refused.
        if (KwValueGetTypeCode(value) == kKwValueTypeCodeBoolean) {
            *static_cast<int8_t*>(pointer) = value == kKwTrue ? 1 : 0;
            return kOk;
        }
        KwStringRef text;
        Error error = ValueToText(value, options, text);
        // Whatever went wrong in the conversion, the library is told that the value is not a
        // boolean; an array ends here.
        if (error != kOk)
            return kKwExternalErrorNotABoolean;
        bool is_true = KwStringIsEqualToCString(text, "true", kKwStringOptionCaseless);
        bool is_false = KwStringIsEqualToCString(text, "false", kKwStringOptionCaseless);
        KwValueRelease(text);
        if (!is_true && !is_false)
            return kKwExternalErrorNotABoolean;
        *static_cast<int8_t*>(pointer) = is_true ? 1 : 0;
        return kOk;
    }
    case kKwExternalValueTypeInteger:
    case kKwExternalValueTypeCardinal: {
        int64_t whole;
        Error error;
        // Numbers skip the route through text, so the number format in the options cannot cost
        // digits or change the answer.
        if (KwValueGetTypeCode(value) == kKwValueTypeCodeNumber) {
            error = RealToInteger(KwNumberFetchAsReal(static_cast<KwNumberRef>(value)), cardinal,
                                  whole);
        } else {
            KwStringRef text;
            if (ValueToText(value, options, text) != kOk)
                return kKwExternalErrorNotANumber;
            char* chars;
            uindex_t count;
            if (!NativeText(text, chars, count)) {
                KwValueRelease(text);
                return kKwExternalErrorOutOfMemory;
            }
            // The native copy in chars is independent of the text, so the text can go before the
            // parsing starts.
            KwValueRelease(text);
            error = TextToInteger(chars, count, ConvertOctals(options), cardinal, whole);
            KwMemoryDeallocate(chars);
        }
        // The library's memory is written after all checks have passed, so a failed integer fetch
        // leaves it as it was.
        if (error != kOk)
            return error;
        if (cardinal)
            *static_cast<uint32_t*>(pointer) = uint32_t(whole);
        else
            *static_cast<int32_t*>(pointer) = int32_t(whole);
        return kOk;
    }
    case kKwExternalValueTypeReal: {
        if (KwValueGetTypeCode(value) == kKwValueTypeCodeNumber) {
            *static_cast<double*>(pointer) = KwNumberFetchAsReal(static_cast<KwNumberRef>(value));
            return kOk;
        }
        KwStringRef text;
        if (ValueToText(value, options, text) != kOk)
            return kKwExternalErrorNotANumber;
        char* chars;
        uindex_t count;
        bool native = NativeText(text, chars, count);
        // Released before the result is tested, so the failing and the succeeding path both drop
        // the text.
        KwValueRelease(text);
        if (!native)
            return kKwExternalErrorOutOfMemory;
        Error error =
            TextToReal(chars, count, ConvertOctals(options), *static_cast<double*>(pointer));
        KwMemoryDeallocate(chars);
        return error;
    }
    default:
        break;
    }
    // From here on only text types, or types this function does not know, are left. Arrays stop
    // here with the error of ValueToText.
    KwStringRef text;
    Error error = ValueToText(value, options, text);
    if (error != kOk)
        return error;
    char* bytes = nullptr;
    uindex_t count = 0;
    bool made = true;
    switch (type) {
    case kKwExternalValueTypeCData:
    case kKwExternalValueTypeCString:
    case kKwExternalValueTypeChar:
        made = NativeText(text, bytes, count);
        // A char takes the first native byte, or a zero byte for empty text. Nothing is kept, so
        // the buffer is freed at once.
        if (made && type == kKwExternalValueTypeChar) {
            *static_cast<char*>(pointer) = count > 0 ? bytes[0] : '\0';
            KwMemoryDeallocate(bytes);
        } else if (made && type == kKwExternalValueTypeCString &&
                   memchr(bytes, 0, count) != nullptr) {
            // A C string ends at its first zero byte, so text containing one would arrive cut
            // short. It is refused here, while the counted type accepts it because it also gives
            // the length.
            KwMemoryDeallocate(bytes);
            error = kKwExternalErrorNotACString;
        } else if (made) {
            // The variable's earlier buffer is dropped only now that the new one exists, so a
            // failed fetch leaves the last pointer given out valid. After a successful one that
            // older pointer must not be used.
            KwMemoryDeallocate(variable->buffer);
            variable->buffer = bytes;
            if (type == kKwExternalValueTypeCData)
                *static_cast<KwExternalCData*>(pointer) = {bytes, uint32_t(count)};
            else
                *static_cast<const char**>(pointer) = bytes;
        }
        break;
    case kKwExternalValueTypeUTF8CData:
    case kKwExternalValueTypeUTF8CString:
        made = KwStringConvertToUTF8(text, bytes, count);
        if (made && type == kKwExternalValueTypeUTF8CData)
            *static_cast<KwExternalCData*>(pointer) = {bytes, uint32_t(count)};
        else if (made)
            *static_cast<const char**>(pointer) = bytes;
        break;
    case kKwExternalValueTypeUTF16CData:
    case kKwExternalValueTypeUTF16CString: {
        unichar_t* units;
        made = KwStringConvertToUnicode(text, units, count);
        if (made && type == kKwExternalValueTypeUTF16CData)
            *static_cast<KwExternalCData*>(pointer) = {units, uint32_t(count)};
        else if (made)
            *static_cast<const unichar_t**>(pointer) = units;
        break;
    }
    default:
        error = kKwExternalErrorNoValueType;
    }
    KwValueRelease(text);
    // When the conversion failed, running out of memory takes precedence over the value in error,
    // which is still kOk then.
    return made ? error : kKwExternalErrorOutOfMemory;
}

// --- the table's functions ---

Error RunOnMainThread(void* callback, void* context, uint32_t options) {
    // Either bit of 0x30 asks for an immediate call, and no other option may come with it: 0x10
    // runs the callback, 0x11 and 0 are refused.
    bool immediate = (options & 0x30) != 0;
    if (immediate && (options & ~0x30u) != 0)
        return kKwExternalErrorNotImplemented;
    if (immediate) {
        // The callback runs directly on the thread that asked, and has finished when this function
        // returns.
        reinterpret_cast<void (*)(void*)>(callback)(context);
        return kOk;
    }
    // Queued calls need the cross-thread notification queue of a display connection.
    return kKwExternalErrorNotImplemented;
}

Error VariableCreate(KwExternalVariableRef* r_variable) {
    if (r_variable == nullptr)
        return kKwExternalErrorNoVariable;
    *r_variable = KwExternalVariableCreateValue(kKwEmptyString, true);
    return *r_variable != nullptr ? kOk : kKwExternalErrorOutOfMemory;
}
Error VariableRetain(KwExternalVariableRef variable) {
    if (variable == nullptr)
        return kKwExternalErrorNoVariable;
    variable->references++;
    return kOk;
}
// Only the library's own (temporary) variables go with their last reference: the variables of a
// handler call and the shared result variable belong to the engine, which destroys them itself.
Error VariableRelease(KwExternalVariableRef variable) {
    if (variable == nullptr)
        return kKwExternalErrorNoVariable;
    // The test for a count above zero comes first, so surplus releases of an engine-owned variable
    // leave its count at zero. The temporary test decides whether reaching zero destroys it.
    if (variable->references > 0 && --variable->references == 0 && variable->isTemporary())
        delete variable;
    return kOk;
}
Error VariableQuery(KwExternalVariableRef variable, uint32_t tag, void* r_value) {
    if (variable == nullptr)
        return kKwExternalErrorNoVariable;
    // The tag also fixes the width of the answer: 3 and 4 write 32 bits, the other known tags a
    // single byte. The library must pass memory of the matching size.
    KwValueRef value = variable->getValueRef();
    bool is_array = KwValueGetTypeCode(value) == kKwValueTypeCodeArray;
    bool empty = value == nullptr || KwValueIsEmpty(value);
    switch (tag) {
    case 1:
        *static_cast<int8_t*>(r_value) = variable->isTemporary();
        return kOk;
    case 2:
        *static_cast<int8_t*>(r_value) = variable->isTransient();
        return kOk;
    case 3: {
        // The kinds are 1 for values that can be read as text, 2 for numbers and 4 for arrays; 0
        // is left for other types.
        uint32_t kind = 0;
        switch (KwValueGetTypeCode(value)) {
        case kKwValueTypeCodeNumber:
            kind = 2;
            break;
        case kKwValueTypeCodeArray:
            kind = 4;
            break;
        case kKwValueTypeCodeString:
        case kKwValueTypeCodeBoolean:
        case kKwValueTypeCodeName:
        case kKwValueTypeCodeData:
        case kKwValueTypeCodeNull:
            kind = 1;
            break;
        default:
            break;
        }
        *static_cast<uint32_t*>(r_value) = kind;
        return kOk;
    }
    case 4:
        *static_cast<uint32_t*>(r_value) = variable->isTemporary() ? variable->references : 0;
        return kOk;
    // An empty value counts as an array without keys, in line with VariableCountKeys, which
    // answers 0 for it.
    case 5:
        *static_cast<int8_t*>(r_value) = is_array || empty;
        return kOk;
    case 6: {
        // Testing for a sequence can itself fail for lack of memory. That is reported apart from a
        // plain no, and the answer byte means nothing then.
        bool failed = false;
        *static_cast<int8_t*>(r_value) =
            empty || (is_array && KwArrayIsSequence(static_cast<KwArrayRef>(value), failed));
        return failed ? kKwExternalErrorOutOfMemory : kOk;
    }
    case 7:
        *static_cast<int8_t*>(r_value) = empty;
        return kOk;
    default:
        // Tags without a case above end here, and r_value is not written.
        return Error(19);
    }
}
Error VariableClear(KwExternalVariableRef variable) {
    if (variable == nullptr)
        return kKwExternalErrorNoVariable;
    return variable->setValueRef(kKwEmptyString) ? kOk : kKwExternalErrorOutOfMemory;
}
Error VariableExchange(KwExternalVariableRef left, KwExternalVariableRef right) {
    if (left == nullptr || right == nullptr)
        return kKwExternalErrorNoVariable;
    // The extra reference keeps the left value alive while the left variable is overwritten;
    // without it the value could be gone before the right variable receives it.
    KwValueRef saved = KwValueRetain(left->getValueRef());
    bool exchanged = left->setValueRef(right->getValueRef()) && right->setValueRef(saved);
    KwValueRelease(saved);
    return exchanged ? kOk : kKwExternalErrorOutOfMemory;
}
Error VariableStore(KwExternalVariableRef variable, uint32_t options, void* pointer) {
    if (variable == nullptr)
        return kKwExternalErrorNoVariable;
    KwValueRef value;
    // The new value is built completely before the variable is touched, so bad options or a bad
    // pointer leave the old value in place.
    Error error = MakeValue(options, pointer, value);
    if (error != kOk)
        return error;
    bool stored = variable->setValueRef(value);
    // Drops the reference MakeValue gave, whether or not the store succeeded.
    KwValueRelease(value);
    return stored ? kOk : kKwExternalErrorOutOfMemory;
}
Error VariableFetch(KwExternalVariableRef variable, uint32_t options, void* r_pointer) {
    if (variable == nullptr)
        return kKwExternalErrorNoVariable;
    return FetchValue(variable, variable->getValueRef(), options, r_pointer);
}
Error VariableAppend(KwExternalVariableRef variable, uint32_t options, void* pointer) {
    if (variable == nullptr)
        return kKwExternalErrorNoVariable;
    KwValueRef value;
    Error error = MakeValue(options, pointer, value);
    if (error != kOk)
        return error;
    // All three start as null because the releases at the end run on each path, whichever step
    // failed.
    KwStringRef head = nullptr, tail = nullptr, joined = nullptr;
    // The same options serve both halves, so their number format also applies to what the variable
    // already holds. A variable holding the number 2 with the integer 5 appended becomes the text
    // "25", not 7.
    error = ValueToText(variable->getValueRef(), options, head);
    if (error == kOk)
        error = ValueToText(value, options, tail);
    if (error == kOk &&
        (!KwStringFormat(joined, "%@%@", head, tail) || !variable->setValueRef(joined)))
        error = kKwExternalErrorOutOfMemory;
    KwValueRelease(value);
    KwValueRelease(head);
    KwValueRelease(tail);
    KwValueRelease(joined);
    return error;
}
// Gives back a buffer a fetch or an iteration handed over.
Error BufferRelease(void* buffer) {
    KwMemoryDeallocate(buffer);
    return kOk;
}
// Fills a slot of the interface table, so that the functions after it keep their positions.
Error Reserved() {
    return kKwExternalErrorNotImplemented;
}

Error VariableCountKeys(KwExternalVariableRef variable, uint32_t* r_count) {
    if (variable == nullptr)
        return kKwExternalErrorNoVariable;
    KwValueRef value = variable->getValueRef();
    // A missing value is an error, while an empty one is an array with no keys. Non-empty text is
    // refused.
    if (value == nullptr)
        return kKwExternalErrorNoValue;
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeArray) {
        *r_count = uint32_t(KwArrayGetCount(static_cast<KwArrayRef>(value)));
        return kOk;
    }
    if (!KwValueIsEmpty(value))
        return kKwExternalErrorNotAnArray;
    *r_count = 0;
    return kOk;
}

Error VariableIterateKeys(KwExternalVariableRef variable, uint32_t* x_iterator, uint32_t options,
                          void* r_key, KwExternalVariableRef* r_element) {
    if (variable == nullptr)
        return kKwExternalErrorNoVariable;
    if (x_iterator == nullptr)
        return kKwExternalErrorNoIterator;
    KwValueRef value = variable->getValueRef();
    // Empty or missing values behave like an array with nothing to visit: the iterator goes back
    // to 0 and the call succeeds.
    if (KwValueGetTypeCode(value) != kKwValueTypeCodeArray) {
        *x_iterator = 0;
        return value == nullptr || KwValueIsEmpty(value) ? kOk : kKwExternalErrorNotAnArray;
    }
    if (r_key == nullptr)
        return r_element != nullptr ? kKwExternalErrorNoVariable : kOk;
    // Iterates on a local copy. The library's iterator moves when a step has found a key; at the
    // end of the array the iterator, the key and the element are all left as they were.
    uindex_t iterator = *x_iterator;
    // An external's iterator is any number it passes: one that is already the failure mark is
    // past the end, as it always was, and only a failure of this step is out of memory.
    bool passed_the_mark = KwArrayIterationFailed(iterator);
    KwNameRef key;
    KwValueRef element;
    if (!KwArrayIterate(static_cast<KwArrayRef>(value), iterator, key, element))
        return KwArrayIterationFailed(iterator) && !passed_the_mark ? kKwExternalErrorOutOfMemory
                                                                    : kOk;
    // The element is optional. When asked for, it comes as a new variable, which the library gives
    // back through VariableRelease.
    if (r_element != nullptr) {
        *r_element = KwExternalVariableCreateValue(element, true);
        if (*r_element == nullptr)
            return kKwExternalErrorOutOfMemory;
    }
    *x_iterator = uint32_t(iterator);
    // Only a subset of the value types can carry a key: UTF-8 counted text and the UTF-16 types
    // end in the default case. The iterator has already moved by then.
    switch (ValueType(options)) {
    case kKwExternalValueTypeVariable:
        return FetchValue(variable, KwNameGetString(key), options, r_key);
    case kKwExternalValueTypeBoolean:
    case kKwExternalValueTypeInteger:
    case kKwExternalValueTypeCardinal:
    case kKwExternalValueTypeReal:
        return FetchValue(variable, KwNameGetString(key), options, r_key);
    case kKwExternalValueTypeCData: {
        // The key goes into a new buffer of its own rather than the variable's, so it outlasts
        // later fetches from the variable until the library calls BufferRelease.
        char* chars;
        uindex_t count;
        if (!NativeText(KwNameGetString(key), chars, count))
            return kKwExternalErrorOutOfMemory;
        *static_cast<KwExternalCData*>(r_key) = {chars, uint32_t(count)};
        return kOk;
    }
    case kKwExternalValueTypeCString:
    case kKwExternalValueTypeUTF8CString: {
        char* string;
        if (!KwExternalTextToCString(KwNameGetString(key),
                                     ValueType(options) == kKwExternalValueTypeUTF8CString, string))
            return kKwExternalErrorOutOfMemory;
        *static_cast<char**>(r_key) = string;
        return kOk;
    }
    default:
        return kKwExternalErrorNoValueType;
    }
}

// The key of the pointer, which must be native or UTF-8 text.
Error KeyName(uint32_t options, void* key, KwNameRef& r_name) {
    // Both accepted types lead to a char pointer, so numbers as keys have to be passed as text. On
    // success the caller owns r_name.
    uint32_t type = ValueType(options);
    if (type != kKwExternalValueTypeCString && type != kKwExternalValueTypeUTF8CString)
        return kKwExternalErrorNoValueType;
    KwStringRef text;
    if (!KwExternalTextFromCString(*static_cast<const char* const*>(key),
                                   type == kKwExternalValueTypeUTF8CString, text))
        return kKwExternalErrorOutOfMemory;
    bool made = KwNameCreate(text, r_name);
    KwValueRelease(text);
    return made ? kOk : kKwExternalErrorOutOfMemory;
}

Error VariableRemoveKey(KwExternalVariableRef variable, uint32_t options, void* key) {
    if (variable == nullptr)
        return kKwExternalErrorNoVariable;
    // Unlike counting and iterating, removal does not take an empty value for an empty array:
    // anything but an array is refused.
    KwValueRef value = variable->getValueRef();
    if (value == nullptr)
        return kKwExternalErrorNoValue;
    if (KwValueGetTypeCode(value) != kKwValueTypeCodeArray)
        return kKwExternalErrorNotAnArray;
    KwNameRef name;
    Error error = KeyName(options, key, name);
    if (error != kOk)
        return error;
    // The array value may be shared with other holders, so the key is removed from a copy, which
    // then replaces the variable's value. When the removal fails, the variable keeps its old
    // array.
    KwArrayRef copy;
    bool removed = KwArrayMutableCopy(static_cast<KwArrayRef>(value), copy);
    if (removed) {
        removed = KwArrayRemoveValue(copy, KeysCaseSensitive(options), name) &&
                  variable->setValueRef(copy);
        KwValueRelease(copy);
    }
    KwValueRelease(name);
    // Running out of memory and a failed removal are not told apart here.
    return removed ? kOk : kKwExternalErrorFailed;
}

Error VariableLookupKey(KwExternalVariableRef variable, uint32_t options, void* key, int32_t create,
                        KwExternalVariableRef* r_element) {
    if (variable == nullptr)
        return kKwExternalErrorNoVariable;
    KwValueRef value = variable->getValueRef();
    if (value == nullptr)
        return kKwExternalErrorNoValue;
    // After this chain array is a mutable array owned by this function: a copy of the variable's,
    // or a new one when the value is empty and the key is to be created.
    KwArrayRef array = nullptr;
    if (KwValueGetTypeCode(value) == kKwValueTypeCodeArray) {
        if (!KwArrayMutableCopy(static_cast<KwArrayRef>(value), array))
            return kKwExternalErrorOutOfMemory;
    } else if (!KwValueIsEmpty(value)) {
        return kKwExternalErrorNotAnArray;
    } else if (create == 0) {
        *r_element = nullptr;
        // Nothing to find and nothing to create: a null element with success tells the library
        // that the key is absent.
        return kOk;
    } else if (!KwArrayCreateMutable(array)) {
        return kKwExternalErrorOutOfMemory;
    }
    KwNameRef name;
    Error error = KeyName(options, key, name);
    KwValueRef element = nullptr;
    KwArrayFetchResult found = KwArrayFetchResult::kAbsent;
    if (error == kOk)
        found = KwArrayFetchValue(array, KeysCaseSensitive(options), name, element);
    // A fetch has three outcomes, and failure has to be tested before found or absent; otherwise
    // running out of memory would look like a missing key and could create one.
    if (found.failed()) {
        error = kKwExternalErrorOutOfMemory;
    } else if (found) {
        *r_element = KwExternalVariableCreateValue(element, true);
        error = *r_element != nullptr ? kOk : kKwExternalErrorOutOfMemory;
    } else if (error == kOk && create != 0) {
        // The key is stored with an empty value and the array put into the variable before the
        // element is made. In the found case above, the copy is not written back.
        bool stored = KwArrayStoreValue(array, KeysCaseSensitive(options), name, kKwEmptyString) &&
                      variable->setValueRef(array);
        *r_element = stored ? KwExternalVariableCreateValue(kKwEmptyString, true) : nullptr;
        error = *r_element != nullptr ? kOk : kKwExternalErrorOutOfMemory;
    } else if (error == kOk) {
        *r_element = nullptr;
    }
    KwValueRelease(name);
    KwValueRelease(array);
    return error;
}

// Object handles are the records the engine's holders share; each handed out carries one count.
KwObjectHandleRecord* RecordOf(KwExternalObjectRef object) {
    return reinterpret_cast<KwObjectHandleRecord*>(object);
}

KwExternalObjectRef Handle(KwObject* object) {
    KwObjectHandle handle(object);
    // The local handle is gone when the function returns, so the count added below is the one the
    // library holds and later drops through ObjectRelease. An object without a record gives a null
    // handle.
    KwObjectHandleRecord* record = handle.getRecord();
    if (record != nullptr)
        KwObjectHandleRecord::retain(record);
    return reinterpret_cast<KwExternalObjectRef>(record);
}

// A handle can outlive its object: the record remains while it is counted, and its object pointer
// is null once the object is gone. Callers that need the object must test that pointer each time.
Error ObjectExists(KwExternalObjectRef object, int8_t* r_exists) {
    if (object == nullptr)
        return kKwExternalErrorNoObject;
    *r_exists = RecordOf(object)->object != nullptr;
    return kOk;
}
Error ObjectRetain(KwExternalObjectRef object) {
    if (object == nullptr)
        return kKwExternalErrorNoObject;
    KwObjectHandleRecord::retain(RecordOf(object));
    return kOk;
}
Error ObjectRelease(KwExternalObjectRef object) {
    if (object == nullptr)
        return kKwExternalErrorNoObject;
    KwObjectHandleRecord::release(RecordOf(object));
    return kOk;
}

// The text as one object reference, read and resolved in a copy of the running context.
Error ObjectResolve(const char* expression, KwExternalObjectRef* r_object) {
    if (expression == nullptr)
        return Error(24);
    if (r_object == nullptr)
        return kOk;
    KwStringRef text;
    if (!KwExternalTextFromCString(expression, true, text))
        return kKwExternalErrorOutOfMemory;
    // Stands in when no context is running, so that references resolve from the default stack.
    // When there is one, the copy below comes from it instead.
    KwExecContext fallback(Kwdefaultstack.getObject(), nullptr, nullptr);
    KwExecContext ctxt(Context() != nullptr ? *Context() : fallback);
    bool parsed;
    KwObject* object = KwExternalObjectFromText(ctxt, text, parsed);
    KwValueRelease(text);
    // The two failures differ: 27 means the text could not be read as an object reference, 18 that
    // it was read but leads to no object.
    if (!parsed)
        return Error(27);
    if (object == nullptr)
        return Error(18);
    *r_object = Handle(object);
    return kOk;
}

Error ObjectDispatch(KwExternalObjectRef object, uint32_t kind, const char* message,
                     KwExternalVariableRef* parameters, uint32_t count, uint32_t* r_status) {
    if (object == nullptr)
        return kKwExternalErrorNoObject;
    if (message == nullptr)
        return kKwExternalErrorNoObjectMessage;
    // A null parameter array is accepted as long as the count is zero.
    if (parameters == nullptr && count != 0)
        return kKwExternalErrorNoObjectParameters;
    KwObject* target = RecordOf(object)->object;
    if (target == nullptr)
        return kKwExternalErrorObjectDoesNotExist;
    KwStringRef text;
    KwNameRef name;
    if (!KwExternalTextFromCString(message, true, text))
        return kKwExternalErrorOutOfMemory;
    bool named = KwNameCreate(text, name);
    KwValueRelease(text);
    if (!named)
        return kKwExternalErrorOutOfMemory;
    KwParameter* first = nullptr;
    // Builds the list from the last parameter to the first, because each new one goes to the
    // front: with three, indexes 2, 1 and 0 are added and the list reads 0, 1, 2. With a count of
    // zero the loop does not run.
    for (uint32_t i = count; i-- > 0;) {
        auto* parameter = new (std::nothrow) KwParameter;
        if (parameter == nullptr) {
            // Frees the parameters linked so far; the list is complete at each step, so one call
            // covers them.
            KwParameter::deleteList(first);
            KwValueRelease(name);
            return kKwExternalErrorOutOfMemory;
        }
        parameter->setValueRef(parameters[i]->getValueRef());
        parameter->setNext(first);
        first = parameter;
    }
    // Kind 0 sends a message; any other kind calls a function.
    KwExecStatus status = target->handleFromExtension(
        kind == 0 ? kKwHandlerKindMessage : kKwHandlerKindFunction, name, first);
    KwParameter::deleteList(first);
    KwValueRelease(name);
    if (r_status != nullptr) {
        // The handler's own status wins, and the exit flags are looked at when it is neither not
        // handled, passed nor an error.
        uint32_t outcome = kKwExternalDispatchHandled;
        if (status == kKwExecStatusNotHandled)
            outcome = kKwExternalDispatchNotHandled;
        else if (status == kKwExecStatusPass)
            outcome = kKwExternalDispatchPassed;
        else if (status == kKwExecStatusError)
            outcome = kKwExternalDispatchError;
        else if (Kwexitall || Kwquitting)
            outcome = kKwExternalDispatchExit;
        *r_status = outcome;
    }
    // Success means that the dispatch took place. A script error in the handler is visible through
    // r_status alone, so a library that passes null there cannot see it.
    return kOk;
}

// Waiting belongs to a display connection, which this build does not have.
Error WaitRun(void*, uint32_t) {
    return kKwExternalErrorNotImplemented;
}
Error WaitBreak() {
    // WaitRun refuses to wait, so there is no wait to break and the request succeeds trivially.
    return kOk;
}

Error InterfaceQuery(uint32_t tag, void* r_value) {
    // Tag 2 is the one question answered here, and its answer is a double, so the library must
    // pass room for eight bytes.
    if (tag != 2)
        return Error(36);
    *static_cast<double*>(r_value) = 1.0;
    return kOk;
}

// No object is drawn in this build: there is nothing to redraw.
Error ObjectUpdate(KwExternalObjectRef object, uint32_t, const int32_t*) {
    // The handle is still checked, so the library gets the same errors for a null handle or a
    // vanished object as from the other object functions.
    if (object == nullptr)
        return kKwExternalErrorNoObject;
    return RecordOf(object)->object != nullptr ? kOk : kKwExternalErrorObjectDoesNotExist;
}

Error ContextEvaluate(const char* expression, uint32_t, void*, void*,
                      KwExternalVariableRef result) {
    KwStringRef text;
    if (Context() == nullptr || expression == nullptr ||
        !KwExternalTextFromCString(expression, true, text))
        return kKwExternalErrorOutOfMemory;
    // Evaluates in a copy, so an error in the expression does not mark the running handler as
    // failed. The status is reset because the copy takes over whatever status the running context
    // had.
    KwExecContext ctxt(*Context());
    ctxt.setStatus(kKwExecStatusNormal);
    KwValueRef value = nullptr;
    // Both tests are needed for success: the evaluation has to return true and the context must
    // carry no error.
    bool evaluated =
        ctxt.evalStringAsExpression(text, kKwExecErrorEvalString, value) && !ctxt.hasError();
    KwValueRelease(text);
    // With no result variable the expression is evaluated for its effects and the value dropped.
    Error error =
        evaluated
            ? (result == nullptr || result->setValueRef(value) ? kOk : kKwExternalErrorOutOfMemory)
            : kKwExternalErrorFailed;
    KwValueRelease(value);
    return error;
}

Error ContextExecute(const char* script, uint32_t, void*, void*) {
    KwStringRef text;
    if (Context() == nullptr || script == nullptr || !KwExternalTextFromCString(script, true, text))
        return kKwExternalErrorOutOfMemory;
    // Runs in the running context itself, not in a copy as ContextEvaluate does, so what the
    // script does to that context remains.
    KwExecContext& ctxt = *Context();
    // The status is set to normal for the script and put back afterwards, so that an error or exit
    // in the script is reported to the library and does not end the calling handler by itself. It
    // has to be read before it is restored.
    KwExecStatus saved = ctxt.getStatus();
    ctxt.setStatus(kKwExecStatusNormal);
    ctxt.doScript(text, 0, 0);
    KwValueRelease(text);
    KwExecStatus status = ctxt.getStatus();
    ctxt.setStatus(saved);
    if (status == kKwExecStatusError)
        return kKwExternalErrorFailed;
    return status == kKwExecStatusExitAll ? kKwExternalErrorExited : kOk;
}

// A delimiter in the value type asked for.
Error GiveText(KwStringRef text, uint32_t value_type, void* r_value) {
    // FetchValue needs a variable whose buffer can hold native text, and a delimiter has none, so
    // a temporary one stands in for the length of the call.
    KwExternalVariable* scratch = KwExternalVariableCreateValue(text, true);
    if (scratch == nullptr)
        return kKwExternalErrorOutOfMemory;
    // Restricts the answer to text types; without this test FetchValue would also try to read the
    // delimiter as a number or a boolean.
    Error error = (value_type >= kKwExternalValueTypeCData &&
                   value_type <= kKwExternalValueTypeUTF16CString) ||
                          value_type == kKwExternalValueTypeChar
                      ? FetchValue(scratch, text, value_type, r_value)
                      : kKwExternalErrorNoValueType;
    // Native C data and C strings live in the scratch variable's buffer. Detaching it before the
    // delete keeps the pointer just given out valid. The other text types do not use that buffer.
    if (value_type == kKwExternalValueTypeCData || value_type == kKwExternalValueTypeCString)
        scratch->buffer = nullptr; // handed over with the answer
    delete scratch;
    return error;
}

KwExternalVariable* s_result_variable = nullptr; // made on first use, kept

// The tag decides what r_value must have room for: an object handle for 1, 2, 12 and 13, a
// variable for 3 and 4, one byte for 5, 6, 14 and 19, and value_type's form for the delimiters 8
// to 11.
Error ContextQueryTyped(uint32_t tag, uint32_t value_type, void* r_value) {
    KwExecContext* ctxt = Context();
    switch (tag) {
    case 1:
        // Object handles given out here come from Handle, so each carries a count that the library
        // has to release.
        if (ctxt == nullptr || ctxt->getObject() == nullptr)
            return kKwExternalErrorNoObject;
        *static_cast<KwExternalObjectRef*>(r_value) = Handle(ctxt->getObject());
        return kOk;
    case 2: {
        KwObject* target = KwObjectHandle(Kwtarget).getObject();
        if (target == nullptr)
            return kKwExternalErrorNoObject;
        *static_cast<KwExternalObjectRef*>(r_value) = Handle(target);
        return kOk;
    }
    case 3:
        // One variable bound to Kwresult serves all calls, so the library gets the same pointer
        // each time. It stays unmade while Kwresult does not exist, and the query then fails.
        if (s_result_variable == nullptr && Kwresult != nullptr)
            s_result_variable = KwExternalVariableCreateReference(Kwresult);
        *static_cast<KwExternalVariableRef*>(r_value) = s_result_variable;
        return s_result_variable != nullptr ? kOk : kKwExternalErrorOutOfMemory;
    case 4:
        *static_cast<KwExternalVariableRef*>(r_value) = KwExternalV1CurrentIt();
        return kOk;
    case 5:
        *static_cast<int8_t*>(r_value) = ctxt != nullptr && ctxt->getCaseSensitive();
        return kOk;
    case 6:
        *static_cast<int8_t*>(r_value) = ctxt != nullptr && ctxt->getConvertOctals();
        return kOk;
    case 8:
    case 9:
    case 10:
    case 11: {
        // Without a running context the delimiters come from a new context, so the query still has
        // an answer.
        KwExecContext fallback(nullptr, nullptr, nullptr);
        KwExecContext& source = ctxt != nullptr ? *ctxt : fallback;
        KwStringRef delimiter = tag == 8    ? source.getItemDelimiter()
                                : tag == 9  ? source.getLineDelimiter()
                                : tag == 10 ? source.getColumnDelimiter()
                                            : source.getRowDelimiter();
        return GiveText(delimiter, value_type, r_value);
    }
    case 12:
    case 13: {
        // Tag 12 is the default stack itself and tag 13 its current card. Both need a default
        // stack, hence the shared test.
        KwObject* stack = Kwdefaultstack.getObject();
        if (stack == nullptr)
            return kKwExternalErrorNoDefaultStack;
        KwObject* object = tag == 12 ? stack : static_cast<KwStackBase*>(stack)->getCurrentCard();
        *static_cast<KwExternalObjectRef*>(r_value) = Handle(object);
        return kOk;
    }
    case 14:
        *static_cast<int8_t*>(r_value) = ctxt != nullptr && ctxt->getWholeMatches();
        return kOk;
    case 19:
        *static_cast<int8_t*>(r_value) = 1;
        return kOk;
    // The gaps in the numbering, 7 and 15 to 18, end here as well as numbers above 19.
    default:
        return Error(20);
    }
}

Error ContextQuery(uint32_t tag, void* r_value) {
    // The untyped query gives delimiters as one native character, so of a longer delimiter just
    // the first byte arrives. The other tags ignore the type passed here.
    return ContextQueryTyped(
        tag, tag >= 8 && tag <= 11 ? kKwExternalValueTypeChar : kKwExternalValueTypeVariable,
        r_value);
}

// The name is a built-in property when it is one property word; else a custom property, of the
// key's set when a key is given, of the current set otherwise.
struct PropertyName {
    // Either id or property is filled by read(). PropertyAccess looks at property: null means a
    // built-in property, identified by id and an optional index.
    uint32_t id = 0;
    KwNameRef set = nullptr;
    KwNameRef property = nullptr;
    KwNameRef index = nullptr;
    ~PropertyName() {
        KwValueRelease(set);
        KwValueRelease(property);
        KwValueRelease(index);
    }
    bool read(KwObject& object, const char* name, const char* key) {
        // The built-in names are tried first, so a custom property of the same name cannot be
        // reached through this path.
        const KwKeywordRow* row = KwKeywordFind(kKwKeywordSubTableFactor, name);
        KwStringRef text;
        if (row != nullptr && row->token_type == kKwTokenTypeProperty) {
            id = row->id;
            // For a built-in property the key is an index into it, not a set name.
            if (key != nullptr)
                return KwExternalTextFromCString(key, true, text) &&
                       KwNameCreateAndRelease(text, index);
            return true;
        }
        // With a key, the name and the key trade places: name "prefs" and key "size" mean property
        // size of set prefs. Without one, "size" is itself the property.
        if (!KwExternalTextFromCString(key != nullptr ? key : name, true, text) ||
            !KwNameCreateAndRelease(text, property))
            return false;
        if (key == nullptr) {
            // Retained because the destructor releases set, while the object goes on using its
            // name.
            set = KwValueRetain(object.getCustomPropertySetName());
            return true;
        }
        return KwExternalTextFromCString(name, true, text) && KwNameCreateAndRelease(text, set);
    }
};

Error PropertyAccess(KwExternalObjectRef object, const char* name, const char* key,
                     KwExternalVariableRef value, bool set) {
    if (object == nullptr)
        return kKwExternalErrorNoObject;
    if (name == nullptr)
        return Error(34);
    if (value == nullptr)
        return Error(35);
    // The handle itself may be good while its object is gone, which gets an error code of its own.
    KwObject* target = RecordOf(object)->object;
    if (target == nullptr)
        return kKwExternalErrorObjectDoesNotExist;
    PropertyName property;
    if (!property.read(*target, name, key))
        return kKwExternalErrorOutOfMemory;
    // Access runs in a new context on the target, so an error in it does not touch the status of
    // the running handler.
    KwExecContext ctxt(target, nullptr, nullptr);
    KwExecValue exec_value;
    bool done;
    if (set) {
        // The added reference goes into exec_value; the variable's own one is left alone.
        KwExecValueSetValueRef(exec_value, KwValueRetain(value->getValueRef()));
        done = property.property != nullptr
                   ? target->setCustomProperty(ctxt, property.set, property.property, nullptr,
                                               exec_value)
                   : target->setProperty(ctxt, 0, property.id, property.index, false, exec_value);
    } else {
        done = property.property != nullptr
                   ? target->getCustomProperty(ctxt, property.set, property.property, nullptr,
                                               exec_value)
                   : target->getProperty(ctxt, 0, property.id, property.index, false, exec_value);
        // Starts as null so that it can be released even when the property could not be read and
        // no conversion took place.
        KwValueRef fetched = nullptr;
        // A property that was read but cannot be converted or stored is reported as out of memory,
        // not as a failed access.
        if (done && !(KwExecTypeToValueRef(ctxt, exec_value.type, exec_value.payload, fetched) &&
                      value->setValueRef(fetched))) {
            KwValueRelease(fetched);
            return kKwExternalErrorOutOfMemory;
        }
        KwValueRelease(fetched);
    }
    // A return of true is not enough: the access can also have left an error in the context.
    if (done && ctxt.getStatus() != kKwExecStatusError)
        return kOk;
    return ctxt.getStatus() == kKwExecStatusExitAll ? kKwExternalErrorExited
                                                    : kKwExternalErrorFailed;
}

Error ObjectGet(KwExternalObjectRef object, uint32_t, const char* name, const char* key,
                KwExternalVariableRef value) {
    return PropertyAccess(object, name, key, value, false);
}
Error ObjectSet(KwExternalObjectRef object, uint32_t, const char* name, const char* key,
                KwExternalVariableRef value) {
    return PropertyAccess(object, name, key, value, true);
}

} // namespace

const KwExternalInterface& KwExternalV1Interface() {
    // The entries are matched to the fields by position, so a function must stay in its slot. The
    // table is static, which lets libraries keep the reference beyond this call.
    static const KwExternalInterface s_interface = {kKwExternalInterfaceVersion,
                                                    RunOnMainThread,
                                                    ContextQuery,
                                                    VariableCreate,
                                                    VariableRetain,
                                                    VariableRelease,
                                                    VariableQuery,
                                                    VariableClear,
                                                    VariableExchange,
                                                    VariableStore,
                                                    VariableFetch,
                                                    VariableAppend,
                                                    BufferRelease,
                                                    Reserved,
                                                    VariableCountKeys,
                                                    VariableIterateKeys,
                                                    VariableRemoveKey,
                                                    VariableLookupKey,
                                                    ObjectResolve,
                                                    ObjectExists,
                                                    ObjectRetain,
                                                    ObjectRelease,
                                                    ObjectDispatch,
                                                    WaitRun,
                                                    WaitBreak,
                                                    ObjectGet,
                                                    ObjectSet,
                                                    InterfaceQuery,
                                                    ObjectUpdate,
                                                    ContextEvaluate,
                                                    ContextExecute,
                                                    ContextQueryTyped};
    return s_interface;
}

// Deletes the wrapper that ContextQueryTyped made for tag 3. Pointers a library still holds to it
// are invalid afterwards.
void KwExternalV1ReleaseResultVariable() {
    delete s_result_variable;
    // Set to null so that a second call deletes nothing and a later query makes a new variable for
    // the Kwresult of that time.
    s_result_variable = nullptr;
}
