// The control base: what every control adds to the object, as far as cards and groups use it.
#pragma once

#include "objects/object.h"

struct KwBitmapEffects;
struct KwControlMargins;
struct KwControlUndoRecord;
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

// Bits of the state word that a control uses beside the object's.
enum : uint32_t {
    kKwControlStateCreating = 0x4, // being drawn out with a creation tool
    kKwControlStateMouseDown = 0x20, // a mouse button is held down in the control
    kKwControlStateMoving = 0x80, // being moved with the pointer tool
    kKwControlStateResizeLeft = 0x100,
    kKwControlStateResizeRight = 0x200,
    kKwControlStateResizeTop = 0x400,
    kKwControlStateResizeBottom = 0x800,
    kKwControlStateResizeMask = 0xf00,
    kKwControlStateHScrollPressed = 0x4000, // the own horizontal scrollbar is pressed
    kKwControlStateVScrollPressed = 0x8000,
    kKwControlStateGrabbed = 0x40000000, // follows the mouse
};

// The codes of the tool global that control input distinguishes; 2-26 name the others.
enum : uint16_t {
    kKwToolBrowse = 1,
    kKwToolButton = 4,
    kKwToolField = 8,
    kKwToolGraphic = 9,
    kKwToolHelp = 10,
    kKwToolImage = 11,
    kKwToolPointer = 16,
    kKwToolScrollbar = 21,
    kKwToolPlayer = 22,
    kKwToolSelect = 24,
};

// Settings that control interaction reads: the side of a selection handle, the width of the
// focus border, whether selection handles are drawn at all, whether a resize moves the opposite
// edge too, and what a pointer-tool press recorded (the drag offsets and the aspect ratio).
extern uint16_t Kwhandlesize;
// The fill of selection handles.
extern KwColor Kwselectionhandlecolor;
// The dashes of a selected control's outline.
extern uint8_t Kwselectiondashes[2];
extern uint16_t Kwfocusborderwidth;
extern bool Kwsuppresshandles;
extern bool Kwcentredresize;
extern int16_t Kwdragoffsetx, Kwdragoffsety;
extern double Kwresizeaspect;
// The rectangle a resize by a handle started from: the resize records it for undo at its end, when
// the rectangle changed.
extern KwRectangle Kwresizestartrect;
// Set while a drag and drop is in progress: moves are "dragMove" and entering is "dragEnter".
extern bool Kwdragdropping;
// A handled "mouseDown" under the pointer tool still selects when a handler set this.
extern bool Kwcontinueaftermousedown;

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
    // Whether the rectangle meets the control's shape. The base: the control shows (visible, or
    // its stack shows invisible objects) and the rectangle meets the control's rectangle.
    virtual bool maskRect(KwRectangle rectangle);

    // --- hit testing and geometry ---

    // The control under the point: null when it does not show or is disabled under the browse
    // tool; else this control when maskRect of the 1x1 rectangle there is true. A group answers
    // the child under the point.
    virtual KwControl* hitTest(int32_t x, int32_t y);
    // The rectangle grown by the focus margin, then widened by the bitmap effects.
    virtual KwRectangle getEffectiveRect() const;
    // The focus-border width while the control has the focus under the Motif look with its focus
    // border shown; 0 otherwise.
    uint16_t getFocusMargin() const override;
    // True when the object is this control; a group answers for its descendants too.
    virtual bool isOrContains(KwObject* object) { return object == this; }
    // The location is not locked.
    bool canMove() const { return !getFlag(kKwObjectFlagLockLocation); }
    // The eight selection handles in row order: top-left, top-middle, top-right, middle-left,
    // middle-right, bottom-left, bottom-middle, bottom-right.
    void computeHandles(KwRectangle r_handles[8]) const { computeHandlesOf(getRect(), r_handles); }
    // The same handles for a rectangle the control had or will have.
    static void computeHandlesOf(KwRectangle rect, KwRectangle r_handles[8]);
    // The resize bits (kKwControlStateResize*) of the handle under the point, recording the drag
    // offsets; 0 for a locked control or no handle there.
    uint32_t hitTestHandles(int32_t x, int32_t y);

    // --- focus, keys and selection ---

    // With traversalOn: takes the focus bit, redraws the focus border and sends "focusIn".
    void keyboardFocus() override;
    // With the focus bit: drops it, redraws where the border was and sends "focusOut".
    void keyboardUnfocus() override;
    // The object's key messages first; an unhandled space, Return or keypad Enter then sends
    // "mouseUp" with 1 and counts as handled.
    bool keyDown(KwStringRef text, uint32_t key) override;
    void select() override;
    void deselect() override;

    // --- the mouse (control-interaction.cpp) ---

    // Moves of a grabbed, moved or resized control and the "mouseMove" message; whether the
    // control takes the move under the tool in force.
    bool mouseMove(int32_t x, int32_t y) override;
    // The mouse left the control: a held button is released ("mouseRelease"), else mouseLeave.
    void mouseUnfocus() override;
    bool doubleDown(uint16_t button) override;
    bool doubleUp(uint16_t button) override;
    // "idle" sends "mouseWithin", "mouseStillDown" and "idle" as the script handles them and
    // queues the next; other messages go to the object.
    uint32_t timer(KwNameRef name, KwParameter* parameters) override;
    // "mouseLeave" (or "dragLeave") to the mouse control, which is then none.
    void mouseLeave();
    // Leaves the previous mouse control, sends "mouseEnter" (or "dragEnter") and becomes the
    // mouse control.
    void mouseEnter();
    // A press under the pointer tool: "mouseDown", then selecting, and with start_drag a move or
    // a resize from the handle under the mouse.
    void pointerMouseDown(bool start_drag);
    // Ends a move or resize with its messages (a control being placed sends "new" and its type
    // name); with send_up "mouseRelease" (release) or "mouseUp" with 1.
    void endMoveOrResize(bool send_up, bool release);
    // A resize by a handle that changed the rectangle replaces the undo list by its record.
    void recordResize();
    // The record of such a resize; a control whose resize changes more than its rectangle
    // makes one that keeps what it changed.
    virtual KwControlUndoRecord* newResizeRecord();
    // A control a creation tool just made starts as a grid unit at the point, pressed and being
    // placed, its bottom-right handle following the mouse.
    void placeNew(int32_t x, int32_t y);
    // Follows a resize handle to (x, y).
    void continueResize(int32_t x, int32_t y);
    // With a button held: the control follows the mouse until released.
    void grab();
    void releaseAndSendMouseUp(uint16_t button);
    // A resize that passes the opposite edge turns the content over; the base has none.
    virtual void flipHorizontal() {}
    virtual void flipVertical() {}

    // --- what the selection's edits ask of a control on a card (the base lies on none) ---
    // The control's number among its card's controls of a kind (kKwObjectTypeAnyControl for
    // all), 1 the bottom; 0 when on no card.
    virtual uint32_t getNumberOnCard(KwObjectTypeCode) { return 0; }
    // Fills a delete record with where the control lies: its card, its number there, its group.
    virtual void notePlace(KwControlUndoRecord& record);
    // A copy placed with the control (on its card or in its group); null when none is made.
    virtual KwControl* duplicateInPlace() { return nullptr; }
    // A group holding the control fits itself around its controls again, unless its updates are
    // locked; true when the group's rectangle changed.
    virtual bool resizeParentGroup() { return false; }

    // --- bitmap effects ---
    const KwBitmapEffects* getBitmapEffects() const { return bitmap_effects_; }
    KwBitmapEffects*& bitmapEffectsSlot() { return bitmap_effects_; }
    const KwBitmapEffects* getRecordBitmapEffects() const override { return bitmap_effects_; }
    KwBitmapEffects** recordBitmapEffectsSlot() override { return &bitmap_effects_; }
    // The hint is a 3-bit field in the record, written sign-extended.
    int8_t getRecordLayerModeHint() const override { return layer_mode_hint_; }
    void setRecordLayerModeHint(int8_t hint) override {
        setLayerModeHint(KwLayerMode(int8_t(uint8_t(hint << 5)) >> 5));
    }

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
    // One value for all four sides or four values, then a redraw when open.
    void setMarginsFrom(const KwControlMargins& margins);
    // layerRedrawAll when the control is open.
    void redrawIfOpen() {
        if (getOpenCount() != 0)
            layerRedrawAll();
    }
    const KwObjectPropertyTable* getPropertyTable() const override;
    // The border enters the layer computation.
    virtual void setShowBorder(bool on) {
        setFlag(on, kKwObjectFlagShowBorder);
        markLayerAttributesChanged();
    }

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
    // Where the control's content lies when it scrolls (a group's children); the base: its
    // rectangle.
    virtual KwRectangle getLayerContentRectangle() const { return getRect(); }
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
    // A button of the radio-button style: the one kind a group's radio behaviour acts on.
    virtual bool isRadioButton() const { return false; }
    virtual bool getHiliteForCard(uint32_t /*card_id*/) const { return false; }
    virtual void setHiliteForCard(uint32_t /*card_id*/, bool /*hilite*/) {}

  protected:
    KwControl() = default;
    // Copies the margins, the bitmap effects and the layer mode hint; the copy is not focused
    // and keeps none of the layer state.
    KwControl(const KwControl& source);

  private:
    int16_t left_margin_ = kDefaultMargin;
    int16_t right_margin_ = kDefaultMargin;
    int16_t top_margin_ = kDefaultMargin;
    int16_t bottom_margin_ = kDefaultMargin;
    int16_t mouse_x_ = 0;
    int16_t mouse_y_ = 0;
    KwBitmapEffects* bitmap_effects_ = nullptr;

    uint32_t layer_id_ = 0;
    int8_t layer_mode_hint_ = kKwLayerModeStatic;
    int8_t layer_mode_ = kKwLayerModeStatic;
    bool layer_attributes_changed_ = true;
    bool layer_opaque_ = false;
    bool layer_direct_ = false;
    bool layer_unadorned_ = false;
    bool layer_sprite_ = false;
};
