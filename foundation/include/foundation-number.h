// Number values (a 32-bit integer or a double, remembering which) and text-to-number conversion.
#pragma once

#include "foundation-types.h"

extern "C" {

extern KwNumberRef kKwZero;
extern KwNumberRef kKwOne;
extern KwNumberRef kKwMinusOne;

bool KwNumberCreateWithInteger(int32_t value, KwNumberRef& r_number);
// An integer up to 2147483647, otherwise a real holding the value exactly.
bool KwNumberCreateWithUnsignedInteger(uint32_t value, KwNumberRef& r_number);
bool KwNumberCreateWithReal(double value, KwNumberRef& r_number);
bool KwNumberIsInteger(KwNumberRef number);
bool KwNumberIsReal(KwNumberRef number);
double KwNumberFetchAsReal(KwNumberRef number);
// Whether the value is a number, and its double; whether it is a number holding an integer (not a
// real), and that integer. What is not is left untouched.
bool KwNumberFetchIfNumber(KwValueRef value, double& r_real);
bool KwNumberFetchIfInteger(KwValueRef value, int32_t& r_integer);
// The slot (null, or holding any value) takes a number of the value, made as the create functions
// above make it. A number that the slot holds the only reference to changes in place, since
// nothing else can see it: a register overwritten by result after result allocates nothing.
bool KwNumberAssignInteger(KwValueRef& x_slot, int32_t value);
bool KwNumberAssignUnsignedInteger(KwValueRef& x_slot, uint32_t value);
bool KwNumberAssignReal(KwValueRef& x_slot, double value);
// Reals round half away from zero; reals beyond the 32-bit range saturate, a NaN gives 0.
int32_t KwNumberFetchAsInteger(KwNumberRef number);
// Negative values and NaN give 0; reals are rounded (x + 0.5) and keep the low 32 bits.
uint32_t KwNumberFetchAsUnsignedInteger(KwNumberRef number);

// Text to numbers: decimal or "0x" hexadecimal integer syntax gives an integer, other decimal text
// the C library's real syntax (C locale). Text that is no number answers false with nothing
// pending and leaves r_number untouched.
bool KwNumberParse(KwStringRef string, KwNumberRef& r_number);
// All the characters of the clamped range [offset, offset + length) must form the number.
bool KwNumberParseOffset(KwStringRef string, uindex_t offset, uindex_t length, KwNumberRef& r_number);
// The longest number at the start of the characters from the (clamped) offset on.
bool KwNumberParseOffsetPartial(KwStringRef string, uindex_t offset, uindex_t& r_consumed,
                                KwNumberRef& r_number);
bool KwNumberParseUnicodeChars(const unichar_t* chars, uindex_t count, KwNumberRef& r_number);

// The script engine's own number syntax.
// "true" or "false", caselessly after normalisation; anything else is false.
bool KwTypeConvertStringToBool(KwStringRef string, bool& r_value);
bool KwTypeConvertStringToLongInteger(KwStringRef string, int32_t& r_value);
// Integer syntax first (with "0" octals when asked), then the C library's real syntax.
bool KwTypeConvertStringToReal(KwStringRef string, double& r_value, bool convert_octals);

// The integer scanner, the one every reader of integer text uses. Reads an optional sign, then
// decimal, "0x" hexadecimal (wrapping at 32 bits, so "0xFFFFFFFF" is -1) or (with convert_octals)
// "0" octal digits, and stops after white space (and one delimiter after it) or the delimiter (0
// for none). A "." must be followed by zeros only, or with round by any digits (rounding half up).
// x_length is the count of chars on entry and what is left unread on return: after the number, its
// separator and trailing white space, or where reading stopped on failure; r_success tells whether
// a number was read, and the result is its value (0 on failure).
int32_t KwTypeConvertTextToInteger(const char_t* chars, uindex_t& x_length, char_t delimiter,
                                   bool& r_success, bool round, bool convert_octals);
}

// The record of a number. It is open here so that code which reads and makes numbers by the
// million (the virtual machine's registers) does so without a call; the functions above go
// through the same inline routines.
struct KwNumberRecord : __KwNumber {
    union {
        int32_t integer;
        double real;
    };
};
constexpr uint32_t kKwNumberFlagReal = 0x1;

// KwNumberFetchIfInteger and KwNumberFetchIfNumber, inline.
inline bool KwNumberReadIfInteger(KwValueRef value, int32_t& r_integer) {
    if (KwValueKindOf(value) != kKwValueTypeCodeNumber || (value->flags & kKwNumberFlagReal) != 0)
        return false;
    r_integer = static_cast<const KwNumberRecord*>(value)->integer;
    return true;
}

inline bool KwNumberReadIfNumber(KwValueRef value, double& r_real) {
    if (KwValueKindOf(value) != kKwValueTypeCodeNumber)
        return false;
    const auto* number = static_cast<const KwNumberRecord*>(value);
    r_real = (number->flags & kKwNumberFlagReal) != 0 ? number->real : number->integer;
    return true;
}

// The number the slot alone holds, which may change in place; null when the slot holds anything
// else, or a number that others can see.
inline KwNumberRecord* KwNumberChangeableInSlot(KwValueRef slot) {
    if (slot == nullptr || KwValueKindOf(slot) != kKwValueTypeCodeNumber || !KwValueIsSolelyOwned(slot))
        return nullptr;
    return static_cast<KwNumberRecord*>(slot);
}

inline void KwNumberSetInteger(KwNumberRecord* number, int32_t value) {
    number->flags &= ~kKwNumberFlagReal;
    number->integer = value;
}

inline void KwNumberSetReal(KwNumberRecord* number, double value) {
    number->flags |= kKwNumberFlagReal;
    number->real = value;
}

