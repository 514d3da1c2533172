// String lists: builders of delimited text that put their delimiter between appended values.
#pragma once

#include "foundation-types.h"

#include <cstdarg>

// A list's text is made by its first append; every later append adds the delimiter first, so an
// empty first append still counts. Lists are immutable unless created mutable; copies are immutable.

extern "C" {

// Immutable, with the delimiter "\n" and no text.
extern KwListRef kKwEmptyList;

bool KwListCreateMutable(char_t delimiter, KwListRef& r_list);
bool KwListCreateMutableWithDelimiter(KwStringRef delimiter, KwListRef& r_list);

// A boolean appends "true" or "false", a string or name its text, a list its text, anything else
// its "%@" formatting. A failed append may leave the delimiter appended without the value.
bool KwListAppend(KwListRef list, KwValueRef value);
bool KwListAppendNativeChars(KwListRef list, const char_t* chars, uindex_t count);
bool KwListAppendFormat(KwListRef list, const char* format, ...);
bool KwListAppendSubstring(KwListRef list, KwStringRef string, KwRange range);

bool KwListIsEmpty(KwListRef list); // true while nothing has been appended

// An immutable copy of the text, or the empty string.
bool KwListCopyAsString(KwListRef list, KwStringRef& r_string);
bool KwListCopyAsStringAndRelease(KwListRef list, KwStringRef& r_string);
bool KwListCopy(KwListRef list, KwListRef& r_copy);
bool KwListCopyAndRelease(KwListRef list, KwListRef& r_copy);
}
