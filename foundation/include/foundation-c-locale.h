// The runtime library's number formatting and parsing pinned to the "C" locale.
#pragma once

#include <cstdarg>
#include <cstddef>

#include "foundation-types.h"

// Text that is written or read (stack files, scripts, descriptions, number text of the language)
// uses "." as the decimal point and no grouping whatever locale the process runs in, so every
// printf-family call and every strtod of numbers goes through these.
extern "C" {

// vsnprintf under the "C" locale: the length the whole result needs, or negative on a bad format.
int KwCLocaleFormatV(char* buffer, size_t size, const char* format, va_list arguments);
int KwCLocaleFormat(char* buffer, size_t size, const char* format, ...)
    KW_PRINTF_FORMAT(3, 4);
// strtod under the "C" locale.
double KwCLocaleParseReal(const char* text, char** r_end);
}
