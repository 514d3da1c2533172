// Platform text over fontconfig, FreeType and HarfBuzz: faces, shaped measures, ink bounds, outlines and glyph coverage drawn through the compositor.
#include "platform-text.h"

#include "context-internal.h"
#include "foundation.h"

#include <fontconfig/fontconfig.h>
#include <hb-ft.h>
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

FT_Library s_freetype = nullptr;
uint32_t s_next_serial = 1;

constexpr uint16_t kKwGPrinterEm = 256;

// A shaped run: glyphs in visual order with advances and offsets in 26.6 units.
class KwGShapedRun {
  public:
    KwGShapedRun() : buffer_(hb_buffer_create()) {}
    ~KwGShapedRun() { hb_buffer_destroy(buffer_); }
    KwGShapedRun(const KwGShapedRun&) = delete;
    KwGShapedRun& operator=(const KwGShapedRun&) = delete;

    // Shapes at a size of width × height pixels (26.6); hinted or not.
    bool shape(KwGFontFaceRef face, const void* text, uint32_t byte_length, FT_F26Dot6 width, FT_F26Dot6 height,
               bool hinted, bool right_to_left) {
        if (!hb_buffer_allocation_successful(buffer_) || width <= 0 || height <= 0)
            return false;
        if (width != face->shaped_width || height != face->shaped_height || hinted != face->shaped_hinted) {
            face->shaped_width = 0;
            if (FT_Set_Char_Size(face->face, width, height, 72, 72) != 0)
                return false;
            hb_ft_font_changed(face->font);
            hb_ft_font_set_load_flags(face->font, hinted ? FT_LOAD_DEFAULT : FT_LOAD_NO_HINTING);
            face->shaped_width = width;
            face->shaped_height = height;
            face->shaped_hinted = hinted;
        }
        uint32_t count = byte_length / 2;
        hb_buffer_add_utf16(buffer_, static_cast<const uint16_t*>(text), int(count), 0, int(count));
        hb_buffer_guess_segment_properties(buffer_);
        if (right_to_left)
            hb_buffer_set_direction(buffer_, HB_DIRECTION_RTL);
        hb_shape(face->font, buffer_, nullptr, 0);
        infos_ = hb_buffer_get_glyph_infos(buffer_, &count_);
        positions_ = hb_buffer_get_glyph_positions(buffer_, nullptr);
        return hb_buffer_allocation_successful(buffer_);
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

bool KwGFontFaceMake(const char* path, int index, uint16_t size, KwGFontFaceRef& r_face) {
    if (s_freetype == nullptr || size == 0)
        return false;
    FT_Face ft_face;
    if (FT_New_Face(s_freetype, path, index, &ft_face) != 0)
        return false;
    KwGFontFaceRef face;
    hb_font_t* font = hb_ft_font_create_referenced(ft_face);
    if (FT_Set_Char_Size(ft_face, 0, FT_F26Dot6(size) * 64, 72, 72) != 0 || !KwMemoryNew(face)) {
        hb_font_destroy(font);
        FT_Done_Face(ft_face);
        return false;
    }
    *face = {ft_face, font, size, s_next_serial++, nullptr, 0, 0, false};
    FT_Done_Face(ft_face); // the HarfBuzz font holds its own reference
    r_face = face;
    return true;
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

// The rendered image of a glyph at a pixel size and quarter-pixel phase, from the face's cache or
// rendered into it; none when FreeType cannot render the glyph or memory runs out.
const KwGGlyphImage* KwGGlyphImageGet(KwGFontFaceRef face, uint32_t glyph, FT_F26Dot6 width, FT_F26Dot6 height,
                                      uint8_t phase_x, uint8_t phase_y, bool mono) {
    if (face->glyph_cache == nullptr) {
        face->glyph_cache = static_cast<KwGGlyphImage*>(std::calloc(kKwGGlyphCacheSize, sizeof(KwGGlyphImage)));
        if (face->glyph_cache == nullptr)
            return nullptr;
    }
    uint32_t hash = (glyph * 2654435761u) ^ uint32_t(width * 31 + height) ^ (uint32_t(phase_x) << 3 | phase_y << 1 | mono);
    KwGGlyphImage& entry = face->glyph_cache[(hash ^ (hash >> 15)) % kKwGGlyphCacheSize];
    if (entry.used && entry.glyph == glyph && entry.width == width && entry.height == height &&
        entry.phase_x == phase_x && entry.phase_y == phase_y && entry.mono == mono)
        return &entry;
    FT_Vector delta = {FT_Pos(phase_x) * 16, -FT_Pos(phase_y) * 16};
    FT_Set_Transform(face->face, nullptr, &delta);
    bool rendered = FT_Load_Glyph(face->face, glyph, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0 &&
                    FT_Render_Glyph(face->face->glyph, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0;
    FT_Set_Transform(face->face, nullptr, nullptr);
    if (!rendered)
        return nullptr;
    const FT_GlyphSlot slot = face->face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    uint8_t* coverage = static_cast<uint8_t*>(std::malloc(size_t(bitmap.width) * bitmap.rows + 1));
    if (coverage == nullptr)
        return nullptr;
    for (uint32_t row = 0; row < bitmap.rows; row++) {
        const uint8_t* source = bitmap.buffer + int64_t(row) * bitmap.pitch;
        for (uint32_t column = 0; column < bitmap.width; column++)
            coverage[size_t(row) * bitmap.width + column] =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((source[column >> 3] >> (7 - (column & 7))) & 1) * 255
                                                        : source[column];
    }
    std::free(entry.coverage);
    entry = {glyph, width, height, phase_x, phase_y, mono, true, slot->bitmap_left, slot->bitmap_top,
             bitmap.width, bitmap.rows, coverage};
    return &entry;
}

void KwGDrawScreenText(KwGContextRef context, const void* text, uint32_t byte_length, float x, float y,
                       const KwGFont* font, bool right_to_left) {
    KwGFontFaceRef face = font->handle;
    const KwGContextState& state = *context->state;
    KwGCanvas& canvas = KwGContextCanvas(context);
    KwGAffineTransform t = canvas.matrix;
    float sx = KwGAxisScale(t.a, t.b), sy = KwGAxisScale(t.c, t.d);
    if (!KwGScaleUsable(sx) || !KwGScaleUsable(sy))
        return; // a collapsed transform shows nothing
    // An unrotated transform is rendered hinted at device size; any other through FreeType's
    // transform from the text-space size.
    bool axis_aligned = t.b == 0 && t.c == 0 && t.a > 0 && t.d > 0;
    double width_pixels = axis_aligned ? double(font->size) * t.a : font->size;
    double height_pixels = axis_aligned ? double(font->size) * t.d : font->size;
    KwGShapedRun run;
    if (!run.shape(face, text, byte_length, KwGTo26Dot6(width_pixels), KwGTo26Dot6(height_pixels), axis_aligned,
                   right_to_left)) {
        context->valid = false;
        return;
    }
    // FreeType's y axis points up: the linear part with its off-diagonal signs turned.
    FT_Matrix matrix = {FT_Fixed(std::llround(double(t.a) * 65536)), FT_Fixed(std::llround(-double(t.c) * 65536)),
                        FT_Fixed(std::llround(-double(t.b) * 65536)), FT_Fixed(std::llround(double(t.d) * 65536))};

    KwGPoint origin = KwGPointApplyAffineTransform({x, y}, t);
    if (!std::isfinite(origin.x) || !std::isfinite(origin.y))
        return;
    // The glyph origins in device pixels: axis-aligned runs are shaped in device units already.
    auto device_origin = [&](uint32_t i, int64_t pen_x, double& r_x, double& r_y) {
        int64_t gx, gy;
        run.origin(i, pen_x, 0, 0, gx, gy);
        double dx = double(gx) / 64, dy = double(gy) / 64;
        r_x = origin.x + (axis_aligned ? dx : t.a * dx + t.c * dy);
        r_y = origin.y + (axis_aligned ? dy : t.b * dx + t.d * dy);
    };
    // A glyph whose whole-pixel origin lies past 2^30 is off every bitmap (no row holds more
    // pixels), and its pixel edges would not fit in 32 bits.
    auto on_device = [](double whole_x, double whole_y) {
        return std::fabs(whole_x) < 0x40000000 && std::fabs(whole_y) < 0x40000000;
    };
    // An unrotated glyph's cached image, by quarter-pixel phase, and where its top-left pixel goes.
    auto cached_glyph = [&](uint32_t i, int64_t pen_x, int32_t& r_left, int32_t& r_top) -> const KwGGlyphImage* {
        double device_x, device_y;
        device_origin(i, pen_x, device_x, device_y);
        double whole_x = std::floor(device_x), whole_y = std::floor(device_y);
        if (!on_device(whole_x, whole_y))
            return nullptr;
        auto quarter = [](double fraction) { return std::min(int(fraction * 4 + 0.5), 4); };
        int phase_x = quarter(device_x - whole_x), phase_y = quarter(device_y - whole_y);
        const KwGGlyphImage* image =
            KwGGlyphImageGet(face, run.info(i).codepoint, KwGTo26Dot6(width_pixels), KwGTo26Dot6(height_pixels),
                             uint8_t(phase_x % 4), uint8_t(phase_y % 4), !state.antialias);
        if (image != nullptr) { // a phase of 4 is the next whole pixel
            r_left = int32_t(whole_x) + phase_x / 4 + image->left;
            r_top = int32_t(whole_y) + phase_y / 4 - image->top;
        }
        return image;
    };
    KwGIntegerBounds clip = KwGIntegerBoundsIntersection(canvas.clip.bounds, KwGCanvasBitmapBounds(canvas));
    KwGIntegerBounds ink = {0, 0, 0, 0};
    if (axis_aligned) { // the images' own extent: a first pass fills the cache
        int64_t pen_x = 0;
        for (uint32_t i = 0; i < run.count(); pen_x += run.position(i).x_advance, i++) {
            int32_t left, top;
            if (const KwGGlyphImage* image = cached_glyph(i, pen_x, left, top)) {
                KwGIntegerBounds b = {left, top, left + int32_t(image->columns), top + int32_t(image->rows)};
                if (!KwGBoundsIsEmpty(b))
                    ink = KwGBoundsIsEmpty(ink) ? b : KwGIntegerRectangleUnion(ink, b);
            }
        }
    } else { // the text box from the ascent, the descent, the measured width and an overhang
        int32_t ascent, descent;
        KwGFaceExtent(face, ascent, descent);
        float overhang = 1 + float(ascent); // italic and wide glyphs reach past the advance
        float measured = KwGMeasurePlatformText(context, text, byte_length, font, t);
        KwGRectangle box = {x - overhang, y - float(ascent), measured + 2 * overhang, float(ascent + descent + 1)};
        ink = KwGRectangleGetExpandedIntegerBounds(KwGRectangleApplyAffineTransform(box, t));
    }
    KwGIntegerBounds area = KwGIntegerBoundsIntersection(clip, ink);
    if (KwGBoundsIsEmpty(area))
        return;
    KwGCoverage coverage;
    if (!KwGCoverageAllocate(area, coverage)) {
        context->valid = false;
        return;
    }
    int64_t pen_x = 0;
    for (uint32_t i = 0; i < run.count(); pen_x += run.position(i).x_advance, i++) {
        if (axis_aligned) {
            int32_t left, top;
            if (const KwGGlyphImage* image = cached_glyph(i, pen_x, left, top))
                KwGBlitGlyph(image->coverage, int32_t(image->columns), image->columns, image->rows, left, top, coverage);
            continue;
        }
        double device_x, device_y;
        device_origin(i, pen_x, device_x, device_y);
        double whole_x = std::floor(device_x), whole_y = std::floor(device_y);
        if (!on_device(whole_x, whole_y))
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
    if (!axis_aligned && !state.antialias) { // rotated runs render gray: aliased text keeps the half-covered pixels
        size_t count = size_t(KwGBoundsWidth(area)) * uint32_t(area.bottom - area.top);
        for (size_t i = 0; i < count; i++)
            coverage.bytes[i] = coverage.bytes[i] >= 128 ? 255 : 0;
    }
    KwGContextCompositeFillColor(context, coverage, state.fill_color, state.blend_mode);
    KwGCoverageFree(coverage);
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

uint32_t KwGFontFaceSerial(KwGFontFaceRef face) { return face == nullptr ? 0 : face->serial; }

extern "C" {

bool KwGFontFaceCreateWithFile(const char* path, uint16_t size, KwGFontFaceRef& r_face) {
    return path != nullptr && KwGFontFaceMake(path, 0, size, r_face);
}

bool KwGFontFaceCreateWithName(const char* family, uint16_t size, bool bold, bool italic, KwGFontFaceRef& r_face) {
    if (family == nullptr || s_freetype == nullptr)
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
    for (uint32_t i = 0; face->glyph_cache != nullptr && i < kKwGGlyphCacheSize; i++)
        std::free(face->glyph_cache[i].coverage);
    std::free(face->glyph_cache);
    hb_font_destroy(face->font);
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
    if (s_freetype != nullptr)
        return;
    if (FT_Init_FreeType(&s_freetype) != 0)
        s_freetype = nullptr;
    FcInit();
}

void KwGPlatformTextFinalize() {
    if (s_freetype == nullptr)
        return;
    FT_Done_FreeType(s_freetype);
    s_freetype = nullptr;
    FcFini();
}
}
