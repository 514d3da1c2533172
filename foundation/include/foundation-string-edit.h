// String editing in place, splitting into arrays, lists and ranges, and printf-style formatting.
#pragma once

#include "foundation-types.h"

#include <cstdarg>

// Editing operations change a mutable string in place; they fail on nothing else but memory. A
// native string stays native while every character inserted has a native form and turns UTF-16
// (once) at the first that has none. Indices are code-unit indices; ranges are clamped to the
// string and an insertion index past the end is the end. A string used as the source of an edit
// of itself inserts its text as it was before the edit.

extern "C" {

bool KwStringAppendChars(KwStringRef string, const unichar_t* chars, uindex_t count);
bool KwStringAppendChar(KwStringRef string, unichar_t char_);
bool KwStringAppendCodepoint(KwStringRef string, codepoint_t codepoint);
bool KwStringAppendNativeChars(KwStringRef string, const char_t* chars, uindex_t count);
bool KwStringAppendNativeChar(KwStringRef string, char_t char_);
bool KwStringAppend(KwStringRef string, KwStringRef other);
bool KwStringAppendSubstring(KwStringRef string, KwStringRef other, uindex_t start, uindex_t count);

bool KwStringPrependChars(KwStringRef string, const unichar_t* chars, uindex_t count);
bool KwStringPrependChar(KwStringRef string, unichar_t char_);
bool KwStringPrependCodepoint(KwStringRef string, codepoint_t codepoint);
bool KwStringPrependNativeChars(KwStringRef string, const char_t* chars, uindex_t count);
bool KwStringPrependNativeChar(KwStringRef string, char_t char_);
bool KwStringPrepend(KwStringRef string, KwStringRef other);
bool KwStringPrependSubstring(KwStringRef string, KwStringRef other, uindex_t start, uindex_t count);

bool KwStringInsertChars(KwStringRef string, uindex_t index, const unichar_t* chars, uindex_t count);
bool KwStringInsertChar(KwStringRef string, uindex_t index, unichar_t char_);
bool KwStringInsertCodepoint(KwStringRef string, uindex_t index, codepoint_t codepoint);
bool KwStringInsertNativeChars(KwStringRef string, uindex_t index, const char_t* chars, uindex_t count);
bool KwStringInsertNativeChar(KwStringRef string, uindex_t index, char_t char_);
bool KwStringInsert(KwStringRef string, uindex_t index, KwStringRef other);
bool KwStringInsertSubstring(KwStringRef string, uindex_t index, KwStringRef other, uindex_t start,
                             uindex_t count);

bool KwStringRemove(KwStringRef string, uindex_t start, uindex_t count);
// Keeps only the range.
bool KwStringSubstring(KwStringRef string, uindex_t start, uindex_t count);
bool KwStringReplace(KwStringRef string, uindex_t start, uindex_t count, KwStringRef replacement);
// Inserts count copies of the pad string at the index; a null pad string is refused.
bool KwStringPad(KwStringRef string, uindex_t index, uindex_t count, KwStringRef pad);

// Every non-overlapping occurrence under the compare option; an empty pattern matches nothing.
bool KwStringFindAndReplace(KwStringRef string, KwStringRef pattern, KwStringRef replacement,
                            KwStringOptions option);
bool KwStringFindAndReplaceChar(KwStringRef string, codepoint_t from, codepoint_t to, KwStringOptions option);

// Options 2 and 3 fold case (native text to lower case, UTF-16 to the simple upper case); 0 and 1
// leave the string as it is.
bool KwStringFold(KwStringRef string, KwStringOptions option);
bool KwStringLowercase(KwStringRef string, KwLocaleRef locale);
bool KwStringUppercase(KwStringRef string, KwLocaleRef locale);

// Splitting reads its string, which may be immutable. Pieces lie between occurrences of the
// delimiter; a trailing delimiter adds no empty piece, two adjacent ones give an empty piece.
// Without a key delimiter the pieces are elements 1, 2, 3...; with one, each piece is a key (up to
// its first key delimiter) and a value (the rest, empty without a key delimiter).
bool KwStringSplit(KwStringRef string, KwStringRef element_delimiter, KwStringRef key_delimiter,
                   KwStringOptions option, KwArrayRef& r_array);
// An empty delimiter gives one piece, the whole string.
bool KwStringSplitByDelimiter(KwStringRef string, KwStringRef delimiter, KwStringOptions option,
                              KwProperListRef& r_list);
// Before and after the first occurrence; without one, the whole string and the empty string.
bool KwStringDivideAtChar(KwStringRef string, codepoint_t codepoint, KwStringOptions option,
                          KwStringRef& r_before, KwStringRef& r_after);
// Units [0, index) and (index, end]: the unit at the index is dropped.
bool KwStringDivideAtIndex(KwStringRef string, uindex_t index, KwStringRef& r_before, KwStringRef& r_after);
// The ranges of the pieces between occurrences of the character (an empty string gives one empty
// range). The caller frees the ranges with KwMemoryDeleteArray.
bool KwStringBreakIntoChunks(KwStringRef string, codepoint_t codepoint, KwStringOptions option,
                             KwRange*& r_ranges, uindex_t& r_count);

// Formatting from a native, NUL-terminated template of printf conversions and two more: "%@"
// takes a value (a string as it is, any other value by its description, null as "(null)") and
// "%*@" a const KwRange* and then a value, of which it inserts the range. A conversion the
// template language does not know fails with nothing pending.
bool KwStringFormat(KwStringRef& r_string, const char* format, ...);
bool KwStringFormatV(KwStringRef& r_string, const char* format, va_list arguments);
bool KwStringAppendFormat(KwStringRef string, const char* format, ...);
bool KwStringAppendFormatV(KwStringRef string, const char* format, va_list arguments);
}
