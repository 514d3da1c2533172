// Platform text over fontconfig, FreeType and HarfBuzz: faces, shaped measures, ink bounds, outlines and glyph coverage drawn through the compositor.
#include "platform-text.h"

#include "context-internal.h"
#include "font-libraries.h"
#include "foundation.h"
#include "harfbuzz-library.h"

#include <fontconfig/fontconfig.h>
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// FreeType's library, made with the first face between the graphics library's start and its end:
// a run that makes none never loads FreeType.
bool s_started = false;
FT_Library s_freetype = nullptr;
uint32_t s_next_serial = 1;
hb_font_funcs_t* s_shaping_funcs = nullptr;
// Reading the font configuration costs milliseconds, so it waits for the first face found by
// name: a program that draws no text by family name never pays for it.
bool s_fontconfig_loaded = false;
bool s_fontconfig_shared = false;

constexpr uint16_t kKwGPrinterEm = 256;

// The glyph of a code point from the face's cache, or from the parent font on a miss.
hb_bool_t KwGShapingNominalGlyph(hb_font_t* font, void* face_data, hb_codepoint_t code, hb_codepoint_t* r_glyph,
                                 void*) {
    KwGNominalGlyph& entry = static_cast<KwGFontFaceRef>(face_data)->nominal_glyphs[code % kKwGNominalGlyphCacheSize];
    if (entry.code != code) {
        hb_codepoint_t glyph;
        entry = {code, KwGharfbuzz.hb_font_get_nominal_glyph(KwGharfbuzz.hb_font_get_parent(font), code, &glyph) ? glyph : 0};
    }
    *r_glyph = entry.glyph;
    return entry.glyph != 0;
}

// HarfBuzz, loaded with the first face, and the shaping functions of faces, made then: false
// without HarfBuzz.
bool KwGShapingLoad() {
    if (!KwGHarfBuzzLoad())
        return false;
    if (s_shaping_funcs != nullptr)
        return true;
    hb_font_funcs_t* funcs = KwGharfbuzz.hb_font_funcs_create();
    if (!KwGharfbuzz.hb_font_funcs_is_immutable(funcs)) { // else the inert object: no memory
        KwGharfbuzz.hb_font_funcs_set_nominal_glyph_func(funcs, KwGShapingNominalGlyph, nullptr, nullptr);
        KwGharfbuzz.hb_font_funcs_make_immutable(funcs);
        s_shaping_funcs = funcs;
    }
    return true;
}

// Makes the face's shaping font afresh over its FreeType font as that now stands.
bool KwGShapingFontRenew(KwGFontFaceRef face) {
    KwGharfbuzz.hb_font_destroy(face->shaping_font);
    face->shaping_font = KwGharfbuzz.hb_font_create_sub_font(face->font);
    if (s_shaping_funcs == nullptr || KwGharfbuzz.hb_font_is_immutable(face->shaping_font)) { // the inert font: no memory
        face->shaping_font = nullptr;
        return false;
    }
    KwGharfbuzz.hb_font_set_funcs(face->shaping_font, s_shaping_funcs, face, nullptr);
    return true;
}

// Scripts written one glyph per character: text in them is measured and drawn character by
// character, each with its own glyph and advance, so that the widths of the parts of a run add up
// to the run's and a run split anywhere draws as the whole did. Other scripts are shaped with all
// their font's features.
bool KwGScriptIsSimple(hb_script_t script) {
    switch (script) {
    case HB_SCRIPT_COMMON:
    case HB_SCRIPT_INHERITED:
    case HB_SCRIPT_UNKNOWN:
    case HB_SCRIPT_LATIN:
    case HB_SCRIPT_GREEK:
    case HB_SCRIPT_CYRILLIC:
    case HB_SCRIPT_ARMENIAN:
    case HB_SCRIPT_GEORGIAN:
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_BOPOMOFO:
        return true;
    default:
        return false;
    }
}

// What simple scripts are shaped without: ligatures, contextual alternates and kerning.
const hb_feature_t kKwGCharacterGlyphs[] = {
    {HB_TAG('l', 'i', 'g', 'a'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'l', 'i', 'g'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('c', 'a', 'l', 't'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
    {HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END},
};

// A shaped run: glyphs in visual order with advances and offsets in 26.6 units.
class KwGShapedRun {
  public:
    KwGShapedRun() : buffer_(KwGharfbuzz.hb_buffer_create()) {}
    ~KwGShapedRun() { KwGharfbuzz.hb_buffer_destroy(buffer_); }
    KwGShapedRun(const KwGShapedRun&) = delete;
    KwGShapedRun& operator=(const KwGShapedRun&) = delete;

    // Shapes at a size of width × height pixels (26.6); hinted or not.
    bool shape(KwGFontFaceRef face, const void* text, uint32_t byte_length, FT_F26Dot6 width, FT_F26Dot6 height,
               bool hinted, bool right_to_left) {
        if (!KwGharfbuzz.hb_buffer_allocation_successful(buffer_) || width <= 0 || height <= 0)
            return false;
        if (width != face->shaped_width || height != face->shaped_height || hinted != face->shaped_hinted) {
            face->shaped_width = 0;
            if (FT_Set_Char_Size(face->face, width, height, 72, 72) != 0)
                return false;
            KwGharfbuzz.hb_ft_font_changed(face->font);
            KwGharfbuzz.hb_ft_font_set_load_flags(face->font, hinted ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING);
            if (!KwGShapingFontRenew(face))
                return false;
            face->shaped_width = width;
            face->shaped_height = height;
            face->shaped_hinted = hinted;
        }
        uint32_t count = byte_length / 2;
        KwGharfbuzz.hb_buffer_add_utf16(buffer_, static_cast<const uint16_t*>(text), int(count), 0, int(count));
        KwGharfbuzz.hb_buffer_guess_segment_properties(buffer_);
        if (right_to_left)
            KwGharfbuzz.hb_buffer_set_direction(buffer_, HB_DIRECTION_RTL);
        bool simple = KwGScriptIsSimple(KwGharfbuzz.hb_buffer_get_script(buffer_));
        KwGharfbuzz.hb_shape(face->shaping_font, buffer_, simple ? kKwGCharacterGlyphs : nullptr,
                 simple ? sizeof kKwGCharacterGlyphs / sizeof kKwGCharacterGlyphs[0] : 0);
        infos_ = KwGharfbuzz.hb_buffer_get_glyph_infos(buffer_, &count_);
        positions_ = KwGharfbuzz.hb_buffer_get_glyph_positions(buffer_, nullptr);
        return KwGharfbuzz.hb_buffer_allocation_successful(buffer_);
    }
    uint32_t count() const { return count_; }
    const hb_glyph_info_t& info(uint32_t i) const { return infos_[i]; }
    const hb_glyph_position_t& position(uint32_t i) const { return positions_[i]; }
    int64_t advance() const {
        int64_t sum = 0;
        for (uint32_t i = 0; i < count_; i++)
            sum += positions_[i].x_advance;
        return sum;
    }
    // The pen position of each glyph's origin (26.6, y down): advances, or with a fixed advance
    // every code unit that many units on.
    void origin(uint32_t i, int64_t pen_x, int64_t pen_y, int64_t fixed_advance, int64_t& r_x, int64_t& r_y) const {
        r_x = fixed_advance != 0 ? int64_t(infos_[i].cluster) * fixed_advance : pen_x;
        r_x += positions_[i].x_offset;
        r_y = pen_y - positions_[i].y_offset;
    }

  private:
    hb_buffer_t* buffer_;
    hb_glyph_info_t* infos_ = nullptr;
    hb_glyph_position_t* positions_ = nullptr;
    unsigned count_ = 0;
};

// The face record over a FreeType face that was just opened; the face is closed on failure.
bool KwGFontFaceWrap(FT_Face ft_face, uint16_t size, KwGFontFaceRef& r_face) {
    if (!KwGShapingLoad()) {
        FT_Done_Face(ft_face);
        return false;
    }
    KwGFontFaceRef face;
    hb_font_t* font = KwGharfbuzz.hb_ft_font_create_referenced(ft_face);
    if (FT_Set_Char_Size(ft_face, 0, FT_F26Dot6(size) * 64, 72, 72) != 0 || !KwMemoryNew(face)) {
        KwGharfbuzz.hb_font_destroy(font);
        FT_Done_Face(ft_face);
        return false;
    }
    *face = {ft_face, font, nullptr, {}, size, s_next_serial++, nullptr, 0, 0, false};
    // Every slot starts with a code point that belongs to another slot.
    for (uint32_t i = 0; i < kKwGNominalGlyphCacheSize; i++)
        face->nominal_glyphs[i] = {~i, 0};
    FT_Done_Face(ft_face); // the HarfBuzz font holds its own reference
    r_face = face;
    return true;
}

bool KwGFreeTypeReady() {
    if (!s_started)
        return false;
    if (s_freetype == nullptr && KwGFontLibrariesLoad() && FT_Init_FreeType(&s_freetype) != 0)
        s_freetype = nullptr;
    return s_freetype != nullptr;
}

bool KwGFontFaceMake(const char* path, int index, uint16_t size, KwGFontFaceRef& r_face) {
    if (size == 0 || !KwGFreeTypeReady())
        return false;
    FT_Face ft_face;
    if (FT_New_Face(s_freetype, path, index, &ft_face) != 0)
        return false;
    return KwGFontFaceWrap(ft_face, size, r_face);
}

// The bytes a face reads in place, handed back to their owner when FreeType closes the face for
// good (the HarfBuzz font and a printed document's font may each hold it open).
struct KwGFontDataHold {
    KwGFontDataRelease release;
    void* context;
};

void KwGFontDataFinalize(void* object) {
    auto* hold = static_cast<KwGFontDataHold*>(static_cast<FT_Face>(object)->generic.data);
    hold->release(hold->context);
    KwMemoryDelete(hold);
}

// A FreeType face over bytes in memory, which stay the caller's.
bool KwGFontDataOpen(const void* bytes, uint32_t length, int32_t index, FT_Face& r_face) {
    return bytes != nullptr && length != 0 && index >= 0 && KwGFreeTypeReady() &&
           FT_New_Memory_Face(s_freetype, static_cast<const FT_Byte*>(bytes), FT_Long(length), index,
                              &r_face) == 0;
}

float KwGAxisScale(float x, float y) { return std::hypot(x, y); }

bool KwGScaleUsable(float scale) { return std::isfinite(scale) && scale > 0; }

FT_F26Dot6 KwGTo26Dot6(double pixels) { return FT_F26Dot6(std::llround(std::min(pixels * 64, 1e9))); }

// The whole-pixel ascent and descent of the face at its size.
void KwGFaceExtent(KwGFontFaceRef face, int32_t& r_ascent, int32_t& r_descent) {
    const FT_Size_Metrics& m = face->face->size->metrics;
    r_ascent = int32_t((m.ascender + 63) >> 6);
    r_descent = int32_t((-m.descender + 63) >> 6);
}

// Adds an outline (26.6, y up) to a path, scaled and moved, with y turned down.
struct KwGOutlineSink {
    KwGPathRef path;
    double scale, x, y;
    KwGPoint map(const FT_Vector* v) const {
        return {float(x + scale * double(v->x) / 64), float(y - scale * double(v->y) / 64)};
    }
};

int KwGOutlineMove(const FT_Vector* to, void* user) {
    auto* sink = static_cast<KwGOutlineSink*>(user);
    KwGPoint p = sink->map(to);
    if (!KwGPathIsEmpty(sink->path))
        KwGPathCloseSubpath(sink->path);
    KwGPathMoveTo(sink->path, p.x, p.y);
    return 0;
}

int KwGOutlineLine(const FT_Vector* to, void* user) {
    auto* sink = static_cast<KwGOutlineSink*>(user);
    KwGPoint p = sink->map(to);
    KwGPathLineTo(sink->path, p.x, p.y);
    return 0;
}

int KwGOutlineConic(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* sink = static_cast<KwGOutlineSink*>(user);
    KwGPoint c = sink->map(control), p = sink->map(to);
    KwGPathQuadraticTo(sink->path, c.x, c.y, p.x, p.y);
    return 0;
}

int KwGOutlineCubic(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* sink = static_cast<KwGOutlineSink*>(user);
    KwGPoint a = sink->map(c1), b = sink->map(c2), p = sink->map(to);
    KwGPathCubicTo(sink->path, a.x, a.y, b.x, b.y, p.x, p.y);
    return 0;
}

float KwGMeasureScreenText(const void* text, uint32_t byte_length, const KwGFont* font, const KwGAffineTransform& t) {
    float sx = KwGAxisScale(t.a, t.b), sy = KwGAxisScale(t.c, t.d);
    if (!KwGScaleUsable(sx) || !KwGScaleUsable(sy))
        return 0;
    KwGShapedRun run;
    if (!run.shape(font->handle, text, byte_length, KwGTo26Dot6(double(font->size) * sx),
                   KwGTo26Dot6(double(font->size) * sy), true, false))
        return 0;
    // Hinted at device resolution, answered in whole text-space units.
    return float(std::llround(double(run.advance()) / 64 / sx));
}

float KwGMeasurePrinterText(const void* text, uint32_t byte_length, const KwGFont* font) {
    if (font->fixed_advance != 0)
        return float(byte_length / 2) * font->fixed_advance;
    KwGShapedRun run;
    if (!run.shape(font->handle, text, byte_length, kKwGPrinterEm * 64, kKwGPrinterEm * 64, false, false))
        return 0;
    int64_t extent = (run.advance() + 32) >> 6;
    return float(font->size) * float(extent) / kKwGPrinterEm;
}

// Blits 8-bit glyph coverage into the coverage, keeping the larger value.
void KwGBlitGlyph(const uint8_t* glyph, int32_t pitch, uint32_t columns, uint32_t rows, int32_t left, int32_t top,
                  KwGCoverage& x_coverage) {
    uint32_t width = KwGBoundsWidth(x_coverage.area);
    for (uint32_t row = 0; row < rows; row++) {
        int32_t y = top + int32_t(row);
        if (y < x_coverage.area.top || y >= x_coverage.area.bottom)
            continue;
        const uint8_t* source = glyph + int64_t(row) * pitch;
        int32_t from = std::max(left, x_coverage.area.left), to = std::min(left + int32_t(columns), x_coverage.area.right);
        uint8_t* target = x_coverage.bytes + size_t(y - x_coverage.area.top) * width;
        for (int32_t x = from; x < to; x++) {
            uint8_t& t = target[x - x_coverage.area.left];
            t = std::max(t, source[x - left]);
        }
    }
}

// Merges a cached glyph image into the coverage, keeping the larger value. A glyph within the
// coverage's columns is merged a padded block at a time where its last block ends inside the
// coverage: the padding is zero, so the bytes that a block reaches past the glyph (in its row, or
// at the start of the next) keep their values.
void KwGBlitGlyphImage(const KwGGlyphImage& image, int32_t left, int32_t top, KwGCoverage& x_coverage) {
#ifdef __SSE2__
    const KwGIntegerBounds& area = x_coverage.area;
    uint32_t width = KwGBoundsWidth(area);
    int32_t first = std::max(top, area.top), last = int32_t(std::min(int64_t(top) + image.rows, int64_t(area.bottom)));
    if (first >= last)
        return;
    size_t start = size_t(first - area.top) * width + size_t(int64_t(left) - area.left);
    size_t end = size_t(last - 1 - area.top) * width + size_t(int64_t(left) - area.left) + image.pitch;
    if (left >= area.left && int64_t(left) + image.columns <= area.right &&
        end <= size_t(width) * uint32_t(area.bottom - area.top)) {
        const uint8_t* source = image.coverage + size_t(first - top) * image.pitch;
        uint8_t* target = x_coverage.bytes + start;
        for (int32_t y = first; y < last; y++, source += image.pitch, target += width)
            for (uint32_t x = 0; x < image.pitch; x += kKwGGlyphRowBlock) {
                __m128i merged = _mm_max_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(target + x)));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x), merged);
            }
        return;
    }
#endif
    KwGBlitGlyph(image.coverage, int32_t(image.pitch), image.columns, image.rows, left, top, x_coverage);
}

// The set of the glyph cache that holds an image's key.
uint32_t KwGGlyphCacheSet(const KwGGlyphKey& key) {
    uint64_t bits = (uint64_t(key.glyph) << 5 | uint64_t(key.phase_x) << 3 | uint64_t(key.phase_y) << 1 |
                     uint64_t(key.mono)) ^
                    uint64_t(key.width) * 0xC2B2AE3D27D4EB4Full ^ uint64_t(key.height) * 0x165667B19E3779F9ull;
    return uint32_t((bits * 0x9E3779B97F4A7C15ull) >> 56) % kKwGGlyphCacheSets;
}

// The rendered image of a glyph at a pixel size and quarter-pixel phase, from the face's cache or
// rendered into it; none when FreeType cannot render the glyph or memory runs out.
const KwGGlyphImage* KwGGlyphImageGet(KwGFontFaceRef face, const KwGGlyphKey& key) {
    if (face->glyph_cache == nullptr) {
        face->glyph_cache = static_cast<KwGGlyphCache*>(std::calloc(1, sizeof(KwGGlyphCache)));
        if (face->glyph_cache == nullptr)
            return nullptr;
    }
    uint32_t set = KwGGlyphCacheSet(key);
    KwGGlyphImage* ways = face->glyph_cache->images[set];
    for (uint32_t way = 0; way < kKwGGlyphCacheWays; way++)
        if (ways[way].used && ways[way].key == key)
            return &ways[way];
    FT_Vector delta = {FT_Pos(key.phase_x) * 16, -FT_Pos(key.phase_y) * 16};
    FT_Set_Transform(face->face, nullptr, &delta);
    bool rendered = FT_Load_Glyph(face->face, key.glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0 &&
                    FT_Render_Glyph(face->face->glyph, key.mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0;
    FT_Set_Transform(face->face, nullptr, nullptr);
    if (!rendered)
        return nullptr;
    const FT_GlyphSlot slot = face->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    uint32_t pitch = (bitmap.width + kKwGGlyphRowBlock - 1) / kKwGGlyphRowBlock * kKwGGlyphRowBlock;
    uint8_t* coverage = static_cast<uint8_t*>(std::calloc(size_t(pitch) * bitmap.rows + 1, 1));
    if (coverage == nullptr)
        return nullptr;
    for (uint32_t row = 0; row < bitmap.rows; row++) {
        const uint8_t* source = bitmap.buffer + int64_t(row) * bitmap.pitch;
        for (uint32_t column = 0; column < bitmap.width; column++)
            coverage[size_t(row) * pitch + column] =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((source[column >> 3] >> (7 - (column & 7))) & 1) * 255
                                                        : source[column];
    }
    uint8_t& next_way = face->glyph_cache->next_way[set];
    KwGGlyphImage& entry = ways[next_way];
    next_way = uint8_t((next_way + 1) % kKwGGlyphCacheWays);
    std::free(entry.coverage);
    entry = {key, true, slot->bitmap_left, slot->bitmap_top, bitmap.width, bitmap.rows, pitch, coverage};
    return &entry;
}

// A glyph whose whole-pixel origin lies past 2^30 is off every bitmap (no row holds more pixels),
// and its pixel edges would not fit in 32 bits.
bool KwGOnDevice(double whole_x, double whole_y) {
    return std::fabs(whole_x) < 0x40000000 && std::fabs(whole_y) < 0x40000000;
}

// Where a glyph of an unrotated run goes: the key of its image and the whole device pixel its
// origin lands on (the image's own offsets come on top).
struct KwGPlacedGlyph {
    KwGGlyphKey key;
    const KwGGlyphImage* image; // none when the glyph is off the device or cannot be rendered
    int32_t x, y;
};

// Draws a run shaped at device size under an unrotated transform: every glyph's cached image at
// its quarter-pixel phase, into coverage of the images' own extent.
void KwGDrawAlignedRun(KwGContextRef context, KwGFontFaceRef face, const KwGShapedRun& run, KwGPoint origin,
                       FT_F26Dot6 pixel_width, FT_F26Dot6 pixel_height) {
    KwGPlacedGlyph* placed;
    if (!KwMemoryNewArray(run.count(), placed)) {
        context->valid = false;
        return;
    }
    bool mono = !context->state->antialias;
    KwGIntegerBounds ink = {0, 0, 0, 0};
    int64_t pen_x = 0;
    for (uint32_t i = 0; i < run.count(); pen_x += run.position(i).x_advance, i++) {
        int64_t gx, gy;
        run.origin(i, pen_x, 0, 0, gx, gy);
        double device_x = origin.x + double(gx) / 64, device_y = origin.y + double(gy) / 64;
        double whole_x = std::floor(device_x), whole_y = std::floor(device_y);
        if (!KwGOnDevice(whole_x, whole_y))
            continue;
        auto quarter = [](double fraction) { return std::min(int(fraction * 4 + 0.5), 4); };
        int phase_x = quarter(device_x - whole_x), phase_y = quarter(device_y - whole_y);
        KwGPlacedGlyph& glyph = placed[i];
        glyph.key = {run.info(i).codepoint, pixel_width, pixel_height, uint8_t(phase_x % 4), uint8_t(phase_y % 4), mono};
        glyph.image = KwGGlyphImageGet(face, glyph.key);
        glyph.x = int32_t(whole_x) + phase_x / 4; // a phase of 4 is the next whole pixel
        glyph.y = int32_t(whole_y) + phase_y / 4;
        if (glyph.image == nullptr)
            continue;
        int32_t left = glyph.x + glyph.image->left, top = glyph.y - glyph.image->top;
        KwGIntegerBounds b = {left, top, left + int32_t(glyph.image->columns), top + int32_t(glyph.image->rows)};
        if (!KwGBoundsIsEmpty(b))
            ink = KwGBoundsIsEmpty(ink) ? b : KwGIntegerRectangleUnion(ink, b);
    }
    KwGCanvas& canvas = KwGContextCanvas(context);
    KwGIntegerBounds area =
        KwGIntegerBoundsIntersection(KwGIntegerBoundsIntersection(canvas.clip.bounds, KwGCanvasBitmapBounds(canvas)), ink);
    KwGCoverage coverage;
    if (!KwGBoundsIsEmpty(area) && !KwGCoverageAllocate(area, coverage))
        context->valid = false;
    else if (!KwGBoundsIsEmpty(area)) {
        for (uint32_t i = 0; i < run.count(); i++) {
            const KwGPlacedGlyph& glyph = placed[i];
            if (glyph.image == nullptr)
                continue;
            // A later glyph of the run may have taken this one's place in the cache.
            const KwGGlyphImage* image = glyph.image->key == glyph.key ? glyph.image : KwGGlyphImageGet(face, glyph.key);
            if (image != nullptr)
                KwGBlitGlyphImage(*image, glyph.x + image->left, glyph.y - image->top, coverage);
        }
        KwGContextCompositeFill(context, coverage);
        KwGCoverageFree(coverage);
    }
    KwMemoryDeleteArray(placed);
}

// Draws a run shaped at text-space size under any other transform: every glyph rendered through
// FreeType's transform, into coverage of the transformed text box.
void KwGDrawTransformedRun(KwGContextRef context, const void* text, uint32_t byte_length, float x, float y,
                           const KwGFont* font, const KwGShapedRun& run, KwGPoint origin) {
    KwGFontFaceRef face = font->handle;
    KwGCanvas& canvas = KwGContextCanvas(context);
    const KwGAffineTransform& t = canvas.matrix;
    int32_t ascent, descent;
    KwGFaceExtent(face, ascent, descent);
    float overhang = 1 + float(ascent); // italic and wide glyphs reach past the advance
    float measured = KwGMeasurePlatformText(context, text, byte_length, font, t);
    KwGRectangle box = {x - overhang, y - float(ascent), measured + 2 * overhang, float(ascent + descent + 1)};
    KwGIntegerBounds area =
        KwGIntegerBoundsIntersection(KwGIntegerBoundsIntersection(canvas.clip.bounds, KwGCanvasBitmapBounds(canvas)),
                                     KwGRectangleGetExpandedIntegerBounds(KwGRectangleApplyAffineTransform(box, t)));
    if (KwGBoundsIsEmpty(area))
        return;
    KwGCoverage coverage;
    if (!KwGCoverageAllocate(area, coverage)) {
        context->valid = false;
        return;
    }
    // FreeType's y axis points up: the linear part with its off-diagonal signs turned.
    FT_Matrix matrix = {FT_Fixed(std::llround(double(t.a) * 65536)), FT_Fixed(std::llround(-double(t.c) * 65536)),
                        FT_Fixed(std::llround(-double(t.b) * 65536)), FT_Fixed(std::llround(double(t.d) * 65536))};
    int64_t pen_x = 0;
    for (uint32_t i = 0; i < run.count(); pen_x += run.position(i).x_advance, i++) {
        int64_t gx, gy;
        run.origin(i, pen_x, 0, 0, gx, gy);
        double dx = double(gx) / 64, dy = double(gy) / 64;
        double device_x = origin.x + t.a * dx + t.c * dy, device_y = origin.y + t.b * dx + t.d * dy;
        double whole_x = std::floor(device_x), whole_y = std::floor(device_y);
        if (!KwGOnDevice(whole_x, whole_y))
            continue;
        FT_Vector delta = {FT_Pos(std::llround((device_x - whole_x) * 64)), FT_Pos(-std::llround((device_y - whole_y) * 64))};
        FT_Set_Transform(face->face, &matrix, &delta);
        if (FT_Load_Glyph(face->face, run.info(i).codepoint, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            FT_Render_Glyph(face->face->glyph, FT_RENDER_MODE_NORMAL) != 0)
            continue; // a glyph FreeType cannot render leaves a gap
        const FT_GlyphSlot slot = face->face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        KwGBlitGlyph(bitmap.buffer, bitmap.pitch, bitmap.width, bitmap.rows, int32_t(whole_x) + slot->bitmap_left,
                     int32_t(whole_y) - slot->bitmap_top, coverage);
    }
    FT_Set_Transform(face->face, nullptr, nullptr);
    if (!context->state->antialias) { // rotated runs render gray: aliased text keeps the half-covered pixels
        size_t count = size_t(KwGBoundsWidth(area)) * uint32_t(area.bottom - area.top);
        for (size_t i = 0; i < count; i++)
            coverage.bytes[i] = coverage.bytes[i] >= 128 ? 255 : 0;
    }
    KwGContextCompositeFill(context, coverage);
    KwGCoverageFree(coverage);
}

void KwGDrawScreenText(KwGContextRef context, const void* text, uint32_t byte_length, float x, float y,
                       const KwGFont* font, bool right_to_left) {
    const KwGAffineTransform& t = KwGContextCanvas(context).matrix;
    float sx = KwGAxisScale(t.a, t.b), sy = KwGAxisScale(t.c, t.d);
    if (!KwGScaleUsable(sx) || !KwGScaleUsable(sy))
        return; // a collapsed transform shows nothing
    // An unrotated transform is rendered hinted at device size; any other through FreeType's
    // transform from the text-space size.
    bool axis_aligned = t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0;
    FT_F26Dot6 pixel_width = KwGTo26Dot6(axis_aligned ? double(font->size) * t.a : font->size);
    FT_F26Dot6 pixel_height = KwGTo26Dot6(axis_aligned ? double(font->size) * t.d : font->size);
    KwGShapedRun run;
    if (!run.shape(font->handle, text, byte_length, pixel_width, pixel_height, axis_aligned, right_to_left)) {
        context->valid = false;
        return;
    }
    KwGPoint origin = KwGPointApplyAffineTransform({x, y}, t);
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y))
        return;
    if (axis_aligned)
        KwGDrawAlignedRun(context, font->handle, run, origin, pixel_width, pixel_height);
    else
        KwGDrawTransformedRun(context, text, byte_length, x, y, font, run, origin);
}

void KwGDrawPrinterText(KwGContextRef context, const void* text, uint32_t byte_length, float x, float y,
                        const KwGFont* font) {
    KwGPathRef outline;
    if (!KwGCreatePlatformTextPath(text, byte_length, font, outline))
        return;
    KwGContextSave(context);
    KwGContextTranslateCTM(context, x, y);
    KwGContextBeginPath(context);
    KwGContextAddPath(context, outline);
    KwGContextSetShouldAntialias(context, true);
    KwGContextFill(context);
    KwGContextRestore(context);
    KwGPathRelease(outline);
}

} // namespace

// Only while the platform text is started: finalizing it releases the configuration, and a
// configuration loaded before or after would never be released.
bool KwGFontconfigReady() {
    if (!s_fontconfig_loaded && s_started)
        s_fontconfig_loaded = KwGFontLibrariesLoad() && FcInit() == FcTrue;
    return s_fontconfig_loaded;
}

// The fonts fontconfig offers of the family (every one for null), with the properties asked. None
// when fontconfig cannot answer: the pattern is made only once it can, since the call would load
// the libraries with no check before it.
static FcFontSet* KwGListFonts(const char* family, const char* first_property, const char* second_property) {
    if (!KwGFontconfigReady())
        return nullptr;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return nullptr;
    FcFontSet* fonts = nullptr;
    if (family == nullptr || FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family)))
        if (FcObjectSet* properties = FcObjectSetCreate()) {
            if (FcObjectSetAdd(properties, first_property) &&
                (second_property == nullptr || FcObjectSetAdd(properties, second_property)))
                fonts = FcFontList(nullptr, pattern, properties);
            FcObjectSetDestroy(properties);
        }
    FcPatternDestroy(pattern);
    return fonts;
}

uint32_t KwGFontFaceSerial(KwGFontFaceRef face) { return face == nullptr ? 0 : face->serial; }

extern "C" {

bool KwGFontFaceCreateWithFile(const char* path, uint16_t size, KwGFontFaceRef& r_face) {
    return path != nullptr && KwGFontFaceMake(path, 0, size, r_face);
}

bool KwGFontFaceCreateWithData(const void* bytes, uint32_t length, int32_t index, uint16_t size,
                               KwGFontDataRelease release, void* context, KwGFontFaceRef& r_face) {
    FT_Face ft_face;
    KwGFontDataHold* hold;
    if (release == nullptr)
        return false;
    if (size == 0 || !KwGFontDataOpen(bytes, length, index, ft_face)) {
        release(context);
        return false;
    }
    if (!KwMemoryNew(hold)) {
        FT_Done_Face(ft_face);
        release(context);
        return false;
    }
    // From here closing the face hands the bytes back, on failure too.
    *hold = {release, context};
    ft_face->generic.data = hold;
    ft_face->generic.finalizer = KwGFontDataFinalize;
    return KwGFontFaceWrap(ft_face, size, r_face);
}

int32_t KwGFontDataFindFace(const void* bytes, uint32_t length, uint32_t tag, const void* table,
                            uint32_t table_length) {
    FT_Face ft_face;
    if (!KwGFontDataOpen(bytes, length, 0, ft_face))
        return -1;
    FT_Long count = ft_face->num_faces;
    FT_Done_Face(ft_face);
    std::vector<uint8_t> candidate;
    for (FT_Long index = 0; index < count; index++) {
        if (!KwGFontDataOpen(bytes, length, int32_t(index), ft_face))
            continue;
        FT_ULong size = 0;
        bool same = FT_Load_Sfnt_Table(ft_face, tag, 0, nullptr, &size) == 0 && size == table_length;
        if (same) {
            candidate.resize(size);
            same = FT_Load_Sfnt_Table(ft_face, tag, 0, candidate.data(), &size) == 0 &&
                   std::memcmp(candidate.data(), table, table_length) == 0;
        }
        FT_Done_Face(ft_face);
        if (same)
            return int32_t(index);
    }
    return -1;
}

bool KwGFontFaceCreateWithName(const char* family, uint16_t size, bool bold, bool italic, KwGFontFaceRef& r_face) {
    if (family == nullptr || !KwGFreeTypeReady() || !KwGFontconfigReady())
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    bool made = false;
    FcChar8* file;
    int index = 0;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        made = KwGFontFaceMake(reinterpret_cast<const char*>(file), index, size, r_face);
    }
    if (match != nullptr)
        FcPatternDestroy(match);
    return made;
}

void KwGFontFaceRelease(KwGFontFaceRef face) {
    if (face == nullptr)
        return;
    if (face->glyph_cache != nullptr)
        for (auto& ways : face->glyph_cache->images)
            for (KwGGlyphImage& image : ways)
                std::free(image.coverage);
    std::free(face->glyph_cache);
    KwGharfbuzz.hb_font_destroy(face->shaping_font);
    KwGharfbuzz.hb_font_destroy(face->font);
    KwMemoryDelete(face);
}

bool KwGFontFaceGetMetrics(KwGFontFaceRef face, KwGFontFaceMetrics& r_metrics) {
    if (face == nullptr)
        return false;
    face->shaped_width = 0; // the size changes under HarfBuzz
    if (FT_Set_Char_Size(face->face, 0, FT_F26Dot6(face->size) * 64, 72, 72) != 0)
        return false;
    int32_t ascent, descent;
    KwGFaceExtent(face, ascent, descent);
    const FT_Size_Metrics& m = face->face->size->metrics;
    int32_t height = int32_t((m.height + 32) >> 6);
    r_metrics.ascent = ascent;
    r_metrics.descent = descent;
    r_metrics.internal_leading = std::max(0, ascent + descent - int32_t(face->size));
    r_metrics.external_leading = std::max(0, height - ascent - descent);
    FT_UInt glyph = FT_Get_Char_Index(face->face, 'x');
    r_metrics.average_width =
        glyph != 0 && FT_Load_Glyph(face->face, glyph, FT_LOAD_DEFAULT) == 0 ? int32_t((face->face->glyph->advance.x + 32) >> 6) : 0;
    return true;
}

const char* KwGFontFaceGetFamilyName(KwGFontFaceRef face) {
    return face == nullptr || face->face->family_name == nullptr ? "" : face->face->family_name;
}

bool KwGFontFaceHasGlyph(KwGFontFaceRef face, uint32_t codepoint) {
    return face != nullptr && FT_Get_Char_Index(face->face, codepoint) != 0;
}

bool KwGListFontFamilies(KwGFontFamilyCallback each, void* context) {
    FcFontSet* fonts = KwGListFonts(nullptr, FC_FAMILY, nullptr);
    if (fonts == nullptr)
        return false;
    for (int i = 0; i < fonts->nfont; i++) {
        FcChar8* family;
        if (FcPatternGetString(fonts->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
            each(reinterpret_cast<const char*>(family), context);
    }
    FcFontSetDestroy(fonts);
    return true;
}

bool KwGListFontFamilySizes(const char* family, KwGFontSizeCallback each, void* context) {
    if (family == nullptr)
        return false;
    FcFontSet* fonts = KwGListFonts(family, FC_SCALABLE, FC_PIXEL_SIZE);
    if (fonts == nullptr)
        return false;
    bool any = fonts->nfont > 0;
    for (int i = 0; i < fonts->nfont; i++) {
        FcBool scalable;
        if (FcPatternGetBool(fonts->fonts[i], FC_SCALABLE, 0, &scalable) == FcResultMatch && scalable) {
            each(0, context);
            break;
        }
        double pixels;
        if (FcPatternGetDouble(fonts->fonts[i], FC_PIXEL_SIZE, 0, &pixels) == FcResultMatch)
            each(pixels, context);
    }
    FcFontSetDestroy(fonts);
    return any;
}

float KwGMeasurePlatformTextDirect(KwGContextRef, const void* text, uint32_t byte_length, const KwGFont* font,
                                   KwGAffineTransform transform) {
    if (text == nullptr || font == nullptr || font->handle == nullptr || byte_length < 2)
        return 0;
    if (font->flags & kKwGFontFlagPrinter)
        return KwGMeasurePrinterText(text, byte_length, font);
    return KwGMeasureScreenText(text, byte_length, font, transform);
}

bool KwGMeasurePlatformTextImageBounds(const void* text, uint32_t byte_length, const KwGFont* font,
                                       KwGAffineTransform transform, KwGRectangle& r_bounds) {
    r_bounds = {0, 0, 0, 0};
    if (text == nullptr || font == nullptr || font->handle == nullptr || byte_length < 2 ||
        !KwGScaleUsable(std::fabs(transform.a)) || !KwGScaleUsable(std::fabs(transform.d)))
        return true;
    FT_Face ft_face = font->handle->face;
    KwGShapedRun run;
    if (!run.shape(font->handle, text, byte_length, FT_F26Dot6(font->size) * 64, FT_F26Dot6(font->size) * 64, false,
                   false))
        return true;
    // Every outline point, control points included, in text-space units (y down).
    bool any = false;
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    int64_t pen_x = 0;
    for (uint32_t i = 0; i < run.count(); i++) {
        int64_t gx, gy;
        run.origin(i, pen_x, 0, int64_t(font->fixed_advance) * 64, gx, gy);
        pen_x += run.position(i).x_advance;
        if (FT_Load_Glyph(ft_face, run.info(i).codepoint, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            ft_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            continue;
        const FT_Outline& outline = ft_face->glyph->outline;
        for (int p = 0; p < outline.n_points; p++) {
            double px = double(gx + outline.points[p].x) / 64, py = double(gy - outline.points[p].y) / 64;
            if (!any) {
                min_x = max_x = px;
                min_y = max_y = py;
                any = true;
            }
            min_x = std::min(min_x, px);
            max_x = std::max(max_x, px);
            min_y = std::min(min_y, py);
            max_y = std::max(max_y, py);
        }
    }
    if (any)
        r_bounds = {float(min_x), float(min_y), float(max_x - min_x), float(max_y - min_y)};
    return true;
}

bool KwGCreatePlatformTextPath(const void* text, uint32_t byte_length, const KwGFont* font, KwGPathRef& r_path) {
    if (text == nullptr || font == nullptr || font->handle == nullptr)
        return false;
    KwGShapedRun run;
    if (!run.shape(font->handle, text, byte_length, kKwGPrinterEm * 64, kKwGPrinterEm * 64, false, false))
        return false;
    KwGPathRef path;
    if (!KwGPathCreateMutable(path))
        return false;
    FT_Face ft_face = font->handle->face;
    FT_Outline_Funcs funcs = {KwGOutlineMove, KwGOutlineLine, KwGOutlineConic, KwGOutlineCubic, 0, 0};
    double scale = double(font->size) / kKwGPrinterEm;
    // A fixed advance puts every code unit that many em units on (in whole units, before scaling).
    int64_t fixed = font->fixed_advance == 0 ? 0 : int64_t(uint32_t(font->fixed_advance) * kKwGPrinterEm / font->size) * 64;
    int64_t pen_x = 0;
    for (uint32_t i = 0; i < run.count(); i++) {
        int64_t gx, gy;
        run.origin(i, pen_x, 0, fixed, gx, gy);
        pen_x += run.position(i).x_advance;
        if (FT_Load_Glyph(ft_face, run.info(i).codepoint, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
            ft_face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
            continue;
        KwGOutlineSink sink = {path, scale, scale * double(gx) / 64, scale * double(gy) / 64};
        FT_Outline_Decompose(&ft_face->glyph->outline, &funcs, &sink);
        if (ft_face->glyph->outline.n_contours > 0)
            KwGPathCloseSubpath(path);
    }
    return KwGPathCopyAndRelease(path, r_path) && KwGPathIsValid(r_path);
}

void KwGContextDrawPlatformText(KwGContextRef context, const void* text, uint32_t byte_length, float x, float y,
                                const KwGFont* font, bool right_to_left) {
    if (!KwGContextUsable(context) || text == nullptr || byte_length < 2 || font == nullptr || font->handle == nullptr)
        return;
    if (font->flags & kKwGFontFlagPrinter)
        KwGDrawPrinterText(context, text, byte_length, x, y, font);
    else
        KwGDrawScreenText(context, text, byte_length, x, y, font, right_to_left);
}

static KwGFont KwGTypefaceFont(KwGFontFaceRef typeface, float size) {
    float whole = std::isfinite(size) ? std::clamp(std::round(size), 0.0f, 65535.0f) : 0;
    return {typeface, uint16_t(whole), 0, 0, 0, 0, 0};
}

void KwGContextDrawTextWithTypeface(KwGContextRef context, const void* text, uint32_t byte_length, float x, float y,
                                    float size, KwGFontFaceRef typeface) {
    if (!KwGContextUsable(context))
        return;
    KwGFont font = KwGTypefaceFont(typeface, size);
    bool antialias = context->state->antialias;
    context->state->antialias = true;
    KwGContextDrawPlatformText(context, text, byte_length, x, y, &font, false);
    context->state->antialias = antialias;
}

float KwGMeasureTextWithTypeface(KwGContextRef context, const void* text, uint32_t byte_length, float size,
                                 KwGFontFaceRef typeface) {
    if (!KwGContextUsable(context))
        return 0;
    KwGFont font = KwGTypefaceFont(typeface, size);
    return KwGMeasurePlatformTextDirect(context, text, byte_length, &font, KwGAffineTransformMakeIdentity());
}

void KwGPlatformTextInitialize() {
    s_started = true;
}

void KwGPlatformTextShareFontConfiguration() {
    s_fontconfig_shared = true;
}

void KwGPlatformTextFinalize() {
    s_started = false;
    if (s_freetype != nullptr)
        FT_Done_FreeType(s_freetype);
    s_freetype = nullptr;
    if (s_fontconfig_loaded && !s_fontconfig_shared)
        FcFini();
    s_fontconfig_loaded = false;
    if (s_shaping_funcs != nullptr) // the shaping fonts of faces still alive hold their own references
        KwGharfbuzz.hb_font_funcs_destroy(s_shaping_funcs);
    s_shaping_funcs = nullptr;
}
}
