// The value header helpers and the per-kind dispatch table that every value module registers into.
#pragma once

#include "foundation-value.h"
#include "memory-internal.h"

#include <cstring>

// A record that shares its allocation with another (a name and its text): its kind gives the
// block back once both are gone, so the value base neither pools nor frees it.
constexpr uint32_t kKwValueSharedBlockFlag = 0x04000000;
constexpr uint32_t kKwValueKindFlagMask = 0x03FFFFFF; // the kind's own flags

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

// Kinds 0-7 always ask for one record size, so their freed records are kept for reuse: a few
// per kind, linked through the first word after the header.
constexpr uint32_t kKwValuePooledKindCount = 8;
struct KwValuePool {
    KwValueRef first;
    uint32_t count;
};
struct KwValueFreeRecord : __KwValue {
    KwValueRef next;
};
extern KwValuePool* g_kw_value_pools; // null before the module starts and after it ends

// The first record of the pool, unlinked; null when it holds none.
inline KwValueRef KwValueUnlinkPooled(KwValuePool& pool) {
    KwValueRef value = pool.first;
    if (value != nullptr) {
        pool.first = static_cast<KwValueFreeRecord*>(value)->next;
        pool.count -= 1;
    }
    return value;
}

// Makes a zeroed record of the kind with one reference; kinds 0-7 are recycled from per-kind pools.
bool KwValueCreateOfKind(KwValueTypeCode kind, size_t record_size, KwValueRef& r_value);

// The first record of a kind's pool, unlinked, zeroed and given one reference; null when the pool
// is empty or an allocation failure is armed, and the general path above must be taken (which
// counts the armed allocation). Kinds make records by the million, and this is their fast path:
// a record of known size is zeroed in a few stores, with no call.
template <typename Record>
[[gnu::always_inline]] inline Record* KwValueTakePooledRecord(KwValueTypeCode kind) {
    static_assert(sizeof(Record) >= sizeof(KwValueFreeRecord));
    if (g_kw_value_pools == nullptr || kind >= kKwValuePooledKindCount ||
        g_kw_allocations_before_failure != 0)
        return nullptr;
    KwValueRef value = KwValueUnlinkPooled(g_kw_value_pools[kind]);
    if (value == nullptr)
        return nullptr;
    std::memset(static_cast<void*>(value), 0, sizeof(Record));
    value->references = 1;
    value->flags = uint32_t(kind) << kKwValueKindShift;
    return static_cast<Record*>(value);
}

template <typename Record>
[[gnu::always_inline]] inline bool KwValueCreateOfKind(KwValueTypeCode kind, Record*& r_record) {
    if (Record* record = KwValueTakePooledRecord<Record>(kind)) {
        r_record = record;
        return true;
    }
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
