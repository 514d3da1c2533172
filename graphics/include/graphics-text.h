// Platform text: font faces over fontconfig and FreeType, measuring and drawing shaped runs, the measuring cache and the library's lifetime.
#pragma once

#include "graphics-context.h"

// A loaded font at one pixel size: the platform font handle that text code hands around.
typedef struct __KwGFontFace* KwGFontFaceRef;

constexpr uint8_t kKwGFontFlagPrinter = 1;

// The font description given with every text call. A printer font is measured and drawn from
// outlines taken at an em of 256 units, scaled by the size; a screen font at device resolution.
struct KwGFont {
    KwGFontFaceRef handle;
    uint16_t size;
    uint16_t fixed_advance; // non-zero for a fixed-pitch font: every code unit's advance
    float ascent, descent, leading;
    uint8_t flags;
};

// The face's metrics at its size, in whole pixels, as the display platform reads them.
struct KwGFontFaceMetrics {
    int32_t ascent, descent;
    int32_t internal_leading; // ascent + descent − the em
    int32_t external_leading; // the line gap
    int32_t average_width;
};

extern "C" {

// Faces need the library initialised. The file form pins a font file; the name form asks
// fontconfig for the best match of a family with a weight and slant.
bool KwGFontFaceCreateWithFile(const char* path, uint16_t size, KwGFontFaceRef& r_face);
bool KwGFontFaceCreateWithName(const char* family, uint16_t size, bool bold, bool italic, KwGFontFaceRef& r_face);
// A face read in place from the bytes of a font file (index: the face of a collection), which
// must stay as they are until the library calls release with the context: once, when no face or
// printed document reads them any more, or at once when no face could be made (false; without a
// release function nothing is made and nothing called).
typedef void (*KwGFontDataRelease)(void* context);
bool KwGFontFaceCreateWithData(const void* bytes, uint32_t length, int32_t index, uint16_t size,
                               KwGFontDataRelease release, void* context, KwGFontFaceRef& r_face);
// The index of the face of the font file bytes whose table of the tag (four characters, the
// first in the top byte) holds exactly the bytes given; -1 when none does. A file of one face
// whose table matches gives 0.
int32_t KwGFontDataFindFace(const void* bytes, uint32_t length, uint32_t tag, const void* table,
                            uint32_t table_length);
void KwGFontFaceRelease(KwGFontFaceRef face);
bool KwGFontFaceGetMetrics(KwGFontFaceRef face, KwGFontFaceMetrics& r_metrics);
// The family name that the face's file gives; empty when it gives none.
const char* KwGFontFaceGetFamilyName(KwGFontFaceRef face);
// Whether the face has a glyph of its own for the code point.
bool KwGFontFaceHasGlyph(KwGFontFaceRef face, uint32_t codepoint);

// The families fontconfig offers, each face's first family name in fontconfig's order (a family
// comes once for each of its faces); false when fontconfig cannot be read.
typedef void (*KwGFontFamilyCallback)(const char* family, void* context);
bool KwGListFontFamilies(KwGFontFamilyCallback each, void* context);
// The sizes of a family's faces: 0 once for a scalable family, else each bitmap strike's pixel
// size; false when fontconfig offers no face of that family.
typedef void (*KwGFontSizeCallback)(double pixel_size, void* context);
bool KwGListFontFamilySizes(const char* family, KwGFontSizeCallback each, void* context);

// Text is UTF-16 code units; lengths are in bytes.
// The advance width in text-space units under the transform's linear part; 0 on failure.
float KwGMeasurePlatformTextDirect(KwGContextRef context, const void* text, uint32_t byte_length,
                                   const KwGFont* font, KwGAffineTransform transform);
// The cached form of the above, which the engine's text uses.
float KwGMeasurePlatformText(KwGContextRef context, const void* text, uint32_t byte_length, const KwGFont* font,
                             KwGAffineTransform transform);
// The ink bounds relative to the origin on the baseline; empty for text without outlines.
bool KwGMeasurePlatformTextImageBounds(const void* text, uint32_t byte_length, const KwGFont* font,
                                       KwGAffineTransform transform, KwGRectangle& r_bounds);
// Draws with the baseline starting at (x, y) in user space, in the fill colour, blend mode and
// antialias setting of the state.
void KwGContextDrawPlatformText(KwGContextRef context, const void* text, uint32_t byte_length, float x, float y,
                                const KwGFont* font, bool right_to_left);
// A run in a face at a size (rounded to whole pixels), always antialiased, in the fill colour and
// blend mode, for the canvas module; and its width at that size, 0 when the context is not valid.
void KwGContextDrawTextWithTypeface(KwGContextRef context, const void* text, uint32_t byte_length, float x, float y,
                                    float size, KwGFontFaceRef typeface);
float KwGMeasureTextWithTypeface(KwGContextRef context, const void* text, uint32_t byte_length, float size,
                                 KwGFontFaceRef typeface);
// The outline of a run at the font's size, origin on the baseline.
bool KwGCreatePlatformTextPath(const void* text, uint32_t byte_length, const KwGFont* font, KwGPathRef& r_path);

// Faces can be made from the start to the end; FreeType starts with the first face, and the
// end ends it and the font configuration if a face or a font lookup started them, unless a web
// engine shares the configuration (KwGPlatformTextShareFontConfiguration).
void KwGPlatformTextInitialize();
void KwGPlatformTextFinalize();
// Another library of the process reads fonts through the same font configuration (a web
// engine's): finalising leaves the configuration to the process's end, since the other library
// still holds its caches and ending it under them fails.
void KwGPlatformTextShareFontConfiguration();
void KwGTextCacheInitialize();
void KwGTextCacheFinalize();
void KwGTextCacheFlush();

// The library's process-wide state: platform text, the measuring cache and the blend-mode table.
void KwGInitialize();
void KwGFinalize();
}
