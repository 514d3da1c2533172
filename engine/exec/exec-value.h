// Exec values: the tagged values that expressions produce, and the conversions between their kinds.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

class KwExecContext;

// The reference kinds come first, up to kKwExecTypeNumberRef: the kind tests below rely on it, and
// a kind that owns a reference must not be added after it.
enum KwExecType : uint32_t {
    kKwExecTypeNone = 0,
    kKwExecTypeValueRef = 1, // any foundation value
    kKwExecTypeBooleanRef = 2,
    kKwExecTypeStringRef = 3,
    kKwExecTypeNameRef = 4,
    kKwExecTypeDataRef = 5,
    kKwExecTypeArrayRef = 6,
    kKwExecTypeNumberRef = 7,
    kKwExecTypeUInt = 8,
    kKwExecTypeInt = 9,
    kKwExecTypeBool = 10,
    kKwExecTypeDouble = 11,
    kKwExecTypeFloat = 12,
    kKwExecTypeChar = 13, // one native character
    kKwExecTypePoint = 14,
    kKwExecTypeColor = 15,
    kKwExecTypeRectangle = 16,
};

// 16-bit channels; the 8-bit channel value is the high byte of each.
struct KwExecColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

// Eight bytes; which member is live is told by the kind beside it.
union KwExecValuePayload {
    KwValueRef valueRef; // kinds 0-7; null or kKwNull for none
    KwBooleanRef booleanRef;
    KwStringRef stringRef;
    KwNameRef nameRef;
    KwDataRef dataRef;
    KwArrayRef arrayRef;
    KwNumberRef numberRef;
    uint32_t uintValue;
    int32_t intValue;
    bool boolValue;
    double doubleValue;
    float floatValue;
    char_t charValue;
    KwPoint point;
    KwExecColor color;
    KwRectangle rectangle;
};
static_assert(sizeof(KwExecValuePayload) == 8);

// A value of a reference kind owns one reference of what it holds. Zero-initialised it is none.
struct KwExecValue {
    KwExecValuePayload payload{};
    KwExecType type = kKwExecTypeNone;
};

inline bool KwExecTypeIsValueRef(KwExecType type) {
    return type >= kKwExecTypeValueRef && type <= kKwExecTypeNumberRef;
}
// Neither none nor a reference kind: a value of the kind owns nothing and is copied byte for byte.
inline bool KwExecTypeIsPlainData(KwExecType type) {
    return type > kKwExecTypeNumberRef;
}
inline bool KwExecTypeIsNumber(KwExecType type) {
    return type == kKwExecTypeUInt || type == kKwExecTypeInt || type == kKwExecTypeDouble ||
           type == kKwExecTypeFloat;
}

// The reference kind of a foundation value's type code.
KwExecType KwExecTypeOfValue(KwValueRef value);

// Takes over the caller's reference.
void KwExecValueSetValueRef(KwExecValue& x_value, KwValueRef value);
// A none may hold kKwNull, so it is released like the reference kinds.
inline bool KwExecValueHoldsReference(const KwExecValue& value) {
    return !KwExecTypeIsPlainData(value.type) && value.payload.valueRef != nullptr;
}
// Drops the reference a reference kind (or a none) holds; the value becomes none. Inline, as is
// the test of the copy below: every evaluation releases or copies values, most holding no
// reference.
inline void KwExecValueRelease(KwExecValue& x_value) {
    if (KwExecValueHoldsReference(x_value))
        KwValueRelease(x_value.payload.valueRef);
    x_value.payload = {};
    x_value.type = kKwExecTypeNone;
}
// The copy of a value that holds a reference.
bool KwExecValueCopyReference(const KwExecValue& from, KwExecValue& r_to);
// References are copied (shared when immutable), plain data byte for byte; false when memory runs
// out, leaving r_to none.
inline bool KwExecValueCopy(const KwExecValue& from, KwExecValue& r_to) {
    if (KwExecValueHoldsReference(from))
        return KwExecValueCopyReference(from, r_to);
    r_to = from;
    return true;
}

// Reals to integers as the language rounds them: half away from zero for signed, where a value out
// of range (or a NaN) answers false; negative to 0 and half up for unsigned, taken modulo 2^32,
// where only infinities and NaN answer false.
bool KwExecRealToInt(double real, int32_t& r_int);
bool KwExecRealToUInt(double real, uint32_t& r_uint);

// The value reference of any kind, consuming the source: references are handed over, none gives
// kKwNull, plain data a number, boolean or string. Failure sets the context's status to error.
bool KwExecTypeToValueRef(KwExecContext& ctxt, KwExecType type, KwExecValuePayload& x_payload,
                          KwValueRef& r_value);
// The conversion of a value reference to a kind, consuming the value (valueRef hands it over).
// Failure, and float (which no caller asks of a reference), set the status to error.
bool KwExecValueFromValueRef(KwExecContext& ctxt, KwValueRef value, KwExecType type,
                             KwExecValuePayload& r_payload);
// The same for a lent value, which keeps its reference.
inline bool KwExecValueFromLentValueRef(KwExecContext& ctxt, KwValueRef value, KwExecType type,
                                        KwExecValuePayload& r_payload) {
    return KwExecValueFromValueRef(ctxt, KwValueRetain(value), type, r_payload);
}
// The general conversion. It consumes the source: its reference belongs to the result or has been
// released when it returns, whatever the outcome. Failure sets the status to error.
bool KwExecValueConvert(KwExecContext& ctxt, KwExecType from_type, KwExecValuePayload& x_from,
                        KwExecType to_type, KwExecValuePayload& r_to);
