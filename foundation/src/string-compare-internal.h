// What the string comparison files share: operand views, the native byte kernels and the search
// kernel over native bytes.
#pragma once

#include "foundation-string-compare.h"
#include "string-internal.h"

// A clamped range of a string's units, as the Unicode side takes texts.
struct KwStringSpan {
    const void* units;
    uindex_t length;
    bool native;

    const char_t* Bytes() const { return static_cast<const char_t*>(units); }
};

// The whole string (null reads as empty), or its clamped range.
KwStringSpan KwStringSpanOf(KwStringRef string);
KwStringSpan KwStringSpanOfRange(KwStringRef string, uindex_t start, uindex_t count,
                                 uindex_t& r_start);

inline bool KwStringOptionIsCaseless(KwStringOptions option) {
    return option >= kKwStringOptionCaseless;
}

// The hash KwStringHash gives a native string of these characters under the option.
hash_t KwStringHashNativeChars(const char_t* chars, uindex_t count, KwStringOptions option);

// Native bytes equal, caselessly through the lower-case table when asked.
bool KwStringNativeBytesAreEqual(const char_t* left, const char_t* right, uindex_t count,
                                 bool caseless);

// The search kernel over native bytes: occurrences of the needle (non-overlapping), at most
// `occurrence` of them when it is above 0, all when it is 0. Answers how many were found and the
// offset of the last one found. Backward searches from the end.
uindex_t KwStringNativeSearch(const char_t* haystack, uindex_t haystack_length,
                              const char_t* needle, uindex_t needle_length, uindex_t occurrence,
                              bool caseless, bool backward, uindex_t& r_last_offset);

// The n-th occurrence of a needle in [start, end) of a string, for native and UTF-16 alike; the
// range of the last occurrence found and the number found (all of them when n is 0).
uindex_t KwStringFindOccurrences(KwStringRef string, uindex_t start, uindex_t end,
                                 KwStringRef needle, uindex_t occurrence, KwStringOptions option,
                                 KwRange& r_last);
