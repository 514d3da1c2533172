// Tests on values that the legacy array formats rest on: arrays, indexes and sequences.
#pragma once

#include "foundation.h"

bool KwValueIsArray(KwValueRef value);

// The index a key stands for: its text read in base 10 using every character, with a sign or
// leading white space allowed as the C library reads them, or the integral number the key's
// string already caches. A key of more than one character starting with "0" is not an index;
// neither is one beyond 32 bits.
bool KwArrayKeyToIndex(KwNameRef key, int32_t& r_index);
// The index a key is the exact decimal text of ("-" allowed, no "+", no leading zero or white
// space, no "-0"): the key a fetch by that index makes, so such a fetch finds it.
bool KwArrayKeyIsExactIndex(KwNameRef key, int32_t& r_index);
// Every key an index, and the keys as many as the span from the smallest to the largest. Empty
// arrays are neither. False too, r_failed set, when an entry could not be handed out.
bool KwArrayIsContiguous(KwArrayRef array, int32_t& r_first, bool& r_failed);
// Contiguous from 1.
bool KwArrayIsSequence(KwArrayRef array, bool& r_failed);
// True also when an entry could not be handed out: the caller's own walk of the entries, which
// looks at them all, meets that failure then.
bool KwArrayHasNestedArrays(KwArrayRef array);
