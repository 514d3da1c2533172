// Drawing helpers shared by cards, groups and the layer renderers.
#include "render/object-drawing.h"

#include "objects/control.h"
#include "render/context.h"
#include "stacks/stack-members.h"

#include <algorithm>

bool KwControlShows(const KwControl& control) {
    return control.getOpenCount() != 0 &&
           (control.getFlag(kKwObjectFlagVisible) || control.showsInvisibles());
}

void KwControlDrawClipped(KwControl& control, KwContext& context, KwRectangle rect) {
    if (!KwControlShows(control))
        return;
    KwRectangle part = KwRectangleIntersect(rect, control.getEffectiveRect());
    if (KwRectangleIsEmpty(part))
        return;
    context.save();
    context.setOpacity(255);
    context.setFunction(kKwInkSrcCopy);
    context.clipToRect(part);
    control.draw(context, part, false, false);
    context.restore();
}

void KwObjectUseSlot(const KwObject& object, KwContext& context, uint32_t slot) {
    KwColor color;
    KwStringRef name = nullptr;
    object.getEffectiveSlotColor(slot, color, name);
    context.setForeground(color);
}

// The pattern the slot takes from the object or the nearest owner that sets the slot, and the
// object it comes from; none when a colour is nearer or the pattern's image is not there.
static KwPatternRef EffectiveSlotPattern(const KwObject& object, uint32_t slot,
                                         const KwObject*& r_from) {
    for (const KwObject* from = &object; from != nullptr;) {
        uint16_t index;
        if (from->getPatternIndex(slot, index)) {
            r_from = from;
            return from->getPatternAt(index).image;
        }
        if (from->getColorIndex(slot, index))
            return nullptr;
        const KwObject* owner = from->getOwner();
        from = owner != from ? owner : nullptr;
    }
    return nullptr;
}

bool KwObjectFillWithPattern(const KwObject& object, KwContext& context, KwRectangle rect,
                             uint32_t slot) {
    const KwObject* from = nullptr;
    KwPatternRef pattern = EffectiveSlotPattern(object, slot, from);
    if (pattern == nullptr)
        return false;
    // The tiles start at the top left of the object that sets the pattern; a card's at its own.
    KwRectangle origin = from->getType() < kKwObjectTypeGroup ? KwRectangle{} : from->getRect();
    uint16_t style;
    KwPatternRef saved;
    int16_t saved_x, saved_y;
    context.getFillStyle(style, saved, saved_x, saved_y);
    context.setFillStyle(kKwFillStyleTiled, pattern, origin.x, origin.y);
    context.fillRect(rect, false);
    context.setFillStyle(style, saved, saved_x, saved_y);
    return true;
}

void KwObjectFillBackground(const KwObject& object, KwContext& context, KwRectangle rect) {
    if (KwObjectFillWithPattern(object, context, rect, kKwSlotBack))
        return;
    KwObjectUseSlot(object, context, kKwSlotBack);
    context.fillRect(rect, false);
}

static void Edges(KwContext& context, KwRectangle r, bool top_left) {
    if (top_left) {
        context.fillRect(KwRectangleMake(r.x, r.y, r.width, 1), false);
        context.fillRect(KwRectangleMake(r.x, r.y, 1, r.height), false);
    } else {
        context.fillRect(KwRectangleMake(r.x, r.y + r.height - 1, r.width, 1), false);
        context.fillRect(KwRectangleMake(r.x + r.width - 1, r.y, 1, r.height), false);
    }
}

void KwObjectDrawBorder(const KwObject& object, KwContext& context, KwRectangle rect,
                        uint32_t width) {
    KwObjectUseSlot(object, context, kKwSlotBorder);
    width = std::min<uint32_t>(width, std::min(rect.width, rect.height) / 2u);
    for (uint32_t i = 0; i < width; i++) {
        KwRectangle r = KwRectangleInset(rect, int32_t(i));
        Edges(context, r, true);
        Edges(context, r, false);
    }
}

void KwObjectDraw3DBorder(const KwObject& object, KwContext& context, KwRectangle rect,
                          uint32_t width, bool sunken) {
    width = std::min<uint32_t>(width, std::min(rect.width, rect.height) / 2u);
    for (uint32_t i = 0; i < width; i++) {
        KwRectangle r = KwRectangleInset(rect, int32_t(i));
        KwObjectUseSlot(object, context, sunken ? kKwSlotBottom : kKwSlotTop);
        Edges(context, r, true);
        KwObjectUseSlot(object, context, sunken ? kKwSlotTop : kKwSlotBottom);
        Edges(context, r, false);
    }
}

void KwDrawOwnScrollbars(KwContext& context, KwRectangle dirty, KwRectangle owner,
                         KwScrollbarBase* horizontal, KwScrollbarBase* vertical) {
    KwRectangle clip = KwRectangleIntersect(dirty, owner);
    for (KwScrollbarBase* scrollbar : {horizontal, vertical})
        if (scrollbar != nullptr &&
            !KwRectangleIsEmpty(KwRectangleIntersect(clip, scrollbar->getRect()))) {
            context.save();
            context.clipToRect(clip);
            scrollbar->draw(context, clip, false, false);
            context.restore();
        }
}
