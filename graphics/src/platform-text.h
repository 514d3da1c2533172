// The font face record behind KwGFontFaceRef: a FreeType face with its HarfBuzz font.
#pragma once

#include "graphics-text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

// One rendered glyph of an unrotated run: 8-bit coverage rows (width bytes each) and where they
// lie from the glyph's whole-pixel origin.
struct KwGGlyphImage {
    uint32_t glyph;
    FT_F26Dot6 width, height; // the pixel size it was rendered at
    uint8_t phase_x, phase_y; // the origin's fraction in quarter pixels
    bool mono;
    bool used;
    int32_t left, top;
    uint32_t columns, rows;
    uint8_t* coverage; // C heap
};

constexpr uint32_t kKwGGlyphCacheSize = 1024;

struct __KwGFontFace {
    FT_Face face;
    hb_font_t* font;
    uint16_t size;
    uint32_t serial; // unique for the process's life: the cache's key for the face
    // Direct-mapped: a glyph image replaces whatever held its slot. Made on first use.
    KwGGlyphImage* glyph_cache;
    // The size and hinting HarfBuzz was last told of: changing them empties its advance cache.
    FT_F26Dot6 shaped_width, shaped_height;
    bool shaped_hinted;
};

// The serial number of a face, 0 for none.
uint32_t KwGFontFaceSerial(KwGFontFaceRef face);
