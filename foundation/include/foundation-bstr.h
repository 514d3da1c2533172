// A stand-in for the system's length-prefixed wide strings (BSTRs), for callers that hand text
// to interfaces expecting one.
#pragma once

#include "foundation-types.h"

#ifdef _WIN32
typedef wchar_t* BSTR; // as the system's headers declare it, so that both can be included
#else
typedef unichar_t* BSTR;
#endif

extern "C" {

// A copy of the units up to the first zero unit, with its byte length stored just before the
// units and a zero unit after them; null when memory runs out (nothing is pending).
BSTR KwSysAllocString(const unichar_t* units);
// Frees a string from KwSysAllocString; null is allowed.
void KwSysFreeString(BSTR string);
}
