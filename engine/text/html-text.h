// What the field's HTML export and import share: the list type names and the character encoder.
#pragma once

#include "foundation.h"

#include <string>

// The type attribute of a list level of the style ("disc" ... "I", "skip"); "" for none.
const char* KwHtmlListTypeName(uint32_t style);
// A code point written for text or for a double-quoted attribute value: markup characters,
// controls and everything from U+007F on as references, so that the output is pure ASCII.
void KwHtmlEncodeChar(std::string& x_out, codepoint_t codepoint, bool attribute);
// UTF-16 units so encoded, a surrogate pair as one code point.
void KwHtmlEncodeRange(std::string& x_out, const std::u16string& units, bool attribute);
