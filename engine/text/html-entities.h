// The named character references of the field's HTML.
#pragma once

#include "foundation.h"

#include <cstddef>

// The name is held in the row, so that the tables need no relocation when the program starts.
struct KwHtmlEntity {
    char name[9]; // the longest, "thetasym", and its end
    codepoint_t codepoint;
};

// The name that writes the code point (U+00A0 to U+00FF, and the symbols from U+0152 to
// U+2666), null when it has none.
const char* KwHtmlEntityNameOf(codepoint_t codepoint);
// The code point of a reference name of length bytes, compared with case.
bool KwHtmlEntityLookup(const char* name, size_t length, codepoint_t& r_codepoint);
