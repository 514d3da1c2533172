// Transparency layers: opening plain layers and layers with effects, and compositing them with their shadows, glows and overlay.
#include "context-internal.h"

#include "blend-mode.h"
#include "foundation.h"
#include "mask-blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Runs a context's stack of transparency layers: opening one redirects drawing to a cleared
// bitmap, and closing it blends that bitmap, with any effects, onto the canvas beneath. Opening
// marks the current graphics state and pushes a copy, so closing can drop the states pushed since
// and read opacity and blend mode from the marked one. A begin call that needs no bitmap just
// raises the current layer's nesting count, which the matching end lowers, so begin and end calls
// must pair up. Effects are made from the finished layer's alpha at the end, while the begin call
// works out how much of the object they need.
void KwGContextCountEmptyLevel(KwGContextRef context) { context->layer->nesting++; }

// Opens a layer over device bounds of the current layer; the clip is carried over for plain layers.
void KwGContextOpenLayer(KwGContextRef context, KwGIntegerBounds bounds, const KwGLayerEffects* effects) {
    KwGCanvas& below = KwGContextCanvas(context);
    KwGBitmap bitmap{};
    uint32_t width = KwGBoundsWidth(bounds), height = uint32_t(bounds.bottom - bounds.top);
    KwGCanvas* canvas = nullptr;
    bool made = KwGBitmapConfigure(bitmap, KwGBitmapConfig::kARGB32, width, height,
                                   KwGBitmapPackedRowBytes(KwGBitmapConfig::kARGB32, width), false) &&
                KwGBitmapAllocatePixels(bitmap);
    if (made) {
        // The layer starts transparent, so pixels nothing is drawn on add nothing when it is
        // composited.
        std::memset(bitmap.pixels, 0, KwGBitmapByteSize(bitmap));
        made = KwGCanvasCreate(bitmap, canvas);
    }
    // Gives up the local hold on the pixels, after success and failure alike; the canvas goes on
    // using them.
    KwGBitmapReset(bitmap);
    if (made) {
        // Coordinates pass through the old matrix first and then shift by the layer's corner: with
        // bounds starting at (100, 50), a point that landed on (120, 80) now lands on (20, 30).
        canvas->matrix = KwGAffineTransformConcat(KwGAffineTransformMakeTranslation(-float(bounds.left), -float(bounds.top)),
                                                  below.matrix);
        // A layer with effects doesn't take over the clip, because parts of the object outside it
        // can still cast a shadow or glow that falls inside. The save comes after matrix and clip
        // are set, so a restore within the layer returns to these values.
        made = (effects != nullptr || KwGCanvasSetClip(*canvas, below.clip, -bounds.left, -bounds.top)) &&
               KwGCanvasSaveState(*canvas);
    }
    if (made) {
        // The mark goes on the state below the copy, where KwGContextPopLayer stops. The copy gets
        // full opacity and normal blending, because the marked state's values are applied to the
        // layer as a whole in KwGContextEnd and would otherwise count twice.
        context->state->layer_mark = true;
        made = KwGContextPushStateCopy(context);
        if (made) {
            context->state->opacity = 1;
            context->state->blend_mode = kKwGBlendModeSourceOver;
        }
    }
    KwGContextLayer* layer = nullptr;
    if (made && KwMemoryNew(layer)) {
        *layer = {canvas, 0, bounds.left, bounds.top, 0, {}, context->layer};
        if (effects != nullptr) {
            layer->flags = kKwGContextLayerHasEffects;
            layer->effects = *effects;
        }
        context->layer = layer;
        return;
    }
    // A failure at any step ends here with the layer stack unchanged. A state copy that was
    // already pushed stays on the invalid context until KwGContextDestroy frees it.
    KwGCanvasRelease(canvas);
    context->valid = false;
}

KwGIntegerBounds KwGExpandedBounds(KwGRectangle r) { return KwGRectangleGetExpandedIntegerBounds(r); }

KwGIntegerBounds KwGBoundsUnion(KwGIntegerBounds a, KwGIntegerBounds b) {
    // An empty side is skipped, since uniting with {0, 0, 0, 0} as a real box would stretch the
    // result to the origin.
    if (KwGBoundsIsEmpty(a))
        return b;
    if (KwGBoundsIsEmpty(b))
        return a;
    return KwGIntegerRectangleUnion(a, b);
}

KwGIntegerBounds KwGBoundsIntersect(KwGIntegerBounds a, KwGIntegerBounds b) {
    KwGIntegerBounds r = KwGIntegerBoundsIntersection(a, b);
    // All empty results, including inverted ones from boxes that don't meet, become the same zero
    // box.
    return KwGBoundsIsEmpty(r) ? KwGIntegerBounds{0, 0, 0, 0} : r;
}

// The clamp comes before the cast because converting a float outside the integer's range is
// undefined. At 1e9 there is still room to add two such values in 32 bits. Infinity and NaN give
// 0, not the limit.
int32_t KwGCeilToInt(float v) { return std::isfinite(v) ? int32_t(std::clamp(std::ceil(v), -1e9f, 1e9f)) : 0; }
int32_t KwGFloorToInt(float v) { return std::isfinite(v) ? int32_t(std::clamp(std::floor(v), -1e9f, 1e9f)) : 0; }

// The largest size an object's effect has before any scaling.
constexpr float kKwGLargestEffectSize = 255;

// An effect's size in device pixels: (size, size) through the linear part of the transform. A
// large scale would make an effect reach thousands of pixels, and its layer and blur would take
// memory and time without bound; it reaches no further than the device's extent along each axis
// (or the largest unscaled size, on a smaller device), so that no unscaled effect changes.
KwGSize KwGEffectDeviceSize(KwGContextRef context, float size) {
    KwGSize s = KwGSizeApplyAffineTransform({size, size}, KwGContextCanvas(context).matrix);
    // On an 800-pixel-wide device, a size of 20 under a scale of 100 becomes 800 instead of 2000;
    // on a 100-pixel-wide one the limit is 255. The sign survives, which is why the reach
    // functions take absolute values.
    auto cap = [](float v, uint32_t extent) {
        float limit = std::max(kKwGLargestEffectSize, float(extent));
        return std::isnan(v) ? 0 : std::clamp(v, -limit, limit);
    };
    return {cap(s.width, KwGContextGetBaseWidth(context)), cap(s.height, KwGContextGetBaseHeight(context))};
}

// What a shadow adds to the layer: the object's box moved by the offset (both roundings) and
// clipped, moved back, grown by the blur and kept within the box.
KwGIntegerBounds KwGShadowReach(KwGContextRef context, const KwGShadowEffect& shadow, KwGIntegerBounds o,
                                KwGIntegerBounds c, bool inner) {
    KwGSize size = KwGEffectDeviceSize(context, shadow.size);
    KwGSize offset = KwGSizeApplyAffineTransform({shadow.x_offset, shadow.y_offset}, KwGContextCanvas(context).matrix);
    KwGIntegerBounds u = {0, 0, 0, 0};
    // KwGCompositeEffect truncates the offset, which equals rounding down or up depending on its
    // sign, so uniting both roundings covers either case. Take a drop shadow with o = {0, 0, 100,
    // 100}, c = {50, 0, 200, 200} and offset (10.5, 0): moving by 11 gives {39, 0, 100, 100} and
    // by 10 gives {40, 0, 100, 100}, so u is the former. A blur of 5 then widens it to {34, 0,
    // 100, 100} after the cut to o.
    for (int32_t (*round)(float) : {KwGCeilToInt, KwGFloorToInt}) {
        int32_t dx = round(offset.width), dy = round(offset.height);
        KwGIntegerBounds s = inner ? KwGIntegerBoundsOffset(KwGBoundsIntersect(o, c), -dx, -dy)
                                   : KwGIntegerBoundsOffset(KwGBoundsIntersect(KwGIntegerBoundsOffset(o, dx, dy), c), -dx, -dy);
        u = KwGBoundsUnion(u, s);
    }
    // With nothing showing, the blur must not grow the empty box into a real one.
    if (KwGBoundsIsEmpty(u))
        return u;
    return KwGBoundsIntersect(
        KwGIntegerBoundsOutset(u, std::abs(KwGCeilToInt(size.width)), std::abs(KwGCeilToInt(size.height))), o);
}

KwGIntegerBounds KwGGlowReach(KwGContextRef context, const KwGGlowEffect& glow, KwGIntegerBounds o,
                              KwGIntegerBounds c) {
    KwGSize size = KwGEffectDeviceSize(context, glow.size);
    // A glow has no offset, so the visible part of the object grown by the blur is all that can
    // affect what shows.
    KwGIntegerBounds inside = KwGBoundsIntersect(o, c);
    if (KwGBoundsIsEmpty(inside))
        return inside;
    return KwGBoundsIntersect(
        KwGIntegerBoundsOutset(inside, std::abs(KwGCeilToInt(size.width)), std::abs(KwGCeilToInt(size.height))), o);
}

enum class KwGEffectKind { kOutside, kInside, kInsideInverted, kKnockout };

// The coordinates are in the mask's own space and aren't checked, so callers must keep x and y
// within its bounds.
uint8_t KwGMaskByte(const __KwGMask& mask, int32_t x, int32_t y) {
    return static_cast<const uint8_t*>(mask.pixels)[size_t(y - mask.bounds.top) * mask.row_bytes +
                                                    size_t(x - mask.bounds.left)];
}

// One shadow or glow: the layer's alpha blurred, moved, shaped by its kind and painted in the
// effect's colour made opaque. Only what the clip shows is blurred and shaped.
void KwGCompositeEffect(KwGContextRef context, const __KwGMask& m, float size, float ox, float oy, float spread,
                        KwGEffectKind kind, uint32_t color, KwGBlendMode mode) {
    KwGCanvas& canvas = KwGContextCanvas(context);
    KwGSize s = KwGEffectDeviceSize(context, size);
    KwGSize d = KwGSizeApplyAffineTransform({ox, oy}, canvas.matrix);
    auto truncate = [](float v) { return std::isfinite(v) ? int32_t(std::clamp(v, -1e9f, 1e9f)) : 0; };
    int32_t dx = truncate(d.width), dy = truncate(d.height);
    // The blur runs on the unmoved mask, so the visible area is moved back by the offset for it,
    // and the resulting bounds are then moved forward. From there on m and b share the canvas's
    // coordinates.
    KwGIntegerBounds visible = KwGBoundsIntersect(canvas.clip.bounds, KwGCanvasBitmapBounds(canvas));
    __KwGMask b;
    if (!KwGMaskBlurPart(m, s.width, s.height, spread, spread, KwGIntegerBoundsOffset(visible, -dx, -dy), b))
        return;
    b.bounds = KwGIntegerBoundsOffset(b.bounds, dx, dy);
    KwGIntegerBounds i = KwGBoundsIntersect(m.bounds, b.bounds);
    // Without overlap there is nothing to knock out, and both kinds give the same values.
    if (kind == KwGEffectKind::kKnockout && KwGBoundsIsEmpty(i))
        kind = KwGEffectKind::kOutside;
    // Adding one lets a shift by 8 stand in for a division by 255: alpha 255 becomes 256 and keeps
    // a value as it is, while alpha 127 becomes 128 and turns 200 into 100.
    uint32_t a1 = (color >> 24) + 1;
    auto inside = [&](int32_t x, int32_t y) { return x >= i.left && x < i.right && y >= i.top && y < i.bottom; };
    KwGCoverage result;
    // The area decides which masks may be read. The inside kind reads both at each pixel and so
    // stays in their overlap; the inverted kind covers the whole object, and the other two cover
    // the blur. Those that can leave the overlap test for it before reading the second mask.
    KwGIntegerBounds area = KwGBoundsIntersect(visible, kind == KwGEffectKind::kInsideInverted ? m.bounds
                                                        : kind == KwGEffectKind::kInside      ? i
                                                                                              : b.bounds);
    if (!KwGCoverageAllocate(area, result)) {
        KwGMaskImageRelease(b.pixels);
        return;
    }
    uint32_t width = KwGBoundsWidth(result.area);
    for (int32_t y = result.area.top; y < result.area.bottom; y++)
        for (int32_t x = result.area.left; x < result.area.right; x++) {
            uint32_t value;
            switch (kind) {
            case KwGEffectKind::kOutside:
                value = (a1 * KwGMaskByte(b, x, y)) >> 8;
                break;
            case KwGEffectKind::kInside: {
                uint32_t bb = KwGMaskByte(b, x, y), mm = KwGMaskByte(m, x, y);
                value = (((bb * (mm + 1)) >> 8) * a1) >> 8;
                break;
            }
            case KwGEffectKind::kInsideInverted: {
                uint32_t mm = KwGMaskByte(m, x, y);
                // The effect is strong where the moved blur is weak: with mm = 255, a blur of 64
                // gives (192 * 255) >> 8 = 191, and a blur of 255 gives 0. Beyond the blur's box
                // its value counts as 0, leaving the object's full alpha.
                value = inside(x, y) ? ((((256 - KwGMaskByte(b, x, y)) * mm) >> 8) * a1) >> 8 : (mm * a1) >> 8;
                break;
            }
            case KwGEffectKind::kKnockout: {
                uint32_t bb = KwGMaskByte(b, x, y);
                // The object's alpha cuts the shadow away: under a fully opaque pixel a blur of
                // 200 gives (1 * 200) >> 8 = 0, and under a transparent one it stays 200.
                value = inside(x, y) ? ((((256 - KwGMaskByte(m, x, y)) * bb) >> 8) * a1) >> 8 : (a1 * bb) >> 8;
                break;
            }
            }
            result.bytes[size_t(y - result.area.top) * width + size_t(x - result.area.left)] = uint8_t(value);
        }
    KwGMaskImageRelease(b.pixels);
    // The colour's alpha is already in the coverage through a1, so it is made opaque here to keep
    // it from applying twice.
    KwGContextCompositeFillColor(context, result, color | 0xFF000000, mode);
    KwGCoverageFree(result);
}

// The effects and the layer itself, in their stacking order, onto the current canvas.
void KwGCompositeEffects(KwGContextRef context, const KwGContextLayer& layer) {
    const KwGBitmap& bitmap = layer.canvas->bitmap;
    const KwGLayerEffects& e = layer.effects;
    __KwGMask m = {nullptr,
                   {layer.origin_x, layer.origin_y, layer.origin_x + int32_t(bitmap.width),
                    layer.origin_y + int32_t(bitmap.height)},
                   bitmap.width,
                   KwGMaskBackendFormat::k8};
    size_t size = KwGMaskImageSize(int32_t(bitmap.height), bitmap.width);
    uint8_t* alpha = static_cast<uint8_t*>(KwGMaskImageAllocate(size));
    if (alpha == nullptr) {
        context->valid = false;
        return;
    }
    // The rows of the mask are packed at the bitmap's width, matching the row size given to m,
    // whatever the bitmap's own row size is.
    for (uint32_t y = 0; y < bitmap.height; y++) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(KwGBitmapRow(bitmap, y));
        for (uint32_t x = 0; x < bitmap.width; x++)
            alpha[size_t(y) * bitmap.width + x] = uint8_t(row[x] >> 24);
    }
    m.pixels = alpha;
    if (e.flags & kKwGLayerEffectDropShadow) {
        const KwGShadowEffect& s = e.drop_shadow;
        KwGCompositeEffect(context, m, s.size, s.x_offset, s.y_offset, s.spread,
                           s.knockout ? KwGEffectKind::kKnockout : KwGEffectKind::kOutside, s.color, s.blend_mode);
    }
    if (e.flags & kKwGLayerEffectOuterGlow) {
        const KwGGlowEffect& g = e.outer_glow;
        KwGCompositeEffect(context, m, g.size, 0, 0, g.spread, KwGEffectKind::kOutside, g.color, g.blend_mode);
    }
    // Drop shadow and outer glow are already down, so the layer covers them; the inner effects and
    // the overlay follow on top. Full alpha and no mode suffice, as KwGContextEnd handles any
    // group opacity or blending.
    KwGCanvasDrawBitmap(KwGContextCanvas(context), bitmap, layer.origin_x, layer.origin_y, 255, nullptr);
    if (e.flags & kKwGLayerEffectInnerShadow) {
        const KwGShadowEffect& s = e.inner_shadow;
        KwGCompositeEffect(context, m, s.size, s.x_offset, s.y_offset, s.spread, KwGEffectKind::kInsideInverted,
                           s.color, s.blend_mode);
    }
    if (e.flags & kKwGLayerEffectInnerGlow) {
        const KwGGlowEffect& g = e.inner_glow;
        KwGCompositeEffect(context, m, g.size, 0, 0, g.spread,
                           g.source ? KwGEffectKind::kInsideInverted : KwGEffectKind::kInside, g.color, g.blend_mode);
    }
    if (e.flags & kKwGLayerEffectColorOverlay) {
        const KwGColorOverlayEffect& overlay = e.color_overlay;
        uint32_t a1 = (overlay.color >> 24) + 1;
        KwGCoverage coverage = {m.bounds, alpha};
        // This overwrites the mask in place, so the overlay has to come after the other effects,
        // which read the unscaled alpha. The coverage borrows the buffer, and the single release
        // below frees it.
        for (size_t i = 0; i < size; i++)
            alpha[i] = uint8_t((a1 * alpha[i]) >> 8);
        KwGContextCompositeFillColor(context, coverage, overlay.color | 0xFF000000, overlay.blend_mode);
    }
    KwGMaskImageRelease(alpha);
}

// Pops the states down to the marked one (which stays, unmarked) and takes the top layer off.
KwGContextLayer* KwGContextPopLayer(KwGContextRef context) {
    // Saves left open inside the layer are dropped too. A marked state must exist, as it does once
    // KwGContextOpenLayer has succeeded; the caller takes over the returned layer and must destroy
    // it.
    while (!context->state->layer_mark) {
        KwGContextState* state = context->state;
        context->state = state->previous;
        KwGContextStateDestroy(state);
    }
    context->state->layer_mark = false;
    KwGContextLayer* layer = context->layer;
    context->layer = layer->parent;
    return layer;
}

void KwGContextLayerDestroy(KwGContextLayer* layer) {
    KwGCanvasRelease(layer->canvas);
    KwMemoryDelete(layer);
}

} // namespace

extern "C" {

void KwGContextBegin(KwGContextRef context, bool force) {
    if (!KwGContextUsable(context))
        return;
    const KwGContextState& state = *context->state;
    KwGIntegerBounds clip = KwGContextCanvas(context).clip.bounds;
    // At full opacity and normal blending, drawing straight to the current canvas serves instead
    // of a layer, unless forced. No state is pushed in that case.
    if ((!force && state.opacity == 1 && state.blend_mode == kKwGBlendModeSourceOver) || KwGBoundsIsEmpty(clip)) {
        KwGContextCountEmptyLevel(context);
        return;
    }
    KwGContextOpenLayer(context, clip, nullptr);
}

void KwGContextBeginWithEffects(KwGContextRef context, KwGRectangle rect, const KwGLayerEffects& effects) {
    if (!KwGContextUsable(context))
        return;
    KwGCanvas& canvas = KwGContextCanvas(context);
    const KwGAffineTransform& m = canvas.matrix;
    KwGIntegerBounds o = KwGExpandedBounds(KwGRectangleApplyAffineTransform(rect, m));
    KwGIntegerBounds c = KwGExpandedBounds(KwGRectangleFromIntegerBounds(&canvas.clip.bounds));
    KwGIntegerBounds l = KwGBoundsIntersect(o, c);
    // Starts from the visible part of the object and adds the hidden parts whose shadow or glow
    // can reach into the clip.
    if (effects.flags & kKwGLayerEffectDropShadow)
        l = KwGBoundsUnion(l, KwGShadowReach(context, effects.drop_shadow, o, c, false));
    if (effects.flags & kKwGLayerEffectInnerShadow)
        l = KwGBoundsUnion(l, KwGShadowReach(context, effects.inner_shadow, o, c, true));
    if (effects.flags & kKwGLayerEffectOuterGlow)
        l = KwGBoundsUnion(l, KwGGlowReach(context, effects.outer_glow, o, c));
    if (effects.flags & kKwGLayerEffectInnerGlow)
        l = KwGBoundsUnion(l, KwGGlowReach(context, effects.inner_glow, o, c));
    l = KwGBoundsIntersect(l, o);
    if (KwGBoundsIsEmpty(l)) {
        KwGContextCountEmptyLevel(context);
        return;
    }
    KwGContextOpenLayer(context, l, &effects);
}

void KwGContextEnd(KwGContextRef context) {
    if (!KwGContextUsable(context))
        return;
    KwGContextLayer* layer = context->layer;
    // Counted levels opened after the layer lie inside it, so they must be used up before the
    // layer itself is closed.
    if (layer->nesting > 0) {
        layer->nesting--;
        return;
    }
    // The bottom layer holds the context's own bitmap and stays; an unmatched end does nothing.
    if (layer->parent == nullptr)
        return;
    KwGContextPopLayer(context);
    // After the pop this is the state that was current when the layer was opened. Its opacity
    // becomes a truncated byte, so 0.5 gives 127.
    const KwGContextState& state = *context->state;
    uint8_t alpha = uint8_t(state.opacity * 255);
    KwGTransferMode* mode = KwGBlendModeGetObject(state.blend_mode);
    KwGCanvas& below = KwGContextCanvas(context);
    if ((layer->flags & kKwGContextLayerHasEffects) == 0) {
        KwGCanvasDrawBitmap(below, layer->canvas->bitmap, layer->origin_x, layer->origin_y, alpha, mode);
    } else if (state.opacity == 1 && state.blend_mode == kKwGBlendModeSourceOver) {
        KwGCompositeEffects(context, *layer);
    } else {
        // Effects and layer are grouped in a layer of their own and composited together.
        KwGIntegerBounds group = below.clip.bounds;
        // An empty clip still gets a one-pixel layer, so the steps below have a grouping layer to
        // work with.
        KwGContextOpenLayer(context, KwGBoundsIsEmpty(group) ? KwGIntegerBounds{0, 0, 1, 1} : group, nullptr);
        if (context->valid) {
            KwGContextLayer* grouping = context->layer;
            // Replaces the clip the plain layer took over with its whole bitmap; the clip below
            // then applies once, when the finished group is drawn.
            KwGCanvasSetClip(*grouping->canvas, {KwGCanvasBitmapBounds(*grouping->canvas), nullptr}, 0, 0);
            // The effects are placed in the grouping layer's pixels.
            KwGContextLayer moved = *layer;
            // A layer at (120, 80) in a group that starts at (100, 50) goes to (20, 30). The copy
            // shares its canvas with the original and must not be destroyed.
            moved.origin_x -= grouping->origin_x;
            moved.origin_y -= grouping->origin_y;
            KwGCompositeEffects(context, moved);
            KwGContextPopLayer(context);
            KwGCanvasDrawBitmap(below, grouping->canvas->bitmap, grouping->origin_x, grouping->origin_y, alpha, mode);
            KwGContextLayerDestroy(grouping);
        }
    }
    // Drops the reference taken for this call, after the last draw that uses the mode.
    if (mode != nullptr)
        mode->unref();
    KwGContextLayerDestroy(layer);
}
}
