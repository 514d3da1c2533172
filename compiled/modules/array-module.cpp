// The array module: keys, elements, membership, fetch, store and delete of key-value arrays.
#include "library-modules.h"

#include <cstdint>

namespace {

// Exposes key-value arrays to scripts through a module image that pairs handler signatures with
// the syntax names bound to them. Reading handlers work directly on the array they are given,
// while store and delete go through Changed, which edits a mutable copy and swaps it in only once
// the edit has worked. A text key is first turned into a name, which the handler releases before
// it returns. The two repeat handlers keep their position in a slot that the caller passes back on
// the next call, so the module itself holds no state.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwArrayEvalKeysOf", "(in Target Array, out Value List)"},
    {"KwArrayEvalElementsOf", "(in Target Array, out Value List)"},
    {"KwArrayEvalNumberOfElementsIn", "(in Target Array, out Count UInt32)"},
    {"KwArrayEvalIsAmongTheKeysOfCaseless",
     "(in Needle String, in IsNot CBool, in Target Array, out Result CBool)"},
    {"KwArrayEvalIsAmongTheElementsOf",
     "(in Needle optional any, in IsNot CBool, in Target Array, out Result CBool)"},
    {"KwArrayFetchElementOfCaseless", "(in Target Array, in Key String, out Value optional any)"},
    {"KwArrayStoreElementOfCaseless", "(in Value optional any, inout Target Array, in Key String)"},
    {"KwArrayDeleteElementOfCaseless", "(inout Target Array, in Key String)"},
    {"KwArrayEvalEmpty", "(out Value Array)"},
    {"KwArrayRepeatForEachElement",
     "(inout Iterator optional Pointer, out Iterand optional any, in Container Array) returns "
     "CBool"},
    {"KwArrayRepeatForEachKey",
     "(inout Iterator optional Pointer, out Iterand String, in Container Array) returns CBool"},
};

// Every handler named on the right has to be listed in kHandlers too. Where one entry names two,
// the fetch comes first and the store second.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"KeysOfArray", "KwArrayEvalKeysOf"},
    {"ElementsOfArray", "KwArrayEvalElementsOf"},
    {"CountElementsOfArray", "KwArrayEvalNumberOfElementsIn"},
    {"AmongKeysOfArray", "KwArrayEvalIsAmongTheKeysOfCaseless"},
    {"AmongElementsOfArray", "KwArrayEvalIsAmongTheElementsOf"},
    {"SingletonElementOfArray", "KwArrayFetchElementOfCaseless KwArrayStoreElementOfCaseless"},
    {"DeleteElementOfArray", "KwArrayDeleteElementOfCaseless"},
    {"EmptyArray", "KwArrayEvalEmpty"},
    {"RepeatForEachElementInArray", "KwArrayRepeatForEachElement"},
    {"RepeatForEachKey", "KwArrayRepeatForEachKey"},
};

// Keys compare as the array's own setting says: caselessly unless it was made case-sensitive.
bool CaseSensitive(KwArrayRef array) { return KwArrayIsCaseSensitive(array); }

// The keys (as strings) or the values, in the array's iteration order.
KwProperListRef Entries(KwArrayRef target, bool keys) {
    KwProperListRef entries;
    if (!KwProperListCreateMutable(entries))
        return nullptr;
    // Zero starts the walk at the first entry; KwArrayIterate moves it forward on each call.
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    // Kept apart from the iteration result so that a failed push stops the loop at once and can
    // still be told from running out of entries.
    bool listed = true;
    while (listed && KwArrayIterate(target, iterator, key, value))
        listed = KwProperListPushElementOntoBack(entries, keys ? KwNameGetString(key) : value);
    // The loop ends the same way after the last entry and after a failed step, so both causes are
    // checked here. A partly filled list is released, never returned.
    if (!listed || KwArrayIterationFailed(iterator)) {
        KwValueRelease(entries);
        return nullptr;
    }
    return KwLibraryFinish(entries);
}

// Compares entry by entry and stops at the first equal value, so the cost grows with the size of
// the array. An empty array gives false.
bool HasValue(KwArrayRef target, KwValueRef needle) {
    uindex_t iterator = 0;
    KwNameRef key;
    KwValueRef value;
    while (KwArrayIterate(target, iterator, key, value))
        if (KwValueIsEqualTo(value, needle))
            return true;
    return false;
}

// The next entry of a repeat, the iterator slot holding the array's iterator (nothing is 0).
bool NextEntry(KwValueRef& x_iterator, KwArrayRef container, KwNameRef& r_key,
               KwValueRef& r_value) {
    // The position is a plain integer carried in a pointer-sized slot, so nothing has to be freed
    // when the repeat ends or is left early.
    auto iterator = uindex_t(reinterpret_cast<uintptr_t>(KwLibraryIteratorPointer(x_iterator)));
    return KwArrayIterate(container, iterator, r_key, r_value) &&
           KwLibrarySetIteratorPointer(x_iterator, reinterpret_cast<void*>(uintptr_t(iterator)));
}

// The array with the change made to a mutable copy, replacing the target only when it worked.
template <typename Change> void Changed(KwArrayRef& x_target, Change change) {
    KwArrayRef edited;
    if (!KwArrayMutableCopy(x_target, edited))
        return;
    // A change that reports false costs only the copy: x_target still refers to the array it had
    // before the call.
    if (!change(edited)) {
        KwValueRelease(edited);
        return;
    }
    // The copy is not touched again after KwLibraryFinish, and a null result leaves the target
    // alone.
    if (KwArrayRef result = KwLibraryFinish(edited))
        KwLibraryAssign(x_target, result);
}

} // namespace

extern "C" {

const KwScriptModuleImage kKwArrayModuleImage = {"com.orvane.array", {}, kHandlers, {}, kSyntax};

void KwArrayEvalKeysOf(KwArrayRef target, KwProperListRef& r_value) {
    r_value = Entries(target, true);
}
void KwArrayEvalElementsOf(KwArrayRef target, KwProperListRef& r_value) {
    r_value = Entries(target, false);
}
void KwArrayEvalNumberOfElementsIn(KwArrayRef target, uint32_t& r_count) {
    r_count = KwArrayGetCount(target);
}

void KwArrayEvalIsAmongTheKeysOfCaseless(KwStringRef needle, bool is_not, KwArrayRef target,
                                         bool& r_result) {
    KwNameRef key;
    if (!KwNameCreate(needle, key))
        return;
    // Filled by the lookup but not used, since only the fact that the key was found matters.
    KwValueRef value;
    // A fetch that fails leaves its error pending, which fails the call.
    r_result = bool(KwArrayFetchValue(target, CaseSensitive(target), key, value)) != is_not;
    // The name belongs to this call, whether or not the key was found.
    KwValueRelease(key);
}

void KwArrayEvalIsAmongTheElementsOf(KwValueRef needle, bool is_not, KwArrayRef target,
                                     bool& r_result) {
    // Nothing is looked up as kKwNull, the same value that storing nothing puts in the array, so
    // the two agree. Comparing with is_not flips the answer: found with is_not set gives false.
    r_result = HasValue(target, needle != nullptr ? needle : kKwNull) != is_not;
}

void KwArrayFetchElementOfCaseless(KwArrayRef target, KwStringRef key, KwValueRef& r_value) {
    KwNameRef name;
    if (!KwNameCreate(key, name))
        return;
    KwValueRef value;
    KwArrayFetchResult found = KwArrayFetchValue(target, CaseSensitive(target), name, value);
    // The fetched value still belongs to the array, so the caller gets a reference of its own.
    if (found)
        r_value = KwValueRetain(value);
    else if (!found.failed()) // a failure leaves its own error pending
        KwLibraryThrow("array key does not exist");
    KwValueRelease(name);
}

void KwArrayStoreElementOfCaseless(KwValueRef value, KwArrayRef& x_target, KwStringRef key) {
    KwNameRef name;
    if (!KwNameCreate(key, name))
        return;
    // The case setting is read from the copy being edited, and an empty value is stored as
    // kKwNull, so the key exists afterwards.
    Changed(x_target, [&](KwArrayRef edited) {
        return KwArrayStoreValue(edited, CaseSensitive(edited), name,
                                 value != nullptr ? value : kKwNull);
    });
    KwValueRelease(name);
}

// A missing key changes nothing.
void KwArrayDeleteElementOfCaseless(KwArrayRef& x_target, KwStringRef key) {
    KwNameRef name;
    if (!KwNameCreate(key, name))
        return;
    Changed(x_target, [&](KwArrayRef edited) {
        return KwArrayRemoveValue(edited, CaseSensitive(edited), name);
    });
    KwValueRelease(name);
}

// The empty array is a shared constant, so it is retained before being handed out.
void KwArrayEvalEmpty(KwArrayRef& r_value) { r_value = KwValueRetain(kKwEmptyArray); }

bool KwArrayRepeatForEachElement(KwValueRef& x_iterator, KwValueRef& r_iterand, KwArrayRef container) {
    KwNameRef key;
    KwValueRef value;
    if (!NextEntry(x_iterator, container, key, value))
        return false;
    // Retained because NextEntry only lends the entry, while the iterand goes to the caller.
    r_iterand = KwValueRetain(value);
    return true;
}

bool KwArrayRepeatForEachKey(KwValueRef& x_iterator, KwStringRef& r_iterand, KwArrayRef container) {
    KwNameRef key;
    KwValueRef value;
    if (!NextEntry(x_iterator, container, key, value))
        return false;
    r_iterand = KwValueRetain(KwNameGetString(key));
    return true;
}
}
