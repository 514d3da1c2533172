// The value base: records and their pools, reference counting and the per-kind dispatch.
#include "foundation-error.h"
#include "foundation-memory.h"
#include "foundation-string.h"
#include "memory-internal.h"
#include "modules.h"
#include "string-internal.h"
#include "value-internal.h"
#include "value-unique-table.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

KwValueRef kKwNull = nullptr;
KwBooleanRef kKwTrue = nullptr;
KwBooleanRef kKwFalse = nullptr;

constexpr uint32_t kPoolLimit = 32;

KwValuePool* g_kw_value_pools = nullptr;
static KwValueKindOperations s_kinds[16];
static KwTypeInfoRef s_builtin_type_infos[10];
static KwCustomCallbacksFetcher s_custom_callbacks_fetcher = nullptr;

struct KwCustomValueRecord : __KwValue {
    KwTypeInfoRef type;
};

void KwValueRegisterKind(KwValueTypeCode kind, const KwValueKindOperations& operations) {
    s_kinds[kind] = operations;
}

void KwValueSetBuiltinTypeInfo(KwValueTypeCode kind, KwTypeInfoRef type_info) {
    s_builtin_type_infos[kind] = type_info;
}

void KwValueSetCustomCallbacksFetcher(KwCustomCallbacksFetcher fetcher) {
    s_custom_callbacks_fetcher = fetcher;
}

static const KwValueCustomCallbacks* CustomCallbacks(KwValueRef value) {
    static const KwValueCustomCallbacks kNoCallbacks = {};
    KwTypeInfoRef type = static_cast<KwCustomValueRecord*>(value)->type;
    const KwValueCustomCallbacks* callbacks =
        s_custom_callbacks_fetcher != nullptr ? s_custom_callbacks_fetcher(type) : nullptr;
    return callbacks != nullptr ? callbacks : &kNoCallbacks;
}

bool KwValueCreateOfKind(KwValueTypeCode kind, size_t record_size, KwValueRef& r_value) {
    KwValueRef value = nullptr;
    if (kind < kKwValuePooledKindCount && g_kw_value_pools != nullptr &&
        g_kw_value_pools[kind].first != nullptr) {
        if (KwMemoryFailsNow())
            return KwErrorThrowOutOfMemory();
        value = KwValueUnlinkPooled(g_kw_value_pools[kind]);
        std::memset(static_cast<void*>(value), 0, record_size);
    } else {
        void* block;
        if (!KwMemoryNew(std::max(record_size, sizeof(KwValueFreeRecord)), block))
            return false;
        value = static_cast<KwValueRef>(block);
    }
    value->references = 1;
    value->flags = uint32_t(kind) << kKwValueKindShift;
    r_value = value;
    return true;
}

// The kind's own teardown (which releases what the value holds), then the record back to its pool.
static void DestroyRecord(KwValueRef value) {
    KwValueTypeCode kind = KwValueKindOf(value);
    // Read first: the teardown of such a record may give its block back.
    bool kind_frees_record = (value->flags & kKwValueSharedBlockFlag) != 0;
    if (kind == kKwValueTypeCodeCustom) {
        if (auto destroy = CustomCallbacks(value)->destroy)
            destroy(value);
        KwValueRelease(static_cast<KwCustomValueRecord*>(value)->type);
    } else if (s_kinds[kind].destroy != nullptr) {
        s_kinds[kind].destroy(value);
    }
    if (kind_frees_record)
        return;

    if (kind < kKwValuePooledKindCount && g_kw_value_pools != nullptr &&
        g_kw_value_pools[kind].count < kPoolLimit) {
        KwValuePool& pool = g_kw_value_pools[kind];
        static_cast<KwValueFreeRecord*>(value)->next = pool.first;
        pool.first = value;
        pool.count += 1;
        return;
    }
    KwMemoryDelete(value);
}

// Destroying a value releases the values it holds, and so on down: an array nested a hundred
// thousand deep would take as many native stack frames. Past this depth a value whose last
// reference goes is put aside instead, and the outermost destruction destroys the put-aside ones
// in turn, each again only this deep.
constexpr uint32_t kDeepestDestruction = 32;
static uint32_t s_destruction_depth = 0;
static KwValueRef* s_put_aside = nullptr; // a stack of values to destroy, taken from the end
static size_t s_put_aside_count = 0;
static size_t s_put_aside_capacity = 0;

// False when there is no room to put it aside (it is then destroyed at once). The stack is the C
// library's own memory: freeing must neither fail through the test hook nor throw.
static bool PutAside(KwValueRef value) {
    if (s_put_aside_count == s_put_aside_capacity) {
        size_t capacity = s_put_aside_capacity == 0 ? 64 : s_put_aside_capacity * 2;
        void* grown = std::realloc(s_put_aside, capacity * sizeof(KwValueRef));
        if (grown == nullptr)
            return false;
        s_put_aside = static_cast<KwValueRef*>(grown);
        s_put_aside_capacity = capacity;
    }
    s_put_aside[s_put_aside_count++] = value;
    return true;
}

// Runs at the outermost depth: what the put-aside values release is put aside in turn.
static void DestroyPutAside() {
    while (s_put_aside_count > 0)
        DestroyRecord(s_put_aside[--s_put_aside_count]);
    std::free(s_put_aside);
    s_put_aside = nullptr;
    s_put_aside_capacity = 0;
}

void KwValueDestroy(KwValueRef value) {
    // Out of the unique table at once, so that nothing finds a value that is put aside.
    if ((value->flags & kKwValueInternedFlag) != 0) {
        KwValueUniqueTableRemove(value);
        value->flags &= ~kKwValueInternedFlag;
    }
    if (s_destruction_depth >= kDeepestDestruction && PutAside(value))
        return;
    s_destruction_depth += 1;
    DestroyRecord(value);
    if (s_destruction_depth == 1 && s_put_aside != nullptr)
        DestroyPutAside();
    s_destruction_depth -= 1;
}

extern "C" KwValueTypeCode KwValueGetTypeCode(KwValueRef value) {
    return KwValueKindOf(value);
}

extern "C" KwTypeInfoRef KwValueGetTypeInfo(KwValueRef value) {
    KwValueTypeCode kind = KwValueKindOf(value);
    if (kind <= kKwValueTypeCodeProperList)
        return s_builtin_type_infos[kind];
    if (kind == kKwValueTypeCodeTypeInfo)
        return s_builtin_type_infos[kKwValueTypeCodeNull];
    if (kind == kKwValueTypeCodeCustom)
        return static_cast<KwCustomValueRecord*>(value)->type;
    return s_kinds[kind].type_info != nullptr ? s_kinds[kind].type_info(value) : nullptr;
}

extern "C" uint32_t KwValueGetRetainCount(KwValueRef value) {
    return value->references;
}

extern "C" KwValueRef KwValueRetain(KwValueRef value) {
    return KwValueRetainInline(value);
}

extern "C" void KwValueRelease(KwValueRef value) {
    if (value == nullptr)
        return;
    if (value->references == 1) {
        KwValueDestroy(value);
        return;
    }
    value->references -= 1;
}

// The same value, with a reference for the caller unless the caller hands its own over.
static bool ShareValue(KwValueRef value, bool release, KwValueRef& r_copy) {
    r_copy = release ? value : KwValueRetain(value);
    return true;
}

bool KwValueCopyByKind(KwValueRef value, bool release, KwValueRef& r_copy) {
    KwValueTypeCode kind = KwValueKindOf(value);
    if (kind == kKwValueTypeCodeCustom) {
        if (auto copy = CustomCallbacks(value)->copy)
            return copy(value, release, r_copy);
        if (KwValueIsMutable(value))
            return false;
        return ShareValue(value, release, r_copy);
    }
    // Most texts are immutable: shared here, without the string module's copy behind its hook.
    if (kind == kKwValueTypeCodeString &&
        !KwStringHasFlag(KwStringRecordOf(static_cast<KwStringRef>(value)), kKwStringFlagMutable))
        return ShareValue(value, release, r_copy);
    if (s_kinds[kind].copy != nullptr)
        return s_kinds[kind].copy(value, release, r_copy);
    return ShareValue(value, release, r_copy);
}

extern "C" bool KwValueCopy(KwValueRef value, KwValueRef& r_copy) {
    return KwValueCopyByKind(value, false, r_copy);
}

extern "C" bool KwValueCopyAndRelease(KwValueRef value, KwValueRef& r_copy) {
    return KwValueCopyByKind(value, true, r_copy);
}

static bool MutableCopy(KwValueRef value, bool release, KwValueRef& r_copy) {
    if (KwValueKindOf(value) != kKwValueTypeCodeCustom)
        return false;
    auto mutable_copy = CustomCallbacks(value)->mutable_copy;
    return mutable_copy != nullptr && mutable_copy(value, release, r_copy);
}

extern "C" bool KwValueMutableCopy(KwValueRef value, KwValueRef& r_copy) {
    return MutableCopy(value, false, r_copy);
}

extern "C" bool KwValueMutableCopyAndRelease(KwValueRef value, KwValueRef& r_copy) {
    return MutableCopy(value, true, r_copy);
}

extern "C" bool KwValueIsMutable(KwValueRef value) {
    if (KwValueKindOf(value) != kKwValueTypeCodeCustom)
        return false;
    auto is_mutable = CustomCallbacks(value)->is_mutable;
    return is_mutable != nullptr && is_mutable(value);
}

extern "C" bool KwValueIsUnique(KwValueRef value) {
    if ((value->flags & kKwValueInternedFlag) != 0)
        return true;
    switch (KwValueKindOf(value)) {
    case kKwValueTypeCodeNull:
    case kKwValueTypeCodeBoolean:
    case kKwValueTypeCodeName:
        return true;
    case kKwValueTypeCodeCustom:
        return (CustomCallbacks(value)->flags & kKwValueCustomFlagUnique) != 0;
    default:
        return false;
    }
}

extern "C" bool KwValueIsEqualTo(KwValueRef left, KwValueRef right) {
    if (left == right)
        return true;
    KwValueTypeCode kind = KwValueKindOf(left);
    if (kind != KwValueKindOf(right))
        return false;
    if (KwValueIsUnique(left) && KwValueIsUnique(right))
        return false;
    if (kind == kKwValueTypeCodeCustom) {
        if (static_cast<KwCustomValueRecord*>(left)->type !=
            static_cast<KwCustomValueRecord*>(right)->type)
            return false;
        auto equal = CustomCallbacks(left)->equal;
        return equal != nullptr && equal(left, right);
    }
    // Kinds without an equality of their own (handlers among them) are equal only when identical.
    return s_kinds[kind].equal != nullptr && s_kinds[kind].equal(left, right);
}

extern "C" hash_t KwValueHash(KwValueRef value) {
    KwValueTypeCode kind = KwValueKindOf(value);
    switch (kind) {
    case kKwValueTypeCodeNull:
        return 0xDEADBEEF;
    case kKwValueTypeCodeBoolean:
        return value == kKwTrue ? 0xFEEDBEEF : 0xDEADFEED;
    case kKwValueTypeCodeCustom:
        if (auto hash = CustomCallbacks(value)->hash)
            return hash(value);
        return KwHashPointer(value);
    default:
        if (s_kinds[kind].hash != nullptr)
            return s_kinds[kind].hash(value);
        return KwHashPointer(value);
    }
}

static bool DescribeWithPointer(const char* format, KwValueRef value, KwStringRef& r_description) {
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<void*>(value));
    return KwStringCreateWithCString(text, r_description);
}

extern "C" bool KwValueCopyDescription(KwValueRef value, KwStringRef& r_description) {
    KwValueTypeCode kind = KwValueKindOf(value);
    switch (kind) {
    case kKwValueTypeCodeNull:
        return KwStringCreateWithCString("<null>", r_description);
    case kKwValueTypeCodeBoolean:
        return KwValueCopy(value == kKwTrue ? kKwTrueString : kKwFalseString, r_description);
    case kKwValueTypeCodeCustom:
        if (auto describe = CustomCallbacks(value)->describe)
            return describe(value, r_description);
        return DescribeWithPointer("<custom: %p>", value, r_description);
    default:
        // Records (and any kind not yet able to describe itself) fail with nothing pending.
        return s_kinds[kind].describe != nullptr && s_kinds[kind].describe(value, r_description);
    }
}

extern "C" bool KwValueCreateCustom(KwTypeInfoRef type, size_t extra_bytes, KwValueRef& r_value) {
    KwValueRef value;
    if (!KwValueCreateOfKind(kKwValueTypeCodeCustom, sizeof(KwCustomValueRecord) + extra_bytes,
                             value))
        return false;
    static_cast<KwCustomValueRecord*>(value)->type = KwValueRetain(type);
    r_value = value;
    return true;
}

void* KwValueGetExtraBytesPtr(KwValueRef custom_value) {
    return static_cast<KwCustomValueRecord*>(custom_value) + 1;
}

extern "C" bool KwBooleanCreateWithBool(bool value, KwBooleanRef& r_boolean) {
    r_boolean = KwValueRetain(value ? kKwTrue : kKwFalse);
    return true;
}

static bool CreateConstant(KwValueTypeCode kind, KwValueRef& r_constant) {
    return KwValueCreateOfKind(kind, sizeof(KwValueFreeRecord), r_constant);
}

bool KwValueModuleInitialize() {
    if (!KwMemoryNewArray(kKwValuePooledKindCount, g_kw_value_pools))
        return false;
    KwValueRef null_value = nullptr, true_value = nullptr, false_value = nullptr;
    if (!CreateConstant(kKwValueTypeCodeNull, null_value))
        return false;
    kKwNull = null_value;
    if (!CreateConstant(kKwValueTypeCodeBoolean, true_value))
        return false;
    kKwTrue = static_cast<KwBooleanRef>(true_value);
    if (!CreateConstant(kKwValueTypeCodeBoolean, false_value))
        return false;
    kKwFalse = static_cast<KwBooleanRef>(false_value);
    return KwValueUniqueTableInitialize();
}

void KwValueModuleFinalize() {
    KwValueRelease(kKwFalse);
    kKwFalse = nullptr;
    KwValueRelease(kKwTrue);
    kKwTrue = nullptr;
    KwValueRelease(kKwNull);
    kKwNull = nullptr;
    KwValueUniqueTableFinalize();
    if (g_kw_value_pools != nullptr) {
        for (uint32_t kind = 0; kind < kKwValuePooledKindCount; kind++)
            for (KwValueRef record = g_kw_value_pools[kind].first; record != nullptr;) {
                KwValueRef next = static_cast<KwValueFreeRecord*>(record)->next;
                KwMemoryDelete(record);
                record = next;
            }
        KwMemoryDeleteArray(g_kw_value_pools);
        g_kw_value_pools = nullptr;
    }
}
