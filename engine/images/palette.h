// Palette reduction: nearest colours, mapping a picture onto a palette (with error diffusion),
// generated, fixed and parsed palettes, and the alpha dither.
#pragma once

#include "images/image-bitmap.h"

// The first of the nearest entries by squared distance over the high bytes; 0 for no entries.
uint32_t KwImageNearestPaletteIndex(uint32_t pixel, const KwPaletteColor* palette, uint32_t count);
// At most 256 entries are copied; transparent pixels take an appended white entry when kept, which
// fails when the palette is full.
bool KwImageMapToPalette(const KwImageBitmap* bitmap, const KwPaletteColor* palette, uint32_t count,
                         bool dither, bool keep_transparency, KwImageIndexedBitmap*& r_indexed);
// The exact conversion, or else the first 255 colours of the display's fixed palette.
bool KwImageConvertBitmapToIndexed(const KwImageBitmap* bitmap, bool dither,
                                   KwImageIndexedBitmap*& r_indexed);
