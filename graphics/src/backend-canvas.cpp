// The canvas: save stack, device clips, path coverage through per-draw cairo temporaries, and the span compositor.
#include "backend-canvas.h"

#include "backend-cairo.h"
#include "blend-rows.h"
#include "foundation.h"
#include "geometry-internal.h"
#include "graphics-pixel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

// Draws in two stages: a shape is first rasterised into a block of coverage bytes, then a source's
// pixels are blended into the bitmap through that coverage and the clip. The clip is a device
// rectangle with an optional shared mask, and clipping to a path uses the same rasteriser as
// drawing one. Saved states form a linked list, each entry holding its own reference to the mask.
// Surfaces are resampled by cairo into a buffer or a coverage block before compositing.
// Temporaries belong to a single call, while the matrix, the clip and the saves last between
// calls.
struct KwGCanvasSave {
    KwGAffineTransform matrix;
    KwGClip clip;
    KwGCanvasSave* previous;
};

// There are three outcomes: true with bytes, true with null bytes for an empty area, and false
// when memory cannot be had. Callers test the bytes to tell the first two apart. The block starts
// at zero, so whatever is not drawn stays uncovered.
bool KwGCoverageAllocate(KwGIntegerBounds area, KwGCoverage& r_coverage) {
    r_coverage = {area, nullptr};
    if (KwGBoundsIsEmpty(area)) {
        r_coverage.area = {0, 0, 0, 0};
        return true;
    }
    size_t size = KwGMaskImageSize(area.bottom - area.top, KwGBoundsWidth(area));
    r_coverage.bytes = size == 0 ? nullptr : static_cast<uint8_t*>(std::calloc(size, 1));
    return r_coverage.bytes != nullptr;
}

void KwGCoverageFree(KwGCoverage& x_coverage) {
    std::free(x_coverage.bytes);
    x_coverage = {{0, 0, 0, 0}, nullptr};
}

static void KwGClipMaskRetain(KwGClipMask* mask) {
    if (mask != nullptr)
        mask->references++;
}

// Drops only the mask and leaves the bounds as they are, so a caller that wants an empty or a full
// clip must set them itself.
void KwGClipRelease(KwGClip& x_clip) {
    if (x_clip.mask != nullptr && --x_clip.mask->references == 0) {
        KwGCoverageFree(x_clip.mask->coverage);
        KwMemoryDelete(x_clip.mask);
    }
    x_clip.mask = nullptr;
}

// Takes over the coverage as the clip's mask, shrinking the bounds to it.
static bool KwGClipAdoptCoverage(KwGClip& x_clip, KwGCoverage& x_coverage) {
    // The coverage is consumed on success and on failure alike, so a caller must not free it
    // afterwards.
    KwGClipMask* mask;
    if (!KwMemoryNew(mask)) {
        KwGCoverageFree(x_coverage);
        return false;
    }
    mask->references = 1;
    mask->coverage = x_coverage;
    x_coverage = {{0, 0, 0, 0}, nullptr};
    // The old mask goes only once the new one exists, so running out of memory leaves the clip as
    // it was.
    KwGClipRelease(x_clip);
    // This keeps the rule that the bounds lie inside the mask's area. Code that reads the mask
    // indexes it from the bounds without checking again.
    x_clip.bounds = KwGIntegerBoundsIntersection(x_clip.bounds, mask->coverage.area);
    x_clip.mask = mask;
    if (KwGBoundsIsEmpty(x_clip.bounds))
        x_clip.bounds = {0, 0, 0, 0};
    return true;
}

// A clip without a mask covers its whole bounds fully. With one, the bounds test also keeps the
// index inside the mask, because the bounds never reach beyond the mask's area.
static uint8_t KwGClipCoverageAt(const KwGClip& clip, int32_t x, int32_t y) {
    if (x < clip.bounds.left || x >= clip.bounds.right || y < clip.bounds.top || y >= clip.bounds.bottom)
        return 0;
    if (clip.mask == nullptr)
        return 255;
    const KwGCoverage& c = clip.mask->coverage;
    return c.bytes[size_t(y - c.area.top) * KwGBoundsWidth(c.area) + size_t(x - c.area.left)];
}

KwGIntegerBounds KwGCanvasBitmapBounds(const KwGCanvas& canvas) {
    return {0, 0, int32_t(canvas.bitmap.width), int32_t(canvas.bitmap.height)};
}

bool KwGCanvasCreate(const KwGBitmap& bitmap, KwGCanvas*& r_canvas) {
    KwGCanvas* canvas;
    if (!KwMemoryNew(canvas))
        return false;
    // The canvas takes its own share of the pixel storage, so adopted or allocated pixels outlive
    // the caller's bitmap. Pixels without a storage record must still be kept alive by the caller.
    canvas->bitmap = KwGBitmapCopySharing(bitmap);
    canvas->matrix = KwGAffineTransformMakeIdentity();
    canvas->clip = {KwGCanvasBitmapBounds(*canvas), nullptr};
    canvas->saves = nullptr;
    canvas->references = 1;
    r_canvas = canvas;
    return true;
}

void KwGCanvasRetain(KwGCanvas* canvas) {
    if (canvas != nullptr)
        canvas->references++;
}

void KwGCanvasRelease(KwGCanvas* canvas) {
    if (canvas == nullptr || --canvas->references != 0)
        return;
    // Each saved state holds a mask reference, so the saves are popped one by one instead of just
    // being deleted. The clip left after the last pop is released below.
    while (canvas->saves != nullptr)
        KwGCanvasRestoreState(*canvas);
    KwGClipRelease(canvas->clip);
    KwGBitmapReset(canvas->bitmap);
    KwMemoryDelete(canvas);
}

bool KwGCanvasSaveState(KwGCanvas& canvas) {
    KwGCanvasSave* save;
    if (!KwMemoryNew(save))
        return false;
    *save = {canvas.matrix, canvas.clip, canvas.saves};
    // The canvas and the save now both point at the mask. Without the extra reference, the next
    // clip change would free it under the save.
    KwGClipMaskRetain(canvas.clip.mask);
    canvas.saves = save;
    return true;
}

void KwGCanvasRestoreState(KwGCanvas& canvas) {
    KwGCanvasSave* save = canvas.saves;
    if (save == nullptr)
        return;
    // The current clip's reference is dropped first. The saved clip's reference then moves to the
    // canvas, so it is neither raised here nor released with the save.
    KwGClipRelease(canvas.clip);
    canvas.matrix = save->matrix;
    canvas.clip = save->clip;
    canvas.saves = save->previous;
    KwMemoryDelete(save);
}

// The determinant is computed in double, where products of two floats are exact. Testing it for
// being finite also turns away matrices with NaN or infinite entries.
bool KwGTransformIsInvertible(const KwGAffineTransform& m) {
    double det = double(m.a) * m.d - double(m.b) * m.c;
    return std::isfinite(det) && det != 0 && std::isfinite(m.tx) && std::isfinite(m.ty);
}

bool KwGTransformIsResamplable(const KwGAffineTransform& m) {
    if (!KwGTransformIsInvertible(m))
        return false;
    constexpr double kLimit = 32767;
    // Up to sign and place, the inverse's entries are these entries divided by the determinant. A
    // uniform scale of 1/1000 gives 1000 and passes, while 1/40000 gives 40000 and is refused.
    double det = double(m.a) * m.d - double(m.b) * m.c;
    // The comparison is negated so that a NaN quotient fails as well.
    for (double entry : {double(m.a), double(m.b), double(m.c), double(m.d)})
        if (!(std::fabs(entry / det) < kLimit))
            return false;
    return true;
}

// The order matches cairo's: x' = a*x + c*y + tx and y' = b*x + d*y + ty.
cairo_matrix_t KwGCairoMatrix(const KwGAffineTransform& m) {
    cairo_matrix_t matrix;
    cairo_matrix_init(&matrix, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return matrix;
}

// Every draw has its own cairo context over the coverage, so an error cairo keeps never outlives
// the draw that caused it. Cairo wants A8 rows 4-byte aligned; coverage rows are exactly the
// width, so render into an aligned temporary when they are not and copy back.
// Cairo refuses negative dashes and dashes that sum to nothing, and would then draw nothing more
// with that context: such dashes stroke solid.
static bool KwGDashEffectIsDrawable(const KwGDashEffect& effect) {
    double sum = 0;
    for (uint32_t i = 0; i < effect.count; i++) {
        // Written as a negated test so that NaN is refused with the negative lengths. A single
        // zero length is allowed as long as the sum is above zero.
        if (!(effect.intervals[i] >= 0) || !std::isfinite(effect.intervals[i]))
            return false;
        sum += effect.intervals[i];
    }
    return sum > 0 && std::isfinite(effect.phase);
}

// Expects an area that is not empty and coverage bytes that are already zeroed. For a hairline the
// matrix is not used, since the path must arrive already mapped to device space.
static bool KwGRasterizeInto(KwGCoverage& coverage, const KwGBackendPath& path, const KwGAffineTransform& matrix,
                             bool antialias, const KwGRasterStroke* stroke) {
    uint32_t width = KwGBoundsWidth(coverage.area), height = uint32_t(coverage.area.bottom - coverage.area.top);
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, int(width));
    uint8_t* target = coverage.bytes;
    // A width of 5 has a stride of 8, so it is drawn into a temporary. A width of 8 is drawn
    // straight into the coverage.
    if (uint32_t(stride) != width) {
        target = static_cast<uint8_t*>(std::calloc(size_t(stride) * height, 1));
        if (target == nullptr)
            return false;
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(target, CAIRO_FORMAT_A8, int(width), int(height),
                                                                   stride);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_antialias(cairo, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    // The translation is set before the matrix, so points go through the matrix first and are then
    // shifted to make the area's top left corner the surface's origin.
    cairo_translate(cairo, -coverage.area.left, -coverage.area.top);
    bool hairline = stroke != nullptr && stroke->width == 0;
    if (!hairline) {
        cairo_matrix_t m = KwGCairoMatrix(matrix);
        cairo_transform(cairo, &m);
    }
    KwGBackendPathReplay(cairo, path);
    if (hairline) { // the path was given in device space: one device pixel wide whatever the matrix
        cairo_set_line_width(cairo, 1);
        cairo_set_line_cap(cairo, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cairo, CAIRO_LINE_JOIN_MITER);
    }
    if (stroke != nullptr) {
        if (!hairline) {
            // The matrix is still in force when cairo strokes, so the width is in user units and
            // is scaled and skewed along with the path.
            cairo_set_line_width(cairo, stroke->width);
            cairo_set_line_join(cairo, stroke->join);
            cairo_set_line_cap(cairo, stroke->cap);
            cairo_set_miter_limit(cairo, stroke->miter_limit);
        }
        // Hairlines are dashed too. Their context holds only a translation, so the dash lengths
        // then count device pixels.
        if (stroke->dashes != nullptr && KwGDashEffectIsDrawable(*stroke->dashes))
            KwGDashEffectApply(cairo, *stroke->dashes);
        cairo_stroke(cairo);
    } else {
        cairo_fill(cairo);
    }
    // The context and the surface are finished before the bytes are read, so that all of cairo's
    // drawing has reached the memory.
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    if (target != coverage.bytes) {
        // Only the first width bytes of each row are copied, which drops the padding.
        for (uint32_t y = 0; y < height; y++)
            std::memcpy(coverage.bytes + size_t(y) * width, target + size_t(y) * uint32_t(stride), width);
        std::free(target);
    }
    return true;
}

// Rasterises only the part of the path that falls inside the given area. True with null bytes
// means that nothing is covered, which callers treat as a successful empty shape.
bool KwGRasterizePath(const KwGBackendPath& path, const KwGAffineTransform& matrix, KwGIntegerBounds area,
                      bool antialias, const KwGRasterStroke* stroke, KwGCoverage& r_coverage) {
    r_coverage = {{0, 0, 0, 0}, nullptr};
    bool hairline = stroke != nullptr && stroke->width == 0;
    // A matrix without an inverse would put the cairo context into an error state, so such a draw
    // covers nothing. Hairlines are exempt because their points are mapped beforehand and the
    // matrix never reaches cairo.
    if (path.isEmpty() || (!hairline && !KwGTransformIsInvertible(matrix)))
        return true;
    KwGRectangle bounds = KwGRectangleApplyAffineTransform(path.bounds(), matrix);
    // One pixel of margin leaves room for edge pixels that are only partly covered.
    float grow = 1;
    if (stroke != nullptr && !hairline) {
        float scale = std::max(std::hypot(matrix.a, matrix.b), std::hypot(matrix.c, matrix.d));
        // A miter can reach the limit times half the width. Other joins need less, but a square
        // cap's corner lies about 1.414 half widths away, hence 1.5. A stroke of width 4 with
        // miter limit 10 under the identity grows the bounds by 1 + 4 * 0.5 * 10 = 21 pixels.
        float reach = stroke->join == CAIRO_LINE_JOIN_MITER ? std::max(stroke->miter_limit, 1.5f) : 1.5f;
        grow += std::fabs(stroke->width) * 0.5f * reach * scale;
    } else if (hairline) {
        grow = 2;
    }
    KwGIntegerBounds device = KwGRectangleGetExpandedIntegerBounds(
        {bounds.x - grow, bounds.y - grow, bounds.width + 2 * grow, bounds.height + 2 * grow});
    area = KwGIntegerBoundsIntersection(area, device);
    if (KwGBoundsIsEmpty(area))
        return true;
    if (!KwGCoverageAllocate(area, r_coverage))
        return false;
    bool drawn;
    if (hairline) {
        // The points are mapped in a copy, because the caller's path is const and stays in user
        // space.
        KwGBackendPath device_path;
        drawn = device_path.addPath(path);
        device_path.transform(matrix);
        drawn = drawn && KwGRasterizeInto(r_coverage, device_path, matrix, antialias, stroke);
    } else {
        drawn = KwGRasterizeInto(r_coverage, path, matrix, antialias, stroke);
    }
    if (!drawn)
        KwGCoverageFree(r_coverage);
    return drawn;
}

// Multiplies the clip's coverage by another coverage (its own area), keeping what both cover.
static bool KwGClipIntersectCoverage(KwGClip& x_clip, KwGCoverage& x_coverage) {
    // Consumes the incoming coverage whatever the result. The product goes into a new block
    // because the old mask is still being read while it is built. If that block cannot be
    // allocated, the clip stays unchanged.
    KwGIntegerBounds area = KwGIntegerBoundsIntersection(x_clip.bounds, x_coverage.area);
    KwGCoverage result;
    if (!KwGCoverageAllocate(area, result)) {
        KwGCoverageFree(x_coverage);
        return false;
    }
    uint32_t width = KwGBoundsWidth(result.area), source_width = KwGBoundsWidth(x_coverage.area);
    for (int32_t y = result.area.top; y < result.area.bottom; y++)
        for (int32_t x = result.area.left; x < result.area.right; x++) {
            // Each block is indexed from its own corner with its own width. Coverage 128 under
            // clip coverage 128 gives 128 * 128 / 255, which is 64.
            uint32_t c = x_coverage.bytes[size_t(y - x_coverage.area.top) * source_width + size_t(x - x_coverage.area.left)];
            result.bytes[size_t(y - result.area.top) * width + size_t(x - result.area.left)] =
                uint8_t(KwDiv255(c * KwGClipCoverageAt(x_clip, x, y)));
        }
    KwGCoverageFree(x_coverage);
    // An empty intersection is not an error: the clip becomes empty and later draws find no
    // pixels.
    if (result.bytes == nullptr) { // nothing left
        KwGClipRelease(x_clip);
        x_clip.bounds = {0, 0, 0, 0};
        return true;
    }
    return KwGClipAdoptCoverage(x_clip, result);
}

bool KwGCanvasClipPath(KwGCanvas& canvas, const KwGBackendPath& path, bool antialias) {
    KwGCoverage coverage;
    // Limiting the raster to the clip's bounds loses nothing, since clipping can only shrink them.
    // An empty path gives no coverage and therefore an empty clip.
    if (!KwGRasterizePath(path, canvas.matrix, canvas.clip.bounds, antialias, nullptr, coverage))
        return false;
    return KwGClipIntersectCoverage(canvas.clip, coverage);
}

bool KwGCanvasClipRect(KwGCanvas& canvas, KwGRectangle rect, bool antialias, bool replace) {
    // Replacing starts again from the whole bitmap, without a mask. Otherwise the rectangle can
    // only narrow what is there.
    if (replace) {
        KwGClipRelease(canvas.clip);
        canvas.clip.bounds = KwGCanvasBitmapBounds(canvas);
    }
    const KwGAffineTransform& m = canvas.matrix;
    if (m.b == 0 && m.c == 0) { // the rectangle stays a rectangle: whole pixels whose centres it covers
        KwGRectangle r = KwGRectangleApplyAffineTransform(rect, m);
        float edges[4] = {r.x, r.y, r.x + r.width, r.y + r.height};
        bool whole = true;
        for (float& edge : edges) {
            // The test must come before the rounding on the next line, which would make every edge
            // look whole.
            whole = whole && edge == std::floor(edge);
            // Edges at 1.25 and 3.75 become 1 and 4, which keeps pixels 1 to 3, with centres at
            // 1.5, 2.5 and 3.5.
            edge = std::floor(edge + 0.5f);
        }
        if (!antialias || whole) {
            KwGIntegerBounds b = {KwGFloatToInt32(edges[0]), KwGFloatToInt32(edges[1]), KwGFloatToInt32(edges[2]),
                                  KwGFloatToInt32(edges[3])};
            // Only the bounds shrink and an existing mask is kept. It still applies, because its
            // area contains the smaller bounds.
            canvas.clip.bounds = KwGIntegerBoundsIntersection(canvas.clip.bounds, b);
            if (KwGBoundsIsEmpty(canvas.clip.bounds))
                canvas.clip.bounds = {0, 0, 0, 0};
            return true;
        }
    }
    // Reached for rotated or skewed rectangles, and for antialiased ones with a fractional edge.
    // These need a mask.
    KwGBackendPath path;
    return path.addRect(rect) && KwGCanvasClipPath(canvas, path, antialias);
}

// The region is in device pixels, so the canvas matrix plays no part.
bool KwGCanvasClipDeviceRegion(KwGCanvas& canvas, const KwGBackendRegion& region, bool replace) {
    if (replace) {
        KwGClipRelease(canvas.clip);
        canvas.clip.bounds = KwGCanvasBitmapBounds(canvas);
    }
    uint32_t count;
    const pixman_box32_t* boxes = region.rectangles(count);
    // No rectangle or a single one can be held in the bounds alone, so no mask is built and an
    // existing one stays in force.
    if (count <= 1) {
        KwGIntegerBounds b = count == 0 ? KwGIntegerBounds{0, 0, 0, 0} : region.bounds();
        canvas.clip.bounds = KwGIntegerBoundsIntersection(canvas.clip.bounds, b);
        if (KwGBoundsIsEmpty(canvas.clip.bounds))
            canvas.clip.bounds = {0, 0, 0, 0};
        return true;
    }
    KwGCoverage coverage;
    if (!KwGCoverageAllocate(KwGIntegerBoundsIntersection(canvas.clip.bounds, region.bounds()), coverage))
        return false;
    uint32_t width = KwGBoundsWidth(coverage.area);
    for (uint32_t i = 0; i < count && coverage.bytes != nullptr; i++) {
        // Boxes are cut to the coverage area, because parts of the region may lie outside the
        // clip. Without this the fill would write beyond the block.
        KwGIntegerBounds box = KwGIntegerBoundsIntersection({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2},
                                                            coverage.area);
        for (int32_t y = box.top; y < box.bottom; y++)
            if (box.right > box.left)
                std::memset(coverage.bytes + size_t(y - coverage.area.top) * width + size_t(box.left - coverage.area.left),
                            255, KwGBoundsWidth(box));
    }
    // The region and the clip do not meet, so everything is clipped away.
    if (coverage.bytes == nullptr) {
        KwGClipRelease(canvas.clip);
        canvas.clip.bounds = {0, 0, 0, 0};
        return true;
    }
    // Multiplying the boxes into the clip, instead of adopting them, keeps the partial coverage of
    // a mask set earlier.
    return KwGClipIntersectCoverage(canvas.clip, coverage);
}

// Replaces the clip with another one moved by (dx, dy) and cut to this bitmap. The clip passed in
// must not be this canvas's own, which is released before the argument is read.
bool KwGCanvasSetClip(KwGCanvas& canvas, const KwGClip& clip, int32_t dx, int32_t dy) {
    KwGClipRelease(canvas.clip);
    canvas.clip.bounds =
        KwGIntegerBoundsIntersection(KwGIntegerBoundsOffset(clip.bounds, dx, dy), KwGCanvasBitmapBounds(canvas));
    if (KwGBoundsIsEmpty(canvas.clip.bounds)) {
        canvas.clip.bounds = {0, 0, 0, 0};
        return true;
    }
    if (clip.mask == nullptr)
        return true;
    const KwGCoverage& source = clip.mask->coverage;
    // The mask is copied, not shared, because its area is stored with its bytes and the moved clip
    // needs a different area.
    KwGCoverage moved;
    if (!KwGCoverageAllocate(KwGIntegerBoundsOffset(source.area, dx, dy), moved))
        return false;
    // Moving changes the position but not the size, so both blocks have the same row layout and
    // one copy is enough.
    std::memcpy(moved.bytes, source.bytes, size_t(KwGBoundsWidth(source.area)) * uint32_t(source.area.bottom - source.area.top));
    return KwGClipAdoptCoverage(canvas.clip, moved);
}

KwGBufferSource::~KwGBufferSource() { std::free(pixels_); }

// Drops the earlier pixels first, so a source can be allocated again. An empty area succeeds with
// null pixels. Otherwise the buffer starts as transparent black.
bool KwGBufferSource::allocate(KwGIntegerBounds area) {
    std::free(pixels_);
    pixels_ = nullptr;
    area_ = KwGBoundsIsEmpty(area) ? KwGIntegerBounds{0, 0, 0, 0} : area;
    if (KwGBoundsIsEmpty(area_))
        return true;
    size_t size = KwGMaskImageSize(area_.bottom - area_.top, KwGBoundsWidth(area_));
    if (size == 0 || size > SIZE_MAX / 8)
        return false;
    pixels_ = static_cast<uint32_t*>(std::calloc(size, 4));
    return pixels_ != nullptr;
}

void KwGBufferSource::shade(int32_t x, int32_t y, uint32_t* pixels, uint32_t count) {
    uint32_t width = KwGBoundsWidth(area_);
    for (uint32_t i = 0; i < count; i++) {
        int32_t px = x + int32_t(i);
        // Pixels outside the buffer's area come out transparent. This also covers an empty buffer,
        // whose area contains no position and whose null pixels are therefore never read.
        bool inside = y >= area_.top && y < area_.bottom && px >= area_.left && px < area_.right;
        pixels[i] = inside ? pixels_[size_t(y - area_.top) * width + size_t(px - area_.left)] : 0;
    }
}

// The part must lie inside the bitmap. The surface may read the bitmap's memory in place, so those
// pixels must stay alive and unmoved until it is destroyed. Only the copying path returns null,
// when cairo cannot make the surface.
cairo_surface_t* KwGBitmapCreateCairoSurface(const KwGBitmap& bitmap, KwGIntegerBounds part) {
    bool alpha8 = bitmap.config == KwGBitmapConfig::kA8;
    // RGB24 makes cairo ignore the top byte, so an opaque bitmap need not have 0xFF stored there.
    cairo_format_t format = alpha8 ? CAIRO_FORMAT_A8 : bitmap.opaque ? CAIRO_FORMAT_RGB24 : CAIRO_FORMAT_ARGB32;
    uint32_t width = KwGBoundsWidth(part), height = uint32_t(part.bottom - part.top);
    size_t pixel_bytes = alpha8 ? 1 : 4;
    const uint8_t* first = KwGBitmapRow(bitmap, uint32_t(part.top)) + size_t(part.left) * pixel_bytes;
    int stride = cairo_format_stride_for_width(format, int(width));
    // Cairo takes rows of whole words from a word-aligned start.
    if (bitmap.row_bytes % 4 == 0 && bitmap.row_bytes >= uint32_t(stride) && reinterpret_cast<uintptr_t>(first) % 4 == 0)
        return cairo_image_surface_create_for_data(const_cast<unsigned char*>(first), format, int(width), int(height),
                                                   int(bitmap.row_bytes));
    // Here the rows or the start are not aligned as cairo needs. An alpha bitmap with 5-byte rows,
    // for example, is copied into rows of 8 bytes.
    cairo_surface_t* surface = cairo_image_surface_create(format, int(width), int(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    uint8_t* target = cairo_image_surface_get_data(surface);
    for (uint32_t y = 0; y < height; y++)
        std::memcpy(target + size_t(y) * uint32_t(stride), first + size_t(y) * bitmap.row_bytes, width * pixel_bytes);
    // The pixels were written without cairo's knowledge, so it must be told before it uses the
    // surface.
    cairo_surface_mark_dirty(surface);
    return surface;
}

cairo_surface_t* KwGBitmapCreateCairoSurface(const KwGBitmap& bitmap) {
    return KwGBitmapCreateCairoSurface(bitmap, {0, 0, int32_t(bitmap.width), int32_t(bitmap.height)});
}

// False when nothing could be painted. A surface that cairo refused (a side beyond what it takes)
// is not painted at all: a drawing state made over one keeps what it allocates.
static bool KwGPaintSurface(cairo_surface_t* target, KwGIntegerBounds area, cairo_surface_t* surface,
                            const KwGAffineTransform& to_device, cairo_filter_t filter, cairo_extend_t extend) {
    if (cairo_surface_status(target) != CAIRO_STATUS_SUCCESS || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return false;
    cairo_t* cairo = cairo_create(target);
    // Read from the last call back, surface pixels go through to_device and are then shifted so
    // that the area's corner falls on the target's first pixel.
    cairo_translate(cairo, -area.left, -area.top);
    cairo_matrix_t m = KwGCairoMatrix(to_device);
    cairo_transform(cairo, &m);
    cairo_set_source_surface(cairo, surface, 0, 0);
    // Setting the source made a new pattern, so the filter and the extend mode can only be set
    // after it.
    cairo_pattern_set_filter(cairo_get_source(cairo), filter);
    cairo_pattern_set_extend(cairo_get_source(cairo), extend);
    cairo_paint(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(target);
    return cairo_surface_status(target) == CAIRO_STATUS_SUCCESS;
}

bool KwGRenderSurface(cairo_surface_t* surface, const KwGAffineTransform& to_device, cairo_filter_t filter,
                      cairo_extend_t extend, KwGBufferSource& x_buffer) {
    KwGIntegerBounds area = x_buffer.area();
    // Nothing to paint counts as success. With a transform that cannot be resampled, the buffer
    // keeps its contents, which are transparent after allocation.
    if (x_buffer.pixels() == nullptr || !KwGTransformIsResamplable(to_device))
        return true;
    uint32_t width = KwGBoundsWidth(area);
    // The surface draws straight into the buffer's pixels. Rows of four bytes a pixel always meet
    // cairo's alignment, so no temporary is needed.
    cairo_surface_t* target = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(x_buffer.pixels()), CAIRO_FORMAT_ARGB32, int(width), area.bottom - area.top,
        int(width * 4));
    bool drawn = KwGPaintSurface(target, area, surface, to_device, filter, extend);
    cairo_surface_destroy(target);
    return drawn;
}

bool KwGRenderSurfaceCoverage(cairo_surface_t* surface, const KwGAffineTransform& to_device, cairo_filter_t filter,
                              KwGCoverage& x_coverage) {
    if (x_coverage.bytes == nullptr)
        return true;
    // Nothing can be rendered through such a transform, so the coverage is cleared. Left alone, it
    // would let the whole shape be painted.
    if (!KwGTransformIsResamplable(to_device)) {
        std::memset(x_coverage.bytes, 0,
                    size_t(KwGBoundsWidth(x_coverage.area)) * uint32_t(x_coverage.area.bottom - x_coverage.area.top));
        return true;
    }
    KwGCoverage rendered;
    cairo_surface_t* target;
    if (!KwGCoverageAllocate(x_coverage.area, rendered))
        return false;
    uint32_t width = KwGBoundsWidth(rendered.area), height = uint32_t(rendered.area.bottom - rendered.area.top);
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, int(width));
    // The block starts at zero, so if the paint below fails, the multiplication clears the
    // coverage.
    uint8_t* aligned = static_cast<uint8_t*>(std::calloc(size_t(stride) * height, 1));
    if (aligned == nullptr) {
        KwGCoverageFree(rendered);
        return false;
    }
    target = cairo_image_surface_create_for_data(aligned, CAIRO_FORMAT_A8, int(width), int(height), stride);
    KwGPaintSurface(target, rendered.area, surface, to_device, filter, CAIRO_EXTEND_NONE); // or no coverage
    cairo_surface_destroy(target);
    // The rendered alpha scales the coverage already there.
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++) {
            uint8_t& c = x_coverage.bytes[size_t(y) * width + x];
            // Coverage 200 under a rendered alpha of 128 becomes 200 * 128 / 255, which is 100.
            c = uint8_t(KwDiv255(uint32_t(c) * aligned[size_t(y) * uint32_t(stride) + x]));
        }
    std::free(aligned);
    KwGCoverageFree(rendered);
    return true;
}

// Source over with coverage: the source scaled by the coverage, over the destination.
static void KwGSourceOverSpan(uint32_t* destination, const uint32_t* source, uint32_t count, const uint8_t* coverage) {
    for (uint32_t i = 0; i < count; i++) {
        uint32_t c = coverage[i];
        if (c == 0)
            continue;
        uint32_t s = c == 255 ? source[i] : KwPixelScale(source[i], c);
        uint32_t sa = KwPixelAlpha(s);
        // Premultiplied channels never exceed their alpha, so the sum stays within 255 in each
        // byte and adding whole words carries nothing across. Half red 0x80800000 over white
        // scales the white by 127 to 0x7F7F7F7F and gives 0xFFFF7F7F.
        destination[i] = sa == 255 ? s : s + KwPixelScale(destination[i], 255 - sa);
    }
}

// Coverage is mostly empty around glyphs and thin shapes: skip it a word at a time.
static bool KwGEightZeroBytes(const uint8_t* bytes) {
    uint64_t word;
    // The copy allows a read from any address, since a run of coverage can start anywhere in a
    // row.
    std::memcpy(&word, bytes, 8);
    return word == 0;
}

#ifdef __SSE2__
// Four coverage bytes spread over the four lanes of each of four widened pixels: the first two
// pixels' in the low result, the last two's in the high, without a trip through memory.
static void KwGCoverageLanes(uint32_t group, __m128i& r_low, __m128i& r_high) {
    __m128i words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(group)), _mm_setzero_si128()); // c0 c1 c2 c3
    __m128i pairs = _mm_unpacklo_epi16(words, words);                                      // c0 c0 c1 c1 ...
    // The pairs hold c0 c0 c1 c1 c2 c2 c3 c3, so the low result is c0 four times and then c1 four
    // times.
    r_low = _mm_unpacklo_epi32(pairs, pairs);
    r_high = _mm_unpackhi_epi32(pairs, pairs);
}
#endif

// Source over of one premultiplied colour through coverage: the colour scaled by the coverage,
// over the destination scaled by what that leaves (an uncovered pixel comes out unchanged).
// Groups of four pixels without coverage are skipped untouched; the others are blended four at a
// time where SSE2 is there, with the same rounding as the scalar form.
static void KwGSolidSourceOverRow(uint32_t* destination, uint32_t colour, uint32_t count, const uint8_t* coverage) {
    uint32_t i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    __m128i wide = _mm_unpacklo_epi8(_mm_set1_epi32(int(colour)), zero); // two copies, 16-bit lanes
    // Stops while a whole group still fits. With a count of 10, two groups are handled here and
    // the last two pixels below.
    for (; i + 4 <= count; i += 4) {
        uint32_t group;
        std::memcpy(&group, coverage + i, 4);
        if (group == 0)
            continue;
        __m128i c_low, c_high;
        KwGCoverageLanes(group, c_low, c_high);
        // The largest product, 255 * 255 = 65025, still fits an unsigned 16-bit lane.
        __m128i s_low = KwLanesDiv255<KwSse2Lanes>(_mm_mullo_epi16(wide, c_low));
        __m128i s_high = KwLanesDiv255<KwSse2Lanes>(_mm_mullo_epi16(wide, c_high));
        __m128i a_low = KwSse2Lanes::alpha(s_low), a_high = KwSse2Lanes::alpha(s_high);
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + i));
        __m128i d_low = KwLanesDiv255<KwSse2Lanes>(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, a_low)));
        __m128i d_high = KwLanesDiv255<KwSse2Lanes>(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, a_high)));
        // Both halves are packed back to bytes before the addition. Colour and scaled destination
        // together stay within 255 per channel, so adding 32-bit lanes carries nothing between
        // channels.
        __m128i result = _mm_add_epi32(_mm_packus_epi16(s_low, s_high), _mm_packus_epi16(d_low, d_high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), result);
    }
#endif
    // Handles what is left after the groups of four, or the whole row where SSE2 is missing.
    for (; i < count; i++) {
        if (coverage[i] == 0)
            continue;
        uint32_t s = KwPixelScale(colour, coverage[i]);
        destination[i] = s + KwPixelScale(destination[i], 255 - KwPixelAlpha(s));
    }
}

// Blends the source through the coverage and the clip into the bitmap, which must have 32-bit
// pixels. A null mode means source over. When memory runs out, nothing is drawn.
void KwGCanvasComposite(KwGCanvas& canvas, const KwGCoverage& coverage, KwGSource& source,
                        const KwGTransferMode* mode, bool stipple) {
    if (coverage.bytes == nullptr)
        return;
    // Every index below relies on this intersection. It keeps positions inside the coverage block,
    // the bitmap and, through the clip's bounds, the mask.
    KwGIntegerBounds area = KwGIntegerBoundsIntersection(
        KwGIntegerBoundsIntersection(coverage.area, canvas.clip.bounds), KwGCanvasBitmapBounds(canvas));
    if (KwGBoundsIsEmpty(area))
        return;
    uint32_t width = KwGBoundsWidth(area), coverage_width = KwGBoundsWidth(coverage.area);
    const KwGClipMask* mask = canvas.clip.mask;
    // A solid colour with no mode needs no shading, so it is blended directly from its single
    // pixel value.
    KwGSolidSource* solid = dynamic_cast<KwGSolidSource*>(&source);
    // A row of shaded pixels unless a solid colour is blended straight in; a row of coverage for a
    // mask or a stipple.
    uint32_t* pixels = nullptr;
    uint8_t* row_coverage = nullptr;
    if ((!(solid != nullptr && mode == nullptr) && !KwMemoryNewArray(width, pixels)) ||
        ((mask != nullptr || stipple) && !KwMemoryNewArray(width, row_coverage))) {
        KwMemoryDeleteArray(pixels);
        return;
    }
    for (int32_t y = area.top; y < area.bottom; y++) {
        const uint8_t* shape =
            coverage.bytes + size_t(y - coverage.area.top) * coverage_width + size_t(area.left - coverage.area.left);
        const uint8_t* row = shape;
        if (mask != nullptr || stipple) {
            // The mask has its own corner and width, so its row is found separately from the
            // shape's.
            const uint8_t* clip = mask == nullptr ? nullptr
                                                  : mask->coverage.bytes +
                                                        size_t(y - mask->coverage.area.top) * KwGBoundsWidth(mask->coverage.area) +
                                                        size_t(area.left - mask->coverage.area.left);
            for (uint32_t i = 0; i < width; i++) {
                // The clip is multiplied in before the stipple test, so a pixel that the clip
                // removes stays out of the pattern.
                uint32_t c = shape[i];
                if (clip != nullptr)
                    c = KwDiv255(c * clip[i]);
                if (stipple)
                    c = ((area.left - coverage.area.left + int32_t(i)) + (y - coverage.area.top)) % 2 != 0 && c != 0 ? 255 : 0;
                row_coverage[i] = uint8_t(c);
            }
            row = row_coverage;
        }
        uint32_t* destination = reinterpret_cast<uint32_t*>(KwGBitmapRow(canvas.bitmap, uint32_t(y))) + area.left;
        // The solid form skips empty groups itself, so it is given the whole row.
        if (solid != nullptr && mode == nullptr) {
            KwGSolidSourceOverRow(destination, solid->pixel(), width, row);
            continue;
        }
        // Only the runs with coverage are shaded and blended.
        for (uint32_t start = 0; start < width;) {
            // Whole words are skipped first and single bytes after. In a row of 12 with coverage
            // only at 9 and 10, start goes to 8 and then 9, end stops at 11, and two pixels are
            // shaded. The next round reaches 12 and breaks.
            while (start + 8 <= width && KwGEightZeroBytes(row + start))
                start += 8;
            while (start < width && row[start] == 0)
                start++;
            uint32_t end = start;
            while (end < width && row[end] != 0)
                end++;
            if (end == start)
                break;
            uint32_t count = end - start;
            // The shaded run is written from the start of the row buffer, while the destination
            // and the coverage are offset by start.
            source.shade(area.left + int32_t(start), y, pixels, count);
            if (mode == nullptr)
                KwGSourceOverSpan(destination + start, pixels, count, row + start);
            else
                mode->transfer32(destination + start, pixels, count, row + start);
            start = end;
        }
    }
    KwMemoryDeleteArray(row_coverage);
    KwMemoryDeleteArray(pixels);
}

// Copies pixel for pixel at a whole device position and ignores the canvas matrix. Both bitmaps
// are read as 32-bit pixels.
void KwGCanvasDrawBitmap(KwGCanvas& canvas, const KwGBitmap& bitmap, int32_t x, int32_t y, uint8_t alpha,
                         const KwGTransferMode* mode) {
    KwGIntegerBounds area = KwGIntegerBoundsIntersection(
        {x, y, x + int32_t(bitmap.width), y + int32_t(bitmap.height)},
        KwGIntegerBoundsIntersection(canvas.clip.bounds, KwGCanvasBitmapBounds(canvas)));
    if (KwGBoundsIsEmpty(area))
        return;
    uint32_t width = KwGBoundsWidth(area);
    const KwGClipMask* mask = canvas.clip.mask;
    // The source rows are read in place unless they must be made opaque, or scaled by the alpha
    // first: for a transfer mode, or for source over through the clip's coverage.
    bool scaled = alpha != 255 && (mode != nullptr || mask != nullptr);
    // Without a mode or a mask the alpha is left to the plain row blend, so a premultiplied bitmap
    // needs no row copy even when it is drawn faint.
    uint32_t* copy = nullptr;
    if ((bitmap.opaque || scaled) && !KwMemoryNewArray(width, copy))
        return;
    for (int32_t row = area.top; row < area.bottom; row++) {
        const uint32_t* source =
            reinterpret_cast<const uint32_t*>(KwGBitmapRow(bitmap, uint32_t(row - y))) + (area.left - x);
        if (copy != nullptr) {
            // The alpha byte is filled in before scaling, so it is scaled along with the colour.
            // An opaque 0x00204060 at alpha 128 becomes 0xFF204060 and then 0x80102030.
            uint32_t opaque = bitmap.opaque ? 0xFF000000 : 0;
            for (uint32_t i = 0; i < width; i++)
                copy[i] = scaled ? KwPixelScale(source[i] | opaque, alpha) : source[i] | opaque;
            source = copy;
        }
        uint32_t* destination = reinterpret_cast<uint32_t*>(KwGBitmapRow(canvas.bitmap, uint32_t(row))) + area.left;
        // Null when the clip has no mask. The bounds alone have then already limited the area.
        const uint8_t* coverage =
            mask == nullptr ? nullptr
                            : mask->coverage.bytes + size_t(row - mask->coverage.area.top) * KwGBoundsWidth(mask->coverage.area) +
                                  size_t(area.left - mask->coverage.area.left);
        if (mode != nullptr)
            mode->transfer32(destination, source, width, coverage);
        else if (coverage != nullptr)
            KwGSourceOverSpan(destination, source, width, coverage);
        else
            KwSourceOverRow(destination, source, width, scaled ? 255 : alpha);
    }
    KwMemoryDeleteArray(copy);
}
