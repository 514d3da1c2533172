// The drawing of a card and of a group with their children.
#include "render/card-draw.h"

#include "render/context.h"
#include "render/object-drawing.h"
#include "render/selection-handles.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack.h"

namespace {

// The card's own back pattern or colour, else its stack's; without either the context's default.
void DrawCardBackground(KwCard& card, KwContext& context, KwRectangle dirty) {
    if (KwObjectFillWithPattern(card, context, dirty, kKwSlotBack))
        return;
    uint16_t index;
    const KwObject* source = &card;
    if (!card.getColorIndex(kKwSlotBack, index)) {
        KwStack* stack = card.getOwningStack();
        source = stack != nullptr && stack->getColorIndex(kKwSlotBack, index) ? stack : nullptr;
    }
    if (source != nullptr)
        context.setForeground(source->getColorAt(index));
    else
        context.setForeground(context.getWhite());
    context.fillRect(dirty, false);
}

void DrawCardBorder(KwCard& card, KwContext& context, KwRectangle dirty) {
    if (!card.getFlag(kKwObjectFlagShowBorder))
        return;
    KwStack* stack = card.getOwningStack();
    if (stack == nullptr)
        return;
    KwRectangle whole = stack->getCardRect();
    uint32_t width = card.getBorderWidth();
    if (KwRectangleContainsRect(dirty, KwRectangleInset(whole, int32_t(width))))
        return; // the dirty area lies wholly inside the border
    if (card.getFlag(kKwObjectFlagThreeD))
        KwObjectDraw3DBorder(card, context, whole, 0, width);
    else
        KwObjectDrawBorder(card, context, whole, width);
}

} // namespace

void KwCardDrawBackground(KwCard& card, KwContext& context, KwRectangle dirty) {
    DrawCardBackground(card, context, dirty);
    DrawCardBorder(card, context, dirty);
}

void KwCardDraw(KwCard& card, KwContext& context, KwRectangle dirty) {
    DrawCardBackground(card, context, dirty);
    if (KwObjectPointer* first = card.getEntries())
        for (KwObjectPointer* entry = first;;) {
            if (KwObject* object = entry->getObject())
                KwControlDrawClipped(*static_cast<KwControl*>(object), context, dirty);
            entry = entry->nextEntry();
            if (entry == first)
                break;
        }
    KwCardDrawSelectionHandles(card, context);
    context.setOpacity(255);
    context.setFunction(kKwInkSrcCopy);
    DrawCardBorder(card, context, dirty);
}

void KwGroupDraw(KwGroup& group, KwContext& context, KwRectangle dirty, bool isolated, bool sprite) {
    if (!isolated) {
        if (!sprite) {
            context.setOpacity(uint8_t(uint32_t(group.getBlendValue()) * 255 / 100));
            context.setFunction(group.getInk());
        }
        if (group.getBitmapEffects() != nullptr) {
            if (!context.beginWithEffects(group.getBitmapEffects(), group.getRect()))
                return;
            context.setClip(dirty);
        } else {
            context.begin(!sprite && group.getInk() != kKwInkSrcCopy);
        }
    }
    if (group.getFlag(kKwObjectFlagOpaque))
        KwObjectFillBackground(group, context, sprite ? dirty : group.getRect());

    KwRectangle clip = sprite ? dirty : KwRectangleIntersect(dirty, group.getContentRect());
    if (!KwRectangleIsEmpty(clip))
        group.forEachChild([&](KwCardControl* child) {
            KwControlDrawClipped(*child, context, clip);
            return true;
        });

    KwDrawOwnScrollbars(context, dirty, group.getRect(), group.getHScrollbar(),
                        group.getVScrollbar());

    context.setOpacity(255);
    context.setFunction(kKwInkSrcCopy);
    if (group.getFlag(kKwObjectFlagShowBorder)) {
        if (group.getFlag(kKwObjectFlagThreeD))
            KwObjectDraw3DBorder(group, context, group.getRect(), 0, group.getBorderWidth());
        else
            KwObjectDrawBorder(group, context, group.getRect(), group.getBorderWidth());
    }
    if (!isolated)
        context.end();
}
