// The eight builtin foreign types: bool, int, uint, float, double, pointer, size and ssize.
#include "foundation-c-locale.h"
#include "foundation-memory.h"
#include "foundation-name.h"
#include "foundation-number.h"
#include "foundation-string.h"
#include "foreign-internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <sys/types.h>

KwTypeInfoRef kKwBoolTypeInfo = nullptr;
KwTypeInfoRef kKwIntTypeInfo = nullptr;
KwTypeInfoRef kKwUIntTypeInfo = nullptr;
KwTypeInfoRef kKwFloatTypeInfo = nullptr;
KwTypeInfoRef kKwDoubleTypeInfo = nullptr;
KwTypeInfoRef kKwPointerTypeInfo = nullptr;
KwTypeInfoRef kKwSizeTypeInfo = nullptr;
KwTypeInfoRef kKwSSizeTypeInfo = nullptr;

extern "C" KwTypeInfoRef KwForeignBoolTypeInfo() { return kKwBoolTypeInfo; }
extern "C" KwTypeInfoRef KwForeignIntTypeInfo() { return kKwIntTypeInfo; }
extern "C" KwTypeInfoRef KwForeignUIntTypeInfo() { return kKwUIntTypeInfo; }
extern "C" KwTypeInfoRef KwForeignFloatTypeInfo() { return kKwFloatTypeInfo; }
extern "C" KwTypeInfoRef KwForeignDoubleTypeInfo() { return kKwDoubleTypeInfo; }
extern "C" KwTypeInfoRef KwForeignPointerTypeInfo() { return kKwPointerTypeInfo; }
extern "C" KwTypeInfoRef KwForeignSizeTypeInfo() { return kKwSizeTypeInfo; }
extern "C" KwTypeInfoRef KwForeignSSizeTypeInfo() { return kKwSSizeTypeInfo; }

template <typename T> static T Load(const void* contents) {
    T value;
    std::memcpy(&value, contents, sizeof value);
    return value;
}

template <typename T> static void Store(void* contents, T value) {
    std::memcpy(contents, &value, sizeof value);
}

// Every builtin keeps its bytes as they are.
template <typename T> static bool CopyBytes(const void* source, void* target) {
    std::memcpy(target, source, sizeof(T));
    return true;
}

static void FinalizeNothing(void*) {}

// Floats and doubles compare as reals (a NaN is unequal to itself), the rest by value.
template <typename T> static bool EqualValues(const void* left, const void* right, bool& r_equal) {
    r_equal = Load<T>(left) == Load<T>(right);
    return true;
}

static bool Describe(KwStringRef& r_description, const char* format, ...) KW_PRINTF_FORMAT(2, 3);
static bool Describe(KwStringRef& r_description, const char* format, ...) {
    char text[96];
    va_list arguments;
    va_start(arguments, format);
    KwCLocaleFormatV(text, sizeof text, format, arguments);
    va_end(arguments);
    return KwStringCreateWithCString(text, r_description);
}

static bool Produce(bool ok, const KwNumberRef& number, KwValueRef& r_value) {
    if (ok)
        r_value = number;
    return ok;
}

// The number a bridge export converts; it is released when the caller hands it over.
template <typename Convert>
static bool ExportNumber(KwTypeInfoRef type, KwValueRef value, bool release, Convert convert) {
    bool exported;
    if (KwValueGetTypeCode(value) != kKwValueTypeCodeNumber)
        exported = KwForeignThrowExportError(type, "not a number");
    else
        exported = convert(KwNumberFetchAsReal(static_cast<KwNumberRef>(value)));
    if (release)
        KwValueRelease(value);
    return exported;
}

// Reals out of range, or beyond the 2^53 where reals stop being exact, overflow.
static bool InRange(double real, double low, double high) {
    constexpr double kExact = 9007199254740992.0; // 2^53
    return real >= -kExact && real <= kExact && real >= low && real <= high;
}

template <typename T> static bool ExportInteger(KwTypeInfoRef type, KwValueRef value, bool release, void* contents) {
    return ExportNumber(type, value, release, [&](double real) {
        if (!InRange(real, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max())))
            return KwForeignThrowExportError(type, "numeric overflow");
        Store<T>(contents, T(real)); // truncated toward zero
        return true;
    });
}

// Native sizes import exactly where a 32-bit number holds them, else as reals.
static bool ImportUnsigned(uint64_t value, KwValueRef& r_value) {
    KwNumberRef number;
    if (value <= UINT32_MAX)
        return Produce(KwNumberCreateWithUnsignedInteger(uint32_t(value), number), number, r_value);
    return Produce(KwNumberCreateWithReal(double(value), number), number, r_value);
}

static bool ImportSigned(int64_t value, KwValueRef& r_value) {
    KwNumberRef number;
    if (value >= INT32_MIN && value <= INT32_MAX)
        return Produce(KwNumberCreateWithInteger(int32_t(value), number), number, r_value);
    return Produce(KwNumberCreateWithReal(double(value), number), number, r_value);
}

// bool

static bool BoolHash(const void* contents, hash_t& r_hash) {
    r_hash = Load<uint8_t>(contents);
    return true;
}

static bool BoolImport(void* contents, bool, KwValueRef& r_value) {
    r_value = KwValueRetain(Load<uint8_t>(contents) != 0 ? kKwTrue : kKwFalse);
    return true;
}

static bool BoolExport(KwValueRef value, bool release, void* contents) {
    Store<uint8_t>(contents, value == kKwTrue ? 1 : 0);
    if (release)
        KwValueRelease(value);
    return true;
}

static bool BoolDescribe(void* contents, KwStringRef& r_description) {
    return Describe(r_description, "<foreign %s>", Load<uint8_t>(contents) != 0 ? "true" : "false");
}

// int

static bool IntHash(const void* contents, hash_t& r_hash) {
    r_hash = KwHashInteger(Load<int32_t>(contents));
    return true;
}

static bool IntImport(void* contents, bool, KwValueRef& r_value) {
    KwNumberRef number;
    return Produce(KwNumberCreateWithInteger(Load<int32_t>(contents), number), number, r_value);
}

static bool IntExport(KwValueRef value, bool release, void* contents) {
    return ExportInteger<int32_t>(kKwIntTypeInfo, value, release, contents);
}

static bool IntDescribe(void* contents, KwStringRef& r_description) {
    return Describe(r_description, "<foreign integer %i>", Load<int32_t>(contents));
}

// uint

static bool UIntHash(const void* contents, hash_t& r_hash) {
    r_hash = KwHashUInteger(Load<uint32_t>(contents));
    return true;
}

static bool UIntImport(void* contents, bool, KwValueRef& r_value) {
    KwNumberRef number;
    return Produce(KwNumberCreateWithUnsignedInteger(Load<uint32_t>(contents), number), number, r_value);
}

static bool UIntExport(KwValueRef value, bool release, void* contents) {
    return ExportInteger<uint32_t>(kKwUIntTypeInfo, value, release, contents);
}

static bool UIntDescribe(void* contents, KwStringRef& r_description) {
    return Describe(r_description, "<foreign unsigned integer %u>", Load<uint32_t>(contents));
}

// float and double

template <typename T> static bool RealHash(const void* contents, hash_t& r_hash) {
    r_hash = KwHashDouble(double(Load<T>(contents)));
    return true;
}

template <typename T> static bool RealImport(void* contents, bool, KwValueRef& r_value) {
    KwNumberRef number;
    return Produce(KwNumberCreateWithReal(double(Load<T>(contents)), number), number, r_value);
}

template <typename T> static bool RealExport(KwValueRef value, bool release, void* contents) {
    KwTypeInfoRef type = sizeof(T) == sizeof(float) ? kKwFloatTypeInfo : kKwDoubleTypeInfo;
    return ExportNumber(type, value, release, [&](double real) {
        Store<T>(contents, T(real));
        return true;
    });
}

static bool FloatDescribe(void* contents, KwStringRef& r_description) {
    return Describe(r_description, "<foreign float %g>", double(Load<float>(contents)));
}

static bool DoubleDescribe(void* contents, KwStringRef& r_description) {
    return Describe(r_description, "<foreign double %g>", Load<double>(contents));
}

// pointer

static bool PointerInitialize(void* contents) {
    Store<void*>(contents, nullptr);
    return true;
}

static bool PointerDefined(void* contents) {
    return Load<void*>(contents) != nullptr;
}

static bool PointerHash(const void* contents, hash_t& r_hash) {
    r_hash = KwHashPointer(Load<void*>(contents));
    return true;
}

static bool PointerDescribe(void* contents, KwStringRef& r_description) {
    return Describe(r_description, "<foreign pointer %p>", Load<void*>(contents));
}

// size and ssize: native width; values within 32 bits hash as the 32-bit forms always did.

static bool SizeHash(const void* contents, hash_t& r_hash) {
    size_t value = Load<size_t>(contents);
    r_hash = KwHashUSize(value <= UINT32_MAX ? uint32_t(value) : uint32_t(value ^ (value >> 32)));
    return true;
}

static bool SizeImport(void* contents, bool, KwValueRef& r_value) {
    return ImportUnsigned(Load<size_t>(contents), r_value);
}

static bool SizeExport(KwValueRef value, bool release, void* contents) {
    return ExportInteger<size_t>(kKwSizeTypeInfo, value, release, contents);
}

static bool SizeDescribe(void* contents, KwStringRef& r_description) {
    return Describe(r_description, "<foreign size %zu>", Load<size_t>(contents));
}

static bool SSizeHash(const void* contents, hash_t& r_hash) {
    ssize_t value = Load<ssize_t>(contents);
    bool narrow = value >= INT32_MIN && value <= INT32_MAX;
    r_hash = KwHashSize(narrow ? int32_t(value) : int32_t(uint64_t(value) ^ (uint64_t(value) >> 32)));
    return true;
}

static bool SSizeImport(void* contents, bool, KwValueRef& r_value) {
    return ImportSigned(Load<ssize_t>(contents), r_value);
}

static bool SSizeExport(KwValueRef value, bool release, void* contents) {
    return ExportInteger<ssize_t>(kKwSSizeTypeInfo, value, release, contents);
}

static bool SSizeDescribe(void* contents, KwStringRef& r_description) {
    return Describe(r_description, "<foreign ssize %zd>", Load<ssize_t>(contents));
}

struct BuiltinForeignType {
    KwTypeInfoRef* constant;
    const char* name;
    uint32_t layout;
    KwTypeInfoRef* bridge; // null for none
    KwForeignTypeDescriptor descriptor; // base, bridge and layout filled at creation
};

template <typename T>
static constexpr KwForeignTypeDescriptor Scalar(bool (*equal)(const void*, const void*, bool&),
                                                bool (*hash)(const void*, hash_t&),
                                                bool (*doimport)(void*, bool, KwValueRef&),
                                                bool (*doexport)(KwValueRef, bool, void*),
                                                bool (*describe)(void*, KwStringRef&),
                                                bool (*initialize)(void*) = nullptr,
                                                bool (*defined)(void*) = nullptr) {
    return {sizeof(T), nullptr,      nullptr, nullptr, 1,    initialize, FinalizeNothing, defined,
            CopyBytes<T>, CopyBytes<T>, equal,  hash,    doimport, doexport, describe};
}

static const BuiltinForeignType kBuiltins[] = {
    {&kKwBoolTypeInfo, "__builtin__.bool", kKwForeignPrimitiveTypeBool, &kKwBooleanTypeInfo,
     Scalar<uint8_t>(EqualValues<uint8_t>, BoolHash, BoolImport, BoolExport, BoolDescribe)},
    {&kKwIntTypeInfo, "__builtin__.int", kKwForeignPrimitiveTypeSInt32, &kKwNumberTypeInfo,
     Scalar<int32_t>(EqualValues<int32_t>, IntHash, IntImport, IntExport, IntDescribe)},
    {&kKwUIntTypeInfo, "__builtin__.uint", kKwForeignPrimitiveTypeUInt32, &kKwNumberTypeInfo,
     Scalar<uint32_t>(EqualValues<uint32_t>, UIntHash, UIntImport, UIntExport, UIntDescribe)},
    {&kKwFloatTypeInfo, "__builtin__.float", kKwForeignPrimitiveTypeFloat, &kKwNumberTypeInfo,
     Scalar<float>(EqualValues<float>, RealHash<float>, RealImport<float>, RealExport<float>, FloatDescribe)},
    {&kKwDoubleTypeInfo, "__builtin__.double", kKwForeignPrimitiveTypeDouble, &kKwNumberTypeInfo,
     Scalar<double>(EqualValues<double>, RealHash<double>, RealImport<double>, RealExport<double>,
                    DoubleDescribe)},
    {&kKwPointerTypeInfo, "__builtin__.pointer", kKwForeignPrimitiveTypePointer, nullptr,
     Scalar<void*>(EqualValues<void*>, PointerHash, nullptr, nullptr, PointerDescribe, PointerInitialize,
                   PointerDefined)},
    {&kKwSizeTypeInfo, "__builtin__.size", kKwForeignPrimitiveTypeUInt64, &kKwNumberTypeInfo,
     Scalar<size_t>(EqualValues<size_t>, SizeHash, SizeImport, SizeExport, SizeDescribe)},
    {&kKwSSizeTypeInfo, "__builtin__.ssize", kKwForeignPrimitiveTypeSInt64, &kKwNumberTypeInfo,
     Scalar<ssize_t>(EqualValues<ssize_t>, SSizeHash, SSizeImport, SSizeExport, SSizeDescribe)},
};

bool KwForeignBuiltinTypesCreate() {
    for (const BuiltinForeignType& builtin : kBuiltins) {
        KwForeignTypeDescriptor descriptor = builtin.descriptor;
        descriptor.basetype = kKwNullTypeInfo;
        descriptor.bridgetype = builtin.bridge != nullptr ? *builtin.bridge : kKwNullTypeInfo;
        descriptor.layout = &builtin.layout;
        if (!KwNamedForeignTypeInfoCreate(KwNAME(builtin.name), &descriptor, *builtin.constant))
            return false;
    }
    return true;
}

void KwForeignBuiltinTypesRelease() {
    for (const BuiltinForeignType& builtin : kBuiltins) {
        KwValueRelease(*builtin.constant);
        *builtin.constant = nullptr;
    }
}
