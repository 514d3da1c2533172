// Number values and their value-kind behaviour (hash, equality, description).
#include "foundation-memory.h"
#include "foundation-number.h"
#include "foundation-string.h"
#include "foundation-c-locale.h"
#include "modules.h"
#include "value-internal.h"

#include <initializer_list>

// Keeps a number as either a 32-bit integer or a double, with kKwNumberFlagReal in its flags
// telling which field is read. The create functions build new records, the assign functions meet
// in AssignNumber, and the fetch functions convert between the two forms. The equality, hash and
// description functions are reached through the table that KwNumberInitialize registers. The three
// shared constants are null until that call has made them, and KwNumberFinalize releases them and
// sets them back to null.
KwNumberRef kKwZero = nullptr;
KwNumberRef kKwOne = nullptr;
KwNumberRef kKwMinusOne = nullptr;

static KwNumberRecord* Record(KwNumberRef number) {
    return static_cast<KwNumberRecord*>(number);
}

// Sets no flag, so reading the number back as an integer depends on a new record starting with the
// real flag clear. On failure r_number is left untouched.
extern "C" bool KwNumberCreateWithInteger(int32_t value, KwNumberRef& r_number) {
    KwNumberRecord* number;
    if (!KwValueCreateOfKind(kKwValueTypeCodeNumber, number))
        return false;
    number->integer = value;
    r_number = number;
    return true;
}

extern "C" bool KwNumberCreateWithUnsignedInteger(uint32_t value, KwNumberRef& r_number) {
    if (value <= uint32_t(INT32_MAX))
        return KwNumberCreateWithInteger(int32_t(value), r_number);
    return KwNumberCreateWithReal(double(value), r_number); // exact: doubles hold 53 bits
}

extern "C" bool KwNumberCreateWithReal(double value, KwNumberRef& r_number) {
    KwNumberRecord* number;
    if (!KwValueCreateOfKind(kKwValueTypeCodeNumber, number))
        return false;
    // Without the flag, readers would take the integer field instead of the double stored next.
    number->flags |= kKwNumberFlagReal;
    number->real = value;
    r_number = number;
    return true;
}

extern "C" bool KwNumberFetchIfNumber(KwValueRef value, double& r_real) {
    return KwNumberReadIfNumber(value, r_real);
}

extern "C" bool KwNumberFetchIfInteger(KwValueRef value, int32_t& r_integer) {
    return KwNumberReadIfInteger(value, r_integer);
}

// The slot's number changes in place when the slot holds the only reference to it; otherwise the
// slot takes a new number.
static bool AssignNumber(KwValueRef& x_slot, bool is_real, int32_t integer, double real) {
    if (KwNumberRecord* number = KwNumberChangeableInSlot(x_slot)) {
        if (is_real)
            KwNumberSetReal(number, real);
        else
            KwNumberSetInteger(number, integer);
        return true;
    }
    // The new number is made before the old value is released, so a failed creation leaves the
    // slot as it was.
    KwNumberRef number;
    if (!(is_real ? KwNumberCreateWithReal(real, number) : KwNumberCreateWithInteger(integer, number)))
        return false;
    KwValueRelease(x_slot);
    // The slot takes over the reference that creation returned, so no further retain is needed.
    x_slot = number;
    return true;
}

extern "C" bool KwNumberAssignInteger(KwValueRef& x_slot, int32_t value) {
    return AssignNumber(x_slot, false, value, 0);
}

// May turn a slot from integer to real: 3000000000 is stored as 3000000000.0.
extern "C" bool KwNumberAssignUnsignedInteger(KwValueRef& x_slot, uint32_t value) {
    if (value <= uint32_t(INT32_MAX))
        return KwNumberAssignInteger(x_slot, int32_t(value));
    return KwNumberAssignReal(x_slot, double(value));
}

extern "C" bool KwNumberAssignReal(KwValueRef& x_slot, double value) {
    return AssignNumber(x_slot, true, 0, value);
}

extern "C" bool KwNumberIsInteger(KwNumberRef number) {
    return (number->flags & kKwNumberFlagReal) == 0;
}

extern "C" bool KwNumberIsReal(KwNumberRef number) {
    return (number->flags & kKwNumberFlagReal) != 0;
}

extern "C" double KwNumberFetchAsReal(KwNumberRef number) {
    return KwNumberIsReal(number) ? Record(number)->real : Record(number)->integer;
}

// Reals round half away from zero; values beyond the 32-bit range saturate.
extern "C" int32_t KwNumberFetchAsInteger(KwNumberRef number) {
    if (KwNumberIsInteger(number))
        return Record(number)->integer;
    double real = Record(number)->real;
    // The cast below truncates towards zero, so adding half away from zero first rounds: 2.5
    // becomes 3.0 and gives 3, -2.5 becomes -3.0 and gives -3.
    double rounded = real >= 0 ? real + 0.5 : real - 0.5;
    // Written as a negated test so that NaN, for which every ordered comparison is false, also
    // enters this branch.
    if (!(rounded > -2147483649.0))
        return real != real ? 0 : INT32_MIN;
    // 2147483647.5 has become 2147483648.0 here and saturates, while 2147483647.25 stays below and
    // truncates to 2147483647.
    if (rounded >= 2147483648.0)
        return INT32_MAX;
    return int32_t(rounded);
}

// Negative values and NaN give 0; what lies beyond 64 bits is clamped before its low 32 bits are
// taken, because the conversion of an out-of-range double is undefined.
extern "C" uint32_t KwNumberFetchAsUnsignedInteger(KwNumberRef number) {
    if (KwNumberIsInteger(number)) {
        int32_t integer = Record(number)->integer;
        return integer < 0 ? 0 : uint32_t(integer);
    }
    double real = Record(number)->real;
    // The negated test catches NaN as well as negatives, so -0.25 gives 0 without being rounded.
    if (!(real >= 0))
        return 0;
    double rounded = real + 0.5;
    // The bound is 2^64, the first value that uint64_t cannot hold.
    if (rounded >= 18446744073709551616.0)
        return UINT32_MAX;
    // Between 2^32 and 2^64 the value wraps and does not saturate: 4294967301.0 gives 5.
    return uint32_t(uint64_t(rounded));
}

// NumberEqual can find an integer and a real equal, such as 1 and 1.0, so hashed lookup depends on
// both hash functions agreeing for such pairs.
static hash_t NumberHash(KwValueRef value) {
    auto* number = static_cast<KwNumberRef>(value);
    return KwNumberIsReal(number) ? KwHashDouble(Record(number)->real)
                                  : KwHashInteger(Record(number)->integer);
}

// Anything but two integers compares as doubles, equal unless one is less: a NaN equals every
// number.
static bool NumberEqual(KwValueRef left_value, KwValueRef right_value) {
    auto* left = static_cast<KwNumberRef>(left_value);
    auto* right = static_cast<KwNumberRef>(right_value);
    if (KwNumberIsInteger(left) && KwNumberIsInteger(right))
        return Record(left)->integer == Record(right)->integer;
    double a = KwNumberFetchAsReal(left), b = KwNumberFetchAsReal(right);
    return !(a < b) && !(b < a);
}

static bool NumberDescribe(KwValueRef value, KwStringRef& r_description) {
    auto* number = static_cast<KwNumberRef>(value);
    // Room for the longest "%lf" text: the largest double has 309 digits before the point, and
    // sign, point and six decimals bring it to 317 characters.
    char text[400];
    if (KwNumberIsInteger(number))
        KwCLocaleFormat(text, sizeof text, "%d", Record(number)->integer);
    else
        KwCLocaleFormat(text, sizeof text, "%lf", Record(number)->real);
    return KwStringCreateWithCString(text, r_description);
}

bool KwNumberInitialize() {
    // Registered before the constants are made, since they are created under this type code.
    KwValueRegisterKind(kKwValueTypeCodeNumber,
                        {nullptr, nullptr, NumberEqual, NumberHash, NumberDescribe, nullptr});
    return KwNumberCreateWithInteger(0, kKwZero) && KwNumberCreateWithInteger(1, kKwOne) &&
           KwNumberCreateWithInteger(-1, kKwMinusOne);
}

void KwNumberFinalize() {
    // Goes through the addresses so that the globals themselves become null, not copies of them.
    for (KwNumberRef* constant : {&kKwMinusOne, &kKwOne, &kKwZero}) {
        KwValueRelease(*constant);
        *constant = nullptr;
    }
}
