// The control as a layer of its stack's redraw: layer attributes, and the operations by which a
// control reports what changed to its stack's dirty region and tile cache.
#include "objects/control.h"

#include "exec/bitmap-effects.h"
#include "base/inks.h"
#include "objects/stack-base.h"

namespace {

// Flag bits the layer computation reads, by the classes that own them.
enum : uint32_t {
    kFlagShowName = 0x40000,
    kFlagHScrollbar = 0x400000,
    kFlagVScrollbar = 0x800000,
    kFlagUnboundedHScroll = 0x10000000,
    kFlagUnboundedVScroll = 0x20000000,
    kFlagButtonShowIcon = 0x20000,
    // The same bit as kFlagUnboundedVScroll. Its meaning depends on the type, so
    // computeLayerAttributes tests such bits only within the case of the class that owns them.
    kFlagButtonArmBorder = 0x20000000,
    kFlagButtonHiliteBorder = 0x80000000,
};

// A kind is a bit position in the effects mask, so kind 3 gives 8.
uint32_t Bit(KwBitmapEffectKind kind) {
    return 1u << kind;
}

// Null when the control has no stack, so callers test the result.
KwStackBase* StackOf(const KwControl& control) {
    return static_cast<KwStackBase*>(control.getStack().getObject());
}

// The view, when the stack draws through a tile cache.
KwStackViewBase* CachedView(const KwControl& control) {
    KwStackBase* stack = StackOf(control);
    KwStackViewBase* view = stack != nullptr ? stack->peekView() : nullptr;
    // Null stands for no stack, no view and no tile cache alike; callers then report to the
    // stack's dirty region only.
    return view != nullptr && view->hasTileCache() ? view : nullptr;
}

// A control shows only if it and the groups around it are visible. The walk ends at the first
// owner whose type code is below a group's, and a stack that shows invisibles skips the walk.
bool Shown(const KwControl& control) {
    KwStackBase* stack = StackOf(control);
    if (stack != nullptr && stack->showsInvisibles())
        return true;
    for (const KwObject* object = &control;
         object != nullptr && object->getType() >= kKwObjectTypeGroup; object = object->getOwner())
        if (!object->getFlag(kKwObjectFlagVisible))
            return false;
    return true;
}

bool FocusBorderHidden(const KwControl& control) {
    return (control.getExtraFlags() & kKwObjectExtraHideFocusBorder) != 0;
}

} // namespace

void KwControl::resetLayerMode() {
    layer_id_ = 0;
    layer_mode_ = kKwLayerModeStatic;
    layer_opaque_ = layer_direct_ = layer_unadorned_ = layer_sprite_ = false;
    // Marks the attributes stale, so the next computeLayerAttributes works them out afresh.
    layer_attributes_changed_ = true;
}

// Turns the mode hint into the mode the control can really have. The stored mode is returned while
// nothing has changed; with commit false the outcome is returned but not stored, and the
// attributes stay marked as changed.
KwLayerMode KwControl::computeLayerAttributes(bool commit) {
    if (!layer_attributes_changed_)
        return KwLayerMode(layer_mode_);
    if (layer_id_ == 0) {
        layer_mode_ = kKwLayerModeStatic;
        layer_opaque_ = layer_direct_ = layer_unadorned_ = layer_sprite_ = false;
    }
    const KwBitmapEffects* effects = getBitmapEffects();
    // A drop shadow and an outer glow paint beyond the control's own shape with partly clear
    // pixels, so a control with either is not counted as opaque.
    bool outer_clear =
        effects == nullptr ||
        (effects->mask & (Bit(kKwBitmapEffectDropShadow) | Bit(kKwBitmapEffectOuterGlow))) == 0;
    KwObjectTypeCode type = getType();
    uint32_t flags = getFlags();
    bool scrollbars = (flags & (kFlagHScrollbar | kFlagVScrollbar)) != 0;
    bool border = getFlag(kKwObjectFlagShowBorder);
    bool opaque = false;
    if (outer_clear && type == kKwObjectTypeGroup)
        opaque = getFlag(kKwObjectFlagOpaque) && !border && !scrollbars &&
                 (flags & kFlagShowName) == 0;
    else if (outer_clear && type == kKwObjectTypeField)
        opaque = getFlag(kKwObjectFlagOpaque) && !border && !getFlag(kKwObjectFlagShadow) &&
                 !scrollbars && FocusBorderHidden(*this);

    // Unadorned means the control draws its content and no border, scrollbar, name or the like
    // around it. An effects record of whatever kind rules it out, and so does being selected.
    bool unadorned = false;
    if (effects == nullptr && !getState(kKwObjectStateSelected)) {
        uint16_t index;
        switch (type) {
        case kKwObjectTypeGroup:
            // An opaque group still qualifies if the colour lookup succeeds and neither scroll
            // direction is unbounded.
            unadorned = !border && !scrollbars && (flags & kFlagShowName) == 0 &&
                        (!getFlag(kKwObjectFlagOpaque) ||
                         (getColorIndex(1, index) &&
                          (flags & (kFlagUnboundedHScroll | kFlagUnboundedVScroll)) == 0));
            break;
        case kKwObjectTypeButton:
            unadorned = (flags & kFlagButtonShowIcon) != 0 && !border &&
                        !getFlag(kKwObjectFlagShadow) && (flags & kFlagShowName) == 0 &&
                        (flags & (kFlagButtonArmBorder | kFlagButtonHiliteBorder)) == 0 &&
                        FocusBorderHidden(*this);
            break;
        case kKwObjectTypeImage:
            unadorned = !border && FocusBorderHidden(*this);
            break;
        case kKwObjectTypeField:
            unadorned = !border && !getFlag(kKwObjectFlagShadow) && !scrollbars &&
                        FocusBorderHidden(*this);
            break;
        default:
            break;
        }
    }

    KwLayerMode mode = kKwLayerModeStatic;
    bool sprite = false, direct = false;
    // A dynamic layer is always a sprite, but direct only for an unadorned image or button.
    auto dynamic = [&] {
        mode = kKwLayerModeDynamic;
        sprite = true;
        direct = unadorned && (type == kKwObjectTypeImage || type == kKwObjectTypeButton);
    };
    // The hint is a wish. Scrolling on a group with a border becomes dynamic, container on an
    // opaque group falls back to static, and static with a blending ink becomes dynamic.
    switch (layer_mode_hint_) {
    case kKwLayerModeStatic:
        // Inks other than the two plain ones blend with what lies below at every frame.
        if (getInk() != kKwInkSrcCopy && getInk() != kKwInkBlendSrcOver)
            dynamic();
        break;
    case kKwLayerModeDynamic:
        dynamic();
        break;
    case kKwLayerModeScrolling:
        if (type == kKwObjectTypeGroup && unadorned) {
            mode = kKwLayerModeScrolling;
            sprite = true;
        } else {
            dynamic();
        }
        break;
    case kKwLayerModeContainer:
        if (type == kKwObjectTypeGroup && unadorned && !opaque)
            mode = kKwLayerModeContainer;
        break;
    default:
        // An unknown hint keeps the stored mode, and the attributes stay marked as changed.
        return KwLayerMode(layer_mode_);
    }
    // The attributes are stored together, since the redraw methods read the mode and the sprite
    // flag as a pair.
    if (commit) {
        layer_mode_ = mode;
        layer_opaque_ = opaque;
        layer_direct_ = direct;
        layer_unadorned_ = unadorned;
        layer_sprite_ = sprite;
        layer_attributes_changed_ = false;
    }
    return mode;
}

// An opaque control fills its own rectangle even where the content stops short: content of 50 by
// 50 in a rectangle of 100 by 80 at the same corner gives 100 by 80.
KwRectangle KwControl::getLayerContentRect() {
    KwRectangle content = getLayerContentRectangle();
    return getFlag(kKwObjectFlagOpaque) ? KwRectangleUnion(content, getRect()) : content;
}

void KwControl::layerDirtyContentRect(KwRectangle rect, bool update_card) {
    if (KwRectangleIsEmpty(rect))
        return;
    if (layer_id_ != 0)
        if (KwStackViewBase* view = CachedView(*this)) {
            // The sprite of a scrolling layer covers the whole content, so the update goes with
            // the content's corner and rect is not clipped to the part in view.
            KwRectangle content = getLayerContentRect();
            view->updateSprite(layer_id_, rect, content.x, content.y);
        }
    if (update_card)
        if (KwStackBase* stack = StackOf(*this))
            stack->dirtyRect(KwRectangleIntersect(rect, getEffectiveRect()));
}

// Climbs the owning groups, clipping the rectangle at each, until it reaches the outermost one
// below the card. That group, or the control itself if it has none, is the layer the tile cache
// knows. A scrolling group on the way takes over the report.
void KwControl::layerDirtyEffectiveRect(KwRectangle rect, bool update_card) {
    KwControl* layer = this;
    for (KwObject* owner = getOwner(); owner != nullptr && owner->getType() != kKwObjectTypeCard;
         owner = owner->getOwner()) {
        if (owner->getType() == kKwObjectTypeStack)
            return;
        auto* group = static_cast<KwControl*>(owner);
        if (group->getEffectiveLayerMode() == kKwLayerModeScrolling) {
            group->layerDirtyContentRect(rect, update_card);
            return;
        }
        // Clipping comes before the effects, because a group's effects are drawn round its clipped
        // content: a change from 0 to 120 in a group from 0 to 100 is cut to 100 and then grown by
        // the shadow.
        rect = KwBitmapEffectsComputeClip(group->getBitmapEffects(),
                                          KwRectangleIntersect(rect, group->getRect()));
        layer = group;
    }
    if (KwStackViewBase* view = CachedView(*this)) {
        if (layer->layer_id_ == 0)
            return;
        // A sprite is updated relative to its own corner, so its origin is passed along; scenery
        // takes the rectangle alone.
        if (layer->layer_sprite_) {
            KwRectangle origin = layer->layer_mode_ == kKwLayerModeScrolling
                                     ? layer->getLayerContentRect()
                                     : layer->getEffectiveRect();
            view->updateSprite(layer->layer_id_, rect, origin.x, origin.y);
        } else {
            view->updateScenery(layer->layer_id_, rect);
        }
    }
    if (update_card)
        if (KwStackBase* stack = StackOf(*this))
            stack->dirtyRect(rect);
}

// Call this after the change, with the effective rectangle from before it: the new one is read
// here. An empty rectangle on either side stands for hidden, so showing and hiding go the same way
// as moving.
void KwControl::layerEffectiveRectChanged(KwRectangle old_rect, bool redraw_all, bool update_card) {
    KwRectangle new_rect = Shown(*this) ? getEffectiveRect() : KwRectangle{0, 0, 0, 0};
    // With the place unchanged, only redraw_all gives something to report.
    if (KwRectangleIsEqual(old_rect, new_rect)) {
        if (!redraw_all)
            return;
        if (layer_mode_ == kKwLayerModeScrolling)
            layerDirtyContentRect(getLayerContentRect(), update_card);
        else
            layerDirtyEffectiveRect(new_rect, update_card);
        return;
    }
    KwObject* owner = getOwner();
    KwStackViewBase* view = CachedView(*this);
    // A control outside a group has a layer of its own in the cache, so the cache is told of the
    // new shape. Inside a group, or without a cache, the old and new places are marked as changed
    // instead.
    if ((owner == nullptr || owner->getType() != kKwObjectTypeGroup) && view != nullptr) {
        if (update_card)
            if (KwStackBase* stack = StackOf(*this)) {
                stack->dirtyRect(old_rect);
                stack->dirtyRect(new_rect);
            }
        if (layer_id_ == 0)
            return;
        if (!layer_sprite_) {
            // Scenery is reshaped on each change, while a sprite that only moved keeps its pixels
            // and needs just the stack's two dirty rectangles above.
            view->reshapeScenery(layer_id_, old_rect, new_rect);
        } else if (redraw_all) {
            KwRectangle size =
                layer_mode_ == kKwLayerModeScrolling ? getLayerContentRect() : old_rect;
            view->updateSpriteSize(layer_id_, size.width, size.height);
        }
        return;
    }
    layerDirtyEffectiveRect(old_rect, update_card);
    layerDirtyEffectiveRect(new_rect, update_card);
}

void KwControl::layerRedrawAll() {
    if (getOpenCount() == 0)
        return;
    // A hidden sprite still has its cached pixels brought up to date, but shown is then false and
    // the card is left alone.
    bool shown = Shown(*this);
    if (!shown && !layer_sprite_)
        return;
    if (layer_mode_ == kKwLayerModeScrolling)
        layerDirtyContentRect(getLayerContentRect(), shown);
    else
        layerDirtyEffectiveRect(getEffectiveRect(), shown);
}

void KwControl::layerRedrawRect(KwRectangle rect) {
    if (getOpenCount() == 0)
        return;
    bool shown = Shown(*this);
    if (!shown && !layer_sprite_)
        return;
    if (layer_mode_ == kKwLayerModeScrolling)
        layerDirtyContentRect(rect, shown);
    else
        layerDirtyEffectiveRect(KwBitmapEffectsComputeClip(getBitmapEffects(), rect), shown);
}

void KwControl::layerRedrawGrown(uint16_t margin) {
    if (getOpenCount() == 0)
        return;
    bool shown = Shown(*this);
    if (!shown && !layer_sprite_)
        return;
    // The negative inset grows the rectangle: margin 4 turns 10 to 30 into 6 to 34. It is passed
    // as the old place, so what was drawn in the margin is repainted too.
    KwRectangle grown = KwBitmapEffectsComputeClip(getBitmapEffects(),
                                                   KwRectangleInset(getRect(), -int32_t(margin)));
    layerEffectiveRectChanged(grown, true, shown);
}

// A closed control, or a hidden one that is no sprite, has nothing on screen and just takes the
// rectangle.
void KwControl::layerSetRect(KwRectangle rect, bool redraw_all) {
    bool shown = getOpenCount() != 0 && Shown(*this);
    if (getOpenCount() == 0 || (!shown && !layer_sprite_)) {
        applyRect(rect);
        return;
    }
    // Must be read before applyRect, after which the old place can't be had.
    KwRectangle old_effective = getEffectiveRect();
    KwRectangle old_rect = getRect();
    // A new size means new pixels, except in a scrolling layer, whose sprite follows the content
    // and not the frame.
    if (layer_mode_ != kKwLayerModeScrolling &&
        (old_rect.width != rect.width || old_rect.height != rect.height))
        redraw_all = true;
    applyRect(rect);
    layerEffectiveRectChanged(old_effective, redraw_all, shown);
}

// For a caller that has already changed the rectangle. The old one is put back just long enough to
// read its effective rectangle, so both calls of applyRect must stay in this order.
void KwControl::layerChangeEffectiveRect(KwRectangle old_rect, bool redraw_all) {
    KwRectangle current = getRect();
    applyRect(old_rect);
    KwRectangle old_effective = getEffectiveRect();
    applyRect(current);
    if (layer_mode_ != kKwLayerModeScrolling &&
        (old_rect.width != current.width || old_rect.height != current.height))
        redraw_all = true;
    layerEffectiveRectChanged(old_effective, redraw_all, getOpenCount() != 0 && Shown(*this));
}

// Call this after the visible flag has changed. A control now visible had nothing on screen, so
// its old place is empty; one now hidden gives up old_rect. Under a hidden owner nothing on screen
// changes.
void KwControl::layerVisibilityChanged(KwRectangle old_rect) {
    if (getOpenCount() == 0)
        return;
    KwObject* owner = getOwner();
    bool owner_shown = owner == nullptr || owner->getType() < kKwObjectTypeGroup ||
                       Shown(*static_cast<KwControl*>(owner));
    if (!owner_shown)
        return;
    layerEffectiveRectChanged(getFlag(kKwObjectFlagVisible) ? KwRectangle{0, 0, 0, 0} : old_rect,
                              false, true);
}

// The old rectangle is an effective one, taken before the change, as setEffect does.
void KwControl::layerRedrawAllFrom(KwRectangle old_rect) {
    if (getOpenCount() == 0)
        return;
    bool shown = Shown(*this);
    if (!shown && !layer_sprite_)
        return;
    layerEffectiveRectChanged(old_rect, true, shown);
}

void KwControl::layerEffectsChanged(KwRectangle old_rect) {
    layerRedrawAllFrom(old_rect);
}

void KwControl::layerContentChanged() {
    if (getOpenCount() == 0)
        return;
    bool shown = Shown(*this);
    if (layer_mode_ != kKwLayerModeScrolling) {
        if (shown || layer_sprite_)
            layerDirtyEffectiveRect(getEffectiveRect(), shown);
    } else if (shown) {
        if (KwStackBase* stack = StackOf(*this))
            stack->dirtyRect(getEffectiveRect());
    }
}

// Shifts the cached sprite in place of redrawing it, which needs a scrolling layer that already
// has an id.
void KwControl::layerScrolled(int32_t dx, int32_t dy) {
    if (getOpenCount() == 0 || layer_mode_ != kKwLayerModeScrolling || layer_id_ == 0)
        return;
    if (KwStackViewBase* view = CachedView(*this))
        view->scrollSprite(layer_id_, dx, dy);
}
