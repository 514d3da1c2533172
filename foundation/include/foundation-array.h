// Arrays: hash tables of values keyed by names, shared when immutable and copied on first change.
#pragma once

#include "foundation-types.h"

// Fetches lend their value; stores and removes require a mutable array. A key path reaches into
// nested arrays, and stores along it make the nested arrays mutable as needed. An absent key is
// not an error: fetches answer false with nothing pending, removes answer true.
//
// Reading can allocate: an element holding a real in place is made a number value when it is
// handed out as a value, a key held by its characters the table's name when it is handed out as
// a key, and a fetch by index makes its key. When that fails, with the error pending, the read
// says so itself: a fetch answers a result that is false and failed(), an iteration leaves its
// iterator at kKwArrayIteratorFailed. Callers never ask KwErrorIsPending to tell the two apart:
// an error pending from earlier work has nothing to do with this read.

// What a fetch found. True only when it lends the element; false when the key is absent or when
// the element could not be handed out, which failed() tells.
class KwArrayFetchResult {
  public:
    enum State : uint8_t { kAbsent, kFound, kFailed };
    constexpr KwArrayFetchResult(State state) : state_(state) {}
    constexpr explicit operator bool() const { return state_ == kFound; }
    constexpr bool failed() const { return state_ == kFailed; }

  private:
    State state_;
};

// The iterator of an iteration that could not hand an entry out; it stays there.
constexpr uindex_t kKwArrayIteratorFailed = UINT32_MAX;

inline bool KwArrayIterationFailed(uindex_t iterator) {
    return iterator == kKwArrayIteratorFailed;
}

extern "C" {

extern KwArrayRef kKwEmptyArray;

typedef bool (*KwArrayApplyCallback)(void* context, KwArrayRef array, KwNameRef key,
                                     KwValueRef value);

bool KwArrayCreate(bool case_sensitive, const KwNameRef* keys, const KwValueRef* values,
                   uindex_t count, KwArrayRef& r_array);
bool KwArrayCreateWithOptions(bool case_sensitive, bool form_sensitive, const KwNameRef* keys,
                              const KwValueRef* values, uindex_t count, KwArrayRef& r_array);
bool KwArrayCreateMutable(KwArrayRef& r_array);
bool KwArrayCreateMutableWithOptions(KwArrayRef& r_array, bool case_sensitive, bool form_sensitive);

bool KwArrayCopy(KwArrayRef array, KwArrayRef& r_copy);
bool KwArrayCopyAndRelease(KwArrayRef array, KwArrayRef& r_copy);
bool KwArrayMutableCopy(KwArrayRef array, KwArrayRef& r_copy);
bool KwArrayMutableCopyAndRelease(KwArrayRef array, KwArrayRef& r_copy);

bool KwArrayIsMutable(KwArrayRef array);
bool KwArrayIsCaseSensitive(KwArrayRef array);
bool KwArrayIsFormSensitive(KwArrayRef array);
uindex_t KwArrayGetCount(KwArrayRef array);
bool KwArrayIsEmpty(KwArrayRef array);

KwArrayFetchResult KwArrayFetchValue(KwArrayRef array, bool case_sensitive, KwNameRef key,
                                     KwValueRef& r_value);
KwArrayFetchResult KwArrayFetchValueOnPath(KwArrayRef array, bool case_sensitive,
                                           const KwNameRef* keys, uindex_t key_count,
                                           KwValueRef& r_value);
// The fetch of a key given as text, compared as a name of that text would be, without making
// the name: a key that is absent needs none, and one that is present already has its own.
KwArrayFetchResult KwArrayFetchValueWithText(KwArrayRef array, bool case_sensitive, KwStringRef key,
                                             KwValueRef& r_value);
// The same for a key given as native characters, lent for the call.
KwArrayFetchResult KwArrayFetchValueWithNativeChars(KwArrayRef array, bool case_sensitive,
                                                    const char_t* chars, uindex_t count,
                                                    KwValueRef& r_value);
bool KwArrayStoreValue(KwArrayRef array, bool case_sensitive, KwNameRef key, KwValueRef value);
// The store of a key given as native characters, lent for the call.
bool KwArrayStoreValueWithNativeChars(KwArrayRef array, bool case_sensitive, const char_t* chars,
                                      uindex_t count, KwValueRef value);
bool KwArrayStoreValueOnPath(KwArrayRef array, bool case_sensitive, const KwNameRef* keys,
                             uindex_t key_count, KwValueRef value);
bool KwArrayRemoveValue(KwArrayRef array, bool case_sensitive, KwNameRef key);
bool KwArrayRemoveValueOnPath(KwArrayRef array, bool case_sensitive, const KwNameRef* keys,
                              uindex_t key_count);

// The key is the index in decimal, compared case sensitively.
KwArrayFetchResult KwArrayFetchValueAtIndex(KwArrayRef array, index_t index, KwValueRef& r_value);
bool KwArrayStoreValueAtIndex(KwArrayRef array, index_t index, KwValueRef value);
bool KwArrayRemoveValueAtIndex(KwArrayRef array, index_t index);

// Visit the live entries in slot order, keys and values lent, from an iterator that starts at 0.
// Iterate answers false at the end, and also when it cannot hand an entry out: then the iterator
// is kKwArrayIteratorFailed (KwArrayIterationFailed), which a loop that ended reads once. Apply
// stops when the callback answers false or an entry cannot be handed out, and then answers false.
bool KwArrayApply(KwArrayRef array, KwArrayApplyCallback callback, void* context);
bool KwArrayIterate(KwArrayRef array, uindex_t& x_iterator, KwNameRef& r_key, KwValueRef& r_value);
}
