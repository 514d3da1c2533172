// The font list: the platform fonts behind the engine's fonts, made once per request over the
// graphics library's faces, and the names, sizes and scripts of the faces on offer.
#pragma once

#include "foundation.h"
#include "graphics-text.h"

#include <cstdint>

// One platform font: a face at a size with the metrics text lays out by. The list owns it; a
// request that no face answers gets a record without a face and with zero metrics.
struct KwPlatformFont {
    KwGFontFaceRef face;
    // The em in pixels that the face is drawn at: the point size for a face the list makes, the
    // system's choice for a system font.
    uint16_t size;
    bool printer;
    // In pixels: the ascent and descent each take half the internal leading, the odd pixel going
    // to the ascent; leading is the line gap.
    float ascent, descent, leading, average_width;
    // The system's own font behind the face (base/font-services.h), null for a face the list
    // made itself.
    void* system_font;
};

// The platform font for a name, a size, a text-style word and the printer flag, made on first
// request. A size of 0 takes the size of the first listed font of that name, whatever its size
// and style, else the default size; x_size says which. Null only when memory runs out. Where the
// display platform makes the system's own fonts, it chooses the face and the metrics; otherwise
// the face is the one asked for when it is installed; otherwise a classic face name is swapped for the
// face that stands for it, a printer font of any other name becomes "Arial", and a screen font
// takes what fontconfig offers in its place. A name is cut at its first comma ("Arial,unicode"),
// and the names of the interface fonts take the desktop's own face.
KwPlatformFont* KwFontListLoadFont(KwNameRef name, uint16_t& x_size, uint16_t style, bool printer);
// The face that stands for a classic face name ("Helvetica" gives "Arial"; compared
// caselessly), else null.
const char* KwFontListSubstituteFace(const char* face);
// The face the interface fonts take: the desktop's, once a display tells it; until then (and
// for null) whatever fontconfig gives for "sans-serif". Fonts made before keep their face.
void KwFontListSetDesktopFace(const char* family);
// Frees every platform font: the fonts that wrap them must fetch new ones.
void KwFontListFree();
// Counts the frees, so that a holder of a font kept beyond them (a module's cached default)
// knows to let it go and make it again.
uint32_t KwFontListGeneration();

// The installed families, each once (caselessly), one a line, for the kind ("printer" or any
// other: fontconfig offers the same faces to both). Where the display platform lists the
// system's faces (base/font-services.h), they are its answer.
bool KwFontListCopyNames(KwStringRef kind, KwStringRef& r_names);
// The sizes of an installed face, one a line: "0" alone for a scalable face; empty for a face
// that is not installed. The name is cut at its first comma. Where the display platform lists
// the system's faces, the sizes are its answer.
bool KwFontListCopySizes(KwStringRef name, KwStringRef& r_sizes);
// The engine's character-set number of the script that the face of a name is made for, as a
// desktop in an English locale picks it: 0 ("ansi") for any face with Latin letters; 255 (no
// name) for a face that covers none of the scripts known.
uint8_t KwFontListGetCharset(KwStringRef name);
