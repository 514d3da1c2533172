// Names: interned strings whose exact and caseless equality are pointer comparisons.
#pragma once

#include "foundation-types.h"

// Every name keeps its exact spelling; all names equal ignoring case (and normalisation) share one
// caseless key, the first of them created, which the others keep alive.

extern "C" {

extern KwNameRef kKwEmptyName;
extern KwNameRef kKwTrueName;
extern KwNameRef kKwFalseName;

// The name with exactly this text, made when absent; one reference either way.
bool KwNameCreate(KwStringRef string, KwNameRef& r_name);
// Releases the string only when it succeeds.
bool KwNameCreateAndRelease(KwStringRef string, KwNameRef& r_name);
bool KwNameCreateWithNativeChars(const char_t* chars, uindex_t count, KwNameRef& r_name);
bool KwNameCreateWithChars(const unichar_t* chars, uindex_t count, KwNameRef& r_name);
// The name of a literal; callers never release it, it lives until finalisation.
KwNameRef KwNAME(const char* literal);

// The key of the names caselessly equal to the string, lent; null when there is none.
KwNameRef KwNameLookup(KwStringRef string);
KwStringRef KwNameGetString(KwNameRef name); // lent
uintptr_t KwNameGetCaselessSearchKey(KwNameRef name);
bool KwNameIsEmpty(KwNameRef name);
// Caseless equality.
bool KwNameIsEqualTo(KwNameRef left, KwNameRef right);
// The comparison of array keys.
bool KwNameIsEqualToWithOptions(KwNameRef left, KwNameRef right, bool case_sensitive,
                                bool form_sensitive);
}
