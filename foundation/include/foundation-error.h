// Error values and the single pending-error slot through which foundation functions report failure.
#pragma once

#include "foundation-types.h"

extern "C" {

// Makes the error pending, replacing (and releasing) any earlier one. Always false.
bool KwErrorThrow(KwErrorRef error);
// Makes the pre-built out-of-memory error pending. Always false.
bool KwErrorThrowOutOfMemory();
// Hands the pending error to the caller and empties the slot; false when nothing is pending.
bool KwErrorCatch(KwErrorRef& r_error);
KwErrorRef KwErrorPeek();
bool KwErrorIsPending();
KwStringRef KwErrorGetMessage(KwErrorRef error);
}
