// Reading a value through its text, for the conversions that parse or copy it.
#pragma once

#include "exec/exec-context.h"

// Lends the value's text to read and drops it afterwards; false when the value has no text or
// read returns false.
template <typename Read> bool KwExecReadText(KwExecContext& ctxt, KwValueRef value, Read read) {
    KwStringRef text;
    if (!ctxt.convertToString(value, text))
        return false;
    bool done = read(text);
    KwValueRelease(text);
    return done;
}
