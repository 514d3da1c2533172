// The control base: what every control adds to the object, as far as cards and groups use it.
#pragma once

#include "objects/object.h"

class KwContext;

// The layer modes a control asks for (its layerMode) and the one in force.
enum KwLayerMode : int8_t {
    kKwLayerModeStatic = 0,
    kKwLayerModeDynamic = 1,
    kKwLayerModeScrolling = 2,
    kKwLayerModeContainer = 3,
};

// Bumped whenever the controls that cards and groups list may have changed: a control joined or
// left a list, was relayered, or is going away. Caches of layer order compare it with the value
// they were built at.
extern uint64_t Kwcontrolsgeneration;
inline void KwControlsChanged() {
    Kwcontrolsgeneration++;
}

// The base class of every control. It holds the margins, the last mouse position and the
// operations by which cards and groups count and find controls in layer order. This is the least
// of the control base that layers and groups need; the controls subsystem takes the class over
// and adds the rest of its operations (attach, the own scrollbars, redraw, mouse tracking).
class KwControl : public KwObject {
  public:
    static constexpr int16_t kDefaultMargin = 4;

    // Whether an object of code type answers a search for search_type: 0x31 takes any control.
    static bool typeFits(KwObjectTypeCode search_type, KwObjectTypeCode type) {
        return search_type == kKwObjectTypeAnyControl ? type > kKwObjectTypeCard : search_type == type;
    }

    ~KwControl() override;
    void removeReferences() override;
    void scheduleDeletion(bool as_child) override;

    // Counts down matching objects in layer order: this control when it fits and counter is 0,
    // else counter loses one for a fitting control and the answer is null.
    virtual KwObject* findNum(KwObjectTypeCode type, uint32_t& x_counter);
    // Counts up the fitting objects up to and including stop; true when stop was met.
    virtual bool count(KwObjectTypeCode type, const KwObject* stop, uint32_t& x_counter);
    // The rectangle, as a move or resize by script or tool sets it.
    virtual void setRect(KwRectangle rectangle) { applyRect(rectangle); }
    // Whether the rectangle meets the control's shape. The base: the control shows (visible, or
    // its stack shows invisible objects) and the rectangle meets the control's rectangle.
    virtual bool maskRect(KwRectangle rectangle);

    // --- margins ---
    int16_t getLeftMargin() const { return left_margin_; }
    int16_t getRightMargin() const { return right_margin_; }
    int16_t getTopMargin() const { return top_margin_; }
    int16_t getBottomMargin() const { return bottom_margin_; }
    bool hasDefaultMargins() const;
    // The four margins as records store them: left, right, top and bottom, each an i16.
    KwIOStatus saveMargins(KwFileHandle* handle) const;
    KwIOStatus loadMargins(KwFileHandle* handle);
    virtual void setLeftMargin(int16_t margin) { left_margin_ = margin; }
    virtual void setRightMargin(int16_t margin) { right_margin_ = margin; }
    virtual void setTopMargin(int16_t margin) { top_margin_ = margin; }
    virtual void setBottomMargin(int16_t margin) { bottom_margin_ = margin; }
    virtual void setMargins(int16_t margin);
    virtual void setShowBorder(bool on) { setFlag(on, kKwObjectFlagShowBorder); }

    // --- drawing ---
    // Draws the control over the dirty rectangle. Isolated: drawn alone, as for a snapshot or an
    // export, so no compositing layer of its own; sprite: drawn into its own tile-cache layer,
    // whose ink and opacity the cache applies. The base draws nothing.
    virtual void draw(KwContext& /*context*/, KwRectangle /*dirty*/, bool /*isolated*/,
                      bool /*sprite*/) {}

    // --- the control as a layer of its stack's redraw (control-layers.cpp) ---
    // Layer id 0, effective mode static, the derived bits cleared; recomputed before next use.
    void resetLayerMode();
    // The effective layer mode, recomputed first when the attributes changed; commit keeps it.
    KwLayerMode computeLayerAttributes(bool commit);
    // A scrolling layer's content: the content rectangle, with the rectangle when opaque.
    KwRectangle getLayerContentRect();
    void layerDirtyContentRect(KwRectangle rect, bool update_card);
    void layerDirtyEffectiveRect(KwRectangle rect, bool update_card);
    void layerEffectiveRectChanged(KwRectangle old_rect, bool redraw_all, bool update_card);
    // The entry points the controls call when they change.
    void layerRedrawAll();
    void layerRedrawRect(KwRectangle rect);
    // The control's rectangle grown on every side by the margin (focus borders).
    void layerRedrawGrown(uint16_t margin);
    void layerSetRect(KwRectangle rect, bool redraw_all);
    void layerChangeEffectiveRect(KwRectangle old_rect, bool redraw_all);
    void layerContentChanged();
    void layerVisibilityChanged(KwRectangle old_rect);
    void layerRedrawAllFrom(KwRectangle old_rect);
    void layerEffectsChanged(KwRectangle old_rect);
    void layerScrolled(int32_t dx, int32_t dy);

    uint32_t getLayerId() const { return layer_id_; }
    void setLayerId(uint32_t id) { layer_id_ = id; }
    KwLayerMode getLayerModeHint() const { return KwLayerMode(layer_mode_hint_); }
    void setLayerModeHint(KwLayerMode mode) {
        layer_mode_hint_ = mode;
        layer_attributes_changed_ = true;
    }
    KwLayerMode getEffectiveLayerMode() const { return KwLayerMode(layer_mode_); }
    void markLayerAttributesChanged() { layer_attributes_changed_ = true; }
    bool isLayerOpaque() const { return layer_opaque_; }
    bool isLayerDirect() const { return layer_direct_; }
    bool isLayerUnadorned() const { return layer_unadorned_; }
    bool isLayerSprite() const { return layer_sprite_; }

    // --- the mouse ---
    int16_t getMouseX() const { return mouse_x_; }
    int16_t getMouseY() const { return mouse_y_; }
    void setMousePosition(int16_t x, int16_t y) {
        mouse_x_ = x;
        mouse_y_ = y;
    }

    // --- radio families (buttons answer them; every other control is in no family) ---
    virtual uint16_t getFamily() const { return 0; }
    virtual bool getHiliteForCard(uint32_t /*card_id*/) const { return false; }
    virtual void setHiliteForCard(uint32_t /*card_id*/, bool /*hilite*/) {}

  protected:
    KwControl() = default;
    // A copy keeps the layer mode hint but none of the layer state.
    KwControl(const KwControl& source);

  private:
    int16_t left_margin_ = kDefaultMargin;
    int16_t right_margin_ = kDefaultMargin;
    int16_t top_margin_ = kDefaultMargin;
    int16_t bottom_margin_ = kDefaultMargin;
    int16_t mouse_x_ = 0;
    int16_t mouse_y_ = 0;

    uint32_t layer_id_ = 0;
    int8_t layer_mode_hint_ = kKwLayerModeStatic;
    int8_t layer_mode_ = kKwLayerModeStatic;
    bool layer_attributes_changed_ = true;
    bool layer_opaque_ = false;
    bool layer_direct_ = false;
    bool layer_unadorned_ = false;
    bool layer_sprite_ = false;
};
