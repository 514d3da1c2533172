// The value header helpers and the per-kind dispatch table that every value module registers into.
#pragma once

#include "foundation-value.h"

constexpr uint32_t kKwValueKindShift = 28;
constexpr uint32_t kKwValueInternedFlag = 0x08000000;
constexpr uint32_t kKwValueKindFlagMask = 0x07FFFFFF; // the kind's own flags

// True when the caller's reference is the only one, so the record may change in place. An
// interned value never qualifies: the unique table finds it by a hash of its contents but holds
// no reference to it.
inline bool KwValueIsSolelyOwned(const __KwValue* value) {
    return value->references == 1 && (value->flags & kKwValueInternedFlag) == 0;
}

inline KwValueTypeCode KwValueKindOf(const __KwValue* value) {
    return static_cast<KwValueTypeCode>(value->flags >> kKwValueKindShift);
}

// What the value base asks of a kind's module. A module fills the entry of its kind in its
// initialiser; a null operation takes the base's default (see value.cpp).
struct KwValueKindOperations {
    void (*destroy)(KwValueRef value);                                 // finalise the fields
    bool (*copy)(KwValueRef value, bool release, KwValueRef& r_copy); // immutable copy
    bool (*equal)(KwValueRef left, KwValueRef right);                  // same kind, not identical
    hash_t (*hash)(KwValueRef value);
    bool (*describe)(KwValueRef value, KwStringRef& r_description);
    KwTypeInfoRef (*type_info)(KwValueRef value); // kinds whose record holds their type
};

void KwValueRegisterKind(KwValueTypeCode kind, const KwValueKindOperations& operations);

// The builtin type info of kinds 0-9 (set by the type-info module) and the custom callbacks
// stored in a custom type info (answered by the type-info module).
void KwValueSetBuiltinTypeInfo(KwValueTypeCode kind, KwTypeInfoRef type_info);
using KwCustomCallbacksFetcher = const KwValueCustomCallbacks* (*)(KwTypeInfoRef custom_type);
void KwValueSetCustomCallbacksFetcher(KwCustomCallbacksFetcher fetcher);

// Makes a zeroed record of the kind with one reference; kinds 0-7 are recycled from per-kind pools.
bool KwValueCreateOfKind(KwValueTypeCode kind, size_t record_size, KwValueRef& r_value);
template <typename Record> inline bool KwValueCreateOfKind(KwValueTypeCode kind, Record*& r_record) {
    KwValueRef value;
    if (!KwValueCreateOfKind(kind, sizeof(Record), value))
        return false;
    r_record = static_cast<Record*>(value);
    return true;
}

bool KwValueCopyByKind(KwValueRef value, bool release, KwValueRef& r_copy);
void KwValueDestroy(KwValueRef value);

// Module life cycle entry points run by KwInitialize/KwFinalize in the library's fixed order.
bool KwValueModuleInitialize();
void KwValueModuleFinalize();
