// Error values and the single pending-error slot through which foundation functions report failure.
#pragma once

#include "foundation-types.h"

// An error carries its error type info (name, domain and message template), the message expanded
// from the template, the information array that filled it and a backtrace of frames added by the
// callers it passes through (level 0 is the first added).
//
// Templates: "%{key}" is replaced by the info array's value under the key (caseless) formatted as
// by "%@", or by nothing when there is none; "%%" gives "%"; any other "%" stays.
//
// The throwing forms take key and value pairs after their fixed arguments: a NUL-terminated key,
// then a KwValueRef (null leaves the key out), ended by a null key. They always return false.

extern "C" {

extern KwTypeInfoRef kKwOutOfMemoryErrorTypeInfo;   // "orvane.lang.OutOfMemoryError"
extern KwTypeInfoRef kKwGenericErrorTypeInfo;       // "orvane.lang.GenericError", "%{reason}"
extern KwTypeInfoRef kKwUnboundTypeErrorTypeInfo;   // "orvane.lang.UnboundTypeError"
extern KwTypeInfoRef kKwUnimplementedErrorTypeInfo; // "orvane.lang.UnimplementedError"

bool KwErrorCreate(KwTypeInfoRef error_type, KwArrayRef info, KwErrorRef& r_error);
bool KwErrorCreateWithMessage(KwTypeInfoRef error_type, KwStringRef message_template,
                              KwArrayRef info, KwErrorRef& r_error);
bool KwErrorCreateAndThrow(KwTypeInfoRef error_type, ...);
bool KwErrorCreateAndThrowWithMessage(KwTypeInfoRef error_type, KwStringRef message_template, ...);
bool KwErrorThrowGeneric(KwStringRef reason); // a null reason gives the empty message
bool KwErrorThrowGenericWithMessage(KwStringRef message_template, ...);
bool KwErrorThrowUnimplemented(KwStringRef reason);
bool KwErrorThrowUnboundType(KwTypeInfoRef named_type);

// Makes the error pending, replacing (and releasing) any earlier one. Always false.
bool KwErrorThrow(KwErrorRef error);
// Makes the pre-built out-of-memory error pending. Always false.
bool KwErrorThrowOutOfMemory();
// Hands the pending error to the caller and empties the slot; false when nothing is pending.
bool KwErrorCatch(KwErrorRef& r_error);
KwErrorRef KwErrorPeek();
bool KwErrorIsPending();
// The pending error's slot (null when none), for KwErrorIsPendingInline.
extern KwErrorRef g_kw_pending_error;

KwNameRef KwErrorGetDomain(KwErrorRef error);
KwStringRef KwErrorGetMessage(KwErrorRef error);
KwArrayRef KwErrorGetInfo(KwErrorRef error); // null when the error has none

// Appends a frame (the target retained) after the last one.
bool KwErrorUnwind(KwErrorRef error, KwValueRef target, uindex_t row, uindex_t column);
uindex_t KwErrorGetDepth(KwErrorRef error);
// Null or 0 past the last frame.
KwValueRef KwErrorGetTargetAtLevel(KwErrorRef error, uindex_t level);
uindex_t KwErrorGetRowAtLevel(KwErrorRef error, uindex_t level);
uindex_t KwErrorGetColumnAtLevel(KwErrorRef error, uindex_t level);
}

// KwErrorIsPending without a call, for paths that ask after every step.
inline bool KwErrorIsPendingInline() {
    return g_kw_pending_error != nullptr;
}
