// Character spans: non-owning runs of native characters, their searches and their conversions to
// and from foundation strings and names.
#pragma once

#include "foundation.h"

// A span owns nothing and is not NUL-terminated. In "wide" operations the bytes hold 16-bit units
// and lengths still count bytes.
struct KwCharSpan {
    const char* chars = nullptr;
    uint32_t length = 0;

    // Null and "" give the empty span.
    void setCString(const char* s);
};

// The string's native characters, lent while the string is unchanged. A string with characters
// that have no native form spans nothing.
KwCharSpan KwCharSpanFromString(KwStringRef string);
bool KwStringCreateWithCharSpan(KwCharSpan span, KwStringRef& r_string);
bool KwNameCreateWithCharSpan(KwCharSpan span, KwNameRef& r_name);
// The name of the text, or null when it cannot be made.
KwNameRef KwNameCreateWithCString(const char* s);
// A new[] copy of the span's bytes and a NUL; null when memory runs out.
char* KwCStringFromSpan(KwCharSpan span);

bool KwCharSpanEqualsCaseless(KwCharSpan a, KwCharSpan b);
// On success the cursor stands on c and the length counts what remains from there; on failure
// both are unchanged.
bool KwCharSpanFindChar(const char*& x_cursor, uint32_t& x_length, uint16_t c, bool wide);
// One span per line-feed separated line; a final line feed starts no further line. The array
// comes from KwMemoryNewArray (KwMemoryDeleteArray frees it).
bool KwCharSpanSplitLines(KwCharSpan span, bool wide, KwCharSpan*& r_lines, uint32_t& r_count);
// False for an empty needle or one longer than the haystack.
bool KwCharSpanFind(KwCharSpan needle, KwCharSpan haystack, bool case_sensitive,
                    uint32_t& r_offset);
// The buffer holds at least span.length bytes.
void KwCharSpanLowerInto(KwCharSpan span, char* r_buffer);
void KwCharSpanSkipSpace(const char*& x_cursor, uint32_t& x_length);
