// Text shaped for a printer: one piece of text in one font as positioned glyph runs, each with the
// face that draws it and the map from its text to its glyphs, so that a document shows the glyphs
// the screen would and keeps the text searchable.
#pragma once

#include <cstdint>

#include "graphics-text.h"

struct KwPrinterGlyph {
    uint32_t index;
    double x, y; // points from the start of the text's baseline, y down
};

// One run, in visual order: the UTF-16 span it came from (start and length in the whole text),
// for each of its code units the index of the first glyph it maps to, and its glyphs.
typedef bool (*KwPrinterRunCallback)(void* context, uint32_t start, uint32_t length, const uint32_t* clusters,
                                     uint32_t glyph_count, const KwPrinterGlyph* glyphs, KwGFontFaceRef face);

// Characters the font lacks take the first of its fallback faces that has them (fontconfig's
// substitutes for the family); runs split where the face, the script or the direction changes.
// False when shaping fails or the callback refuses a run.
bool KwShapeTextForPrinter(const uint16_t* text, uint32_t length, const KwGFont& font,
                           KwPrinterRunCallback callback, void* context);

// The fallback faces live from the start of a document to the end of its device.
void KwLoadFontLinks();
void KwFreeFontLinks();
