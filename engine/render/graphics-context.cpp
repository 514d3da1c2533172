// The graphics drawing context: creation, layers and effects, clip and transform, inks, paint and
// line state.
#include "render/graphics-context.h"

#include "base/drawing-services.h"
#include "exec/bitmap-effects.h"
#include "render/gradient-fill.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// The inks in code order; raster and arithmetic inks are the library's legacy modes, the
// compositing inks its compositing modes. srcCopy, srcBic and notSrcBic draw as source over (the
// library's legacy srcCopy is never chosen).
constexpr KwGBlendMode kInkModes[kKwInkCount] = {
    kKwGBlendModeLegacyClear,
    kKwGBlendModeLegacySrcAnd,
    kKwGBlendModeLegacySrcAndReverse,
    kKwGBlendModeSourceOver,
    kKwGBlendModeLegacyNotSrcAnd,
    kKwGBlendModeLegacyNoop,
    kKwGBlendModeLegacySrcXor,
    kKwGBlendModeLegacySrcOr,
    kKwGBlendModeLegacyNotSrcAndReverse,
    kKwGBlendModeLegacyNotSrcXor,
    kKwGBlendModeLegacyReverse,
    kKwGBlendModeLegacySrcOrReverse,
    kKwGBlendModeLegacyNotSrcCopy,
    kKwGBlendModeLegacyNotSrcOr,
    kKwGBlendModeLegacyNotSrcOrReverse,
    kKwGBlendModeLegacySet,
    kKwGBlendModeSourceOver,
    kKwGBlendModeSourceOver,
    kKwGBlendModeLegacyBlend,
    kKwGBlendModeLegacyAddPin,
    kKwGBlendModeLegacyAddOver,
    kKwGBlendModeLegacySubPin,
    kKwGBlendModeLegacyTransparent,
    kKwGBlendModeLegacyAddMax,
    kKwGBlendModeLegacySubOver,
    kKwGBlendModeLegacyAdMin,
    kKwGBlendModeClear,
    kKwGBlendModeLegacyBlendSrc,
    kKwGBlendModeLegacyBlendDst,
    kKwGBlendModeSourceOver,
    kKwGBlendModeDestinationOver,
    kKwGBlendModeSourceIn,
    kKwGBlendModeDestinationIn,
    kKwGBlendModeSourceOut,
    kKwGBlendModeDestinationOut,
    kKwGBlendModeSourceAtop,
    kKwGBlendModeDestinationAtop,
    kKwGBlendModeXor,
    kKwGBlendModePlusLighter,
    kKwGBlendModeMultiply,
    kKwGBlendModeScreen,
    kKwGBlendModeOverlay,
    kKwGBlendModeDarken,
    kKwGBlendModeLighten,
    kKwGBlendModeColorDodge,
    kKwGBlendModeColorBurn,
    kKwGBlendModeHardLight,
    kKwGBlendModeSoftLight,
    kKwGBlendModeDifference,
    kKwGBlendModeExclusion,
};

// The sixteen effect blend codes: normal, then the separable and non-separable blend modes with
// hard and soft light in the engine's order.
constexpr KwGBlendMode kEffectModes[16] = {
    kKwGBlendModeSourceOver, kKwGBlendModeMultiply,   kKwGBlendModeScreen,
    kKwGBlendModeOverlay,    kKwGBlendModeDarken,     kKwGBlendModeLighten,
    kKwGBlendModeColorDodge, kKwGBlendModeColorBurn,  kKwGBlendModeHardLight,
    kKwGBlendModeSoftLight,  kKwGBlendModeDifference, kKwGBlendModeExclusion,
    kKwGBlendModeHue,        kKwGBlendModeSaturation, kKwGBlendModeColor,
    kKwGBlendModeLuminosity,
};

// A NaN or an infinity minus itself never matters here: NaN compares unequal to its own floor and
// so counts as not whole, while 2.0 passes and 1.5 does not.
bool IsWhole(float value) {
    return std::floor(value) == value;
}

// Keeps the high byte of a 16-bit channel and scales it to 0-1: 0xFFFF gives 255 / 255 = 1, and
// 0x80FF gives 128 / 255, the low byte having no effect.
float Channel(uint16_t value) {
    return float(value >> 8) / 255;
}

// The spread byte becomes a fraction, so 51 gives 0.2. The closing false is only a starting value
// for the source field, which KwBitmapEffectsToGLayerEffects sets afterwards for the inner glow.
KwGGlowEffect GlowOf(const KwBitmapEffect& effect) {
    return {effect.color, KwEffectBlendModeToGBlendMode(effect.blend_mode), float(effect.size),
            effect.spread / 255.0f, false};
}

// The offset comes from KwBitmapEffectGetShadowOffset as whole x and y distances. Knockout starts
// false and is filled in by KwBitmapEffectsToGLayerEffects for the drop shadow alone, so an inner
// shadow keeps false.
KwGShadowEffect ShadowOf(const KwBitmapEffect& effect) {
    int32_t dx, dy;
    KwBitmapEffectGetShadowOffset(effect, dx, dy);
    return {effect.color,
            KwEffectBlendModeToGBlendMode(effect.blend_mode),
            float(effect.size),
            effect.spread / 255.0f,
            float(dx),
            float(dy),
            false};
}

} // namespace

// The bound check keeps an unknown code from reading past the table, so such a code draws as
// source over.
KwGBlendMode KwInkToGBlendMode(uint8_t ink) {
    return ink < kKwInkCount ? kInkModes[ink] : kKwGBlendModeSourceOver;
}

// The mask keeps the index inside the sixteen entries: 16 wraps to 0, which is source over, and 17
// to 1, which is multiply.
KwGBlendMode KwEffectBlendModeToGBlendMode(uint8_t blend_mode) {
    return kEffectModes[blend_mode & 15];
}

// Null effects give a zeroed description with no flag set. Otherwise a member is filled only
// together with its flag, so a member whose flag is clear stays zero.
KwGLayerEffects KwBitmapEffectsToGLayerEffects(const KwBitmapEffects* effects) {
    KwGLayerEffects layer = {};
    if (effects == nullptr)
        return layer;
    // An effect's kind serves both as its bit number in the mask and as its index in the effects
    // array, so the two numberings must stay the same.
    auto present = [&](KwBitmapEffectKind kind) { return (effects->mask & (1u << kind)) != 0; };
    const KwBitmapEffect* e = effects->effects;
    if (present(kKwBitmapEffectColorOverlay)) {
        layer.flags |= kKwGLayerEffectColorOverlay;
        layer.color_overlay = {
            e[kKwBitmapEffectColorOverlay].color,
            KwEffectBlendModeToGBlendMode(e[kKwBitmapEffectColorOverlay].blend_mode)};
    }
    if (present(kKwBitmapEffectInnerGlow)) {
        layer.flags |= kKwGLayerEffectInnerGlow;
        layer.inner_glow = GlowOf(e[kKwBitmapEffectInnerGlow]);
        layer.inner_glow.source = e[kKwBitmapEffectInnerGlow].source == 0; // from the edge in
    }
    if (present(kKwBitmapEffectInnerShadow)) {
        layer.flags |= kKwGLayerEffectInnerShadow;
        layer.inner_shadow = ShadowOf(e[kKwBitmapEffectInnerShadow]);
    }
    if (present(kKwBitmapEffectOuterGlow)) {
        layer.flags |= kKwGLayerEffectOuterGlow;
        layer.outer_glow = GlowOf(e[kKwBitmapEffectOuterGlow]);
    }
    if (present(kKwBitmapEffectDropShadow)) {
        layer.flags |= kKwGLayerEffectDropShadow;
        layer.drop_shadow = ShadowOf(e[kKwBitmapEffectDropShadow]);
        layer.drop_shadow.knockout = e[kKwBitmapEffectDropShadow].knockout;
    }
    return layer;
}

// Works in double so that adding a float origin and size does not round the far corner. An x of
// 1.5 with a width of 2.25 reaches 3.75, so left is 1, right is 4 and the width is 3.
KwRectangle KwRectangleFromGRectangle(KwGRectangle rect) {
    double left = std::floor(double(rect.x)), top = std::floor(double(rect.y));
    double right = std::ceil(double(rect.x) + rect.width);
    double bottom = std::ceil(double(rect.y) + rect.height);
    // Converting a value outside the target type's range to an integer is undefined, so each value
    // is limited before its cast. NaN is caught first, as std::clamp would pass it through; it
    // becomes the low bound, which is an empty size for a width or height.
    auto clamp = [](double value, double low, double high) {
        return std::isnan(value) ? low : std::clamp(value, low, high);
    };
    return {int16_t(clamp(left, -32767, 32767)), int16_t(clamp(top, -32767, 32767)),
            uint16_t(clamp(right - left, 0, 65535)), uint16_t(clamp(bottom - top, 0, 65535))};
}

// Retains the library context, which the destructor releases, and decides once whether
// antialiasing is locked on. One fractional entry in the device transform is enough: a scale of 2
// with whole offsets stays unlocked, a scale of 1.5 locks. The transform is not looked at again
// for this purpose.
KwGraphicsContext::KwGraphicsContext(KwGContextRef context)
    : context_(KwGContextRetain(context)), background_(getBlack()) {
    KwGAffineTransform device = KwGContextGetDeviceTransform(context_);
    for (float value : {device.a, device.b, device.c, device.d, device.tx, device.ty})
        antialias_locked_ |= !IsWhole(value);
    if (antialias_locked_)
        KwGContextSetShouldAntialias(context_, true);
}

KwGraphicsContext::~KwGraphicsContext() {
    KwPatternRelease(pattern_);
    KwGContextRelease(context_);
    delete[] dash_lengths_;
}

// KwGContextCreate hands over one reference and the constructor takes its own, so the first is
// released here whether or not the object was made. When the allocation fails, no constructor runs
// and this release gives up the only reference held here.
KwGraphicsContext* KwGraphicsContextCreate(uint32_t width, uint32_t height, bool with_alpha) {
    KwGContextRef context;
    if (!KwGContextCreate(width, height, with_alpha, context))
        return nullptr;
    KwGraphicsContext* created = new (std::nothrow) KwGraphicsContext(context);
    KwGContextRelease(context);
    return created;
}

// References are handled as in KwGraphicsContextCreate. The object keeps no pointer to the pixels
// itself and reaches them through the library context.
KwGraphicsContext* KwGraphicsContextCreateWithPixels(uint32_t width, uint32_t height,
                                                     uint32_t stride, void* pixels,
                                                     bool with_alpha) {
    KwGContextRef context;
    if (!KwGContextCreateWithPixels(width, height, stride, pixels, with_alpha, context))
        return nullptr;
    KwGraphicsContext* created = new (std::nothrow) KwGraphicsContext(context);
    KwGContextRelease(context);
    return created;
}

void KwGraphicsContext::begin(bool force) {
    KwGContextBegin(context_, force);
}

// The shape is where the layer's content lies, in user space. The result is true in every case, so
// a caller such as KwMetaContextReplayMark goes on to draw and must then call end.
bool KwGraphicsContext::beginWithEffects(const KwBitmapEffects* effects, KwRectangle shape) {
    KwGContextBeginWithEffects(context_, KwGRectangleFromRectangle(shape),
                               KwBitmapEffectsToGLayerEffects(effects));
    return true;
}

void KwGraphicsContext::end() {
    KwGContextEnd(context_);
}

// The argument is ignored and the change reported as accepted, without touching the library
// context.
bool KwGraphicsContext::changeOpaque(bool) {
    return true;
}

void KwGraphicsContext::save() {
    KwGContextSave(context_);
}

void KwGraphicsContext::restore() {
    KwGContextRestore(context_);
}

void KwGraphicsContext::clipToRect(KwRectangle rect) {
    KwGContextClipToRect(context_, KwGRectangleFromRectangle(rect));
}

// Takes the rectangle to device space, widens it there to whole pixels and maps it back through
// the inverse. At a scale of 1.5, x from 1 to 2 covers device 1.5 to 3, widens to 1 to 3, and
// returns as 2/3 to 2.
KwGRectangle KwGraphicsContextSnapToDevicePixels(KwGContextRef context, KwGRectangle rect) {
    KwGAffineTransform device = KwGContextGetDeviceTransform(context);
    KwGIntegerRectangle bounds =
        KwGRectangleGetIntegerBounds(KwGRectangleApplyAffineTransform(rect, device));
    KwGRectangle snapped = {float(bounds.x), float(bounds.y), float(bounds.width),
                            float(bounds.height)};
    return KwGRectangleApplyAffineTransform(snapped, KwGAffineTransformInvert(device));
}

// Replaced on whole device pixels, so that a clip at a fractional scale leaves no partly covered
// edge.
void KwGraphicsContext::setClip(KwRectangle rect) {
    KwGContextSetClipToRect(context_,
                            KwGraphicsContextSnapToDevicePixels(context_, KwGRectangleFromRectangle(rect)));
}

// Rounds the library's fractional bounds outward, so the result can be larger than the clip in
// force. A left edge at 2/3, as setClip can leave at a scale of 1.5, is reported as 0.
KwRectangle KwGraphicsContext::getClip() const {
    return KwRectangleFromGRectangle(KwGContextGetClipBounds(context_));
}

// Moves the current transform instead of setting an absolute position, so two calls add up: (10,
// 0) and then (5, 0) put the origin at 15. Call clearOrigin first for a fresh start.
void KwGraphicsContext::setOrigin(int16_t x, int16_t y) {
    KwGContextTranslateCTM(context_, x, y);
}

void KwGraphicsContext::clearOrigin() {
    KwGContextResetCTM(context_);
}

// Only a quality of 1 asks for antialiasing; any other value turns it off. With the lock set by
// the constructor the request is dropped, which leaves antialiasing on.
void KwGraphicsContext::setQuality(uint8_t quality) {
    if (!antialias_locked_)
        KwGContextSetShouldAntialias(context_, quality == 1);
}

// The code is stored as given, so getFunction returns even an unknown ink unchanged while the
// library receives source over for it.
void KwGraphicsContext::setFunction(uint8_t ink) {
    ink_ = ink;
    KwGContextSetBlendMode(context_, KwInkToGBlendMode(ink));
}

// The byte is kept for getOpacity, and the library gets it as a fraction: 255 gives 1 and 51 gives
// 0.2.
void KwGraphicsContext::setOpacity(uint8_t opacity) {
    opacity_ = opacity;
    KwGContextSetOpacity(context_, opacity / 255.0f);
}

// Sets fill and stroke alike, as the engine has one foreground for both. Alpha is fixed at 1;
// translucency comes from setOpacity.
void KwGraphicsContext::setForeground(const KwColor& color) {
    float red = Channel(color.red), green = Channel(color.green), blue = Channel(color.blue);
    KwGContextSetFillRGBAColor(context_, red, green, blue, 1);
    KwGContextSetStrokeRGBAColor(context_, red, green, blue, 1);
}

// The lengths wait for a dashed line style when the line is solid now; a length of 0 becomes a
// hundredth, as the library draws no dash of length 0.
void KwGraphicsContext::setDashes(uint16_t phase, const uint8_t* lengths, uint8_t count) {
    // The count and pointer are reset before the new array is tried, so a failed allocation leaves
    // a null pointer with a count of 0 and not a freed array. The lengths are copied, and the
    // caller's array is not needed after the call.
    delete[] dash_lengths_;
    dash_lengths_ = nullptr;
    dash_count_ = 0;
    dash_phase_ = phase;
    if (count != 0) {
        dash_lengths_ = new (std::nothrow) float[count];
        if (dash_lengths_ != nullptr) {
            dash_count_ = count;
            for (uint8_t i = 0; i < count; i++)
                dash_lengths_[i] = lengths[i] == 0 ? 0.01f : float(lengths[i]);
        }
    }
    // A dashed line already in force must see the new lengths now, as the library was given the
    // old ones earlier. For a solid line, setLineAttributes passes them on once the style becomes
    // dashed.
    if (line_style_ != kKwLineStyleSolid)
        KwGContextSetStrokeDashes(context_, dash_phase_, dash_lengths_, dash_count_);
}

void KwGraphicsContext::setFillStyle(uint16_t style, KwPatternRef pattern, int16_t origin_x,
                                     int16_t origin_y) {
    KwPatternRelease(pattern_);
    pattern_ = nullptr;
    fill_style_ = style;
    // Tiled needs a pattern; with a null one the code falls through to the solid paint below,
    // though getFillStyle still reports the tiled style.
    if (style == kKwFillStyleTiled && pattern != nullptr) {
        KwGImageRef image;
        KwGAffineTransform transform;
        // The image is asked for with the device transform, so the pattern can suit the pixel
        // scale. Its transform is then moved by the origin, which shifts where the tiles start.
        // The image is released once both the fill and the stroke have been given it.
        if (KwPatternGetImage(pattern, KwGContextGetDeviceTransform(context_), image, transform)) {
            transform = KwGAffineTransformPostTranslate(transform, origin_x, origin_y);
            KwGImageFilter filter = kKwGImageFilterNone;
            KwPatternGetFilter(pattern, filter);
            KwGContextSetFillPattern(context_, image, transform, filter);
            KwGContextSetStrokePattern(context_, image, transform, filter);
            KwPatternReleaseImage(pattern, image);
        }
        // Kept even when no image could be made, so that getFillStyle still returns the pattern.
        // This reference is released by the next setFillStyle or by the destructor.
        pattern_ = KwPatternRetain(pattern);
        pattern_origin_x_ = origin_x;
        pattern_origin_y_ = origin_y;
        return;
    }
    // Both stippled styles share one library paint style. Every other style reaching this point
    // paints solid, and the stored pattern origin is left as it was.
    bool stippled = style == kKwFillStyleStippled || style == kKwFillStyleOpaqueStippled;
    KwGPaintStyle paint = stippled ? kKwGPaintStyleStippled : kKwGPaintStyleSolid;
    KwGContextSetFillPaintStyle(context_, paint);
    KwGContextSetStrokePaintStyle(context_, paint);
}

// The pattern is lent, not retained for the caller: the next setFillStyle drops this context's
// reference, so a caller that needs it longer must retain it.
void KwGraphicsContext::getFillStyle(uint16_t& r_style, KwPatternRef& r_pattern,
                                     int16_t& r_origin_x, int16_t& r_origin_y) const {
    r_style = fill_style_;
    r_pattern = pattern_;
    r_origin_x = pattern_origin_x_;
    r_origin_y = pattern_origin_y_;
}

void KwGraphicsContext::setLineAttributes(uint16_t width, uint16_t style, uint16_t cap,
                                          uint16_t join) {
    // The flag bits are removed before the cap is stored or compared, so getLineAttributes returns
    // the bare cap and the range check below is not upset by them.
    cap &= uint16_t(~kKwCapStyleFlags);
    line_width_ = width;
    line_style_ = style;
    cap_style_ = cap;
    join_style_ = join;
    KwGContextSetStrokeWidth(context_, width);
    // The library's caps count from 0 in the same order as the engine's from butt to square, so
    // subtracting butt converts one to the other. A code outside that range leaves the library's
    // cap unchanged.
    if (cap >= kKwCapStyleButt && cap <= kKwCapStyleSquare)
        KwGContextSetStrokeCapStyle(context_, KwGCapStyle(cap - kKwCapStyleButt));
    // Solid clears the library's dashes but not the stored ones, so going back to dashed restores
    // the last setDashes. Any other style leaves the library's dashes alone.
    if (style == kKwLineStyleSolid)
        KwGContextSetStrokeDashes(context_, 0, nullptr, 0);
    else if (style == kKwLineStyleDashed)
        KwGContextSetStrokeDashes(context_, dash_phase_, dash_lengths_, dash_count_);
    // Indexed by the engine's join code; the check against bevel, the last entry, keeps larger
    // codes from reading past the table.
    static constexpr KwGJoinStyle kJoins[] = {kKwGJoinStyleRound, kKwGJoinStyleMiter,
                                              kKwGJoinStyleBevel};
    if (join <= kKwJoinStyleBevel)
        KwGContextSetStrokeJoinStyle(context_, kJoins[join]);
}

void KwGraphicsContext::getLineAttributes(uint16_t& r_width, uint16_t& r_style, uint16_t& r_cap,
                                          uint16_t& r_join) const {
    r_width = line_width_;
    r_style = line_style_;
    r_cap = cap_style_;
    r_join = join_style_;
}

// The double is kept for getMiterLimit, so the caller reads back the exact value even though the
// library receives it rounded to float.
void KwGraphicsContext::setMiterLimit(double limit) {
    miter_limit_ = limit;
    KwGContextSetStrokeMiterLimit(context_, float(limit));
}

// The gradient's frame maps the unit square onto its axes: the first from the origin to the
// primary point, the second to the secondary one.
void KwGraphicsContext::setGradient(const KwGradientFill* gradient) {
    // Returning here leaves the current paint in place, so a null gradient does not clear an
    // earlier one; setFillStyle is what replaces the paint.
    if (gradient == nullptr || gradient->kind == kKwGradientFillKindNone ||
        gradient->ramp_length == 0)
        return;
    // The library's kinds run in the engine's order from linear, so a subtraction converts them. A
    // kind outside the range is drawn as linear.
    uint8_t kind = gradient->kind;
    KwGGradientKind library_kind =
        kind >= kKwGradientFillKindLinear && kind <= kKwGradientFillKindSqrtXY
            ? KwGGradientKind(kind - kKwGradientFillKindLinear)
            : kKwGGradientKindLinear;
    float* offsets = new (std::nothrow) float[gradient->ramp_length];
    uint32_t* colors = new (std::nothrow) uint32_t[gradient->ramp_length];
    // Either allocation can fail on its own. The paint then stays as it was, and deleting the null
    // pointer below does nothing.
    if (offsets != nullptr && colors != nullptr) {
        for (uint32_t i = 0; i < gradient->ramp_length; i++) {
            // Ramp offsets run from 0 to 65535 and become 0 to 1.
            offsets[i] = gradient->ramp[i].offset / 65535.0f;
            colors[i] = gradient->ramp[i].color;
        }
        const KwPoint& origin = gradient->origin;
        // With the origin at (10, 20), primary at (110, 20) and secondary at (10, 70), the frame
        // is {100, 0, 0, 50, 10, 20}: it takes (1, 0) to (110, 20) and (0, 1) to (10, 70).
        KwGAffineTransform frame = {float(gradient->primary.x - origin.x),
                                    float(gradient->primary.y - origin.y),
                                    float(gradient->secondary.x - origin.x),
                                    float(gradient->secondary.y - origin.y),
                                    float(origin.x),
                                    float(origin.y)};
        KwGImageFilter filter = gradient->quality == kKwGradientFillQualityGood
                                    ? kKwGImageFilterMedium
                                    : kKwGImageFilterNone;
        KwGContextSetFillGradient(context_, library_kind, offsets, colors, gradient->ramp_length,
                                  gradient->mirror, gradient->wrap, gradient->repeat, frame,
                                  filter);
        KwGContextSetStrokeGradient(context_, library_kind, offsets, colors, gradient->ramp_length,
                                    gradient->mirror, gradient->wrap, gradient->repeat, frame,
                                    filter);
    }
    delete[] offsets;
    delete[] colors;
}

// The theme service is optional, so its pointer is tested before the call. False means there is no
// service or that it returned false itself.
bool KwGraphicsContext::drawTheme(uint32_t control_type, const KwThemeDrawInfo* info) {
    return Kwdrawingservices.drawThemeIntoGContext != nullptr &&
           Kwdrawingservices.drawThemeIntoGContext(context_, control_type, info);
}

// Lends the library context without an extra reference. The save here pairs with the restore in
// unlockGContext, so the state changes a borrower makes are undone; each lock needs one unlock,
// properly nested with other saves.
bool KwGraphicsContext::lockGContext(KwGContextRef& r_context) {
    KwGContextSave(context_);
    r_context = context_;
    return true;
}

// Restores the context passed in and not the member, so it must be the one that lockGContext gave
// out.
void KwGraphicsContext::unlockGContext(KwGContextRef context) {
    KwGContextRestore(context);
}

KwGAffineTransform KwGraphicsContext::getDeviceTransform() const {
    return KwGContextGetDeviceTransform(context_);
}
