// Names seen as native text: their characters, comparisons with C strings, lookups that never
// create a name, and the test of a search name against an object's name.
#pragma once

#include "foundation.h"

// The NUL-terminated native text of the name, lent for the name's life; null when the name has
// characters without a native form.
const char* KwNameGetCString(KwNameRef name);
// The native character at the code-unit index; 0 at or past the end, "?" without a native form.
char_t KwNameGetCharAtIndex(KwNameRef name, uint32_t index);
// The same name is always equal; other names only under option 3 (caseless and normalised),
// when they share a caseless key.
bool KwNameIsEqualToCaseless(KwNameRef a, KwNameRef b, KwStringOptions options);
bool KwNameIsEqualToCString(KwNameRef name, const char* s, KwStringOptions options);
// The existing name caselessly equal to s (the key of its names), lent; null when there is none
// or s is null. Never creates a name.
KwNameRef KwNameLookupCString(const char* s);

// The word naming objects of the type code in long names ("button", "card" ...); "" for codes
// without one.
const char* KwObjectTypeWord(uint8_t type_code);
// Whether the search name designates an object of the type named object_name: the names are
// equal ignoring case, or the search text begins with the type word and has the object's name in
// double quotes at or after the word's end, as in: button "OK".
bool KwNameMatchesObjectName(KwNameRef search, uint8_t type_code, KwNameRef object_name);
