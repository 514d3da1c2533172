// The drawing of a card and of a group with their children.
#include "render/card-draw.h"

#include "base/drawing-services.h"
#include "render/context.h"
#include "render/object-drawing.h"
#include "render/selection-handles.h"
#include "render/theme.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack.h"

#include <algorithm>

namespace {

// The stack the group lives in, or null.
KwStack* GroupStack(const KwGroup& group) {
    return dynamic_cast<KwStack*>(group.getStackObject());
}

// Whether the stack asked for the metal decoration.
bool IsMetal(const KwStack* stack) {
    return stack != nullptr && stack->getFlag(kKwStackFlagDecorationsSet) &&
           (stack->getDecorations() & kKwDecorationMetal) != 0;
}

// A metal window's background as the theme paints it; false when there is none.
bool DrawThemedMetal(const KwStack* stack, KwContext& context, KwRectangle rect) {
    KwTheme* theme = KwThemeInForce();
    return theme != nullptr && IsMetal(stack) && theme->drawMetalBackground(context, rect);
}

// The theme's metal, else the card's own back pattern or colour, else its stack's; without
// either the context's default.
void DrawCardBackground(KwCard& card, KwContext& context, KwRectangle dirty) {
    if (DrawThemedMetal(card.getOwningStack(), context, dirty))
        return;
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

// The plain frame: a bevel under threeD, else a flat border of the border width.
// The theme's group-box frame in the box, leaving out the gap: it stands for the bevelled border
// two pixels wide. False when no theme draws it.
bool DrawThemedGroupFrame(KwGroup& group, KwContext& context, KwRectangle box, KwRectangle gap) {
    KwTheme* theme = KwThemeForWidget(kKwThemeWidgetGroupBox);
    if (theme == nullptr || group.getBorderWidth() != 2 ||
        !group.getFlag(kKwObjectFlagShowBorder) || !group.getFlag(kKwObjectFlagThreeD))
        return false;
    KwThemeWidget widget;
    widget.type = kKwThemeWidgetGroupBox;
    if (group.getFlag(kKwObjectFlagDisabled))
        widget.state |= kKwThemeStateDisabled;
    widget.excluded = gap;
    return theme->drawWidget(context, widget, box);
}

// The theme's look of the group: its stack's menu bar, or a group box's filled background (for
// the group box whose frame the theme draws, without a background of its own). False when the
// theme draws neither.
bool DrawThemedGroupBackground(KwGroup& group, KwContext& context) {
    KwTheme* theme = KwThemeInForce();
    KwStack* stack = GroupStack(group);
    if (theme == nullptr || stack == nullptr)
        return false;
    if (stack->isMenuBar(group.getName()))
        return theme->drawMenuBarBackground(context, group.getRect(),
                                            stack->getState(kKwStackStateFocused));
    uint16_t index;
    if (!group.getFlag(kKwObjectFlagOpaque) || group.getBorderWidth() != 2 ||
        !group.getFlag(kKwObjectFlagShowBorder) || !group.getFlag(kKwObjectFlagThreeD) ||
        group.getColorIndex(kKwSlotBack, index) || group.getPatternIndex(kKwSlotBack, index) ||
        !theme->isSupported(kKwThemeWidgetGroupBox))
        return false;
    KwThemeWidget widget;
    widget.type = kKwThemeWidgetGroupBox;
    if (group.getFlag(kKwObjectFlagDisabled))
        widget.state |= kKwThemeStateDisabled;
    return theme->drawGroupBoxBackground(context, widget, group.getRect());
}

void DrawGroupBorder(KwGroup& group, KwContext& context) {
    if (DrawThemedGroupFrame(group, context, group.getRect(), KwRectangleMake(0, 0, 0, 0)))
        return;
    if (group.getFlag(kKwObjectFlagThreeD))
        KwObjectDraw3DBorder(group, context, group.getRect(), 0, group.getBorderWidth());
    else
        KwObjectDrawBorder(group, context, group.getRect(), group.getBorderWidth());
}

// The label a group box shows: its label, else its name.
KwStringRef GroupBoxLabel(const KwGroup& group) {
    KwStringRef label = group.getLabel();
    if (label != nullptr && !KwStringIsEmpty(label))
        return label;
    return group.getName() != nullptr ? KwNameGetString(group.getName()) : nullptr;
}

// One outline of a group box: the top edge leaves a gap for the label, and under threeD the top
// and left edges take the top colour, the bottom and right the bottom colour.
void DrawGroupBoxOutline(KwGroup& group, KwContext& context, KwRectangle box, int32_t gap_left,
                         int32_t gap_right) {
    bool bevelled = group.getFlag(kKwObjectFlagThreeD);
    int32_t left = box.x, top = box.y, right = box.x + box.width - 1,
            bottom = box.y + box.height - 1;
    if (right < left || bottom < top)
        return;
    auto fill = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
        if (w > 0 && h > 0)
            context.fillRect(KwRectangleMake(int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)),
                             false);
    };
    KwObjectSetForeground(group, context, bevelled ? kKwSlotTop : kKwSlotBorder, false, true,
                          false);
    fill(left, top, std::min(gap_left, right + 1) - left, 1);
    fill(std::max(gap_right, left), top, right + 1 - std::max(gap_right, left), 1);
    fill(left, top, 1, bottom - top + 1);
    if (bevelled)
        KwObjectSetForeground(group, context, kKwSlotBottom, false, true, false);
    fill(left, bottom, right - left + 1, 1);
    fill(right, top, 1, bottom - top + 1);
}

// The group-box frame of a group that shows its name: the border runs half the font's ascent
// lower with a gap in its top edge, and the label sits in the gap in the foreground colour.
void DrawGroupBox(KwGroup& group, KwContext& context, KwStringRef label) {
    KwFont* font = nullptr;
    if (Kwdrawingservices.measureTextSubstring == nullptr || !group.getFontRetained(font)) {
        if (group.getFlag(kKwObjectFlagShowBorder))
            DrawGroupBorder(group, context);
        return;
    }
    KwRectangle rect = group.getRect();
    int32_t border = int32_t(group.getBorderWidth());
    float ascent = Kwdrawingservices.getAscent != nullptr ? Kwdrawingservices.getAscent(font) : 0;
    uindex_t length = KwStringGetLength(label);
    int32_t label_width = int32_t(Kwdrawingservices.measureTextSubstring(
        font, label, 0, length, context.getDeviceTransform()));
    if (group.getFlag(kKwObjectFlagShowBorder)) {
        int32_t drop = int32_t(ascent / 2);
        KwRectangle box = rect;
        box.y = int16_t(box.y + drop);
        box.height = uint16_t(std::max<int32_t>(0, box.height - drop));
        int32_t gap_left = rect.x + border + 6, gap_right = gap_left + label_width + 4;
        KwRectangle gap = KwRectangleMake(int16_t(gap_left), rect.y, uint16_t(gap_right - gap_left),
                                          uint16_t(box.y - rect.y + border));
        if (!DrawThemedGroupFrame(group, context, box, gap)) {
            int32_t outlines = border > 1 ? border / 2 : 1;
            for (int32_t i = 0; i < outlines; i++)
                DrawGroupBoxOutline(group, context, KwRectangleInset(box, i), gap_left,
                                    gap_right);
        }
    }
    KwObjectSetForeground(group, context, kKwSlotFore, false, true, false);
    context.drawTextSubstring(float(rect.x + border + 8),
                              int16_t(rect.y + border / 2 - 2 + int32_t(ascent)), label, 0,
                              length, font, false, true, false);
    if (Kwdrawingservices.releaseFont != nullptr)
        Kwdrawingservices.releaseFont(font);
}

} // namespace

void KwCardDrawBackground(KwCard& card, KwContext& context, KwRectangle dirty) {
    DrawCardBackground(card, context, dirty);
    DrawCardBorder(card, context, dirty);
}

namespace {
// The theme's menu background under the items of a button's menu; false when it draws none.
bool DrawThemedMenuBackground(KwCard& card, KwContext& context) {
    KwStack* stack = card.getOwningStack();
    KwTheme* theme = KwThemeInForce();
    return theme != nullptr && stack != nullptr &&
           (stack->getStackBits() & kKwStackBitButtonMenu) != 0 &&
           theme->drawMenuBackground(context, stack->getCardRect(), false);
}
} // namespace

void KwCardDraw(KwCard& card, KwContext& context, KwRectangle dirty) {
    bool themed_menu = DrawThemedMenuBackground(card, context);
    if (!themed_menu)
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
    if (!themed_menu)
        DrawCardBorder(card, context, dirty);
    KwCardDrawMarquee(card, context);
}

void KwCardDrawMenuScrollArrow(KwCard& card, KwContext& context, KwRectangle band, bool up) {
    constexpr int32_t kArrowWidth = 10, kArrowHeight = 5, kPlainInset = 2;
    KwStack* stack = card.getOwningStack();
    KwTheme* theme = KwThemeInForce();
    context.save();
    context.clipToRect(band);
    if (theme == nullptr || stack == nullptr || !theme->drawMenuBackground(context, band, false))
        KwObjectFillBackground(card, context,
                               KwRectangleMake(band.x + kPlainInset, band.y + kPlainInset,
                                               uint16_t(std::max(band.width - 2 * kPlainInset, 0)),
                                               uint16_t(std::max(band.height - 2 * kPlainInset,
                                                                 0))));
    int32_t left = band.x + (int32_t(band.width) - kArrowWidth) / 2;
    int32_t top = band.y + (int32_t(band.height) - kArrowHeight) / 2;
    int32_t point_y = up ? top : top + kArrowHeight;
    int32_t base_y = up ? top + kArrowHeight : top;
    KwPoint arrow[3] = {{int16_t(left), int16_t(base_y)},
                        {int16_t(left + kArrowWidth), int16_t(base_y)},
                        {int16_t(left + kArrowWidth / 2), int16_t(point_y)}};
    KwObjectSetForeground(card, context, kKwSlotFore, false, true, false);
    context.fillPolygon(arrow, 3);
    context.restore();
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
    KwRectangle fill = sprite ? dirty : group.getRect();
    if (!DrawThemedGroupBackground(group, context) && group.getFlag(kKwObjectFlagOpaque) &&
        !DrawThemedMetal(GroupStack(group), context, fill))
        KwObjectFillBackground(group, context, fill);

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
    KwStringRef label = group.getFlag(kKwGroupFlagShowName) ? GroupBoxLabel(group) : nullptr;
    if (label != nullptr && !KwStringIsEmpty(label))
        DrawGroupBox(group, context, label);
    else if (group.getFlag(kKwObjectFlagShowBorder))
        DrawGroupBorder(group, context);
    if (!isolated)
        context.end();
}
