// The font face record behind KwGFontFaceRef: a FreeType face with its HarfBuzz font.
#pragma once

#include "graphics-text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

struct __KwGFontFace {
    FT_Face face;
    hb_font_t* font;
    uint16_t size;
    uint32_t serial; // unique for the process's life: the cache's key for the face
};

// The serial number of a face, 0 for none.
uint32_t KwGFontFaceSerial(KwGFontFaceRef face);
