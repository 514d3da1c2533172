// The control base: what every control adds to the object, as far as cards and groups use it.
#pragma once

#include "objects/object.h"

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

    // Redraws all of the control through its layer; the base draws nothing.
    virtual void layerRedrawAll() {}
    // Redraws the control's rectangle grown on every side by the margin.
    virtual void layerRedrawGrown(uint16_t /*margin*/) { layerRedrawAll(); }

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
    KwControl(const KwControl& source) = default;

  private:
    int16_t left_margin_ = kDefaultMargin;
    int16_t right_margin_ = kDefaultMargin;
    int16_t top_margin_ = kDefaultMargin;
    int16_t bottom_margin_ = kDefaultMargin;
    int16_t mouse_x_ = 0;
    int16_t mouse_y_ = 0;
};
