// Snapshots of objects.
#include "render/object-snapshot.h"

#include "exec/bitmap-effects.h"
#include "graphics-context.h"
#include "objects/control.h"
#include "render/card-draw.h"
#include "render/graphics-context.h"
#include "stacks/card.h"
#include "stacks/stack.h"

#include <cmath>
#include <new>

namespace {

// Larger images are refused before anything is allocated.
constexpr uint64_t kMaxSnapshotPixels = uint64_t(1) << 28;

// What the object shows: a card's rectangle, a control's less its focus border, with its bitmap
// effects' reach when they are drawn too.
bool AreaOf(KwObject& object, bool with_effects, KwRectangle& r_area) {
    // The stack holds the card rectangle, so a card that has no stack has no area and can't be
    // drawn.
    if (object.getType() == kKwObjectTypeCard) {
        auto* stack = static_cast<KwStack*>(object.getStack().getObject());
        if (stack == nullptr)
            return false;
        r_area = stack->getCardRect();
        return true;
    }
    // Types are ordered: whatever ranks above the card is taken for a control, and the cast below
    // relies on this test.
    if (object.getType() <= kKwObjectTypeCard)
        return false;
    auto& control = static_cast<KwControl&>(object);
    r_area = KwRectangleInset(control.getEffectiveRect(), int32_t(control.getFocusMargin()));
    // Cutting the area back to the control's own rectangle drops whatever the effects add outside
    // it.
    if (!with_effects)
        r_area = KwRectangleIntersect(r_area, control.getRect());
    return true;
}

void DrawInto(KwObject& object, KwContext& context, KwRectangle area, bool with_effects) {
    if (object.getType() == kKwObjectTypeCard) {
        KwCardDraw(static_cast<KwCard&>(object), context, area);
        return;
    }
    auto& control = static_cast<KwControl&>(object);
    // A control that is not open yet is opened just for this drawing and closed again at the end,
    // so its open count leaves as it came.
    bool opened = control.getOpenCount() == 0;
    if (opened)
        control.open();
    const KwBitmapEffects* effects = with_effects ? control.getBitmapEffects() : nullptr;
    // The layer begins before the save and ends after the restore, so the clip is set and undone
    // wholly inside it. It is ended only when beginWithEffects said it had begun one.
    bool layered = effects != nullptr && context.beginWithEffects(effects, control.getRect());
    context.save();
    context.clipToRect(area);
    control.draw(context, area, true, false);
    context.restore();
    if (layered)
        context.end();
    if (opened)
        control.close();
}

} // namespace

bool KwObjectSnapshot(KwObject& object, const KwRectangle* region, const KwPoint* size, float scale,
                      bool with_effects, KwObjectSnapshotPixels& r_snapshot) {
    KwRectangle area;
    if (!AreaOf(object, with_effects, area))
        return false;
    if (region != nullptr)
        area = KwRectangleIntersect(area, *region);
    // Written as a negation so that a NaN scale is refused along with zero and negative ones. The
    // scale must be positive even when a size is given.
    if (KwRectangleIsEmpty(area) || !(scale > 0))
        return false;
    // Rounding up keeps a partly covered last column: 15 pixels at scale 1.5 make 22.5, so 23. A
    // negative size becomes 0 and is refused below.
    uint32_t width = size != nullptr ? uint32_t(std::max<int16_t>(size->x, 0))
                                     : uint32_t(std::ceil(float(area.width) * scale));
    uint32_t height = size != nullptr ? uint32_t(std::max<int16_t>(size->y, 0))
                                      : uint32_t(std::ceil(float(area.height) * scale));
    // The product is taken in 64 bits, since 65536 by 65536 would wrap to 0 in 32 and pass.
    if (width == 0 || height == 0 || uint64_t(width) * height > kMaxSnapshotPixels)
        return false;
    r_snapshot.width = width;
    r_snapshot.height = height;
    try {
        // Starts every pixel at transparent black, whatever the vector held before. The width and
        // height are already set if this fails, so callers go by the result alone.
        r_snapshot.pixels.assign(size_t(width) * height, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    // The context draws straight into the vector's storage, which must not be resized until the
    // context is released.
    KwGContextRef gcontext;
    if (!KwGContextCreateWithPixels(width, height, width * 4, r_snapshot.pixels.data(), true,
                                    gcontext))
        return false;
    // The area's origin at the image's; a given size stretches the area onto it.
    float sx = size != nullptr ? float(width) / float(area.width) : scale;
    // An area of 200 by 100 drawn to a size of 50 by 50 gets 0.25 across and 0.5 down.
    float sy = size != nullptr ? float(height) / float(area.height) : scale;
    KwGContextSetTransform(gcontext,
                           KwGAffineTransformConcat(KwGAffineTransformMakeScale(sx, sy),
                                                    KwGAffineTransformMakeTranslation(
                                                        -float(area.x), -float(area.y))));
    {
        // The inner block destroys the drawing context before the graphics context beneath it is
        // checked and released.
        KwSnapshotContext context(gcontext);
        DrawInto(object, context, area, with_effects);
    }
    bool drawn = KwGContextIsValid(gcontext);
    KwGContextRelease(gcontext);
    return drawn;
}
