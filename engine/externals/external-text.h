// Text across the external interfaces: engine strings to and from C strings in the native
// single-byte encoding or in UTF-8. Buffers are allocated and freed with the foundation's
// allocator (KwMemoryAllocate and KwMemoryDeallocate).
#pragma once

#include "foundation.h"

bool KwExternalTextToCString(KwStringRef text, bool utf8, char*& r_string);
// The bytes and their count (without the zero that follows them).
bool KwExternalTextToBytes(KwStringRef text, bool utf8, char*& r_bytes, uindex_t& r_count);
bool KwExternalTextFromCString(const char* string, bool utf8, KwStringRef& r_text);
bool KwExternalTextFromBytes(const char* bytes, uindex_t count, bool utf8, KwStringRef& r_text);
