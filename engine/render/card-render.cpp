// A card rendered into its stack's tile cache, and the renderers that draw its layers.
#include "render/card-render.h"

#include "objects/control.h"
#include "render/card-draw.h"
#include "render/graphics-context.h"
#include "render/object-drawing.h"
#include "render/selection-handles.h"
#include "render/stack-view.h"
#include "stacks/card.h"
#include "stacks/stack.h"

namespace {

// Hands a card to the stack's tile cache as layers, from the foreground down to the background.
// KwCardRender works out each layer's region, clip, ink and opacity, and gives the cache a
// RenderLayer callback. When the cache wants pixels, the callback goes through
// KwRedrawRenderLayer, which sets up a context in card coordinates and calls one of the Draw
// functions. Layer ids are stored on the card and its controls after each layer is rendered, so
// the next frame can name the same layers.
KwStackView* ViewOf(const KwObject& object) {
    auto* stack = static_cast<KwStack*>(object.getStack().getObject());
    return stack != nullptr ? KwStackGetView(*stack) : nullptr;
}

// KwCardRender takes a layer's region from this rectangle and DrawSprite its origin, so the two
// must keep using the same one or sprite content would land displaced.
KwRectangle LayerOriginRect(KwControl& control) {
    return control.getEffectiveLayerMode() == kKwLayerModeScrolling ? control.getLayerContentRect()
                                                                    : control.getEffectiveRect();
}

bool DrawSprite(KwObject& object, KwContext& context, KwRectangle rect) {
    auto& control = static_cast<KwControl&>(object);
    KwRectangle origin = LayerOriginRect(control);
    // A sprite's rectangle arrives relative to its own top-left corner. With the origin at (100,
    // 50), a tile at (0, 0) of 64 by 64 becomes (100, 50, 64, 64) in card terms, cut to the layer.
    rect = KwRectangleIntersect(KwRectangleOffset(rect, origin.x, origin.y), origin);
    if (KwRectangleIsEmpty(rect))
        return true;
    // The control draws in card coordinates, so the negated origin brings its corner back to (0,
    // 0) of the sprite.
    context.setOrigin(int16_t(-origin.x), int16_t(-origin.y));
    context.clipToRect(rect);
    // The control's ink and blend level travel in the layer record, so the drawing itself starts
    // from a plain copy at full opacity.
    context.setFunction(kKwInkSrcCopy);
    context.setOpacity(255);
    control.draw(context, rect, false, true);
    return true;
}

bool DrawScenery(KwObject& object, KwContext& context, KwRectangle rect) {
    KwControlDrawClipped(static_cast<KwControl&>(object), context, rect);
    return true;
}

bool DrawCardBackground(KwObject& object, KwContext& context, KwRectangle rect) {
    auto& card = static_cast<KwCard&>(object);
    KwStackView* view = ViewOf(card);
    KwRectangle visible = view != nullptr ? view->getVisibleCardRect() : rect;
    context.clipToRect(visible);
    context.setFunction(kKwInkSrcCopy);
    context.setOpacity(255);
    KwCardDrawBackground(card, context, KwRectangleIntersect(rect, visible));
    return true;
}

// The rectangle is ignored: the rubber band and handles are issued whole for whichever part is
// asked for.
bool DrawCardForeground(KwObject& object, KwContext& context, KwRectangle) {
    auto& card = static_cast<KwCard&>(object);
    context.setFunction(kKwInkSrcCopy);
    context.setOpacity(255);
    KwCardDrawMarquee(card, context);
    KwCardDrawSelectionHandles(card, context);
    return true;
}

template <KwLayerRenderer renderer, bool is_sprite>
bool RenderLayer(void* context, KwGContextRef gcontext, const KwGIntegerRectangle& rect) {
    auto& object = *static_cast<KwObject*>(context);
    KwStackView* view = ViewOf(object);
    // Answers false when the object has no stack or the stack has no view, without calling the
    // renderer.
    return view != nullptr &&
           KwRedrawRenderLayer(*view, renderer, object, gcontext, rect, is_sprite);
}

// The rubber band and the selection handles, a scenery layer above every control while there is
// something to show. What it shows changes with every move of the band or of a selected control,
// so its tiles are drawn again each frame from where it was to where it is.
void RenderForeground(KwCard& card, KwStackView& view, KwTileCache* cache, bool flushed,
                      KwGIntegerRectangle visible_device) {
    KwRectangle area = card.getSelectionArea();
    // After a flush the stored id is not used again: 0 skips the removal and reshape below and
    // asks for a new layer.
    uint32_t id = flushed ? 0 : card.getForegroundLayerId();
    // Must be read before setForegroundLayer replaces the stored rectangle.
    KwGIntegerRectangle old_region = view.cardToDevice(card.getForegroundRect());
    if (KwRectangleIsEmpty(area)) {
        if (id != 0)
            KwTileCacheRemoveScenery(cache, id, old_region);
        card.setForegroundLayer(0, area);
        return;
    }
    KwTileCacheLayer layer = {id,
                              view.cardToDevice(area),
                              false,
                              visible_device,
                              255,
                              kKwInkBlendSrcOver,
                              RenderLayer<DrawCardForeground, false>,
                              &card};
    // Both regions are passed unclipped here; the clip is applied only afterwards, for the
    // rendering.
    if (id != 0)
        KwTileCacheReshapeScenery(cache, id, old_region, layer.region);
    layer.region = KwGIntegerRectangleIntersection(layer.region, layer.clip);
    KwTileCacheRenderScenery(cache, layer);
    // The id is read back from the layer because the cache may have assigned a new one.
    card.setForegroundLayer(layer.id, area);
}

} // namespace

bool KwRedrawRenderLayer(KwStackView& view, KwLayerRenderer renderer, KwObject& object,
                         KwGContextRef gcontext, const KwGIntegerRectangle& rect, bool is_sprite) {
    KwGAffineTransform transform = view.getDeviceTransform();
    // Sprite pixels are drawn relative to the sprite, so only the rest of the transform, such as
    // its scale, applies.
    if (is_sprite)
        transform.tx = transform.ty = 0;
    KwGContextSave(gcontext);
    KwGContextConcatCTM(gcontext, transform);
    bool drawn;
    {
        // The inner scope ends this context before the graphics-library state it draws into is
        // restored.
        KwGraphicsContext context(gcontext);
        // At a scale of 2 without translation, a device rectangle of 512 by 512 at (0, 0) becomes
        // 256 by 256 in card terms.
        KwRectangle card_rect = KwRectangleFromGIntegerRectangle(
            KwGIntegerRectangleTransformBounds(rect, KwGAffineTransformInvert(transform)));
        drawn = renderer(object, context, card_rect);
    }
    KwGContextRestore(gcontext);
    return drawn;
}

void KwCardRender(KwCard& card, KwStackView& view) {
    KwTileCache* cache = view.getTileCache();
    if (cache == nullptr)
        return;
    bool flushed = KwTileCacheWasFlushed(cache);
    KwRectangle visible = view.getVisibleCardRect();
    KwGIntegerRectangle visible_device = view.cardToDevice(visible);
    RenderForeground(card, view, cache, flushed, visible_device);
    KwObjectPointer* first = card.getEntries();
    // The entries form a ring, so the one before the first is the last, topmost one. The loop
    // walks backwards and stops only after handling the first entry.
    if (first != nullptr)
        for (auto* entry = static_cast<KwObjectPointer*>(first->previous());;
             entry = static_cast<KwObjectPointer*>(entry->previous())) {
            if (auto* control = static_cast<KwControl*>(entry->getObject())) {
                if (flushed)
                    control->resetLayerMode();
                // Read before computeLayerAttributes, which may change the kind; the comparison
                // below needs the kind that the stored id belongs to.
                bool was_sprite = control->isLayerSprite();
                control->computeLayerAttributes(true);
                KwTileCacheLayer layer = {};
                layer.id = control->getLayerId();
                // Scales a blend level of 0 to 100 up to 0 to 255, rounding down: 50 gives 127 and
                // 100 gives 255.
                layer.opacity = uint8_t(uint32_t(control->getBlendValue()) * 255 / 100);
                layer.ink = control->getInk();
                layer.is_opaque = control->isLayerOpaque();
                layer.renderer_context = control;
                // A control that does not show keeps the empty region and clip from the
                // initialiser, but still goes to the cache with its id.
                if (KwControlShows(*control)) {
                    layer.region = view.cardToDevice(LayerOriginRect(*control));
                    layer.clip = KwGIntegerRectangleIntersection(
                        view.cardToDevice(control->getEffectiveRect()), visible_device);
                }
                if (control->isLayerSprite()) {
                    // An id belongs to one kind of layer. When the kind changes, the old layer is
                    // removed through its own kind's call and 0 requests a new one.
                    if (!was_sprite && layer.id != 0) {
                        KwTileCacheRemoveScenery(cache, layer.id, layer.region);
                        layer.id = 0;
                    }
                    layer.renderer = RenderLayer<DrawSprite, true>;
                    KwTileCacheRenderSprite(cache, layer);
                } else {
                    if (was_sprite && layer.id != 0) {
                        KwTileCacheRemoveSprite(cache, layer.id);
                        layer.id = 0;
                    }
                    // Scenery is cut to what can be seen, while a sprite keeps its whole region
                    // and passes the clip separately.
                    layer.region = KwGIntegerRectangleIntersection(layer.region, layer.clip);
                    layer.renderer = RenderLayer<DrawScenery, false>;
                    KwTileCacheRenderScenery(cache, layer);
                }
                control->setLayerId(layer.id);
            }
            if (entry == first)
                break;
        }
    // Comes last because layers are handed over from top to bottom.
    KwTileCacheLayer background = {card.getBackgroundLayerId(),
                                   visible_device,
                                   true,
                                   visible_device,
                                   255,
                                   kKwInkBlendSrcOver,
                                   RenderLayer<DrawCardBackground, false>,
                                   &card};
    KwTileCacheRenderScenery(cache, background);
    card.setBackgroundLayerId(background.id);
}
