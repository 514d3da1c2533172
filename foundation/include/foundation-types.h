// Scalar types, value references and value kinds shared by the whole foundation interface.
#pragma once

#include <cstddef>
#include <cstdint>

// Checks a printf-style format against its arguments. The Windows build formats with mingw-w64's
// own printf, which takes the C99 sizes ("%zu"); GCC checks those there only as "gnu_printf".
#if defined(__MINGW32__)
#define KW_PRINTF_FORMAT(format_index, first_argument)                                           \
    __attribute__((format(gnu_printf, format_index, first_argument)))
#else
#define KW_PRINTF_FORMAT(format_index, first_argument)                                           \
    __attribute__((format(printf, format_index, first_argument)))
#endif

typedef uint32_t uindex_t;
typedef int32_t index_t;
typedef uint32_t hash_t;
typedef char16_t unichar_t;
typedef uint8_t char_t;
typedef uint32_t codepoint_t;

struct KwRange {
    uint32_t offset;
    uint32_t length;
};

// Every value record begins with this header. Each kind's record derives from it, so any
// kind's reference converts to KwValueRef without a cast; the fields after the header are
// private to the kind's own module.
struct __KwValue {
    uint32_t references;
    uint32_t flags; // bits 28-31 kind, bit 27 interned, bit 26 shared block, bits 0-25 the kind's own
};

constexpr uint32_t kKwValueKindShift = 28;
constexpr uint32_t kKwValueInternedFlag = 0x08000000;

// True when the caller's reference is the only one, so the record may change in place. An
// interned value never qualifies: the unique table finds it by a hash of its contents but holds
// no reference to it.
inline bool KwValueIsSolelyOwned(const __KwValue* value) {
    return value->references == 1 && (value->flags & kKwValueInternedFlag) == 0;
}

struct __KwBoolean : __KwValue {};
struct __KwNumber : __KwValue {};
struct __KwName : __KwValue {};
struct __KwString : __KwValue {};
struct __KwData : __KwValue {};
struct __KwArray : __KwValue {};
struct __KwList : __KwValue {};
struct __KwSet : __KwValue {};
struct __KwProperList : __KwValue {};
struct __KwRecord : __KwValue {};
struct __KwHandler : __KwValue {};
struct __KwTypeInfo : __KwValue {};
struct __KwError : __KwValue {};
struct __KwForeignValue : __KwValue {};
struct __KwStream : __KwValue {};
struct __KwLocale;

typedef __KwValue* KwValueRef;
typedef __KwBoolean* KwBooleanRef;
typedef __KwNumber* KwNumberRef;
typedef __KwName* KwNameRef;
typedef __KwString* KwStringRef;
typedef __KwData* KwDataRef;
typedef __KwArray* KwArrayRef;
typedef __KwList* KwListRef;
typedef __KwSet* KwSetRef;
typedef __KwProperList* KwProperListRef;
typedef __KwRecord* KwRecordRef;
typedef __KwHandler* KwHandlerRef;
typedef __KwTypeInfo* KwTypeInfoRef;
typedef __KwError* KwErrorRef;
typedef __KwForeignValue* KwForeignValueRef;
typedef __KwStream* KwStreamRef;
typedef __KwLocale* KwLocaleRef;

enum KwValueTypeCode : uint32_t {
    kKwValueTypeCodeNull = 0,
    kKwValueTypeCodeBoolean = 1,
    kKwValueTypeCodeNumber = 2,
    kKwValueTypeCodeName = 3,
    kKwValueTypeCodeString = 4,
    kKwValueTypeCodeData = 5,
    kKwValueTypeCodeArray = 6,
    kKwValueTypeCodeList = 7,
    kKwValueTypeCodeSet = 8,
    kKwValueTypeCodeProperList = 9,
    kKwValueTypeCodeCustom = 10,
    kKwValueTypeCodeRecord = 11,
    kKwValueTypeCodeHandler = 12,
    kKwValueTypeCodeTypeInfo = 13,
    kKwValueTypeCodeError = 14,
    kKwValueTypeCodeForeignValue = 15,
};

// The kind of a value, read from its header (what KwValueGetTypeCode answers, without a call).
inline KwValueTypeCode KwValueKindOf(const __KwValue* value) {
    return static_cast<KwValueTypeCode>(value->flags >> kKwValueKindShift);
}

// Comparison options of strings and names.
enum KwStringOptions : uint32_t {
    kKwStringOptionExact = 0,
    kKwStringOptionNormalized = 1,
    kKwStringOptionCaseless = 2,
    kKwStringOptionFolded = 3, // caseless and normalised
};
