// Array elements of variables: storing, fetching and removing values by key path.
#include "script/variable.h"

#include "exec/exec-context.h"
#include "foundation-array-key.h"
#include "script/variable-environment.h"

// The array the variable holds, under either array kind; null when it holds none.
static KwArrayRef HeldArray(const KwExecValue& value) {
    // The value may be typed as an array or as a general value reference that happens to be one,
    // so the type code of the object decides and not the exec type alone. The null test has to
    // come before the type code is asked for.
    if (!KwExecTypeIsValueRef(value.type) || value.payload.valueRef == nullptr ||
        KwValueGetTypeCode(value.payload.valueRef) != kKwValueTypeCodeArray)
        return nullptr;
    return value.payload.arrayRef;
}

// Makes sure value_ holds an array that can be edited in place. An array that is already mutable
// is kept, an immutable one is replaced by a mutable copy, and any other value, such as the text
// "abc", gives way to a new empty array.
bool KwVariable::convertToMutableArray() {
    KwArrayRef array = HeldArray(value_);
    if (array != nullptr && KwArrayIsMutable(array)) {
        // The array may have been held under the general value type; callers go on to use
        // payload.arrayRef, and encode picks its array form by this type.
        value_.type = kKwExecTypeArrayRef;
        return true;
    }
    KwArrayRef mutable_array;
    if (array != nullptr ? !KwArrayMutableCopy(array, mutable_array)
                         : !KwArrayCreateMutable(mutable_array))
        return false; // the old value stays
    KwExecValue held{};
    held.payload.arrayRef = mutable_array;
    held.type = kKwExecTypeArrayRef;
    // The new array's reference passes to the variable here, which is why no release follows.
    adopt(held);
    return true;
}

// Shared by the store methods: store gets the mutable array and a private copy of the value, and
// tells whether it kept it.
template <typename Store> bool KwVariable::storeElementCopy(KwValueRef value, Store store) {
    KwValueRef copy;
    // The copy is made before the variable is converted, so a failed copy leaves the old value in
    // place, and a value that belongs to this same variable is captured before it is replaced.
    if (!KwValueCopy(value, copy))
        return false;
    bool stored = convertToMutableArray() && store(value_.payload.arrayRef, copy);
    // Released whether or not the store worked, so the array must hold a reference of its own to
    // what it keeps.
    KwValueRelease(copy);
    return stored;
}

// Stores a copy of the value under the key path. It does not synchronize; setAtPath adds that step
// for callers that have a context.
bool KwVariable::setValueAtPath(const KwNameRef* path, uint32_t path_length, bool case_sensitive,
                                KwValueRef value) {
    // An empty path means the variable as a whole, here and in the other path methods.
    if (path_length == 0)
        return setValueRef(value);
    return storeElementCopy(value, [&](KwArrayRef array, KwValueRef copy) {
        return KwArrayStoreValueOnPath(array, case_sensitive, path, path_length, copy);
    });
}

// The element a fetch from the held array lends, the empty string when it holds none or the fetch
// finds none, or null when the element could not be handed out.
template <typename Fetch> static KwValueRef FetchElement(const KwExecValue& value, Fetch fetch) {
    KwArrayRef array = HeldArray(value);
    if (array == nullptr)
        return kKwEmptyString;
    KwValueRef element;
    KwArrayFetchResult found = fetch(array, element);
    // Absent and failed are different answers: a missing key reads as the empty string, and only a
    // failure gives null.
    if (!found)
        return found.failed() ? nullptr : kKwEmptyString;
    return element;
}

// The reference is lent, not given: the caller must not release it, and copyValueAtPath is the way
// to get one to keep.
KwValueRef KwVariable::fetchValueAtPath(const KwNameRef* path, uint32_t path_length,
                                        bool case_sensitive) {
    if (path_length == 0)
        return getValueRef();
    return FetchElement(value_, [&](KwArrayRef array, KwValueRef& r_element) {
        return KwArrayFetchValueOnPath(array, case_sensitive, path, path_length, r_element);
    });
}

KwValueRef KwVariable::fetchValueWithTextKey(KwStringRef key, bool case_sensitive) {
    return FetchElement(value_, [&](KwArrayRef array, KwValueRef& r_element) {
        return KwArrayFetchValueWithText(array, case_sensitive, key, r_element);
    });
}

KwValueRef KwVariable::fetchValueWithNativeKey(const char_t* chars, uindex_t count,
                                               bool case_sensitive, double& r_real) {
    // This fetch answers a plain bool, so false is always taken as an absent key and reads as the
    // empty string. A number may come back through r_real instead of r_element.
    return FetchElement(value_, [&](KwArrayRef array, KwValueRef& r_element) {
        return KwArrayFetchValueOrRealWithNativeChars(array, case_sensitive, chars, count,
                                                      r_element, r_real)
                   ? KwArrayFetchResult::kFound
                   : KwArrayFetchResult::kAbsent;
    });
}

bool KwVariable::copyValueAtPath(const KwNameRef* path, uint32_t path_length, bool case_sensitive,
                                 KwValueRef& r_value) {
    // A missing element is no failure here: with the variable holding the text "abc" and a path of
    // one key, the fetch lends the empty string, and the caller gets a copy of that and true.
    KwValueRef element = fetchValueAtPath(path, path_length, case_sensitive);
    return element != nullptr && KwValueCopy(element, r_value);
}

bool KwVariable::copyValueAtPathForContext(KwExecContext& ctxt, const KwNameRef* path,
                                           uint32_t path_length, KwValueRef& r_value) {
    return copyValueAtPath(path, path_length, ctxt.getCaseSensitive(), r_value);
}

bool KwVariable::setAtPath(KwExecContext& ctxt, KwValueRef value, const KwNameRef* path,
                           uint32_t path_length, KwVariableSetMode mode) {
    if (path_length == 0)
        return set(ctxt, value, mode);
    // Modes other than "into" have to combine with the element already there, so they go through
    // modify.
    if (mode != kKwVariableSetInto) {
        KwExecValue piece{};
        // The caller keeps its own reference to value, so the piece is given a second one for
        // modify to take over.
        piece.payload.valueRef = KwValueRetain(value);
        piece.type = KwExecTypeOfValue(value);
        return modify(ctxt, piece, mode, path, path_length);
    }
    if (!setValueAtPath(path, path_length, ctxt.getCaseSensitive(), value))
        return false;
    // Reached only after a successful store, so a failed one is never announced.
    synchronize(ctxt, true);
    return true;
}

// The value given, taken from x_value as a value reference; false, the value gone, when it
// cannot be one (the caller reports its own error).
static bool TakeValueRef(KwExecContext& ctxt, KwExecValue& x_value, KwValueRef& r_value) {
    // x_value is emptied before the conversion, so on success and failure alike the caller has
    // nothing left to release.
    KwExecValue given = x_value;
    x_value = KwExecValue{};
    if (!KwExecTypeToValueRef(ctxt, given.type, given.payload, r_value)) {
        // The conversion may have left an error status in the context; it is reset because the
        // failure is told by the result alone.
        ctxt.setStatus(kKwExecStatusNormal);
        return false;
    }
    return true;
}

bool KwVariable::giveExecValueAtPath(KwExecContext& ctxt, KwExecValue& x_value,
                                     const KwNameRef* path, uint32_t path_length,
                                     KwVariableSetMode mode) {
    if (path_length == 0)
        return giveExecValue(ctxt, x_value, mode);
    if (mode != kKwVariableSetInto)
        return modify(ctxt, x_value, mode, path, path_length);
    KwValueRef value;
    if (!TakeValueRef(ctxt, x_value, value))
        return false;
    bool stored = setAtPath(ctxt, value, path, path_length, kKwVariableSetInto);
    // setAtPath stores a copy, so the reference taken from x_value is still ours to drop.
    KwValueRelease(value);
    return stored;
}

bool KwVariable::giveExecValueWithNativeKey(KwExecContext& ctxt, KwExecValue& x_value,
                                            const char_t* chars, uindex_t count) {
    // The key's slot in a large array is a cache miss: asked for first, it comes while the
    // value is made.
    KwArrayRef held = HeldArray(value_);
    // The hash is also used after convertToMutableArray has swapped in another array, so it may
    // depend on the key only. With no array held, the empty one stands in so that the hash is
    // still worked out.
    hash_t hash = KwArrayPrefetchNativeKey(held != nullptr ? held : kKwEmptyArray, chars, count);
    bool case_sensitive = ctxt.getCaseSensitive();
    if (x_value.type == kKwExecTypeDouble) {
        // A real is held by the element as it is: no number value made now, none to release.
        double real = x_value.payload.doubleValue;
        // A double owns nothing, so clearing the value is enough to mark it as taken.
        x_value = KwExecValue{};
        if (!convertToMutableArray() ||
            !KwArrayStoreRealWithNativeKey(value_.payload.arrayRef, case_sensitive, chars, count,
                                           hash, real))
            return false;
        synchronize(ctxt, true);
        return true;
    }
    KwValueRef value;
    if (!TakeValueRef(ctxt, x_value, value))
        return false;
    bool stored = storeElementCopy(value, [&](KwArrayRef array, KwValueRef copy) {
        return KwArrayStoreValueWithNativeKey(array, case_sensitive, chars, count, hash, copy);
    });
    KwValueRelease(value);
    if (stored)
        synchronize(ctxt, true);
    return stored;
}

bool KwVariable::removeAtPath(KwExecContext& ctxt, const KwNameRef* path, uint32_t path_length) {
    if (path_length == 0) {
        clear();
        // Only an environment variable whose name the process environment can carry is removed
        // there too.
        if (isEnvironment() && KwEnvironmentNameIsMirrored(name_))
            KwEnvironmentRemove(name_);
        return true;
    }
    // Nothing to remove, and returning here keeps a plain value as it is: removing a key from the
    // text "abc" leaves "abc" and does not turn it into an empty array.
    if (HeldArray(value_) == nullptr)
        return true;
    return convertToMutableArray() &&
           KwArrayRemoveValueOnPath(value_.payload.arrayRef, ctxt.getCaseSensitive(), path,
                                    path_length);
}
