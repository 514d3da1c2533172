// String comparison, ordering, prefix and suffix tests, search, counting and delimited regions.
#pragma once

#include "foundation-types.h"

// Every operation takes a compare option (0 exact, 1 normalised, 2 caseless, 3 caseless and
// normalised); an option above 1 counts as caseless. Two native strings are compared byte-wise
// (caselessly through the native lower-case table); when either side is UTF-16 both are read as
// code points after the option's folding and normalisation. Offsets and ranges are code units of
// the string searched; a match's length is the number of its units the match covered. False
// answers mean "no match" and leave no pending error. KwStringIsEqualTo and KwStringHash are
// declared in foundation-string.h.
typedef KwStringOptions KwStringCompareOption;

extern "C" {

// Equality and ordering.
bool KwStringSubstringIsEqualTo(KwStringRef string, uindex_t start, uindex_t count,
                                KwStringRef other, KwStringOptions option);
bool KwStringSubstringIsEqualToSubstring(KwStringRef left, uindex_t left_start,
                                         uindex_t left_count, KwStringRef right,
                                         uindex_t right_start, uindex_t right_count,
                                         KwStringOptions option);
bool KwStringIsEqualToNativeChars(KwStringRef string, const char_t* chars, uindex_t char_count,
                                  KwStringOptions option);
bool KwStringIsEqualToCString(KwStringRef string, const char* cstring, KwStringOptions option);
// Negative when left sorts first, 0 when equal, positive when after. Native pairs sort by byte.
int32_t KwStringCompareTo(KwStringRef left, KwStringRef right, KwStringOptions option);
// True only when the string certainly equals no native text under the option.
bool KwStringCantBeEqualToNative(KwStringRef string, KwStringOptions option);
bool KwStringWildcardMatch(KwStringRef source, uindex_t start, uindex_t count,
                           KwStringRef pattern, KwStringOptions option);

// Prefixes and suffixes; the out length (may be null) is the number of the string's units covered.
bool KwStringBeginsWith(KwStringRef string, KwStringRef prefix, KwStringOptions option,
                        uindex_t* r_length);
bool KwStringEndsWith(KwStringRef string, KwStringRef suffix, KwStringOptions option,
                      uindex_t* r_length);
bool KwStringBeginsWithCString(KwStringRef string, const char* prefix, KwStringOptions option);
bool KwStringEndsWithCString(KwStringRef string, const char* suffix, KwStringOptions option);
// Out: the units at the start (end) of the range that match the start (end) of other; true when
// the whole of other matched.
bool KwStringSharedPrefix(KwStringRef string, uindex_t start, uindex_t count, KwStringRef other,
                          KwStringOptions option, uindex_t& r_length);
bool KwStringSharedSuffix(KwStringRef string, uindex_t start, uindex_t count, KwStringRef other,
                          KwStringOptions option, uindex_t& r_length);

// Search. Found offsets are absolute unit indices; a null or empty needle is never found.
bool KwStringContains(KwStringRef string, KwStringRef needle, KwStringOptions option);
bool KwStringSubstringContains(KwStringRef string, uindex_t start, uindex_t count,
                               KwStringRef needle, KwStringOptions option);
bool KwStringFirstIndexOfStringInRange(KwStringRef string, KwStringRef needle, uindex_t start,
                                       uindex_t count, KwStringOptions option,
                                       uindex_t& r_offset);
bool KwStringFirstIndexOf(KwStringRef string, KwStringRef needle, uindex_t after,
                          KwStringOptions option, uindex_t& r_offset);
bool KwStringLastIndexOfStringInRange(KwStringRef string, KwStringRef needle, uindex_t start,
                                      uindex_t count, KwStringOptions option, uindex_t& r_offset);
bool KwStringLastIndexOf(KwStringRef string, KwStringRef needle, uindex_t before,
                         KwStringOptions option, uindex_t& r_offset);
bool KwStringFirstIndexOfCharInRange(KwStringRef string, codepoint_t codepoint, uindex_t start,
                                     uindex_t count, KwStringOptions option, uindex_t& r_offset);
bool KwStringFirstIndexOfChar(KwStringRef string, codepoint_t codepoint, uindex_t after,
                              KwStringOptions option, uindex_t& r_offset);
bool KwStringLastIndexOfChar(KwStringRef string, codepoint_t codepoint, uindex_t before,
                             KwStringOptions option, uindex_t& r_offset);
// Out (may be null): the match's offset and the number of the string's units it covered.
bool KwStringFind(KwStringRef string, uindex_t start, uindex_t count, KwStringRef needle,
                  KwStringOptions option, KwRange* r_range);
// Non-overlapping occurrences within the range.
uindex_t KwStringCount(KwStringRef string, uindex_t start, uindex_t count, KwStringRef needle,
                       KwStringOptions option);
uindex_t KwStringCountChar(KwStringRef string, uindex_t start, uindex_t count,
                           codepoint_t codepoint, KwStringOptions option);

// Delimited chunks. The region of chunks skip + 1 to skip + take of the range: it starts after
// the skip-th delimiter ((end, 0) when there are fewer) and ends before the take-th delimiter after
// that, or at the range's end; take 0 gives (0, 0).
bool KwStringForwardDelimitedRegion(KwStringRef string, uindex_t start, uindex_t count,
                                    KwStringRef delimiter, uindex_t skip, uindex_t take,
                                    KwStringOptions option, KwRange& r_range);
// Finds the needle after skip delimiters and tells its chunk: the number of delimiters before it
// (skip included), its range, and the delimiters just before and just after it ((start, 0) and
// (end, 0) when there are none). The four outputs may be null.
bool KwStringDelimitedOffset(KwStringRef string, uindex_t start, uindex_t count,
                             KwStringRef needle, KwStringRef delimiter, uindex_t skip,
                             KwStringOptions option, uindex_t* r_delimiter_count,
                             KwRange* r_found, KwRange* r_before, KwRange* r_after);
}
