// The error record, shared by the error module's files.
#pragma once

#include "foundation-error.h"

struct KwErrorFrame {
    KwErrorFrame* next;
    KwValueRef target;
    uint32_t row;
    uint32_t column;
};

struct KwErrorRecord : __KwError {
    KwTypeInfoRef type;
    KwStringRef message;
    KwArrayRef info;
    KwErrorFrame* backtrace;
};

// The message of a template filled from the info array (either may hold nothing to fill).
bool KwErrorExpandMessage(KwStringRef message_template, KwArrayRef info, KwStringRef& r_message);
