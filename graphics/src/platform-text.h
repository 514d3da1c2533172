// The font face record behind KwGFontFaceRef: a FreeType face with its HarfBuzz font.
#pragma once

#include "graphics-text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

// Loads fontconfig's configuration the first time it is needed while the platform text is
// started, for finalizing to release; false when there is none.
bool KwGFontconfigReady();

// What a glyph image is rendered from.
struct KwGGlyphKey {
    uint32_t glyph;
    FT_F26Dot6 width, height; // the pixel size (26.6)
    uint8_t phase_x, phase_y; // the origin's fraction in quarter pixels
    bool mono;
    bool operator==(const KwGGlyphKey&) const = default;
};

// One rendered glyph of an unrotated run: 8-bit coverage rows and where they lie from the
// glyph's whole-pixel origin. Rows are padded with zeros to whole blocks of kKwGGlyphRowBlock
// bytes, so that they can be merged a block at a time.
struct KwGGlyphImage {
    KwGGlyphKey key;
    bool used;
    int32_t left, top;
    uint32_t columns, rows;
    uint32_t pitch; // bytes from one row to the next: columns rounded up to a whole block
    uint8_t* coverage; // C heap
};

constexpr uint32_t kKwGGlyphRowBlock = 16;

// Set-associative: an image may sit in any way of the set its key hashes to, so that the few
// dozen glyphs of a line at their sixteen phases do not push each other out; a new image
// replaces the ways of its set in turn.
constexpr uint32_t kKwGGlyphCacheSets = 256, kKwGGlyphCacheWays = 8;

struct KwGGlyphCache {
    KwGGlyphImage images[kKwGGlyphCacheSets][kKwGGlyphCacheWays];
    uint8_t next_way[kKwGGlyphCacheSets];
};

// The glyph last found for a code point that falls in its slot.
struct KwGNominalGlyph {
    hb_codepoint_t code, glyph; // glyph 0: the font has none
};

constexpr uint32_t kKwGNominalGlyphCacheSize = 256;

struct __KwGFontFace {
    FT_Face face;
    hb_font_t* font;
    // A sub-font of font that shapes: it answers code points from nominal_glyphs and asks font on
    // a miss, since FreeType searches the character map afresh for every lookup. Made again
    // whenever font's size changes, so that it takes that size over.
    hb_font_t* shaping_font;
    KwGNominalGlyph nominal_glyphs[kKwGNominalGlyphCacheSize];
    uint16_t size;
    uint32_t serial; // unique for the process's life: the cache's key for the face
    KwGGlyphCache* glyph_cache; // made on first use
    // The size and hinting HarfBuzz was last told of: changing them empties its advance cache.
    FT_F26Dot6 shaped_width, shaped_height;
    bool shaped_hinted;
};

// The serial number of a face, 0 for none.
uint32_t KwGFontFaceSerial(KwGFontFaceRef face);
