// The regular-expression service: a cache of compiled patterns, matching, and the last error.
#pragma once

#include "foundation.h"

typedef struct pcre2_real_code_16 pcre2_code_16;
typedef struct pcre2_real_match_data_16 pcre2_match_data_16;

// One capture group of the last match: code-unit offsets, {-1, -1} when it took no part.
struct KwRegexGroup {
    int32_t start;
    int32_t end;
};

// A compiled pattern, owned by the cache. Patterns compile with Unicode on, so that "." never
// splits a surrogate pair and caseless matching covers all of Unicode. Text with lone surrogates
// still matches, through a second compiled form that allows invalid UTF; it is made on first
// need, because that form rescans the rest of the subject on every search.
struct KwRegexPattern {
    static constexpr uint32_t kGroupCount = 50; // the whole match, then groups 1 to 49

    pcre2_code_16* code;              // for valid UTF-16, matched without checking it again
    pcre2_code_16* invalid_utf_code;  // for text with lone surrogates; null until needed
    pcre2_match_data_16* match_data; // kept with the code, so that matching allocates nothing
    uint32_t capture_count;
    KwStringRef pattern;  // the text compiled, one reference
    bool caseless;
    KwRegexGroup groups[kGroupCount]; // group 0 is the whole match
};

extern "C" {

// The cached compile: the newest pattern is found first. The key is the pattern's text and the
// case mode, so patterns built at run time hit the cache as literal ones do. Null when the
// pattern does not compile; KwRegexGetLastError then tells why.
KwRegexPattern* KwRegexCompile(KwStringRef pattern, bool case_sensitive);

// Matches the code units [start, start + length) of the subject as a subject of their own: "^"
// matches at start and nothing before it is seen. Group offsets are relative to start. A failed
// match that is not a plain "no match" sets the last error.
bool KwRegexExecute(KwRegexPattern* pattern, KwStringRef subject, uindex_t start, uindex_t length);

// A new reference to the text of the last failed compile or match, or the empty string.
void KwRegexGetLastError(KwStringRef& r_error);

// Frees every cached pattern.
void KwRegexCacheClear();
}

// The pattern in a slot of the cache (0-19), lent; null when the slot is empty. The cache's order
// is part of its promise (the newest first), and this lets it be seen.
const KwRegexPattern* KwRegexCacheFetchSlot(uindex_t slot);

// The UTF-16 units of a whole subject: lent when the string holds UTF-16, else a widened copy
// that r_owned keeps (the caller frees it with KwMemoryDeallocate; null when lent), and whether
// they are valid UTF-16. False when memory runs out.
bool KwRegexFetchSubjectUnits(KwStringRef subject, const unichar_t*& r_units, uindex_t& r_length,
                              unichar_t*& r_owned, bool& r_valid);

// Whether the units hold no lone surrogate.
bool KwRegexUnitsAreValidUTF16(const unichar_t* units, uindex_t length);

// Searches the whole subject of units [0, length) from start_offset on, so that anchors,
// lookbehinds and "\b" see the text before the offset. Group offsets are absolute. valid_utf16
// tells what KwRegexUnitsAreValidUTF16 answers for the units.
bool KwRegexExecuteUnits(KwRegexPattern* pattern, const unichar_t* units, uindex_t length,
                         uindex_t start_offset, bool valid_utf16);
