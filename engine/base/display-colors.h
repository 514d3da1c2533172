// The display connection's colour operations: colours from text and the system palette.
#pragma once

#include "base/color.h"
#include "foundation.h"

// The connection's fixed colours, which the drawing contexts hand to the objects that draw.
struct KwStandardColors {
    KwColor black;
    KwColor white;
    KwColor gray;
    KwColor background; // the default background of objects that set none
};

// What every connection starts with.
inline constexpr KwStandardColors kKwDefaultStandardColors = {
    {0, 0, 0}, {0xFFFF, 0xFFFF, 0xFFFF}, {0x8080, 0x8080, 0x8080}, {0xC0C0, 0xC0C0, 0xC0C0}};

// They need no connection, so every layer reaches them, as KwDisplayBase's own (which derives from
// this) or by this name below the application shell.
class KwDisplayColors {
  public:
    // Three numbers (each clamped to 0-255), one palette number (clamped to 1-256), a "#" form or
    // a name, with blanks around it. x_name's old reference is released; it gets the text (a new
    // reference) when the colour was given by name or "#" form, none otherwise.
    static bool parseColor(KwStringRef text, KwColor& r_color, KwStringRef& x_name);
    static bool lookupNamedColor(KwStringRef text, KwColor& r_color);
    static bool lookupColor(KwStringRef text, KwColor& r_color);
    static bool listColorNames(KwStringRef& r_text);
    // The system palette; an index above 255 gives black.
    static void getPaletteColor(uint32_t index, KwColor& r_color);
};
