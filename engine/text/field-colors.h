// The colours a field draws its text with: its own colour slots, else the standard ones.
#pragma once

#include "base/color.h"

#include <cstdint>

class KwContext;
class KwField;

// The colour codes of text drawing.
enum KwFieldColorCode : uint32_t {
    kKwFieldColorForeground = 0,
    kKwFieldColorBackground = 1,
    kKwFieldColorHilite = 2,
    kKwFieldColorBorder = 3,
    kKwFieldColorText = 8,          // text without a colour of its own
    kKwFieldColorSelectedText = 11, // selected text without a colour of its own
};

// The field's colour for the code: slot 0 for the two text codes, the slot itself otherwise;
// when the field sets none: under a theme its effective text and background colours (its
// owners', the theme's), else black text and a white background; borders in gray and a pale
// blue hilite.
KwColor KwFieldGetColor(const KwField* field, uint32_t code, const KwContext& context);
// Sets the context's foreground to it.
void KwFieldSetForeground(const KwField* field, uint32_t code, KwContext& context);
// The colour of a packed 0xFFRRGGBB paragraph colour, each byte times 257.
KwColor KwColorFromPacked(uint32_t packed);
