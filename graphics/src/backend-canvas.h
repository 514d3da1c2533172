// The raster back end's canvas: a bitmap with a matrix, a device clip (bounds and coverage mask) and a save stack, and the compositor that draws coverage through it.
#pragma once

#include "backend-bitmap.h"
#include "backend-path.h"
#include "backend-region.h"
#include "backend-transfer.h"
#include "paint-internal.h"

#include <cairo.h>

// An 8-bit coverage buffer over a device area; row bytes are the area's width. Bytes are null
// when the area is empty.
struct KwGCoverage {
    KwGIntegerBounds area;
    uint8_t* bytes;
};

bool KwGCoverageAllocate(KwGIntegerBounds area, KwGCoverage& r_coverage); // zeroed
void KwGCoverageFree(KwGCoverage& x_coverage);
inline bool KwGBoundsIsEmpty(const KwGIntegerBounds& b) { return b.right <= b.left || b.bottom <= b.top; }
inline uint32_t KwGBoundsWidth(const KwGIntegerBounds& b) { return uint32_t(int64_t(b.right) - b.left); }

// A coverage mask shared by the clips of saved states; immutable once made.
struct KwGClipMask {
    uint32_t references;
    KwGCoverage coverage;
};

// Coverage is 0 outside the bounds; inside, the mask's byte, or 255 without a mask. The bounds
// always lie within the mask's area.
struct KwGClip {
    KwGIntegerBounds bounds;
    KwGClipMask* mask;
};

struct KwGCanvasSave;

// Drawing is in device pixels of the bitmap; the matrix maps user space to them.
struct KwGCanvas {
    KwGBitmap bitmap; // 32-bit premultiplied (or opaque)
    KwGAffineTransform matrix;
    KwGClip clip;
    KwGCanvasSave* saves;
    uint32_t references;
};

// Takes a sharing copy of the bitmap; the clip starts as the whole bitmap.
bool KwGCanvasCreate(const KwGBitmap& bitmap, KwGCanvas*& r_canvas);
void KwGCanvasRetain(KwGCanvas* canvas);
void KwGCanvasRelease(KwGCanvas* canvas);

bool KwGCanvasSaveState(KwGCanvas& canvas);
void KwGCanvasRestoreState(KwGCanvas& canvas); // nothing without a save
KwGIntegerBounds KwGCanvasBitmapBounds(const KwGCanvas& canvas);

// Clips answer false only when memory runs out (the clip is then unchanged).
bool KwGCanvasClipRect(KwGCanvas& canvas, KwGRectangle rect, bool antialias, bool replace);
bool KwGCanvasClipPath(KwGCanvas& canvas, const KwGBackendPath& path, bool antialias);
bool KwGCanvasClipDeviceRegion(KwGCanvas& canvas, const KwGBackendRegion& region, bool replace);
// Makes the clip a copy of another's, moved by (dx, dy) and within this bitmap.
bool KwGCanvasSetClip(KwGCanvas& canvas, const KwGClip& clip, int32_t dx, int32_t dy);
void KwGClipRelease(KwGClip& x_clip);

// Stroke settings as the rasteriser takes them. A width of 0 is a one-device-pixel hairline.
struct KwGRasterStroke {
    float width;
    cairo_line_join_t join;
    cairo_line_cap_t cap;
    float miter_limit;
    const KwGDashEffect* dashes; // or null
};

// The coverage of a filled (stroke null) or stroked path under a matrix, over the part of the
// area it may touch. False only when memory runs out; a singular matrix covers nothing.
bool KwGRasterizePath(const KwGBackendPath& path, const KwGAffineTransform& matrix, KwGIntegerBounds area,
                      bool antialias, const KwGRasterStroke* stroke, KwGCoverage& r_coverage);

// Premultiplied source pixels of a paint, asked for one run of a row at a time.
class KwGSource {
  public:
    virtual ~KwGSource() = default;
    virtual void shade(int32_t x, int32_t y, uint32_t* pixels, uint32_t count) = 0;
};

class KwGSolidSource final : public KwGSource {
  public:
    explicit KwGSolidSource(uint32_t premultiplied) : pixel_(premultiplied) {}
    void shade(int32_t, int32_t, uint32_t* pixels, uint32_t count) override {
        for (uint32_t i = 0; i < count; i++)
            pixels[i] = pixel_;
    }
    uint32_t pixel() const { return pixel_; }

  private:
    uint32_t pixel_;
};

// Pixels rendered ahead over an area (32-bit, rows of the area's width); transparent outside.
class KwGBufferSource final : public KwGSource {
  public:
    KwGBufferSource() = default;
    KwGBufferSource(const KwGBufferSource&) = delete;
    KwGBufferSource& operator=(const KwGBufferSource&) = delete;
    ~KwGBufferSource() override;
    bool allocate(KwGIntegerBounds area); // zeroed
    uint32_t* pixels() const { return pixels_; }
    KwGIntegerBounds area() const { return area_; }
    void shade(int32_t x, int32_t y, uint32_t* pixels, uint32_t count) override;

  private:
    KwGIntegerBounds area_{};
    uint32_t* pixels_ = nullptr;
};

// A cairo surface over a part of a bitmap's pixels (a copy when cairo cannot take its row layout
// or where the part starts), by default the whole; the caller destroys it. Null when memory runs
// out. Resampling the surface reads no pixel outside the part.
cairo_surface_t* KwGBitmapCreateCairoSurface(const KwGBitmap& bitmap, KwGIntegerBounds part);
cairo_surface_t* KwGBitmapCreateCairoSurface(const KwGBitmap& bitmap);
// Renders a surface through a transform (surface pixels to device pixels) into the buffer's area.
// False only when memory runs out; a transform that is not resamplable renders nothing: a surface
// drawn that fine shows nothing of itself.
bool KwGRenderSurface(cairo_surface_t* surface, const KwGAffineTransform& to_device, cairo_filter_t filter,
                      cairo_extend_t extend, KwGBufferSource& x_buffer);
// The same for an 8-bit surface into coverage.
bool KwGRenderSurfaceCoverage(cairo_surface_t* surface, const KwGAffineTransform& to_device, cairo_filter_t filter,
                              KwGCoverage& x_coverage);

// True when the matrix can be handed to cairo: finite and invertible.
bool KwGTransformIsInvertible(const KwGAffineTransform& transform);
// True when cairo can also resample a surface through the matrix: no surface pixel shrinks below
// 1/32767 of a device pixel, past the 16.16 fixed point in which pixman steps through surfaces.
bool KwGTransformIsResamplable(const KwGAffineTransform& to_device);
cairo_matrix_t KwGCairoMatrix(const KwGAffineTransform& transform);

// Blends the source through the coverage and the canvas's clip into the bitmap with the mode
// (none: source over). Stippling keeps full coverage only where column plus row inside the
// coverage area is odd.
void KwGCanvasComposite(KwGCanvas& canvas, const KwGCoverage& coverage, KwGSource& source,
                        const KwGTransferMode* mode, bool stipple = false);
// A whole 32-bit bitmap at an integer device position, through the clip, at an alpha and mode.
void KwGCanvasDrawBitmap(KwGCanvas& canvas, const KwGBitmap& bitmap, int32_t x, int32_t y, uint8_t alpha,
                         const KwGTransferMode* mode);
