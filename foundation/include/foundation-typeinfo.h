// Type infos: interned descriptions of builtin, alias, named, optional, record, handler, error,
// foreign and custom types, their resolution, defaults and conformance.
#pragma once

#include "foundation-types.h"
#include "foundation-value.h"

// Every creator interns its result, so structurally equal anonymous type infos are one record
// and a named type is one record per name (compared caselessly) while it lives. Queries lend.
// A named type is made unbound, bound once, and may be unbound and bound again; every other type
// info is immutable.

// The described kind, in the low byte of a type info's flags: kinds 0-9 are the builtin value
// kinds, the rest are these.
enum KwTypeInfoKind : uint32_t {
    kKwTypeInfoKindCustom = 10,
    kKwTypeInfoKindRecord = 11,
    kKwTypeInfoKindHandler = 12,
    kKwTypeInfoKindError = 14,
    kKwTypeInfoKindForeign = 251,
    kKwTypeInfoKindOptional = 252,
    kKwTypeInfoKindAlias = 253,
    kKwTypeInfoKindNamed = 254,
    kKwTypeInfoKindAny = 255,
};

struct KwRecordTypeFieldInfo {
    KwNameRef name;
    KwTypeInfoRef type;
};

enum KwHandlerTypeFieldMode : uint32_t {
    kKwHandlerTypeFieldModeIn = 0,
    kKwHandlerTypeFieldModeOut = 1,
    kKwHandlerTypeFieldModeInOut = 2,
};

struct KwHandlerTypeFieldInfo {
    KwTypeInfoRef type;
    KwHandlerTypeFieldMode mode;
};

// What KwTypeInfoResolve finds behind aliases, named and optional types.
struct KwResolvedTypeInfo {
    uint8_t is_optional;      // bit 0
    KwTypeInfoRef named_type; // the named type the concrete type was reached through, or null
    KwTypeInfoRef type;       // the concrete type
};

extern "C" {

// Named types bound to the builtin type infos of their kinds.
extern KwTypeInfoRef kKwNullTypeInfo; // "orvane.lang.undefined"
extern KwTypeInfoRef kKwBooleanTypeInfo;
extern KwTypeInfoRef kKwNumberTypeInfo;
extern KwTypeInfoRef kKwStringTypeInfo;
extern KwTypeInfoRef kKwNameTypeInfo;
extern KwTypeInfoRef kKwDataTypeInfo;
extern KwTypeInfoRef kKwArrayTypeInfo;
extern KwTypeInfoRef kKwListTypeInfo; // "orvane.lang.stringlist"
extern KwTypeInfoRef kKwSetTypeInfo;
extern KwTypeInfoRef kKwProperListTypeInfo; // "orvane.lang.list"
extern KwTypeInfoRef kKwAnyTypeInfo;

KwTypeInfoRef KwNullTypeInfo();
KwTypeInfoRef KwBooleanTypeInfo();
KwTypeInfoRef KwNumberTypeInfo();
KwTypeInfoRef KwStringTypeInfo();
KwTypeInfoRef KwNameTypeInfo();
KwTypeInfoRef KwDataTypeInfo();
KwTypeInfoRef KwArrayTypeInfo();
KwTypeInfoRef KwListTypeInfo();
KwTypeInfoRef KwSetTypeInfo();
KwTypeInfoRef KwProperListTypeInfo();
KwTypeInfoRef KwAnyTypeInfo();

// Creation; each hands out one reference.
bool KwBuiltinTypeInfoCreate(uint32_t kind, KwTypeInfoRef& r_type); // 0-9 or 255
bool KwAliasTypeInfoCreate(KwNameRef name, KwTypeInfoRef target, KwTypeInfoRef& r_type);
bool KwNamedTypeInfoCreate(KwNameRef name, KwTypeInfoRef& r_type);
bool KwNamedTypeInfoBind(KwTypeInfoRef named_type, KwTypeInfoRef target);
bool KwNamedTypeInfoUnbind(KwTypeInfoRef named_type);
bool KwOptionalTypeInfoCreate(KwTypeInfoRef base, KwTypeInfoRef& r_type);
// A negative count counts the fields up to the first with a null name (parameters: null type).
bool KwRecordTypeInfoCreate(const KwRecordTypeFieldInfo* fields, index_t field_count,
                            KwTypeInfoRef base_type, KwTypeInfoRef& r_type);
bool KwHandlerTypeInfoCreate(const KwHandlerTypeFieldInfo* parameters, index_t parameter_count,
                             KwTypeInfoRef return_type, KwTypeInfoRef& r_type);
bool KwForeignHandlerTypeInfoCreate(const KwHandlerTypeFieldInfo* parameters,
                                    index_t parameter_count, KwTypeInfoRef return_type,
                                    KwTypeInfoRef& r_type);
bool KwErrorTypeInfoCreate(KwNameRef domain, KwStringRef message, KwTypeInfoRef& r_type);
// The named creators hand out the named type, bound to the new anonymous one.
bool KwNamedErrorTypeInfoCreate(KwNameRef name, KwNameRef domain, KwStringRef message,
                                KwTypeInfoRef& r_type);
bool KwCustomTypeInfoCreate(KwTypeInfoRef base, const KwValueCustomCallbacks* callbacks,
                            KwTypeInfoRef& r_type);
bool KwNamedCustomTypeInfoCreate(KwNameRef name, KwTypeInfoRef base,
                                 const KwValueCustomCallbacks* callbacks, KwTypeInfoRef& r_type);
// Foreign types are created through foundation-foreign.h.

// Kind tests of the type info itself (no resolution).
bool KwTypeInfoIsAlias(KwTypeInfoRef type);
bool KwTypeInfoIsNamed(KwTypeInfoRef type);
bool KwTypeInfoIsOptional(KwTypeInfoRef type);
bool KwTypeInfoIsHandler(KwTypeInfoRef type);
bool KwTypeInfoIsRecord(KwTypeInfoRef type);
bool KwTypeInfoIsError(KwTypeInfoRef type);
bool KwTypeInfoIsForeign(KwTypeInfoRef type);
bool KwTypeInfoIsCustom(KwTypeInfoRef type);

KwNameRef KwAliasTypeInfoGetName(KwTypeInfoRef type);
KwTypeInfoRef KwAliasTypeInfoGetTarget(KwTypeInfoRef type);
KwNameRef KwNamedTypeInfoGetName(KwTypeInfoRef type);
bool KwNamedTypeInfoIsBound(KwTypeInfoRef type);
KwTypeInfoRef KwNamedTypeInfoGetBoundTypeInfo(KwTypeInfoRef type); // null while unbound
bool KwNamedTypeInfoResolve(KwTypeInfoRef type, KwTypeInfoRef& r_bound_type);
KwTypeInfoRef KwOptionalTypeInfoGetBaseTypeInfo(KwTypeInfoRef type);

// Record, handler, error and custom accessors see through a named type to its bound type.
// Record fields are numbered over the whole sequence: the deepest base's fields first.
KwTypeInfoRef KwRecordTypeInfoGetBaseType(KwTypeInfoRef type);
uindex_t KwRecordTypeInfoGetFieldCount(KwTypeInfoRef type);
KwNameRef KwRecordTypeInfoGetFieldName(KwTypeInfoRef type, uindex_t index);
KwTypeInfoRef KwRecordTypeInfoGetFieldType(KwTypeInfoRef type, uindex_t index);
bool KwRecordTypeInfoIsDerivedFrom(KwTypeInfoRef type, KwTypeInfoRef base_type);

bool KwHandlerTypeInfoIsForeign(KwTypeInfoRef type);
KwTypeInfoRef KwHandlerTypeInfoGetReturnType(KwTypeInfoRef type);
uindex_t KwHandlerTypeInfoGetParameterCount(KwTypeInfoRef type);
KwHandlerTypeFieldMode KwHandlerTypeInfoGetParameterMode(KwTypeInfoRef type, uindex_t index);
KwTypeInfoRef KwHandlerTypeInfoGetParameterType(KwTypeInfoRef type, uindex_t index);

KwNameRef KwErrorTypeInfoGetDomain(KwTypeInfoRef type);
KwStringRef KwErrorTypeInfoGetMessage(KwTypeInfoRef type);

const KwValueCustomCallbacks* KwCustomTypeInfoGetCallbacks(KwTypeInfoRef type);

// The default value of the type, lent; null when it has none.
KwValueRef KwTypeInfoGetDefault(KwTypeInfoRef type);

// Fails with the generic error "Can't resolve typeinfo: not bound" through an unbound named type.
bool KwTypeInfoResolve(KwTypeInfoRef type, KwResolvedTypeInfo& r_resolved);
bool KwTypeInfoConforms(KwTypeInfoRef source, KwTypeInfoRef target);
bool KwResolvedTypeInfoConforms(const KwResolvedTypeInfo& source, const KwResolvedTypeInfo& target);
}
