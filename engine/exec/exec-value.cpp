// Exec values: their basic operations and the general conversion between kinds.
#include "exec/exec-value.h"

#include "exec/exec-context.h"

#include <cmath>

// Each conversion here takes a payload and its kind to another kind, and consumes the source.
// Plain numbers, and text asked for as a number, convert directly; other pairs of different kinds
// go in two steps, first to a value reference and then from that reference to the wanted kind
// through the context's own conversions. The reference kinds map one to one to foundation type
// codes, with the general reference kind for codes that have none of their own. Conversions that
// fail set the context's error status, while copying and the two rounding functions only answer
// false.
KwExecType KwExecTypeOfValue(KwValueRef value) {
    switch (KwValueGetTypeCode(value)) {
    case kKwValueTypeCodeNull:
        return kKwExecTypeNone;
    case kKwValueTypeCodeBoolean:
        return kKwExecTypeBooleanRef;
    case kKwValueTypeCodeNumber:
        return kKwExecTypeNumberRef;
    case kKwValueTypeCodeName:
        return kKwExecTypeNameRef;
    case kKwValueTypeCodeString:
        return kKwExecTypeStringRef;
    case kKwValueTypeCodeData:
        return kKwExecTypeDataRef;
    case kKwValueTypeCodeArray:
        return kKwExecTypeArrayRef;
    default:
        return kKwExecTypeValueRef;
    }
}

// Whatever x_value held is overwritten without being released, so a caller reusing a value must
// release it first.
void KwExecValueSetValueRef(KwExecValue& x_value, KwValueRef value) {
    x_value.payload.valueRef = value;
    x_value.type = KwExecTypeOfValue(value);
}

bool KwExecValueCopyReference(const KwExecValue& from, KwExecValue& r_to) {
    // The kind comes across with this assignment; the payload is only the source's pointer until
    // the copy below replaces it.
    r_to = from;
    if (KwValueCopy(from.payload.valueRef, r_to.payload.valueRef))
        return true;
    // Without this reset r_to could keep the source's pointer without owning a reference, and
    // releasing both values would release it twice.
    r_to = KwExecValue{};
    return false;
}

bool KwExecRealToInt(double real, int32_t& r_int) {
    // Half is added away from zero before truncation: 2.5 becomes 3.0 and gives 3, -2.5 becomes
    // -3.0 and gives -3.
    double rounded = std::trunc(real >= 0 ? real + 0.5 : real - 0.5);
    // The rounded value is tested, before the cast, because casting a double out of range is
    // undefined. 2147483647.4 still gives 2147483647, but 2147483647.5 rounds to 2147483648 and
    // fails.
    if (!(rounded >= double(INT32_MIN) && rounded <= double(INT32_MAX)))
        return false; // NaN fails here too
    r_int = int32_t(rounded);
    return true;
}

bool KwExecRealToUInt(double real, uint32_t& r_uint) {
    // Negative infinity also ends here and gives 0, so the finite test below only stops positive
    // infinity and NaN.
    if (real < 0) {
        r_uint = 0;
        return true;
    }
    // A large finite value wraps instead of failing: 4294967297.5 rounds to 4294967298 and leaves
    // 2.
    if (!std::isfinite(real))
        return false; // no residue modulo 2^32
    // Taken modulo 2^32, as bit operations on large counts expect; fmod is exact.
    r_uint = uint32_t(uint64_t(std::fmod(std::trunc(real + 0.5), 4294967296.0)));
    return true;
}

static bool Fail(KwExecContext& ctxt) {
    ctxt.setStatus(kKwExecStatusError);
    return false;
}

// Plain data as a new value reference.
static bool CreateValueOfPlainData(KwExecType type, const KwExecValuePayload& p,
                                   KwValueRef& r_value) {
    // At most one of these two is set by the switch; the end of the function tells by the null
    // number that a string was made.
    KwNumberRef number = nullptr;
    KwStringRef string = nullptr;
    bool made = false;
    switch (type) {
    case kKwExecTypeUInt:
        made = KwNumberCreateWithUnsignedInteger(p.uintValue, number);
        break;
    case kKwExecTypeInt:
        made = KwNumberCreateWithInteger(p.intValue, number);
        break;
    case kKwExecTypeDouble:
        made = KwNumberCreateWithReal(p.doubleValue, number);
        break;
    case kKwExecTypeFloat:
        made = KwNumberCreateWithReal(p.floatValue, number);
        break;
    case kKwExecTypeBool:
        // The boolean constants are shared, so one is retained to give the caller a reference to
        // own, as with a newly made number or string.
        r_value = KwValueRetain(p.boolValue ? kKwTrue : kKwFalse);
        return true;
    case kKwExecTypeChar:
        made = KwStringCreateWithNativeChars(&p.charValue, 1, string);
        break;
    case kKwExecTypePoint:
        made = KwStringFormat(string, "%d,%d", p.point.x, p.point.y);
        break;
    case kKwExecTypeColor:
        // Only the high byte of each channel is written: 0x8000, 0xFFFF, 0 gives "128,255,0".
        made = KwStringFormat(string, "%u,%u,%u", unsigned(p.color.red >> 8),
                              unsigned(p.color.green >> 8), unsigned(p.color.blue >> 8));
        break;
    case kKwExecTypeRectangle:
        // The text holds two corners, not a size: x 10, y 20, width 30, height 40 gives
        // "10,20,40,60".
        made = KwStringFormat(string, "%d,%d,%d,%d", p.rectangle.x, p.rectangle.y,
                              p.rectangle.x + p.rectangle.width, p.rectangle.y + p.rectangle.height);
        break;
    default:
        return false;
    }
    if (made)
        r_value = number != nullptr ? static_cast<KwValueRef>(number) : string;
    return made;
}

bool KwExecTypeToValueRef(KwExecContext& ctxt, KwExecType type, KwExecValuePayload& x_payload,
                          KwValueRef& r_value) {
    if (!KwExecTypeIsPlainData(type)) {
        KwValueRef held = x_payload.valueRef;
        // Ownership moves to r_value, so the source is emptied to keep a later release of it from
        // dropping the same reference.
        x_payload = {};
        r_value = held != nullptr ? held : KwValueRetain(kKwNull);
        return true;
    }
    return CreateValueOfPlainData(type, x_payload, r_value) ? true : Fail(ctxt);
}

// Each kind's conversion of a reference; the value is lent to it.
static bool ConvertReference(KwExecContext& ctxt, KwValueRef value, KwExecType type,
                             KwExecValuePayload& r_payload) {
    switch (type) {
    case kKwExecTypeNone:
        r_payload.valueRef = nullptr;
        return true;
    case kKwExecTypeBooleanRef:
        return ctxt.convertToBooleanValue(value, r_payload.booleanRef);
    case kKwExecTypeStringRef:
        return ctxt.convertToString(value, r_payload.stringRef);
    case kKwExecTypeNameRef:
        return ctxt.convertToName(value, r_payload.nameRef);
    case kKwExecTypeDataRef:
        return ctxt.convertToData(value, r_payload.dataRef);
    case kKwExecTypeArrayRef:
        return ctxt.convertToArray(value, r_payload.arrayRef);
    case kKwExecTypeNumberRef:
        return ctxt.convertToNumber(value, r_payload.numberRef);
    case kKwExecTypeUInt:
        return ctxt.convertToUInt(value, r_payload.uintValue);
    case kKwExecTypeInt:
        return ctxt.convertToInt(value, r_payload.intValue);
    case kKwExecTypeBool:
        return ctxt.convertToBool(value, r_payload.boolValue);
    case kKwExecTypeDouble:
        return ctxt.convertToReal(value, r_payload.doubleValue);
    case kKwExecTypeChar:
        return ctxt.convertToChar(value, r_payload.charValue);
    case kKwExecTypePoint:
        return ctxt.convertToPoint(value, r_payload.point);
    case kKwExecTypeRectangle:
        return ctxt.convertToRect(value, r_payload.rectangle);
    case kKwExecTypeColor:
        return ctxt.convertToColor(value, r_payload.color);
    // A general reference is handed over by the caller before it gets here, so in practice this is
    // the failure for float.
    case kKwExecTypeFloat:
    case kKwExecTypeValueRef:
        break;
    }
    return false;
}

bool KwExecValueFromValueRef(KwExecContext& ctxt, KwValueRef value, KwExecType type,
                             KwExecValuePayload& r_payload) {
    if (type == kKwExecTypeValueRef) {
        r_payload.valueRef = value;
        return true;
    }
    r_payload = {};
    bool converted = ConvertReference(ctxt, value, type, r_payload);
    // The conversion reads the value, so its reference is dropped only afterwards, on success and
    // failure alike.
    KwValueRelease(value);
    return converted ? true : Fail(ctxt);
}

// Between the plain numeric kinds; reals the integer kind cannot hold fail.
static bool ConvertNumeric(KwExecType from_type, const KwExecValuePayload& from, KwExecType to_type,
                           KwExecValuePayload& r_to) {
    double real = 0;
    switch (from_type) {
    case kKwExecTypeUInt:
        // Between the two integer kinds the bits are kept and nothing fails: 4294967295 becomes -1
        // and back. Going through a real would instead fail one way and give 0 the other.
        if (to_type == kKwExecTypeInt) {
            r_to.intValue = int32_t(from.uintValue); // the same 32 bits
            return true;
        }
        // A double holds every 32-bit integer exactly, so nothing is lost here.
        real = from.uintValue;
        break;
    case kKwExecTypeInt:
        if (to_type == kKwExecTypeUInt) {
            r_to.uintValue = uint32_t(from.intValue);
            return true;
        }
        real = from.intValue;
        break;
    case kKwExecTypeDouble:
        real = from.doubleValue;
        break;
    default:
        real = from.floatValue;
        break;
    }
    switch (to_type) {
    case kKwExecTypeUInt:
        return KwExecRealToUInt(real, r_to.uintValue);
    case kKwExecTypeInt:
        return KwExecRealToInt(real, r_to.intValue);
    case kKwExecTypeDouble:
        r_to.doubleValue = real;
        return true;
    default:
        r_to.floatValue = float(real);
        return true;
    }
}

// Text to a plain numeric kind. The text remembers the exact number it reads as, so that using it
// as a count and then in arithmetic sees the same number; the integer is derived from it.
static bool ConvertText(KwExecContext& ctxt, KwStringRef text, KwExecType to_type,
                        KwExecValuePayload& r_to) {
    KwExecValuePayload real;
    if (!ctxt.convertStringToReal(text, true, real.doubleValue))
        return false;
    // Text therefore follows the rounding of reals: "2.5" as a signed integer gives 3, and "-1" as
    // an unsigned one gives 0, not 4294967295.
    return ConvertNumeric(kKwExecTypeDouble, real, to_type, r_to);
}

bool KwExecValueConvert(KwExecContext& ctxt, KwExecType from_type, KwExecValuePayload& x_from,
                        KwExecType to_type, KwExecValuePayload& r_to) {
    if (from_type == to_type) {
        r_to = x_from;
        // A none with an empty payload leaves as an owned kKwNull, the same form that the
        // conversion to a value reference gives it.
        if (to_type == kKwExecTypeNone && r_to.valueRef == nullptr)
            r_to.valueRef = KwValueRetain(kKwNull);
        // The source is cleared after the result is written, so x_from and r_to must be separate
        // objects or the result would be wiped.
        x_from = {};
        return true;
    }
    if (KwExecTypeIsNumber(to_type)) {
        if (KwExecTypeIsNumber(from_type)) {
            KwExecValuePayload from = x_from;
            x_from = {};
            return ConvertNumeric(from_type, from, to_type, r_to) ? true : Fail(ctxt);
        }
        if (from_type == kKwExecTypeStringRef || from_type == kKwExecTypeNameRef) {
            // The text of a name is borrowed from the name, so held must stay alive until the text
            // has been read.
            KwValueRef held = x_from.valueRef;
            x_from = {};
            KwStringRef text = from_type == kKwExecTypeNameRef ? KwNameGetString(static_cast<KwNameRef>(held))
                                                               : static_cast<KwStringRef>(held);
            bool converted = ConvertText(ctxt, text, to_type, r_to);
            KwValueRelease(held);
            return converted ? true : Fail(ctxt);
        }
    }
    // For example, a point 3,4 asked for as a string becomes "3,4" here and then passes through
    // the string conversion. If the first step fails it has already set the status; the second
    // consumes the reference made between them.
    KwValueRef value;
    if (!KwExecTypeToValueRef(ctxt, from_type, x_from, value))
        return false;
    return KwExecValueFromValueRef(ctxt, value, to_type, r_to);
}
