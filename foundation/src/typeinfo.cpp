// Type info records, interning, the builtin type constants and the type-info module's life cycle.
#include "foundation-error.h"
#include "foundation-name.h"
#include "foundation-string.h"
#include "modules.h"
#include "typeinfo-internal.h"

#include <cstring>

// Makes and interns type info records and owns the builtin type constants. Creation runs in a
// fixed order: KwTypeInfoCreateOfKind gives a bare record, its creator fills it, and
// KwTypeInfoInterAndRelease trades it for the shared type. A record must not change after that in
// the parts its hash and equality read. KwTypeInfoInitialize makes the constants from one table
// and reports them to the value system, and KwTypeInfoFinalize walks the same table to undo it.
// Outside that span the constants are null.
KwTypeInfoRef kKwNullTypeInfo = nullptr;
KwTypeInfoRef kKwBooleanTypeInfo = nullptr;
KwTypeInfoRef kKwNumberTypeInfo = nullptr;
KwTypeInfoRef kKwStringTypeInfo = nullptr;
KwTypeInfoRef kKwNameTypeInfo = nullptr;
KwTypeInfoRef kKwDataTypeInfo = nullptr;
KwTypeInfoRef kKwArrayTypeInfo = nullptr;
KwTypeInfoRef kKwListTypeInfo = nullptr;
KwTypeInfoRef kKwSetTypeInfo = nullptr;
KwTypeInfoRef kKwProperListTypeInfo = nullptr;
KwTypeInfoRef kKwAnyTypeInfo = nullptr;

struct KwBuiltinTypeRow {
    // Points at the global itself, so filling or clearing through a row changes the constant that
    // callers read.
    KwTypeInfoRef* constant;
    const char* name;
    uint32_t kind;
};

// Made in this order; the constants of kinds 0-9 are also what values of those kinds report.
static const KwBuiltinTypeRow kBuiltinTypes[] = {
    {&kKwNullTypeInfo, "orvane.lang.undefined", kKwValueTypeCodeNull},
    {&kKwBooleanTypeInfo, "orvane.lang.boolean", kKwValueTypeCodeBoolean},
    {&kKwNumberTypeInfo, "orvane.lang.number", kKwValueTypeCodeNumber},
    {&kKwStringTypeInfo, "orvane.lang.string", kKwValueTypeCodeString},
    {&kKwNameTypeInfo, "orvane.lang.name", kKwValueTypeCodeName},
    {&kKwDataTypeInfo, "orvane.lang.data", kKwValueTypeCodeData},
    {&kKwArrayTypeInfo, "orvane.lang.array", kKwValueTypeCodeArray},
    {&kKwListTypeInfo, "orvane.lang.stringlist", kKwValueTypeCodeList},
    {&kKwSetTypeInfo, "orvane.lang.set", kKwValueTypeCodeSet},
    {&kKwProperListTypeInfo, "orvane.lang.list", kKwValueTypeCodeProperList},
    {&kKwAnyTypeInfo, "orvane.lang.any", kKwTypeInfoKindAny},
};

bool KwTypeInfoCreateOfKind(uint32_t kind, KwTypeInfoRecord*& r_record) {
    // Registering here as well as in KwTypeInfoInitialize means no type info exists before its
    // callbacks do.
    KwTypeInfoRegisterKind();
    if (!KwValueCreateOfKind(kKwValueTypeCodeTypeInfo, r_record))
        return false;
    // The kind is added to the flags, so bits set at creation survive.
    r_record->flags |= kind;
    return true;
}

// Uses up the caller's reference whether it succeeds or fails, so callers never release the record
// afterwards. They must go on with r_type, which may be an equal type made earlier.
bool KwTypeInfoInterAndRelease(KwTypeInfoRecord* record, KwTypeInfoRef& r_type) {
    KwTypeInfoRef type = record;
    if (KwValueInterAndRelease(type, r_type))
        return true;
    KwValueRelease(type);
    return false;
}

extern "C" bool KwBuiltinTypeInfoCreate(uint32_t kind, KwTypeInfoRef& r_type) {
    // Kinds 0 to 9 and any are complete with the kind alone; a record or handler needs more data
    // and is refused here.
    if (kind > kKwValueTypeCodeProperList && kind != kKwTypeInfoKindAny)
        return KwErrorThrowGeneric(KwSTR("Can't create typeinfo: not a builtin kind"));
    KwTypeInfoRecord* record;
    return KwTypeInfoCreateOfKind(kind, record) && KwTypeInfoInterAndRelease(record, r_type);
}

// Tests the type as it stands and does not look behind names: a named type bound to a record is
// not a record here. Resolve first where that matters.
static bool IsKind(KwTypeInfoRef type, uint32_t kind) {
    return KwTypeInfoKindOf(type) == kind;
}

extern "C" bool KwTypeInfoIsAlias(KwTypeInfoRef type) {
    return IsKind(type, kKwTypeInfoKindAlias);
}

extern "C" bool KwTypeInfoIsNamed(KwTypeInfoRef type) {
    return IsKind(type, kKwTypeInfoKindNamed);
}

extern "C" bool KwTypeInfoIsOptional(KwTypeInfoRef type) {
    return IsKind(type, kKwTypeInfoKindOptional);
}

extern "C" bool KwTypeInfoIsHandler(KwTypeInfoRef type) {
    return IsKind(type, kKwTypeInfoKindHandler);
}

extern "C" bool KwTypeInfoIsRecord(KwTypeInfoRef type) {
    return IsKind(type, kKwTypeInfoKindRecord);
}

extern "C" bool KwTypeInfoIsError(KwTypeInfoRef type) {
    return IsKind(type, kKwTypeInfoKindError);
}

extern "C" bool KwTypeInfoIsForeign(KwTypeInfoRef type) {
    return IsKind(type, kKwTypeInfoKindForeign);
}

extern "C" bool KwTypeInfoIsCustom(KwTypeInfoRef type) {
    return IsKind(type, kKwTypeInfoKindCustom);
}

// Like the accessors below, hands out the constant without adding a reference.
extern "C" KwTypeInfoRef KwNullTypeInfo() {
    return kKwNullTypeInfo;
}

extern "C" KwTypeInfoRef KwBooleanTypeInfo() {
    return kKwBooleanTypeInfo;
}

extern "C" KwTypeInfoRef KwNumberTypeInfo() {
    return kKwNumberTypeInfo;
}

extern "C" KwTypeInfoRef KwStringTypeInfo() {
    return kKwStringTypeInfo;
}

extern "C" KwTypeInfoRef KwNameTypeInfo() {
    return kKwNameTypeInfo;
}

extern "C" KwTypeInfoRef KwDataTypeInfo() {
    return kKwDataTypeInfo;
}

extern "C" KwTypeInfoRef KwArrayTypeInfo() {
    return kKwArrayTypeInfo;
}

extern "C" KwTypeInfoRef KwListTypeInfo() {
    return kKwListTypeInfo;
}

extern "C" KwTypeInfoRef KwSetTypeInfo() {
    return kKwSetTypeInfo;
}

extern "C" KwTypeInfoRef KwProperListTypeInfo() {
    return kKwProperListTypeInfo;
}

extern "C" KwTypeInfoRef KwAnyTypeInfo() {
    return kKwAnyTypeInfo;
}

static bool CreateBuiltinConstant(const KwBuiltinTypeRow& row) {
    KwNameRef name;
    if (!KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>(row.name),
                                     uindex_t(std::strlen(row.name)), name))
        return false;
    KwTypeInfoRef builtin;
    // The second call is reached only with a builtin in hand, and it takes over that reference.
    // What remains to release here is the name, on success and failure alike.
    bool created = KwBuiltinTypeInfoCreate(row.kind, builtin) &&
                   KwTypeInfoBindNewNamedAndRelease(name, builtin, *row.constant);
    KwValueRelease(name);
    return created;
}

// Stops at the first row that fails; the constants of the later rows then stay null.
bool KwTypeInfoInitialize() {
    KwTypeInfoRegisterKind();
    for (const KwBuiltinTypeRow& row : kBuiltinTypes) {
        if (!CreateBuiltinConstant(row))
            return false;
        // No value has the kind any, so that row has nothing to report to the value system.
        if (row.kind <= kKwValueTypeCodeProperList)
            KwValueSetBuiltinTypeInfo(KwValueTypeCode(row.kind), *row.constant);
    }
    return true;
}

void KwTypeInfoFinalize() {
    for (const KwBuiltinTypeRow& row : kBuiltinTypes) {
        // The value system lets go of the pointer before the constant is released, so it is never
        // left with a type that may be gone.
        if (row.kind <= kKwValueTypeCodeProperList)
            KwValueSetBuiltinTypeInfo(KwValueTypeCode(row.kind), nullptr);
        KwValueRelease(*row.constant);
        *row.constant = nullptr;
    }
}
