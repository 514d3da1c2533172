// Bitmap effects of a control: the record of its five effects, their script arrays, their stored
// form and how far they reach beyond the control.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"
#include "system/file-handle.h"

class KwExecContext;
class KwObjectInputStream;
class KwObjectOutputStream;

// The kinds, in record order; a kind's presence bit is 1 << kind.
enum KwBitmapEffectKind : uint8_t {
    kKwBitmapEffectDropShadow = 0,
    kKwBitmapEffectInnerShadow = 1,
    kKwBitmapEffectOuterGlow = 2,
    kKwBitmapEffectInnerGlow = 3,
    kKwBitmapEffectColorOverlay = 4,
};
constexpr uint32_t kKwBitmapEffectKindCount = 5;

// The properties "dropShadow", "innerShadow", "outerGlow", "innerGlow" and "colorOverlay" have
// consecutive ids from this one, in kind order.
constexpr uint16_t kKwBitmapEffectsFirstPropertyId = 653;

// One effect. A colour overlay uses its colour and blend mode alone; size, spread and filter
// belong to shadows and glows, angle and distance to shadows, range and source to glows, and only
// the drop shadow's knockout is drawn.
struct KwBitmapEffect {
    uint32_t color;     // 0xAARRGGBB, the alpha being the effect's opacity
    uint8_t blend_mode; // 0-15
    uint8_t filter;     // 0 gaussian, 1-3 box blurs of one to three passes
    uint8_t size;
    uint8_t spread;
    uint16_t angle; // degrees, 0-359
    uint8_t range;
    uint8_t source;    // 0 the edge, 1 the centre
    uint16_t distance; // 0-32767
    bool knockout;

    bool operator==(const KwBitmapEffect&) const = default;
};

// Owned by its control, which has none while it has no effect: the record is freed with the last
// effect, so a record's mask is never 0.
struct KwBitmapEffects {
    uint32_t mask;
    KwBitmapEffect effects[kKwBitmapEffectKindCount];
};

// The effect of one property id as the script sees it. Without a key: an array of every property
// that applies to the kind, or the empty string when the effect is absent. With a key: that
// property, or the empty string when the effect is absent. A key that names no property is error
// 686, one the kind does not have 687 (with the key as hint); r_value is then untouched.
bool KwBitmapEffectsGetArray(KwExecContext& ctxt, const KwBitmapEffects* effects,
                             uint16_t property_id, KwNameRef key, KwValueRef& r_value);
// Sets one property (key) or those the array names (no key); no key and a value that is no array
// or an empty one removes the effect. An absent effect starts from the defaults, which alone is a change.
// A property whose value does not convert keeps its value, and the conversion leaves the status
// error; the others are still set. False for errors 686 and 687, and when memory runs out.
bool KwBitmapEffectsSetArray(KwExecContext& ctxt, KwBitmapEffects*& x_effects, uint16_t property_id,
                             KwNameRef key, KwValueRef value, bool& r_changed);

// The stored form: the length of the block (its two header words included), then the presence
// bits and each effect present, drop shadow, outer glow, inner shadow, inner glow, colour overlay.
uint16_t KwBitmapEffectsSavedSize(const KwBitmapEffects* effects);
KwIOStatus KwBitmapEffectsSave(const KwBitmapEffects* effects, KwObjectOutputStream& stream);
// Replaces x_effects by what the block holds (none when no effect is present), skipping bytes of
// the block it does not know. On an error x_effects is kept as it was.
KwIOStatus KwBitmapEffectsLoad(KwBitmapEffects*& x_effects, KwObjectInputStream& stream);

// Replaces x_holder by a copy of the record (none for none); false when memory runs out, x_holder
// then kept.
bool KwBitmapEffectsCopy(KwBitmapEffects*& x_holder, const KwBitmapEffects* effects);
void KwBitmapEffectsFree(KwBitmapEffects* effects);

// A shadow's offset: its distance along its angle, each coordinate rounded half up.
void KwBitmapEffectGetShadowOffset(const KwBitmapEffect& shadow, int32_t& r_dx, int32_t& r_dy);
// True without a drop shadow and an outer glow: the effects stay within the control.
bool KwBitmapEffectsIsConfined(const KwBitmapEffects* effects);
// The area the effects of a control in the rectangle can paint.
KwRectangle KwBitmapEffectsComputeClip(const KwBitmapEffects* effects, KwRectangle rect);
// The part of the shape that must be drawn for what the effects paint within the clip.
KwRectangle KwBitmapEffectsComputeSourceArea(const KwBitmapEffects* effects, KwRectangle shape,
                                             KwRectangle clip);
