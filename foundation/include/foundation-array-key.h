// Array keys made for the array they index, for callers that store into large arrays.
#pragma once

#include "foundation-types.h"

extern "C" {

// The name of a key given as native characters, as KwNameCreateWithNativeChars makes it, for a
// store into (or a fetch from) the array that follows: the array's slot for the key is asked for
// while the name is found or made, so that the two cache misses of a large table overlap.
bool KwArrayCreateKeyWithNativeChars(KwArrayRef array, const char_t* chars, uindex_t count,
                                     KwNameRef& r_key);
// The hash a key given as native characters is probed by, the array's slot for it asked for, so
// that what the caller does before the store (making the value) overlaps the slot's cache miss.
hash_t KwArrayPrefetchNativeKey(KwArrayRef array, const char_t* chars, uindex_t count);
// KwArrayStoreValueWithNativeChars with the hash KwArrayPrefetchNativeKey gave.
bool KwArrayStoreValueWithNativeKey(KwArrayRef array, bool case_sensitive, const char_t* chars,
                                    uindex_t count, hash_t hash, KwValueRef value);
// The same for a real number, which the element holds as it is: a number value is made of it
// only when something takes the element as a value (a fetch, an iteration), and it is the value
// a store of the real as a number would have held.
bool KwArrayStoreRealWithNativeKey(KwArrayRef array, bool case_sensitive, const char_t* chars,
                                   uindex_t count, hash_t hash, double real);
// KwArrayFetchValueWithNativeChars, except that an element holding a real as it is gives that
// real, with r_value null, and no value is made of it.
bool KwArrayFetchValueOrRealWithNativeChars(KwArrayRef array, bool case_sensitive,
                                            const char_t* chars, uindex_t count,
                                            KwValueRef& r_value, double& r_real);
}
