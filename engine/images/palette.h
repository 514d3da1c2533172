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
// A palette of count entries from the picture's opaque colours (median cut when it has more);
// allocated when x_palette is null.
bool KwImageGeneratePalette(const KwImageBitmap* bitmap, uint32_t count, KwPaletteColor*& x_palette);
// The 216 colours of the levels 255, 204, 153, 102, 51 and 0, red outermost, white first.
bool KwImageWebPalette(KwPaletteColor*& x_palette, uint32_t& r_count);
// One colour a line; fails for empty text or a line that is no colour.
bool KwImageParsePalette(KwStringRef text, uint32_t& r_count, KwPaletteColor*& r_palette);
// Every alpha to 0 or 255 by error diffusion, the colours kept.
bool KwImageDitherAlpha(KwImageBitmap* bitmap);
