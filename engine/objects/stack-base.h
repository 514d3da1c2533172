// What the object base asks of the stack an object lives in: the interface stacks implement.
#pragma once

#include "base/engine-settings.h"
#include "objects/object.h"

#include <memory>

// The stack flag formatForPrinting sets.
constexpr uint32_t kKwStackFlagFormatForPrinting = 0x8000000;

// A tile size the compositor takes: a power of two from 16 to 256.
constexpr bool KwIsValidTileSize(int32_t size) {
    return size >= 16 && size <= 256 && (size & (size - 1)) == 0;
}

// The stack's view: its window side of the redraw, made on first use by the render layer. What the
// layers below the render layer ask of it; rectangles are in card coordinates. Without a tile
// cache the layer operations do nothing.
class KwStackViewBase {
  public:
    virtual ~KwStackViewBase() = default;
    // The card rectangle, already checked against the stack's state, to be drawn again.
    virtual void dirtyCardRect(KwRectangle rect) = 0;
    // Everything to be drawn again: the whole view dirtied and the tile cache flushed.
    virtual void dirtyAllView() = 0;
    virtual bool hasTileCache() const = 0;
    // Whether the view draws the card scaled away from its native size (a full-screen mode that
    // scales it).
    virtual bool isScaledView() const { return false; }
    // The view's settings, which the stack's properties read and set. A stack without a view
    // (no render layer) reads the defaults and keeps nothing.
    // The stack went to or left full screen.
    virtual void setFullscreen(bool /*on*/) {}
    // The rectangle (screen coordinates) the stack's window takes; false to keep the stack's.
    virtual bool getWindowRect(KwRectangle& /*r_rect*/) const { return false; }
    // The full-screen mode, 0 to 6 (1, the empty mode, by default).
    virtual int32_t getFullscreenMode() const { return 1; }
    virtual void setFullscreenMode(int32_t /*mode*/) {}
    virtual float getScaleFactor() const { return 1; }
    virtual void setScaleFactor(float /*factor*/) {}
    // Accelerated rendering: a tile cache of a compositor type (0 none, 1 software), tile size
    // and cache limit; the size and limit read 0 without one.
    virtual bool getAcceleratedRendering() const { return false; }
    virtual void setAcceleratedRendering(bool /*on*/) {}
    virtual uint32_t getCompositorType() const { return 0; }
    virtual void setCompositorType(uint32_t /*type*/) {}
    virtual int32_t getCompositorTileSize() const { return 0; }
    // False (and nothing changes) unless a power of two from 16 to 256.
    virtual bool setCompositorTileSize(int32_t size) { return KwIsValidTileSize(size); }
    virtual uint32_t getCompositorCacheLimit() const { return 0; }
    virtual void setCompositorCacheLimit(uint32_t /*limit*/) {}
    // The tile cache is told which layer changed where.
    virtual void insertScenery(uint32_t id, KwRectangle rect) = 0;
    virtual void removeScenery(uint32_t id, KwRectangle rect) = 0;
    virtual void reshapeScenery(uint32_t id, KwRectangle old_rect, KwRectangle new_rect) = 0;
    virtual void updateScenery(uint32_t id, KwRectangle rect) = 0;
    // The part rect of the sprite whose content starts at (origin_x, origin_y).
    virtual void updateSprite(uint32_t id, KwRectangle rect, int32_t origin_x, int32_t origin_y) = 0;
    // The sprite's content from its origin over the size.
    virtual void updateSpriteSize(uint32_t id, uint16_t width, uint16_t height) = 0;
    virtual void removeSprite(uint32_t id) = 0;
    virtual void scrollSprite(uint32_t id, int32_t dx, int32_t dy) = 0;
    // The window's look of the card rectangle becomes the start image of the next visual
    // effect; the previous one goes. No image is kept while the stack shows no window.
    virtual void snapshotForEffect(KwRectangle /*rect*/) {}
    // Plays and empties the queue of visual effects over the card rectangle; r_aborted when the
    // user interrupted them. A view that plays none drops the queue.
    virtual void playVisualEffects(KwRectangle rect, bool& r_aborted);
};

// The stack object derives from this class. Every object with code kKwObjectTypeStack is one, so
// code holding such an object may cast it down. Test programs derive their own doubles from it.
class KwStackBase : public KwObject {
  public:
    KwObjectTypeCode getType() const override { return kKwObjectTypeStack; }
    const char* getTypeName() const override { return "stack"; }
    // A stack is its own stack.
    KwObjectHandle getStack() const override { return KwObjectHandle(this); }

    // The tool in force for the object of the stack.
    virtual uint16_t getTool(const KwObject* /*object*/) const { return Kwtool; }
    // The next object id of the stack (the highest handed out plus one).
    virtual uint32_t newObjectId() = 0;
    // Takes the object out of the stack's lookup table by id and clears its kKwObjectInIdCache
    // bit; nothing when the object is not in it.
    virtual void removeFromIdCache(KwObject* object) = 0;
    // Controls are named "card button 3" and "bkgnd field 1" in the stack.
    virtual bool isHyperCardAddressing() const = 0;
    // Whether invisible objects of the stack are shown (its own setting, or the global one).
    virtual bool showsInvisibles() const = 0;
    // Whether the stack is a main stack rather than a substack; a stack owned by no stack is one.
    virtual bool isMainStack() const {
        KwObject* owner = getOwner();
        return owner == nullptr || owner->getType() != kKwObjectTypeStack;
    }
    // The path the stack was loaded from or saved to; lent, null or empty when it has none.
    virtual KwStringRef getFileName() const = 0;
    // The stack's card with the id, or null; and the current card.
    virtual KwObject* findCardById(uint32_t id) const = 0;
    virtual KwObject* getCurrentCard() const = 0;
    // The control of the type (0x31 for any) and id among the controls on the stack's cards,
    // with search_groups also among the controls of their groups; null when there is none.
    virtual KwObject* findControlById(KwObjectTypeCode type, uint32_t id, bool search_groups) = 0;

    // An object of the stack became a behaviour: the stack (and its main stack) say so.
    virtual void markBehaviorSource() {}

    // The card rectangle is to be drawn again; nothing unless the stack shows a card.
    virtual void dirtyRect(KwRectangle /*rect*/) {}
    // The stack's view, made on first use (null while the render layer provides none).
    KwStackViewBase* getView();
    // The view, when one was made.
    KwStackViewBase* peekView() const { return view_.get(); }
    // Formatted for printing, or a view drawn scaled: the stack's text maps printer fonts, which
    // measure alike at every scale.
    bool hasScaledView() const;
    // The view's effect operations; without a view no image is kept and the queue is dropped.
    void snapshotForEffect(KwRectangle rect);
    void playVisualEffects(KwRectangle rect, bool& r_aborted);

  protected:
    KwStackBase() = default;
    // A copy makes its own view.
    KwStackBase(const KwStackBase& source) : KwObject(source) {}

  private:
    std::unique_ptr<KwStackViewBase> view_;
};
