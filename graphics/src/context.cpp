// Drawing contexts: creation and release, the valid flag, graphics-state setters, save and restore, transform, clip and pixels.
#include "context-internal.h"

#include "foundation.h"
#include "geometry-internal.h"
#include "image-internal.h"
#include "path-internal.h"
#include "region-internal.h"

#include <algorithm>
#include <cmath>

// Creates and frees drawing contexts and keeps their current settings, matrix and clip. Paint
// settings live in a linked stack of states, while matrix and clip live in the current layer's
// canvas, which has a save stack of its own; save and restore move both together. A failed
// allocation or clip clears the context's valid flag, after which the setters do nothing, so
// callers can issue a run of calls and check once at the end. The fill and stroke setters share
// helpers that take a function choosing the fields to change. States hold counted references to
// patterns, gradients and dashes, which copying and destroying a state must keep balanced.
extern "C" uint8_t KwUnitFloatToByte(float value) {
    float scaled = value * 255.0f;
    if (!(scaled > 0)) // NaN too
        return 0;
    // The upper limit is tested before the cast, which would be undefined beyond a byte's range.
    // The fraction is cut off, so 0.5 gives 127 and 1.0 gives 255.
    return scaled >= 255 ? 255 : uint8_t(scaled);
}

namespace {

// The bottom state has no previous one, which is how KwGContextRestore recognises it and where
// KwGContextDestroy stops. Both colours start as opaque black.
KwGContextState KwGDefaultState() {
    KwGContextState state{};
    state.opacity = 1;
    state.blend_mode = kKwGBlendModeSourceOver;
    state.fill_color = 0xFF000000;
    state.stroke_color = 0xFF000000;
    return state;
}

// Also cleans up a partly built context, as both loops accept an empty list. Layers still open are
// freed without being composited.
void KwGContextDestroy(KwGContextRef context) {
    while (context->state != nullptr) {
        // The link is read first because destroying the state frees the memory that holds it.
        KwGContextState* previous = context->state->previous;
        KwGContextStateDestroy(context->state);
        context->state = previous;
    }
    while (context->layer != nullptr) {
        KwGContextLayer* parent = context->layer->parent;
        KwGCanvasRelease(context->layer->canvas);
        KwMemoryDelete(context->layer);
        context->layer = parent;
    }
    KwGPathRelease(context->path);
    KwMemoryDelete(context);
}

// Every creator ends here; the bitmap's pixels are shared with the canvas, not copied.
bool KwGContextCreateWithBitmap(const KwGBitmap& bitmap, KwGContextRef& r_context) {
    KwGContextRef context;
    if (!KwMemoryNew(context))
        return false;
    *context = {nullptr, nullptr, nullptr, true, 1};
    KwGCanvas* canvas = nullptr;
    bool made = KwGCanvasCreate(bitmap, canvas) && KwMemoryNew(context->layer);
    if (made) {
        *context->layer = {canvas, 0, 0, 0, 0, {}, nullptr};
        // The layer owns the canvas from here on. Clearing the local pointer keeps a failure in
        // the next step from releasing it twice, once here and once through KwGContextDestroy.
        canvas = nullptr;
        made = KwMemoryNew(context->state);
    }
    if (!made) {
        KwGCanvasRelease(canvas);
        KwGContextDestroy(context);
        return false;
    }
    *context->state = KwGDefaultState();
    // Written on success alone; a failed creation leaves the caller's variable untouched.
    r_context = context;
    return true;
}

// Packs as alpha, red, green, blue from the top byte down: red 1 with alpha 0.5 gives 0x7FFF0000.
// NaN passes through the clamp and becomes 0 in KwUnitFloatToByte.
uint32_t KwGPackColor(float red, float green, float blue, float alpha) {
    auto channel = [](float value) { return uint32_t(KwUnitFloatToByte(std::clamp(value, 0.0f, 1.0f))); };
    return channel(alpha) << 24 | channel(red) << 16 | channel(green) << 8 | channel(blue);
}

// NaN needs its own test, since std::clamp would return it unchanged.
float KwGClampUnit(float value) { return std::isnan(value) ? 0 : std::clamp(value, 0.0f, 1.0f); }

// The fill or the stroke fields of a state, which the setters treat alike.
struct KwGPaintFields {
    // These are references, so an assignment through them changes the state itself, and the struct
    // must not outlive that state.
    uint32_t& color;
    float& opacity;
    KwGPatternRef& pattern;
    KwGGradientRef& gradient;
    KwGPaintStyle& style;
};

// This and KwGStrokeFields are passed as function pointers, so the helpers can check the context
// before its state is touched.
KwGPaintFields KwGFillFields(KwGContextState& s) {
    return {s.fill_color, s.fill_opacity, s.fill_pattern, s.fill_gradient, s.fill_paint_style};
}
KwGPaintFields KwGStrokeFields(KwGContextState& s) {
    return {s.stroke_color, s.stroke_opacity, s.stroke_pattern, s.stroke_gradient, s.stroke_paint_style};
}

// Clearing the pointers matters as much as the release: KwGContextStateDestroy releases whatever
// they hold, and a stale one would be released twice. Saved states have references of their own
// and keep their sources.
void KwGReleaseSources(KwGPaintFields fields) {
    KwGPatternRelease(fields.pattern);
    fields.pattern = nullptr;
    KwGGradientRelease(fields.gradient);
    fields.gradient = nullptr;
}

// A plain colour replaces any pattern or gradient. The alpha goes into the packed colour and
// leaves the separate paint opacity as it was.
void KwGSetColor(KwGContextRef context, KwGPaintFields (*fields)(KwGContextState&), float r, float g, float b,
                 float a) {
    if (!KwGContextUsable(context))
        return;
    KwGPaintFields f = fields(*context->state);
    KwGReleaseSources(f);
    f.color = KwGPackColor(r, g, b, a);
}

void KwGSetPattern(KwGContextRef context, KwGPaintFields (*fields)(KwGContextState&), KwGImageRef image,
                   KwGAffineTransform transform, KwGImageFilter filter) {
    if (!KwGContextUsable(context))
        return;
    KwGPaintFields f = fields(*context->state);
    KwGReleaseSources(f);
    // An image that isn't valid just removes the old source and leaves the context usable, while a
    // failed creation makes the whole context invalid. The flag can't go from false back to true
    // here, because the usability check above has already returned in that case.
    if (KwGImageIsValid(image))
        context->valid = KwGPatternCreate(image, transform, filter, f.pattern);
}

void KwGSetGradient(KwGContextRef context, KwGPaintFields (*fields)(KwGContextState&), KwGGradientKind kind,
                    const float* stops, const uint32_t* colors, uint32_t count, bool mirror, bool wrap,
                    uint32_t repeat, KwGAffineTransform transform, KwGImageFilter filter) {
    if (!KwGContextUsable(context))
        return;
    KwGPaintFields f = fields(*context->state);
    KwGReleaseSources(f);
    // Passing null for either array clears the gradient without an error.
    if (stops != nullptr && colors != nullptr)
        context->valid =
            KwGGradientCreate(kind, stops, colors, count, mirror, wrap, repeat, transform, filter, f.gradient);
}

// Choosing a style drops the pattern and gradient, so a source meant to go with it has to be set
// afterwards.
void KwGSetPaintStyle(KwGContextRef context, KwGPaintFields (*fields)(KwGContextState&), KwGPaintStyle style) {
    if (!KwGContextUsable(context))
        return;
    KwGPaintFields f = fields(*context->state);
    KwGReleaseSources(f);
    f.style = style;
}

// Unlike the other paint helpers, this keeps the current pattern or gradient.
void KwGSetPaintOpacity(KwGContextRef context, KwGPaintFields (*fields)(KwGContextState&), float opacity) {
    if (KwGContextUsable(context))
        fields(*context->state).opacity = KwGClampUnit(opacity);
}

void KwGConcat(KwGContextRef context, KwGAffineTransform transform) {
    if (!KwGContextUsable(context))
        return;
    KwGCanvas& canvas = KwGContextCanvas(context);
    // The new transform acts on coordinates before the existing matrix does. After a scale by 2, a
    // translation by (10, 0) moves the origin to 20 device pixels, not 10.
    canvas.matrix = KwGAffineTransformConcat(canvas.matrix, transform);
}

} // namespace

// Leaves the stack as it was on failure and doesn't touch the valid flag, so the caller must act
// on the result.
bool KwGContextPushStateCopy(KwGContextRef context) {
    KwGContextState* copy;
    if (!KwMemoryNew(copy))
        return false;
    *copy = *context->state;
    // The assignment above copied bare pointers, so each shared object needs one more reference to
    // match the release in KwGContextStateDestroy. A new counted field has to be added in both
    // places.
    KwGPatternRetain(copy->fill_pattern);
    KwGGradientRetain(copy->fill_gradient);
    KwGPatternRetain(copy->stroke_pattern);
    KwGGradientRetain(copy->stroke_gradient);
    KwGDashesRetain(copy->dashes);
    // The mark belongs to the state below a layer; a copied mark would make KwGContextPopLayer
    // stop too early.
    copy->layer_mark = false;
    copy->previous = context->state;
    context->state = copy;
    return true;
}

// Doesn't follow or repair the list, so callers unlink the state or save its previous pointer
// themselves.
void KwGContextStateDestroy(KwGContextState* state) {
    KwGPatternRelease(state->fill_pattern);
    KwGGradientRelease(state->fill_gradient);
    KwGPatternRelease(state->stroke_pattern);
    KwGGradientRelease(state->stroke_gradient);
    KwGDashesRelease(state->dashes);
    KwMemoryDelete(state);
}

extern "C" {

bool KwGContextCreate(uint32_t width, uint32_t height, bool has_alpha, KwGContextRef& r_context) {
    KwGBitmap bitmap{};
    bool made = KwGBitmapConfigure(bitmap, KwGBitmapConfig::kARGB32, width, height,
                                   KwGBitmapPackedRowBytes(KwGBitmapConfig::kARGB32, width), !has_alpha) &&
                KwGBitmapAllocatePixels(bitmap) && KwGContextCreateWithBitmap(bitmap, r_context);
    // Runs whether or not creation succeeded; a finished context keeps its own share of the
    // pixels.
    KwGBitmapReset(bitmap);
    return made;
}

bool KwGContextCreateWithRaster(const KwGRaster& raster, KwGContextRef& r_context) {
    if (raster.format == kKwGRasterFormatA8)
        return false; // a context draws 32-bit pixels
    KwGBitmap bitmap{};
    bool made = KwGRasterToBitmap(raster, KwGRasterMode::kRefer, bitmap) && KwGContextCreateWithBitmap(bitmap, r_context);
    KwGBitmapReset(bitmap);
    return made;
}

bool KwGContextCreateWithPixels(uint32_t width, uint32_t height, uint32_t stride, void* pixels, bool has_alpha,
                                KwGContextRef& r_context) {
    KwGBitmap bitmap{};
    // The caller's stride is used as given. Null pixels are accepted just for a bitmap of zero
    // bytes.
    if (!KwGBitmapConfigure(bitmap, KwGBitmapConfig::kARGB32, width, height, stride, !has_alpha) ||
        (pixels == nullptr && KwGBitmapByteSize(bitmap) != 0)) // nothing to draw into
        return false;
    // Drawing goes straight into the caller's memory, which therefore has to stay in place as long
    // as the context draws.
    KwGBitmapSetExternalPixels(bitmap, pixels);
    bool made = KwGContextCreateWithBitmap(bitmap, r_context);
    KwGBitmapReset(bitmap);
    return made;
}

KwGContextRef KwGContextRetain(KwGContextRef context) {
    if (context != nullptr)
        context->references++;
    return context;
}

void KwGContextRelease(KwGContextRef context) {
    // Creation sets the count to 1, so the creator's own release, with no retains outstanding,
    // destroys the context.
    if (context != nullptr && --context->references == 0)
        KwGContextDestroy(context);
}

bool KwGContextIsValid(KwGContextRef context) { return KwGContextUsable(context); }

// This is the opacity of a whole layer: KwGContextBegin uses it to decide whether a layer is
// needed, and KwGContextEnd applies it. Set inside a layer, it affects layers nested there, not
// the one already open.
void KwGContextSetOpacity(KwGContextRef context, float opacity) {
    if (KwGContextUsable(context))
        context->state->opacity = KwGClampUnit(opacity);
}

void KwGContextSetBlendMode(KwGContextRef context, KwGBlendMode mode) {
    if (KwGContextUsable(context))
        context->state->blend_mode = mode;
}

void KwGContextSetFlatness(KwGContextRef context, float flatness) {
    if (KwGContextUsable(context))
        context->state->flatness = flatness;
}

// Read when a rectangle or path clip is made, so a change leaves earlier clips as they are.
void KwGContextSetShouldAntialias(KwGContextRef context, bool antialias) {
    if (KwGContextUsable(context))
        context->state->antialias = antialias;
}

// KwGContextClip reads the rule at the moment of clipping, so it may be set after the path is
// built.
void KwGContextSetFillRule(KwGContextRef context, KwGFillRule rule) {
    if (KwGContextUsable(context))
        context->state->fill_rule = rule;
}

// The fill setters and their stroke counterparts below differ in the field selector they pass, so
// a change in a helper such as KwGSetColor alters both.
void KwGContextSetFillRGBAColor(KwGContextRef context, float red, float green, float blue, float alpha) {
    KwGSetColor(context, KwGFillFields, red, green, blue, alpha);
}

void KwGContextSetFillPattern(KwGContextRef context, KwGImageRef image, KwGAffineTransform transform,
                              KwGImageFilter filter) {
    KwGSetPattern(context, KwGFillFields, image, transform, filter);
}

void KwGContextSetFillGradient(KwGContextRef context, KwGGradientKind kind, const float* stops,
                               const uint32_t* colors, uint32_t count, bool mirror, bool wrap, uint32_t repeat,
                               KwGAffineTransform transform, KwGImageFilter filter) {
    KwGSetGradient(context, KwGFillFields, kind, stops, colors, count, mirror, wrap, repeat, transform, filter);
}

void KwGContextSetFillPaintStyle(KwGContextRef context, KwGPaintStyle style) {
    KwGSetPaintStyle(context, KwGFillFields, style);
}

void KwGContextSetFillOpacity(KwGContextRef context, float opacity) {
    KwGSetPaintOpacity(context, KwGFillFields, opacity);
}

void KwGContextSetStrokeRGBAColor(KwGContextRef context, float red, float green, float blue, float alpha) {
    KwGSetColor(context, KwGStrokeFields, red, green, blue, alpha);
}

void KwGContextSetStrokePattern(KwGContextRef context, KwGImageRef image, KwGAffineTransform transform,
                                KwGImageFilter filter) {
    KwGSetPattern(context, KwGStrokeFields, image, transform, filter);
}

void KwGContextSetStrokeGradient(KwGContextRef context, KwGGradientKind kind, const float* stops,
                                 const uint32_t* colors, uint32_t count, bool mirror, bool wrap, uint32_t repeat,
                                 KwGAffineTransform transform, KwGImageFilter filter) {
    KwGSetGradient(context, KwGStrokeFields, kind, stops, colors, count, mirror, wrap, repeat, transform, filter);
}

void KwGContextSetStrokePaintStyle(KwGContextRef context, KwGPaintStyle style) {
    KwGSetPaintStyle(context, KwGStrokeFields, style);
}

void KwGContextSetStrokeOpacity(KwGContextRef context, float opacity) {
    KwGSetPaintOpacity(context, KwGStrokeFields, opacity);
}

// The width is stored as given, with no range check here.
void KwGContextSetStrokeWidth(KwGContextRef context, float width) {
    if (KwGContextUsable(context))
        context->state->stroke_width = width;
}

void KwGContextSetStrokeMiterLimit(KwGContextRef context, float limit) {
    if (KwGContextUsable(context))
        context->state->miter_limit = limit;
}

void KwGContextSetStrokeJoinStyle(KwGContextRef context, KwGJoinStyle style) {
    if (KwGContextUsable(context))
        context->state->join_style = style;
}

void KwGContextSetStrokeCapStyle(KwGContextRef context, KwGCapStyle style) {
    if (KwGContextUsable(context))
        context->state->cap_style = style;
}

void KwGContextSetStrokeDashes(KwGContextRef context, float phase, const float* lengths, uint32_t count) {
    if (!KwGContextUsable(context))
        return;
    // The old dashes go first, so a count of 0 leaves the stroke without any. A saved state that
    // shares them holds its own reference.
    KwGDashesRelease(context->state->dashes);
    context->state->dashes = nullptr;
    if (count != 0)
        context->valid = KwGDashesCreate(phase, lengths, count, context->state->dashes);
}

void KwGContextSave(KwGContextRef context) {
    if (!KwGContextUsable(context))
        return;
    KwGCanvas& canvas = KwGContextCanvas(context);
    // The canvas is saved before the state is copied. The two stacks have to stay in step, because
    // KwGContextRestore takes one entry off each.
    if (!KwGCanvasSaveState(canvas)) {
        context->valid = false;
        return;
    }
    context->valid = KwGContextPushStateCopy(context);
    // Undoes the canvas save when the state copy fails, so neither stack keeps half of a save.
    if (!context->valid)
        KwGCanvasRestoreState(canvas);
}

void KwGContextRestore(KwGContextRef context) {
    if (!KwGContextUsable(context))
        return;
    KwGContextState* state = context->state;
    // A restore without a matching save makes the context invalid, whereas KwGContextEnd ignores
    // an unmatched call.
    if (state->previous == nullptr) {
        context->valid = false;
        return;
    }
    // At the first level inside a layer the layer's own state stays; the canvas still restores
    // the save the layer made.
    if (!state->previous->layer_mark) {
        // Take a layer opened over state A, whose copy is B, followed by a save that pushes C. The
        // first restore drops C; a second finds the mark on A and keeps B, so the layer can't lose
        // the state it was opened with.
        context->state = state->previous;
        KwGContextStateDestroy(state);
    }
    KwGCanvasRestoreState(KwGContextCanvas(context));
}

void KwGContextConcatCTM(KwGContextRef context, KwGAffineTransform transform) { KwGConcat(context, transform); }

void KwGContextRotateCTM(KwGContextRef context, float angle) {
    KwGConcat(context, KwGAffineTransformMakeRotation(angle));
}

void KwGContextTranslateCTM(KwGContextRef context, float tx, float ty) {
    KwGConcat(context, KwGAffineTransformMakeTranslation(tx, ty));
}

void KwGContextScaleCTM(KwGContextRef context, float sx, float sy) {
    KwGConcat(context, KwGAffineTransformMakeScale(sx, sy));
}

void KwGContextResetCTM(KwGContextRef context) {
    if (KwGContextUsable(context))
        KwGContextCanvas(context).matrix = KwGAffineTransformMakeIdentity();
}

// Checks for null alone, so it still acts on an invalid context, where KwGContextResetCTM does
// nothing.
void KwGContextSetTransform(KwGContextRef context, KwGAffineTransform transform) {
    if (context != nullptr)
        KwGContextCanvas(context).matrix = transform;
}

// Inside a layer the result includes the shift to that layer's corner, so it maps to the layer's
// pixels rather than those of the base bitmap.
KwGAffineTransform KwGContextGetDeviceTransform(KwGContextRef context) {
    return context == nullptr ? KwGAffineTransformMakeIdentity() : KwGContextCanvas(context).matrix;
}

// Differs from KwGContextClipToRect in the last argument alone. The rectangle goes in together
// with the current antialias setting.
void KwGContextSetClipToRect(KwGContextRef context, KwGRectangle rect) {
    if (KwGContextUsable(context))
        context->valid = KwGCanvasClipRect(KwGContextCanvas(context), rect, context->state->antialias, true);
}

void KwGContextClipToRect(KwGContextRef context, KwGRectangle rect) {
    if (KwGContextUsable(context))
        context->valid = KwGCanvasClipRect(KwGContextCanvas(context), rect, context->state->antialias, false);
}

void KwGContextClipToRegion(KwGContextRef context, KwGRegionRef region) {
    if (context == nullptr || region == nullptr)
        return;
    KwGAffineTransform matrix = KwGContextCanvas(context).matrix;
    // With an identity matrix the region already is in device coordinates and needs no mapped
    // copy.
    if (KwGAffineTransformIsIdentity(matrix)) {
        KwGContextClipToDeviceRegion(context, region);
        return;
    }
    KwGRegionRef mapped;
    if (!KwGRegionCopyWithTransform(region, matrix, mapped)) {
        context->valid = false;
        return;
    }
    KwGContextClipToDeviceRegion(context, mapped);
    // The mapped copy belongs to this function and is freed after the clip has used it, even if
    // clipping failed.
    KwGRegionDestroy(mapped);
}

// The region is passed on without applying the matrix, so it must be in the current canvas's
// pixels. A null region leaves the clip alone.
void KwGContextSetClipToDeviceRegion(KwGContextRef context, KwGRegionRef region) {
    if (KwGContextUsable(context) && region != nullptr)
        context->valid = KwGCanvasClipDeviceRegion(KwGContextCanvas(context), *region->region, true);
}

void KwGContextClipToDeviceRegion(KwGContextRef context, KwGRegionRef region) {
    if (KwGContextUsable(context) && region != nullptr)
        context->valid = KwGCanvasClipDeviceRegion(KwGContextCanvas(context), *region->region, false);
}

void KwGContextClip(KwGContextRef context) {
    if (!KwGContextUsable(context) || context->path == nullptr)
        return;
    KwGBackendPath& path = *context->path->path;
    // The fill type has to be set before the path is handed to the canvas. A rule other than
    // non-zero counts as even-odd.
    path.setFillType(context->state->fill_rule == kKwGFillRuleNonZero ? KwGFillType::kWinding : KwGFillType::kEvenOdd);
    context->valid = KwGCanvasClipPath(KwGContextCanvas(context), path, context->state->antialias);
    // Clipping uses up the current path, even when it fails, so the next shape starts from
    // nothing.
    KwGPathRelease(context->path);
    context->path = nullptr;
}

KwGRectangle KwGContextGetDeviceClipBounds(KwGContextRef context) {
    if (context == nullptr)
        return {0, 0, 0, 0};
    // Gives the box around the clip, which may be larger than the clip's actual shape, in the
    // pixels of the current layer.
    return KwGRectangleFromIntegerBounds(&KwGContextCanvas(context).clip.bounds);
}

KwGRectangle KwGContextGetClipBounds(KwGContextRef context) {
    if (context == nullptr)
        return {0, 0, 0, 0};
    KwGRectangle device = KwGContextGetDeviceClipBounds(context);
    KwGAffineTransform matrix = KwGContextCanvas(context).matrix;
    if (!KwGAffineTransformIsIdentity(matrix)) {
        // A matrix that flattens an axis, such as a scale by 0, can't be undone, so the answer is
        // an empty rectangle. Otherwise the device box goes back through the inverse: under a
        // scale by 2, a box of 200 by 100 at the origin becomes 100 by 50.
        if (!KwGTransformIsInvertible(matrix))
            return {0, 0, 0, 0};
        matrix = KwGAffineTransformInvert(matrix);
    }
    return KwGRectangleApplyAffineTransform(device, matrix);
}

bool KwGContextCopyImage(KwGContextRef context, KwGImageRef& r_image) {
    if (!KwGContextUsable(context))
        return false;
    // Takes the top layer's bitmap, so inside a transparency layer the image lacks what lies
    // beneath it.
    return KwGImageCreateWithBitmap(KwGContextCanvas(context).bitmap, r_image);
}

// Walks down to the layer without a parent, which exists from creation and isn't removed by
// KwGContextEnd. KwGEffectDeviceSize relies on this to limit effects by the device's size instead
// of the size of whichever layer is open.
static const KwGBitmap* KwGContextBaseBitmap(KwGContextRef context) {
    if (context == nullptr)
        return nullptr;
    KwGContextLayer* layer = context->layer;
    while (layer->parent != nullptr)
        layer = layer->parent;
    return &layer->canvas->bitmap;
}

// While a layer is open, what is drawn in it isn't in these pixels yet; it arrives when the
// outermost layer ends.
void* KwGContextGetBasePixels(KwGContextRef context) {
    const KwGBitmap* bitmap = KwGContextBaseBitmap(context);
    return bitmap == nullptr ? nullptr : bitmap->pixels;
}

uint32_t KwGContextGetBaseWidth(KwGContextRef context) {
    const KwGBitmap* bitmap = KwGContextBaseBitmap(context);
    return bitmap == nullptr ? 0 : bitmap->width;
}

uint32_t KwGContextGetBaseHeight(KwGContextRef context) {
    const KwGBitmap* bitmap = KwGContextBaseBitmap(context);
    return bitmap == nullptr ? 0 : bitmap->height;
}
}
