// Drawing through a context: the path under construction, paints from the state, filling, stroking, images and masks.
#include "context-internal.h"

#include "blend-mode.h"
#include "foundation.h"
#include "graphics-pixel.h"
#include "image-internal.h"
#include "path-internal.h"

#include <cmath>
#include <cstring>

// The builder owns the gradient shader and one reference to the transfer object. source_ is not
// freed here because it only ever points at solid_, pattern_ or gradient_.
KwGPaintBuilder::~KwGPaintBuilder() {
    delete gradient_;
    if (mode_ != nullptr)
        mode_->unref();
}

// Drops the reference already held before taking the next one, so a builder can be given a mode
// more than once. A null result is kept as it is, and the destructor and composite both allow for
// it.
void KwGPaintBuilder::setMode(KwGBlendMode mode) {
    if (mode_ != nullptr)
        mode_->unref();
    mode_ = KwGBlendModeGetObject(mode);
}

// Takes a pixel that is already premultiplied, whereas build() starts from straight ARGB and
// converts it.
void KwGPaintBuilder::buildSolid(uint32_t premultiplied, KwGBlendMode mode) {
    solid_ = KwGSolidSource(premultiplied);
    // source_ points into this very object, which is why the class cannot be copied: a copy would
    // go on reading the solid of the original.
    source_ = &solid_;
    setMode(mode);
}

// Low and medium give the same filter here. High, and any value outside the enumeration, ends in
// the default case.
static cairo_filter_t KwGCairoFilter(KwGImageFilter filter) {
    switch (filter) {
    case kKwGImageFilterNone:
        return CAIRO_FILTER_NEAREST;
    case kKwGImageFilterLow:
    case kKwGImageFilterMedium:
        return CAIRO_FILTER_BILINEAR;
    default:
        return CAIRO_FILTER_GOOD;
    }
}

// Tests only the scale and skew terms, and exactly. The offsets are ignored, so a shift by half a
// pixel also passes; a caller that needs whole-pixel placement has to check tx and ty itself.
static bool KwGTransformIsTranslation(const KwGAffineTransform& t) {
    return t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1;
}

// A gradient wins over a pattern, and a pattern over stippling. The area must be that of the
// coverage to be composited, since a pattern is rendered into a buffer of just that size. After a
// false result the builder must not be composited: source_ may still be the plain colour and the
// blend mode has not been set.
bool KwGPaintBuilder::build(KwGContextRef context, uint32_t color, KwGGradientRef gradient, KwGPatternRef pattern,
                            KwGPaintStyle style, KwGIntegerBounds area) {
    const KwGAffineTransform& matrix = KwGContextCanvas(context).matrix;
    // Read from the straight colour, whose top byte is the alpha: 0x80FF0000 gives 128.
    uint32_t alpha = color >> 24;
    solid_ = KwGSolidSource(KwGPixelPremultiply(color));
    source_ = &solid_;
    stipple_ = false;
    if (gradient != nullptr) {
        // The nothrow form turns lack of memory into a false result. The shader is stored in the
        // member before prepare() runs, so the destructor frees it even when preparing fails.
        gradient_ = new (std::nothrow) KwGLegacyGradientShader(gradient, KwGContextGetClipBounds(context));
        if (gradient_ == nullptr || !gradient_->prepare(matrix))
            return false;
        source_ = gradient_;
    } else if (pattern != nullptr) {
        // The right-hand transform applies first: tile pixels go through the pattern's own
        // transform into user space, then through the canvas matrix to the device.
        KwGAffineTransform to_device = KwGAffineTransformConcat(matrix, pattern->transform);
        // A tile that is only shifted is sampled with the nearest filter whatever the pattern asks
        // for, so its pixels are not blended with their neighbours.
        KwGImageFilter filter = KwGTransformIsTranslation(to_device) ? kKwGImageFilterNone : pattern->filter;
        cairo_surface_t* surface = KwGBitmapCreateCairoSurface(pattern->image->bitmap);
        // The tests run left to right, so nothing is allocated without a surface and nothing is
        // rendered without a buffer. The surface is destroyed below on every outcome; cairo
        // accepts null there.
        bool made = surface != nullptr && pattern_.allocate(area) &&
                    KwGRenderSurface(surface, to_device, KwGCairoFilter(filter), CAIRO_EXTEND_REPEAT, pattern_);
        cairo_surface_destroy(surface);
        if (!made)
            return false;
        // The colour's alpha fades the shader, as a paint's alpha does.
        if (alpha != 255 && pattern_.pixels() != nullptr) {
            // One operand is widened to size_t before multiplying. With a 64-bit size_t, an area
            // of 70000 by 70000 gives 4900000000, which would wrap in 32 bits.
            size_t count = size_t(KwGBoundsWidth(area)) * uint32_t(area.bottom - area.top);
            for (size_t i = 0; i < count; i++)
                pattern_.pixels()[i] = KwPixelScale(pattern_.pixels()[i], alpha);
        }
        source_ = &pattern_;
    } else {
        // Stippling belongs to the plain colour only; with a gradient or a pattern the flag stays
        // false and the style is ignored.
        stipple_ = style == kKwGPaintStyleStippled;
    }
    // Reached only once the source is ready, so the failing returns above leave the mode as it
    // was.
    setMode(context->state->blend_mode);
    return true;
}

bool KwGPaintBuilder::buildFill(KwGContextRef context, KwGIntegerBounds area) {
    const KwGContextState& s = *context->state;
    return build(context, s.fill_color, s.fill_gradient, s.fill_pattern, s.fill_paint_style, area);
}

bool KwGPaintBuilder::buildStroke(KwGContextRef context, KwGIntegerBounds area) {
    const KwGContextState& s = *context->state;
    return build(context, s.stroke_color, s.stroke_gradient, s.stroke_pattern, s.stroke_paint_style, area);
}

KwGRasterStroke KwGContextRasterStroke(const KwGContextState& state, const KwGDashEffect* dashes) {
    KwGRasterStroke stroke;
    // Only a width of exactly 1 is changed, and only with antialiasing: 0.5 and 2 pass through, as
    // does 1 when aliased.
    stroke.width = state.stroke_width == 1 && state.antialias ? 1.01f : state.stroke_width;
    // Any join that is neither bevel nor round becomes a miter, and below any cap that is neither
    // round nor square becomes a butt.
    stroke.join = state.join_style == kKwGJoinStyleBevel   ? CAIRO_LINE_JOIN_BEVEL
                  : state.join_style == kKwGJoinStyleRound ? CAIRO_LINE_JOIN_ROUND
                                                           : CAIRO_LINE_JOIN_MITER;
    stroke.cap = state.cap_style == kKwGCapStyleRound    ? CAIRO_LINE_CAP_ROUND
                 : state.cap_style == kKwGCapStyleSquare ? CAIRO_LINE_CAP_SQUARE
                                                         : CAIRO_LINE_CAP_BUTT;
    stroke.miter_limit = state.miter_limit;
    // The pointer is borrowed. The caller has to keep the dash effect alive until the stroke has
    // been rasterised.
    stroke.dashes = dashes;
    return stroke;
}

namespace {

// The path operations of the context: create the path when there is none, apply, and take its validity.
template <typename Operation> void KwGContextBuildPath(KwGContextRef context, Operation operation) {
    // An invalid context is left untouched, so after one failure the later path calls do nothing
    // and cannot set valid back to true.
    if (!KwGContextUsable(context))
        return;
    // The pointer is cleared after a failed creation so that nothing later takes it for a usable
    // path.
    if (context->path == nullptr && !KwGPathCreateMutable(context->path)) {
        context->path = nullptr;
        context->valid = false;
        return;
    }
    operation(context->path);
    // The operations passed in report nothing themselves. A failure shows only in the path's own
    // validity, which is why it is read after each one.
    context->valid = KwGPathIsValid(context->path);
}

// Coverage of the current path (filled or stroked) composited with a paint; false on failure.
bool KwGContextDrawPath(KwGContextRef context, bool stroke) {
    KwGCanvas& canvas = KwGContextCanvas(context);
    const KwGContextState& state = *context->state;
    // The path is dereferenced unchecked; KwGContextFillOrStroke makes sure there is one before
    // calling.
    KwGBackendPath& path = *context->path->path;
    // Null intervals stand for an undashed line: they stay null for a fill or a state without
    // dashes, and the rasteriser is then given no dash effect at all.
    KwGDashEffect dashes{nullptr, 0, 0};
    if (stroke && state.dashes != nullptr && !KwGDashEffectCreate(state.dashes, dashes))
        return false;
    KwGRasterStroke parameters = KwGContextRasterStroke(state, dashes.intervals == nullptr ? nullptr : &dashes);
    // The fill rule lives in the state, not in the path, so it is written to the path just before
    // each fill. A stroke leaves it alone.
    if (!stroke)
        path.setFillType(state.fill_rule == kKwGFillRuleNonZero ? KwGFillType::kWinding : KwGFillType::kEvenOdd);
    KwGCoverage coverage;
    bool drawn = KwGRasterizePath(path, canvas.matrix, canvas.clip.bounds, state.antialias,
                                  stroke ? &parameters : nullptr, coverage);
    // Released only now because the stroke parameters point at this local effect while the path is
    // rasterised. It comes before the check of the result so that both outcomes release it.
    KwGDashEffectRelease(dashes);
    if (!drawn)
        return false;
    KwGPaintBuilder paint;
    // The paint is built after the coverage because coverage.area decides how large a pattern
    // buffer has to be.
    drawn = stroke ? paint.buildStroke(context, coverage.area) : paint.buildFill(context, coverage.area);
    if (drawn)
        paint.composite(canvas, coverage);
    // Freed whether or not the paint could be made; compositing is the last use of the coverage.
    KwGCoverageFree(coverage);
    return drawn;
}

void KwGContextFillOrStroke(KwGContextRef context, bool fill, bool stroke) {
    // Having no path is not an error here: the call does nothing and the context stays valid.
    if (!KwGContextUsable(context) || context->path == nullptr)
        return;
    // The fill goes first so that the stroke lies on top of it. If the fill fails, the stroke is
    // not tried.
    bool drawn = (!fill || KwGContextDrawPath(context, false)) && (!stroke || KwGContextDrawPath(context, true));
    context->valid = drawn;
    // A successful draw uses up the path. After a failure the path stays with the context, which
    // is now invalid.
    if (drawn) {
        KwGPathRelease(context->path);
        context->path = nullptr;
    }
}

// A replacement path from one of the path engine operations.
template <typename Operation> void KwGContextReplacePath(KwGContextRef context, Operation operation) {
    if (!KwGContextUsable(context))
        return;
    KwGPathRef replacement = nullptr;
    // The old path is released only once the replacement exists and is valid, so a failed
    // operation leaves it in place. Unlike filling, calling this without a path counts as a
    // failure and makes the context invalid.
    if (context->path != nullptr && operation(context->path, replacement) && KwGPathIsValid(replacement)) {
        KwGPathRelease(context->path);
        context->path = replacement;
        return;
    }
    KwGPathRelease(replacement);
    context->valid = false;
}

// The part of a destination rectangle that can reach the canvas's clip: cairo's fixed-point
// coordinates cannot hold edges millions of pixels away. The cut lies two device pixels outside
// the clip, so that the covered pixels stay the same.
KwGRectangle KwGVisibleDestination(const KwGCanvas& canvas, KwGRectangle destination) {
    // Turns a negative size into the same area with a positive one: x 10 and width -4 become x 6
    // and width 4. The mirroring is not lost, because the caller works out the image transform
    // from the unchanged destination.
    if (destination.width < 0) {
        destination.x += destination.width;
        destination.width = -destination.width;
    }
    if (destination.height < 0) {
        destination.y += destination.height;
        destination.height = -destination.height;
    }
    if (!KwGTransformIsInvertible(canvas.matrix))
        return destination; // covers nothing
    // The clip is in device pixels and the destination in user space, so the widened clip is taken
    // back through the inverse matrix before the two are intersected.
    KwGIntegerBounds reach = KwGIntegerBoundsOutset(canvas.clip.bounds, 2, 2);
    KwGRectangle user = KwGRectangleApplyAffineTransform(KwGRectangleFromIntegerBounds(&reach),
                                                         KwGAffineTransformInvert(canvas.matrix));
    // An almost singular matrix can have an inverse too large for a float. The destination is then
    // used uncut instead of being intersected with infinities or NaN.
    bool finite = std::isfinite(user.x) && std::isfinite(user.y) && std::isfinite(user.width) &&
                  std::isfinite(user.height);
    return finite ? KwGRectangleIntersection(destination, user) : destination;
}

// A whole-pixel part of a 32-bit bitmap that lands on whole device pixels one to one: its pixels
// are composited as they stand, with the state's opacity and blend mode, as rasterising the
// destination and resampling would give them. False, with nothing drawn, for any other draw.
bool KwGContextDrawBitmapExactly(KwGContextRef context, const KwGBitmap& bitmap, KwGRectangle source,
                                 KwGRectangle destination) {
    KwGCanvas& canvas = KwGContextCanvas(context);
    // Maps bitmap pixels straight to device pixels: source to destination first, then the canvas
    // matrix.
    KwGAffineTransform m = KwGAffineTransformConcat(canvas.matrix, KwGAffineTransformFromRectangles(source, destination));
    // The limit of 2^30 on each value keeps the sums source.x + m.tx and source.y + m.ty below
    // 2^31, so they fit the int32_t casts below. NaN fails the comparisons and is refused too.
    auto whole = [](float v) { return std::fabs(v) < float(1 << 30) && v == std::floor(v); };
    // Under an identity matrix, a 16 by 16 source drawn 16 by 16 at (5, 7) qualifies, but at (5.5,
    // 7) it does not. The source must also lie wholly inside the bitmap, because the view made
    // below reads its rows directly.
    if (bitmap.config != KwGBitmapConfig::kARGB32 || !KwGTransformIsTranslation(m) || !whole(m.tx) || !whole(m.ty) ||
        !whole(source.x) || !whole(source.y) || !whole(source.width) || !whole(source.height) || source.x < 0 ||
        source.y < 0 || source.x + source.width > float(bitmap.width) || source.y + source.height > float(bitmap.height))
        return false;
    KwGBitmap part = bitmap;
    // Moves the view to the first pixel of the source, at four bytes a pixel: a source at (8, 2)
    // starts 32 bytes into row 2. The row stride is copied from the whole bitmap, so stepping down
    // the rows still works.
    part.pixels = KwGBitmapRow(bitmap, uint32_t(source.y)) + size_t(source.x) * 4;
    part.width = uint32_t(source.width);
    part.height = uint32_t(source.height);
    part.storage = nullptr; // a view: the bitmap keeps the pixels
    const KwGContextState& state = *context->state;
    KwGTransferMode* mode = KwGBlendModeGetObject(state.blend_mode);
    // The source corner plus the translation is the device position: with source x 8 and
    // destination x 20 under an identity matrix, tx is 12 and the part lands at 20. The opacity is
    // cut down to a whole number, so 0.5 becomes 127.
    KwGCanvasDrawBitmap(canvas, part, int32_t(source.x + m.tx), int32_t(source.y + m.ty), uint8_t(state.opacity * 255),
                        mode);
    if (mode != nullptr)
        mode->unref();
    return true;
}

// One source rectangle of a bitmap into a destination rectangle in user space.
bool KwGContextDrawBitmapRect(KwGContextRef context, const KwGBitmap& bitmap, KwGRectangle source,
                              KwGRectangle destination, KwGImageFilter quality) {
    KwGCanvas& canvas = KwGContextCanvas(context);
    const KwGContextState& state = *context->state;
    // Having nothing to draw is a success, so the context stays valid; the nine-slice code relies
    // on this for slices that have shrunk to nothing. A negative destination size goes on, as it
    // mirrors the image.
    if (source.width <= 0 || source.height <= 0 || destination.width == 0 || destination.height == 0)
        return true;
    // False here means only that the draw does not qualify, not that it failed, so the general
    // route below takes over.
    if (KwGContextDrawBitmapExactly(context, bitmap, source, destination))
        return true;
    KwGImageSampling sampling = KwGImageDrawSampling(canvas.matrix, source, destination, quality);
    KwGBackendPath shape;
    KwGCoverage coverage;
    // The destination's shape supplies the coverage, and so the edges. The image supplies only the
    // pixels inside it.
    if (!shape.addRect(KwGVisibleDestination(canvas, destination)) ||
        !KwGRasterizePath(shape, canvas.matrix, canvas.clip.bounds, sampling.antialias, nullptr, coverage))
        return false;
    // The pixels the source rectangle touches: filtering pads its edges instead of reading past them.
    KwGIntegerBounds part = KwGIntegerBoundsIntersection(KwGRectangleGetExpandedIntegerBounds(source),
                                                         {0, 0, int32_t(bitmap.width), int32_t(bitmap.height)});
    // The source lies entirely off the bitmap. Nothing is drawn, but that is not a failure.
    if (KwGBoundsIsEmpty(part)) {
        KwGCoverageFree(coverage);
        return true;
    }
    // The surface holds only the touched part, so its pixel (0, 0) is first moved to part.left,
    // part.top in bitmap coordinates. A source from x 2.5 to 6.5 touches columns 2 to 7, so
    // surface column 0 is bitmap column 2.
    KwGAffineTransform to_device = KwGAffineTransformConcat(
        KwGAffineTransformConcat(canvas.matrix, KwGAffineTransformFromRectangles(source, destination)),
        KwGAffineTransformMakeTranslation(float(part.left), float(part.top)));
    cairo_surface_t* surface = KwGBitmapCreateCairoSurface(bitmap, part);
    bool drawn = surface != nullptr;
    if (drawn && bitmap.config == KwGBitmapConfig::kA8) { // the image's alpha is coverage for the fill paint
        KwGPaintBuilder paint;
        // The image's alpha has to go into the coverage before compositing. The colour then comes
        // from the fill paint, including any gradient or pattern.
        drawn = KwGRenderSurfaceCoverage(surface, to_device, sampling.filter, coverage) &&
                paint.buildFill(context, coverage.area);
        if (drawn)
            paint.composite(canvas, coverage);
    } else if (drawn) {
        // The image is resampled into a buffer the size of the coverage, not of the whole
        // destination, so only what falls inside the clip is rendered.
        KwGBufferSource pixels;
        drawn = pixels.allocate(coverage.area) &&
                KwGRenderSurface(surface, to_device, sampling.filter, CAIRO_EXTEND_PAD, pixels);
        // At full opacity this is 255 and the pass over the pixels below is skipped.
        uint32_t alpha = uint32_t(state.opacity * 255);
        if (drawn && alpha != 255 && pixels.pixels() != nullptr) {
            size_t count = size_t(KwGBoundsWidth(coverage.area)) * uint32_t(coverage.area.bottom - coverage.area.top);
            for (size_t i = 0; i < count; i++)
                pixels.pixels()[i] = KwPixelScale(pixels.pixels()[i], alpha);
        }
        KwGTransferMode* mode = KwGBlendModeGetObject(state.blend_mode);
        if (drawn)
            KwGCanvasComposite(canvas, coverage, pixels, mode);
        if (mode != nullptr)
            mode->unref();
    }
    cairo_surface_destroy(surface);
    KwGCoverageFree(coverage);
    return drawn;
}

// Nine slices: the corners keep their size (shrunk alike when the destination is too small),
// the edges stretch one way and the centre both.
bool KwGContextDrawBitmapNine(KwGContextRef context, const KwGBitmap& bitmap, KwGRectangle centre,
                              KwGRectangle destination, KwGImageFilter quality) {
    KwGIntegerBounds c = KwGImageNineSliceCentre(centre);
    float width = float(bitmap.width), height = float(bitmap.height);
    // The four cut lines on each axis of the bitmap; neighbouring pairs bound the three slices.
    float sx[4] = {0, float(c.left), float(c.right), width}, sy[4] = {0, float(c.top), float(c.bottom), height};
    auto divisions = [](const float* s, float start, float extent, float* d) {
        // The total size of the two outer slices. For a bitmap 30 wide with its centre from 10 to
        // 20 it is 20; drawn from 0 with an extent of 100, the cuts fall at 0, 10, 90 and 100.
        float fixed = s[1] + (s[3] - s[2]);
        // With the same bitmap and an extent of 10, shrink is 0.5 and the cuts fall at 0, 5, 5 and
        // 10: the middle slice has no width and is skipped. The test for fixed above 0 prevents a
        // division by zero when there are no outer slices.
        float shrink = fixed > extent && fixed > 0 ? extent / fixed : 1;
        d[0] = start;
        d[1] = start + s[1] * shrink;
        d[2] = start + extent - (s[3] - s[2]) * shrink;
        d[3] = start + extent;
    };
    float dx[4], dy[4];
    divisions(sx, destination.x, destination.width, dx);
    divisions(sy, destination.y, destination.height, dy);
    // Stops at the first slice that fails; slices already drawn stay on the canvas.
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++)
            if (!KwGContextDrawBitmapRect(
                    context, bitmap, {sx[column], sy[row], sx[column + 1] - sx[column], sy[row + 1] - sy[row]},
                    {dx[column], dy[row], dx[column + 1] - dx[column], dy[row + 1] - dy[row]}, quality))
                return false;
    return true;
}

void KwGContextDrawImageIn(KwGContextRef context, KwGImageRef image, const KwGRectangle* source,
                           const KwGRectangle* centre, KwGRectangle destination, KwGImageFilter quality) {
    // An invalid image is passed over without making the context invalid.
    if (!KwGContextUsable(context) || !KwGImageIsValid(image))
        return;
    const KwGBitmap& bitmap = image->bitmap;
    KwGRectangle whole = {0, 0, float(bitmap.width), float(bitmap.height)};
    // A centre takes precedence over a source rectangle, and with neither the whole bitmap is
    // drawn. The bitmap's own pixel size is the unit for both rectangles.
    context->valid = centre != nullptr
                         ? KwGContextDrawBitmapNine(context, bitmap, *centre, destination, quality)
                         : KwGContextDrawBitmapRect(context, bitmap, source != nullptr ? *source : whole, destination,
                                                    quality);
}

} // namespace

KwGImageSampling KwGImageDrawSampling(const KwGAffineTransform& matrix, KwGRectangle source,
                                      KwGRectangle destination, KwGImageFilter quality) {
    KwGAffineTransform m = KwGAffineTransformConcat(matrix, KwGAffineTransformFromRectangles(source, destination));
    KwGImageSampling exact = {CAIRO_FILTER_NEAREST, false};
    // A shift alone, even a fractional one, ignores the requested quality.
    if (KwGTransformIsTranslation(m))
        return exact;
    bool rotated = m.b != 0 || m.c != 0;
    if (!rotated) {
        // Compares sizes after rounding to device pixels, so a slight scale does not cause
        // blurring. A source 16 wide drawn at 0.3 with width 16.1 has edges at 0.3 and 16.4, which
        // round to 0 and 16: still 16 pixels, so it is drawn unfiltered. The absolute value lets
        // mirrored draws qualify as well.
        KwGPoint corner1 = KwGPointApplyAffineTransform({source.x, source.y}, m);
        KwGPoint corner2 = KwGPointApplyAffineTransform({source.x + source.width, source.y + source.height}, m);
        auto round = [](float v) { return std::floor(v + 0.5f); };
        bool same_size = std::fabs(round(corner2.x) - round(corner1.x)) == source.width &&
                         std::fabs(round(corner2.y) - round(corner1.y)) == source.height;
        if (same_size)
            return exact;
    }
    // Low and medium share a filter and differ in the edges: only medium and high antialias the
    // outline of the image.
    switch (quality) {
    case kKwGImageFilterNone:
        return {CAIRO_FILTER_NEAREST, false};
    case kKwGImageFilterLow:
        return {CAIRO_FILTER_BILINEAR, false};
    case kKwGImageFilterMedium:
        return {CAIRO_FILTER_BILINEAR, true};
    case kKwGImageFilterHigh:
        return {CAIRO_FILTER_GOOD, true};
    }
    // Reached only for a quality outside the enumeration.
    return exact;
}

KwGIntegerBounds KwGImageNineSliceCentre(KwGRectangle centre) {
    // The near edges round up and the far edges down: x 9.5 with width 11 gives 10 to 20. A centre
    // lying within a single pixel can end up with right below left, and the middle slice is then
    // skipped as empty.
    return {int32_t(std::ceil(centre.x)), int32_t(std::ceil(centre.y)), int32_t(std::floor(centre.x + centre.width)),
            int32_t(std::floor(centre.y + centre.height))};
}

void KwGContextCompositeFillColor(KwGContextRef context, const KwGCoverage& coverage, uint32_t color,
                                  KwGBlendMode mode) {
    // Ignores the state's gradient, pattern and stippling; only the colour and mode passed in
    // count.
    KwGPaintBuilder paint;
    paint.buildSolid(KwGPixelPremultiply(color), mode);
    paint.composite(KwGContextCanvas(context), coverage);
}

void KwGContextCompositeFill(KwGContextRef context, const KwGCoverage& coverage) {
    KwGPaintBuilder paint;
    // When the paint cannot be made, nothing reaches the canvas and the context becomes invalid.
    // On success valid is left as it was.
    if (paint.buildFill(context, coverage.area))
        paint.composite(KwGContextCanvas(context), coverage);
    else
        context->valid = false;
}

extern "C" {

void KwGContextBeginPath(KwGContextRef context) {
    if (!KwGContextUsable(context))
        return;
    // Beginning a path while one is under construction is an error: the context becomes invalid
    // and the existing path is kept.
    if (context->path != nullptr) {
        context->valid = false;
        return;
    }
    context->valid = KwGPathCreateMutable(context->path);
    if (!context->valid)
        context->path = nullptr;
}

void KwGContextMoveTo(KwGContextRef context, float x, float y) {
    // Goes through the shared helper, which creates a path if there is none, so calling
    // KwGContextBeginPath first is optional for this and the path calls below.
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathMoveTo(p, x, y); });
}

void KwGContextLineTo(KwGContextRef context, float x, float y) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathLineTo(p, x, y); });
}

void KwGContextQuadraticTo(KwGContextRef context, float cx, float cy, float x, float y) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathQuadraticTo(p, cx, cy, x, y); });
}

void KwGContextCubicTo(KwGContextRef context, float c1x, float c1y, float c2x, float c2y, float x, float y) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathCubicTo(p, c1x, c1y, c2x, c2y, x, y); });
}

void KwGContextArcTo(KwGContextRef context, float rx, float ry, float rotation, bool large_arc, bool sweep, float x,
                     float y) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathArcTo(p, rx, ry, rotation, large_arc, sweep, x, y); });
}

void KwGContextCloseSubpath(KwGContextRef context) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathCloseSubpath(p); });
}

void KwGContextAddRectangle(KwGContextRef context, float x, float y, float width, float height) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathAddRectangle(p, x, y, width, height); });
}

void KwGContextAddRoundedRectangle(KwGContextRef context, float x, float y, float width, float height, float rx,
                                   float ry) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathAddRoundedRectangle(p, x, y, width, height, rx, ry); });
}

void KwGContextAddEllipse(KwGContextRef context, float cx, float cy, float rx, float ry, float rotation) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathAddEllipse(p, cx, cy, rx, ry, rotation); });
}

void KwGContextAddArc(KwGContextRef context, float cx, float cy, float rx, float ry, float rotation, float start,
                      float end) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathAddArc(p, cx, cy, rx, ry, rotation, start, end); });
}

void KwGContextAddSector(KwGContextRef context, float cx, float cy, float rx, float ry, float rotation, float start,
                         float end) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathAddSector(p, cx, cy, rx, ry, rotation, start, end); });
}

void KwGContextAddSegment(KwGContextRef context, float cx, float cy, float rx, float ry, float rotation, float start,
                          float end) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathAddSegment(p, cx, cy, rx, ry, rotation, start, end); });
}

void KwGContextAddLine(KwGContextRef context, float x1, float y1, float x2, float y2) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathAddLine(p, x1, y1, x2, y2); });
}

void KwGContextAddPolygon(KwGContextRef context, const KwGPoint* points, uint32_t count) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathAddPolygon(p, points, count); });
}

void KwGContextAddPolyline(KwGContextRef context, const KwGPoint* points, uint32_t count) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathAddPolyline(p, points, count); });
}

void KwGContextAddDot(KwGContextRef context, float x, float y) {
    // A dot is a small square in user space with (x, y) as its corner, not its centre, so its size
    // on the device follows the matrix.
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathAddRectangle(p, x, y, 0.25f, 0.25f); });
}

void KwGContextAddPath(KwGContextRef context, KwGPathRef path) {
    KwGContextBuildPath(context, [&](KwGPathRef p) { KwGPathAddPath(p, path); });
}

void KwGContextCopyPath(KwGContextRef context, KwGPathRef& r_path) {
    if (!KwGContextUsable(context))
        return;
    KwGPathRef copy = nullptr;
    // Needs a current path; without one the context becomes invalid. The context keeps its own
    // path either way.
    context->valid = context->path != nullptr && KwGPathCopy(context->path, copy) && KwGPathIsValid(copy);
    // The caller's reference is written only on success and then holds the copy, which the caller
    // has to release. On failure it keeps its old value.
    if (context->valid)
        r_path = copy;
    else
        KwGPathRelease(copy);
}

void KwGContextThickenPath(KwGContextRef context) {
    KwGContextReplacePath(context, [&](KwGPathRef path, KwGPathRef& r_path) {
        const KwGContextState& s = *context->state;
        // Takes the state's width as it is, without the 1.01 adjustment KwGContextRasterStroke
        // makes. The dashes are part of the style handed over with it.
        KwGStrokeStyle style = {s.stroke_width, s.join_style, s.cap_style, s.miter_limit, s.dashes};
        return KwGPathThicken(path, style, r_path);
    });
}

void KwGContextFlattenPath(KwGContextRef context) {
    KwGContextReplacePath(context, [&](KwGPathRef path, KwGPathRef& r_path) {
        return KwGPathFlatten(path, context->state->flatness, r_path);
    });
}

void KwGContextSimplifyPath(KwGContextRef context) {
    KwGContextReplacePath(context, [&](KwGPathRef path, KwGPathRef& r_path) { return KwGPathSimplify(path, r_path); });
}

void KwGContextFill(KwGContextRef context) { KwGContextFillOrStroke(context, true, false); }
void KwGContextStroke(KwGContextRef context) { KwGContextFillOrStroke(context, false, true); }
// Both draws use the same path, which is released once at the end. Calling KwGContextFill and then
// KwGContextStroke is not the same: a successful fill drops the path, and the stroke then finds
// nothing to draw.
void KwGContextFillAndStroke(KwGContextRef context) { KwGContextFillOrStroke(context, true, true); }

void KwGContextDrawImage(KwGContextRef context, KwGImageRef image, KwGRectangle destination, KwGImageFilter filter) {
    KwGContextDrawImageIn(context, image, nullptr, nullptr, destination, filter);
}

void KwGContextDrawRectOfImage(KwGContextRef context, KwGImageRef image, KwGRectangle source,
                               KwGRectangle destination, KwGImageFilter filter) {
    KwGContextDrawImageIn(context, image, &source, nullptr, destination, filter);
}

void KwGContextDrawImageWithCenter(KwGContextRef context, KwGImageRef image, KwGRectangle centre,
                                   KwGRectangle destination, KwGImageFilter filter) {
    KwGContextDrawImageIn(context, image, nullptr, &centre, destination, filter);
}

void KwGContextDrawPixels(KwGContextRef context, const KwGRaster& raster, KwGRectangle destination,
                          KwGImageFilter filter) {
    if (!KwGContextUsable(context))
        return;
    KwGBitmap bitmap{};
    if (!KwGRasterToBitmap(raster, KwGRasterMode::kRefer, bitmap)) {
        context->valid = false;
        return;
    }
    context->valid = KwGContextDrawBitmapRect(context, bitmap, {0, 0, float(bitmap.width), float(bitmap.height)},
                                              destination, filter);
    // The bitmap serves this one draw only, so it is reset whether or not drawing succeeded.
    KwGBitmapReset(bitmap);
}

void KwGContextDrawMask(KwGContextRef context, KwGMaskRef mask, int32_t dx, int32_t dy) {
    // A missing mask, one without pixels or one in another format is ignored, and the context
    // stays valid.
    if (!KwGContextUsable(context) || mask == nullptr || mask->pixels == nullptr ||
        mask->format != KwGMaskBackendFormat::k8)
        return;
    // The mask is placed in device pixels by its own bounds plus the offset; the canvas matrix is
    // not applied.
    KwGIntegerBounds area = KwGIntegerBoundsOffset(mask->bounds, dx, dy);
    uint32_t width = KwGBoundsWidth(area);
    KwGCoverage coverage;
    if (!KwGCoverageAllocate(area, coverage)) {
        context->valid = false;
        return;
    }
    // Copied row by row because the strides may differ: coverage rows are packed at width, mask
    // rows lie row_bytes apart. With width 5 and row_bytes 8, row 2 is read from byte 16 and
    // written to byte 10.
    for (int32_t y = 0; y < area.bottom - area.top; y++)
        std::memcpy(coverage.bytes + size_t(y) * width, static_cast<uint8_t*>(mask->pixels) + size_t(y) * mask->row_bytes,
                    width);
    // Uses the plain fill colour even when the state has a fill gradient or pattern.
    KwGContextCompositeFillColor(context, coverage, context->state->fill_color, context->state->blend_mode);
    KwGCoverageFree(coverage);
}
}
