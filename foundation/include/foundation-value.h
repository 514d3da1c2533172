// The value base: reference counting, copy, equality, hash, description, interning and custom values.
#pragma once

#include "foundation-types.h"

// The callbacks of a custom type (stored inside its custom type info). Any entry but the flags may
// be null; the value base then applies its defaults.
struct KwValueCustomCallbacks {
    uint32_t flags; // kKwValueCustomFlagUnique: every value of the type counts as unique
    void (*destroy)(KwValueRef value);
    bool (*copy)(KwValueRef value, bool release, KwValueRef& r_copy);
    bool (*equal)(KwValueRef left, KwValueRef right);
    hash_t (*hash)(KwValueRef value);
    bool (*describe)(KwValueRef value, KwStringRef& r_description);
    bool (*is_mutable)(KwValueRef value);
    bool (*mutable_copy)(KwValueRef value, bool release, KwValueRef& r_copy);
};

enum : uint32_t { kKwValueCustomFlagUnique = 1 };

extern "C" {

extern KwValueRef kKwNull;
extern KwBooleanRef kKwTrue;
extern KwBooleanRef kKwFalse;

KwValueTypeCode KwValueGetTypeCode(KwValueRef value);
KwTypeInfoRef KwValueGetTypeInfo(KwValueRef value);
uint32_t KwValueGetRetainCount(KwValueRef value);
KwValueRef KwValueRetain(KwValueRef value);
void KwValueRelease(KwValueRef value);
bool KwValueCopy(KwValueRef value, KwValueRef& r_copy);
bool KwValueCopyAndRelease(KwValueRef value, KwValueRef& r_copy);
bool KwValueMutableCopy(KwValueRef value, KwValueRef& r_copy);
bool KwValueMutableCopyAndRelease(KwValueRef value, KwValueRef& r_copy);
bool KwValueIsMutable(KwValueRef value);
bool KwValueIsUnique(KwValueRef value);
bool KwValueIsEqualTo(KwValueRef left, KwValueRef right);
hash_t KwValueHash(KwValueRef value);
bool KwValueCopyDescription(KwValueRef value, KwStringRef& r_description);
bool KwValueInter(KwValueRef value, KwValueRef& r_unique);
bool KwValueInterAndRelease(KwValueRef value, KwValueRef& r_unique);
bool KwValueCreateCustom(KwTypeInfoRef type, size_t extra_bytes, KwValueRef& r_value);

bool KwBooleanCreateWithBool(bool value, KwBooleanRef& r_boolean);

bool KwInitialize();
void KwFinalize();
}

// KwValueRetain and KwValueRelease without a call, for code that passes values on by the million
// (the virtual machine's registers); the last reference still goes through KwValueRelease, which
// destroys the value.
inline KwValueRef KwValueRetainInline(KwValueRef value) {
    value->references += 1;
    return value;
}

inline void KwValueReleaseInline(KwValueRef value) {
    if (value == nullptr)
        return;
    if (value->references == 1)
        KwValueRelease(value);
    else
        value->references -= 1;
}

// Typed forms, so that callers holding a kind's reference need no casts.
template <typename T> inline T* KwValueRetain(T* value) {
    return static_cast<T*>(KwValueRetain(static_cast<KwValueRef>(value)));
}

template <typename T> inline bool KwValueCopy(T* value, T*& r_copy) {
    KwValueRef copy;
    if (!KwValueCopy(static_cast<KwValueRef>(value), copy))
        return false;
    r_copy = static_cast<T*>(copy);
    return true;
}

template <typename T> inline bool KwValueInter(T* value, T*& r_unique) {
    KwValueRef unique;
    if (!KwValueInter(static_cast<KwValueRef>(value), unique))
        return false;
    r_unique = static_cast<T*>(unique);
    return true;
}

template <typename T> inline bool KwValueInterAndRelease(T* value, T*& r_unique) {
    KwValueRef unique;
    if (!KwValueInterAndRelease(static_cast<KwValueRef>(value), unique))
        return false;
    r_unique = static_cast<T*>(unique);
    return true;
}

// Custom values: the extra bytes follow the header and the type info word.
void* KwValueGetExtraBytesPtr(KwValueRef custom_value);
