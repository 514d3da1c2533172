// What the font list asks of the display platform: the system's own font for a font request,
// and the system's listings of its faces, on a host whose fonts are the system's rather than the
// font list's.
#pragma once

#include "foundation.h"

#include <cstdint>

// The font list's record of a face at a size and the metrics text lays out by, opaque here.
struct KwPlatformFont;

struct KwFontServices {
    // Fills the record with the system's font for a name, a point size, a text-style word and the
    // printer flag: the face drawn and measured, the metrics, the system's handle. False when the
    // system leaves this request to the font list (no display, or a font without outlines); the
    // record is then untouched.
    bool (*makePlatformFont)(KwStringRef name, uint16_t size, uint16_t style, bool printer,
                             KwPlatformFont& r_font);
    // Frees the system's handle of a record that makePlatformFont filled; the font list releases
    // the face.
    void (*releasePlatformFont)(KwPlatformFont& font);
    // True while the system answers the listings of faces and sizes (once its display is open);
    // until then the font list lists the faces it makes itself.
    bool (*listsPlatformFonts)();
    // The face names the system offers for a font kind ("printer": the system printer's), each
    // once, one a line; false only when the list cannot be made.
    bool (*copyPlatformFontNames)(KwStringRef kind, KwStringRef& r_names);
    // The sizes of a face, one a line: "0" alone for a scalable face; false only when the list
    // cannot be made.
    bool (*copyPlatformFontSizes)(KwStringRef name, KwStringRef& r_sizes);
};

// Empty until the display platform fills it; without it the font list makes every face itself.
extern KwFontServices Kwfontservices;
