// RTF into paragraphs.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwField;
class KwParagraph;
struct KwParagraphBuilder;

// Reads the bytes, handing paragraphs and runs to the builder; true when the input was read to
// its end without a tokenizer error (what was handed on before an error stays).
bool KwImportRtfIntoField(const uint8_t* bytes, uint32_t length, KwParagraphBuilder& builder);
// A new paragraph list (the caller's) of the RTF in the string's native characters.
KwParagraph* KwImportRtf(KwField* owner, KwStringRef rtf);
