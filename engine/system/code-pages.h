// A code page's bytes and UTF-16, each into the other, by the system's code page numbers: ICU's
// converters here, the system's own on Windows.
#pragma once

#include <cstdint>

// Code page 0 is the user's own. Each gives the count it produced (UTF-16 units, or bytes) or,
// with a capacity of 0, the count it needs; -1 when the code page is not known, the text cannot
// be converted or the output is too small.
int32_t KwCodePageToUTF16(uint32_t codepage, const char* bytes, uint32_t length, char16_t* r_units,
                          uint32_t capacity);
int32_t KwCodePageFromUTF16(uint32_t codepage, const char16_t* units, uint32_t count, char* r_bytes,
                            uint32_t capacity);
// The ANSI code page of a Windows language identifier; 0 for one the system does not know.
uint32_t KwCodePageOfLanguage(uint32_t identifier);
