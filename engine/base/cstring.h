// NUL-terminated native strings: copying, comparing with and without case, searching, formatting
// and splitting.
#pragma once

#include "foundation.h"

// Case folding touches ASCII letters only. "Engine-allocated" copies are new[] blocks (free them
// with delete[]); "foundation-allocated" ones come from KwMemoryAllocate (KwMemoryDeallocate).

char KwCharToLower(char c);

uint32_t KwCStringLength(const char* s); // 0 for null
bool KwCStringIsNullOrEmpty(const char* s);
char* KwCStringDuplicate(const char* s); // null for null or when memory runs out
// Null gives null and true; false only when memory runs out.
bool KwCStringDuplicateChecked(const char* s, char*& r_copy);
bool KwCStringFromBytes(const void* bytes, uint32_t count, char*& r_cstring);

// Both present.
bool KwCStringIsEqual(const char* a, const char* b);
// Same pointer (also both null) is equal; exactly one null is not.
bool KwCStringIsEqualOrSame(const char* a, const char* b);
// The first n bytes, stopping at a NUL; both null are equal, one null is not.
bool KwCStringEqualN(const char* a, const char* b, uint32_t n);
bool KwCStringIsEqualCaseless(const char* a, const char* b);
// Over exactly n bytes (both must hold them): the difference of the first pair that differs after
// lower-casing, 0 when none does.
int KwCStringCompareCaseless(const char* a, const char* b, uint32_t n);
// The same, stopping after the NUL of either string.
int KwCStringCompareCaselessNul(const char* a, const char* b);
bool KwCStringBeginsWith(const char* a, const char* b, uint32_t n);
bool KwCStringBeginsWithCaselessN(const char* a, const char* b, uint32_t n);
bool KwCStringBeginsWithCString(const char* s, const char* prefix);
bool KwCStringEndsWith(const char* s, const char* suffix);

// Searches answer false for a null s or when nothing is found.
bool KwCStringFindChar(const char* s, char c, uint32_t& r_offset);
bool KwCStringFindLastChar(const char* s, char c, uint32_t& r_offset);
bool KwCStringFindOffset(const char* s, const char* t, uint32_t& r_offset);
// Overlapping occurrences count: the last of "aa" in "aaa" is at 1.
bool KwCStringFindLastOffset(const char* s, const char* t, uint32_t& r_offset);
bool KwCStringContains(const char* s, const char* t);

// printf-style formatting into an exactly sized foundation-allocated block; false only when memory
// runs out.
bool KwCStringFormat(char*& r_cstring, const char* format, ...)
    KW_PRINTF_FORMAT(2, 3);
// Grows s (null counts as empty) by the formatted text.
bool KwCStringAppendFormat(char*& x_cstring, const char* format, ...)
    KW_PRINTF_FORMAT(2, 3);

// One foundation-allocated string per piece between delimiters (a trailing delimiter gives a final
// empty piece); null s gives no pieces. On failure nothing is left allocated.
bool KwCStringSplit(const char* s, char delimiter, char**& r_vector, uint32_t& r_count);
void KwCStringVectorFree(char** vector, uint32_t count);
