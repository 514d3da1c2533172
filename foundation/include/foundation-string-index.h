// Index mapping between code units and code points, graphemes, true words and sentences.
#pragma once

#include "foundation-types.h"

// Mapping turns a range counted in a larger unit into the code-unit range it covers; unmapping
// turns a code-unit range back into the larger unit. Every function steps from an indirect string
// to its target and answers at once from the cached analysis when one unit is one code point or
// one grapheme; other text is walked from where the last walk over the same unchanged text stopped.
// The mapping functions never allocate and leave no pending error when they fail.

// The unit of KwStringMapIndices and KwStringUnmapIndices; any other value counts as graphemes.
enum KwCharUnit : uint32_t {
    kKwCharUnitCodeunit = 0,
    kKwCharUnitCodepoint = 1,
    kKwCharUnitGrapheme = 2,
};

// The answer of the grapheme-boundary steps when the step reaches the end (or the start).
constexpr uindex_t kKwStringNoGraphemeBoundary = 0xFFFFFFFFu; // -1

extern "C" {

// Code units are copied unchanged (no clamping); code points and graphemes dispatch below.
bool KwStringMapIndices(KwStringRef string, KwCharUnit unit, uindex_t start, uindex_t count,
                        KwRange& r_range);
bool KwStringUnmapIndices(KwStringRef string, KwCharUnit unit, uindex_t start, uindex_t count,
                          KwRange& r_range);

bool KwStringMapCodepointIndices(KwStringRef string, uindex_t start, uindex_t count,
                                 KwRange& r_range);
// False when start + count lies beyond a string that has to be walked.
bool KwStringUnmapCodepointIndices(KwStringRef string, uindex_t start, uindex_t count,
                                   KwRange& r_range);
bool KwStringMapGraphemeIndices(KwStringRef string, uindex_t start, uindex_t count,
                                KwRange& r_range);
bool KwStringUnmapGraphemeIndices(KwStringRef string, uindex_t start, uindex_t count,
                                  KwRange& r_range);

// By the locale's break iterators: false when the iterator cannot be made or given the text, and
// for the unmap forms also when start + count lies beyond the string.
bool KwStringMapTrueWordIndices(KwStringRef string, KwLocaleRef locale, uindex_t start,
                                uindex_t count, KwRange& r_range);
bool KwStringUnmapTrueWordIndices(KwStringRef string, KwLocaleRef locale, uindex_t start,
                                  uindex_t count, KwRange& r_range);
bool KwStringMapSentenceIndices(KwStringRef string, KwLocaleRef locale, uindex_t start,
                                uindex_t count, KwRange& r_range);
bool KwStringUnmapSentenceIndices(KwStringRef string, KwLocaleRef locale, uindex_t start,
                                  uindex_t count, KwRange& r_range);

// Whether a grapheme boundary lies before the unit at the index.
bool KwStringIsGraphemeClusterBoundary(KwStringRef string, uindex_t index);
// The first boundary after the index, or kKwStringNoGraphemeBoundary when that is the end.
uindex_t KwStringNextGraphemeBoundary(KwStringRef string, uindex_t index);
// The boundary before the index, or kKwStringNoGraphemeBoundary when that is the start.
uindex_t KwStringPreviousGraphemeBoundary(KwStringRef string, uindex_t index);
}
