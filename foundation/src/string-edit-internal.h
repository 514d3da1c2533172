// The edit machinery shared by the string editing modules: starting an edit and settling flags.
#pragma once

#include "string-internal.h"

// The record of a mutable string made ready for editing in place (direct); null when the string
// is immutable (nothing pending) or memory runs out (out of memory pending).
KwStringRecord* KwStringBeginEdit(KwStringRef string);

// What every edit leaves behind on a native string: no analysis, no cached number, the native facts.
inline void KwStringFinishNativeEdit(KwStringRecord* string) {
    KwStringClearFlags(string, kKwStringFlagAnalysed | kKwStringFlagHasNumber);
    KwStringSetFlags(string, kKwStringFlagsNativeFacts);
}
// The same for a UTF-16 string. When the result is known to be native-capable the native facts are
// set; otherwise they are cleared, and when units were taken out (the ones without a native form
// may have gone with them) the analysis settles them again, because exact comparison with native
// text trusts a clear canBeNative.
void KwStringFinishUnicodeEdit(KwStringRecord* string, bool known_native_capable, bool units_removed);

// Gives a mutable direct string a whole new buffer of length units plus the terminator (already
// written); capacity is the room before the terminator. The old buffer is freed.
void KwStringTakeBuffer(KwStringRecord* string, void* chars, uindex_t length, uindex_t buffer_units,
                        bool utf16);
