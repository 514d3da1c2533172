// The card object: one page of a stack, listing its controls by id in layer order.
#pragma once

#include "base/exec-status.h"
#include "objects/object-pointer.h"
#include "objects/object.h"
#include "system/file-io.h"

#include <memory>

class KwContext;
class KwControl;
class KwExecContext;
class KwParameter;
class KwStack;
class KwGroupBase;
class KwCardControl;
class KwControl;
struct KwCardLayers;

// The qualifiers of control lookups: "bkgnd button 1", "card field 2".
enum : uint8_t {
    kKwQualifierNone = 0,
    kKwQualifierBackground = 0x2d,
    kKwQualifierCard = 0x2e,
};
// Menus are buttons; the type is only a search argument.
constexpr uint8_t kKwObjectTypeMenu = 0x33;

// Bits of the card's flag word.
enum : uint32_t {
    kKwCardFlagCantDelete = 0x4000,
    kKwCardFlagMark = 0x8000,
    kKwCardFlagDontSearch = 0x10000,
};

// A card owns no controls: its entries name controls of its stack by id, and that list is at once
// the layer order (first entry the bottom), the search order and the place where background groups
// are shared between cards. While the card is closed its entries keep ids only: every walk purges
// first (dropping entries whose controls are gone) and drops the handles afterwards. While it is
// open the handles are kept and the focus fields are live. A card is owned by its stack.
class KwCard : public KwObject {
  public:
    KwCard();
    // The object base and, in the same order, an entry with the same id for each of the source's;
    // focus, buttons and grab start empty.
    KwCard(const KwCard& source);
    ~KwCard() override;

    KwObjectTypeCode getType() const override { return kKwObjectTypeCard; }
    const char* getTypeName() const override { return "card"; }
    // A visit naming another card's id (in part) passes this card by.
    bool visit(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) override;
    bool visitSelf(KwObjectVisitor& visitor) override;
    // Each entry's control in layer order; the first that answers false stops the walk.
    bool visitChildren(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) override;
    void open() override;
    void close() override;
    // Passed to every entry's control in layer order.
    void recompute() override;
    // Passed on to the controls shown.
    void nativeLayerToolChanged() override;
    void nativeLayerRelayer() override;
    void nativeLayerAttach() override;
    void nativeLayerDetach() override;
    // When the card's own font changed, every control recomputes from the card's font; true
    // only when some control's changed.
    bool recomputeFonts(KwFont* parent_font, bool force) override;
    bool isDeletable() override { return isDeletable(true); }
    bool deleteObject(bool) override;
    const KwObjectPropertyTable* getPropertyTable() const override;

    KwStack* getOwningStack() const;

    // --- the message path ---

    // The card's own handlers, then (unless from is null) its backgrounds from the top down, each
    // but from itself, without passing on; then its stack with the card as from. Answers the
    // execution status: handled, error, passed or not handled.
    KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                        KwObject* from) override;

    // --- entries ---

    KwObjectPointer* getEntries() const { return static_cast<KwObjectPointer*>(entries_); }
    // Drops every handle, then removes each entry whose control no longer exists.
    void purgeEntries();
    void dropHandles();
    // Points every entry at the control its id now names.
    void refreshEntries();
    KwObjectPointer* findEntry(const KwObject* control) const;
    bool hasEntryForId(uint32_t id) const;
    void renumberEntry(uint32_t old_id, uint32_t new_id);
    // The focus fields that are the control's entry become none (the grab ends with the mouse
    // focus).
    void forgetControl(const KwObject* control);
    // A new top entry for the control; an open card owns and opens it. Answers the entry.
    KwObjectPointer* insertObject(KwObject* control);
    // Takes the control's entry out; false when there is none. With forget the focus fields lose
    // the entry (the mouse grab ends with the mouse focus); without, which fields named it is kept
    // in one global slot so that a relayer can point them at the new entry (adoptRemovedEntry).
    bool removeObject(KwObject* control, bool forget);
    // Child operations: insert directly below before's entry (on top when before is null or not
    // on the card), remove, and move (the control joins or leaves the stack's control list).
    void insertChild(KwObject* control, KwObject* before);
    void removeChild(KwObject* control);
    void relayerChild(KwObject* control, KwObject* before);
    // The focus fields that named the entry the last removal without forgetting took out now
    // name this entry (the relayer puts the control back through it).
    void adoptRemovedEntry(KwObjectPointer* entry);
    // Appends an entry naming the id, owned by the card (the stack-file reader and imports).
    KwObjectPointer* appendEntryForId(uint32_t id);
    // The entries part of the card's record: one entry record each, in layer order. The reader
    // has no count: it takes entries while the next byte is the entry tag and steps back over the
    // first other byte, which begins the stack's next record; a failed entry read is not kept.
    KwIOStatus saveEntries(KwFileHandle* handle) const;
    KwIOStatus loadEntries(KwFileHandle* handle);
    // The card's whole record in a stack file (card-record.cpp): the tag, the common record, the
    // custom property sets and the entries; the load reads what follows the tag.
    static constexpr uint8_t kRecordTag = 4;
    KwIOStatus saveRecord(KwFileHandle* handle, uint32_t version);
    KwIOStatus loadRecord(KwFileHandle* handle, uint32_t version);
    // The card has no extension data of its own: an empty class record before the base's.
    KwIOStatus saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) override;
    KwIOStatus loadExtended(KwObjectInputStream& stream, uint32_t version,
                            uint32_t remaining) override;

    KwObjectPointer* getKeyboardFocus() const { return keyboard_focus_; }
    KwObjectPointer* getMouseFocus() const { return mouse_focus_; }
    void setKeyboardFocusEntry(KwObjectPointer* entry) { keyboard_focus_ = entry; }
    void setMouseFocus(KwObjectPointer* entry) { mouse_focus_ = entry; }
    bool isMouseGrabbed() const { return mouse_grabbed_; }
    void setMouseGrabbed(bool grabbed) { mouse_grabbed_ = grabbed; }
    KwObject* getDefaultButton() const { return default_button_.getObject(); }
    void setDefaultButton(KwObject* button) { default_button_.setObject(button); }
    KwObject* getPreviousDefaultButton() const { return previous_default_button_.getObject(); }

    // --- events and focus (card-events.cpp) ---

    // A key goes to the control with the keyboard focus under the browse tool, else the card's
    // own key messages run.
    bool keyDown(KwStringRef text, uint32_t key) override;
    bool keyUp(KwStringRef text, uint32_t key) override;
    // The previous focus comes back, else the first control that takes it.
    void keyboardFocus() override;
    // Without a focused control "focusOut" goes to the card.
    void keyboardUnfocus() override;
    // Walks the entries from the focus (or the first or last entry) for a control that takes
    // the focus; with none, "focusIn" goes to the card (forward only). False on a closed or
    // empty card.
    bool focusNext(bool from_start) override;
    bool focusPrevious(bool from_start) override;
    // The entry whose control is or contains the object takes the keyboard focus.
    void setKeyboardFocus(KwObject* object);
    // The default button and the previous one forget the button.
    void clearDefaultButton(KwObject* button);
    // The focused (or mouse) entry's control, through each group's own focused (or mouse)
    // control down to a control that is no group; null when there is none.
    KwControl* getKeyboardFocusedControl();
    KwControl* getMouseFocusedControl();
    KwObject* getMouseFocusedObject() override;
    // The top-most control whose hit test answers for the point, else null.
    KwControl* hitTestObjects(int32_t x, int32_t y);

    // The mouse: the control under it or holding the grab gets each event; else the card sends
    // the message itself.
    bool mouseMove(int32_t x, int32_t y) override;
    // After a control moved among the layers the card follows the mouse again (enter and leave
    // at once): always without `over`, else only when its stack is under the mouse and the mouse
    // over that control.
    void followMouse(const KwControl* over);
    void mouseFocusChild(KwControl* control) override;
    void mouseUnfocus() override;
    bool mouseDown(uint16_t button) override;
    bool mouseUp(uint16_t button, bool release) override;
    // Only while the mouse is grabbed under the browse tool: the control under the mouse starts
    // the drag, else the card itself.
    void dragStart() override;
    bool doubleDown(uint16_t button) override;
    bool doubleUp(uint16_t button) override;
    // "idle" sends "mouseStillDown" and "idle" while the card is open under the browse tool.
    uint32_t timer(KwNameRef name, KwParameter* parameters) override;

    // --- drawing (card-drawing.cpp) ---

    // The background, every entry's control bottom first, the selection handles and the border
    // over the dirty rectangle (render layer).
    void draw(KwContext& context, KwRectangle dirty);
    // A control joined or left the layer list between below and above (either null at an end):
    // its area is redrawn and, with a tile cache, its layer joins or leaves the cached scenery.
    void layerAdded(KwControl* control, KwControl* below, KwControl* above);
    void layerRemoved(KwControl* control, KwControl* below, KwControl* above);
    // The ids of the card's own layers in its stack's tile cache.
    uint32_t getBackgroundLayerId() const { return background_layer_id_; }
    void setBackgroundLayerId(uint32_t id) { background_layer_id_ = id; }
    // The foreground layer holds the rubber band and the selection handles; its rectangle is the
    // card area it covered when last rendered.
    uint32_t getForegroundLayerId() const { return foreground_layer_id_; }
    KwRectangle getForegroundRect() const { return foreground_rect_; }
    void setForegroundLayer(uint32_t id, KwRectangle rect) {
        foreground_layer_id_ = id;
        foreground_rect_ = rect;
    }

    // --- selection ---

    // Whether a rubber-band selection is under way, and its rectangle while it is.
    bool isDragSelecting() const;
    KwRectangle getMarqueeRect() const { return marquee_; }
    // The effective rectangles of the card's selected controls (those in groups too) united
    // into x_rect; false when none is selected.
    bool getSelectionBounds(KwRectangle& x_rect) const;
    // What the foreground draws: the rubber band and the selected controls with their handles.
    KwRectangle getSelectionArea() const;

    // --- layers and control lookup (card-layers.cpp) ---

    // Moves the control to the layer (1 the bottom). False when the card is not open, the
    // control is on another card, or it is in a group and grouped controls may not be relayered.
    bool relayer(KwCardControl* control, int32_t layer);
    // Counts the objects of the type, in layer order through groups, up to and including target
    // (all of them without a target); true when target was met. apply_default applies the
    // HyperCard-addressing qualifier when none is given.
    bool getObjectNumber(KwObjectTypeCode type, uint8_t qualifier, const KwObject* target,
                         uint32_t& r_number, bool apply_default);
    // The n-th (1-based) object of the type in layer order through groups, or null.
    KwObject* findObjectByNumber(uint32_t number, KwObjectTypeCode type, uint8_t qualifier);
    // First to tenth, last, middle and any; other ordinals give null.
    KwObject* findObjectByOrdinal(uint32_t ordinal, KwObjectTypeCode type, uint8_t qualifier);
    KwObject* findObjectById(uint32_t id, KwObjectTypeCode type, uint8_t qualifier);
    // A name that is wholly a 16-bit number is a number.
    KwObject* findObjectByName(KwNameRef name, KwObjectTypeCode type, uint8_t qualifier);
    // The chunk forms: an ordinal code, by id (value the id as text), or by name or number.
    KwObject* findObject(uint32_t chunk_kind, KwStringRef value, KwObjectTypeCode type,
                         uint8_t qualifier);
    // The n-th control of any type through groups; null for n < 1 or n > 65535. Constant time
    // while no control list changed since the last lookup.
    KwObject* getControlByNumber(int32_t n);
    // The card's share of the find command: each field of the card in turn (while continuing,
    // from the found field on; none inside a group that is not searched) asked for the text,
    // boxing it with set_found. False for a card that is not searched.
    bool findText(KwExecContext& ctxt, uint32_t mode, KwStringRef text, bool continuing,
                  bool set_found);
    // The hilited button of the radio family among the background or card buttons, as
    // "bkgnd button %d" or "card button %d" (its number on the stack's current card); empty (a
    // null string) when there is none.
    void getSelectedButton(uint16_t family, bool background, KwStringRef& r_result);

    // --- matching, filtering ---

    KwCard* matchesName(KwObjectTypeCode type, KwNameRef name);
    KwCard* matchesId(KwObjectTypeCode type, uint32_t id, bool alt);
    // False for an unmarked card when only marked cards count; then whether the card holds the
    // background (any card when background is 0).
    bool passesFilter(bool only_marked, uint32_t background);
    // Every control of the card registers (or drops) its keyboard accelerators with the stack.
    void installAccelerators(KwStack* stack);
    void removeAccelerators(KwStack* stack);
    bool isMarked() const { return getFlag(kKwCardFlagMark); }
    void setMark(bool on) { setFlag(on, kKwCardFlagMark); }

    // --- backgrounds and groups ---

    // The card gets preOpenBackground (pre) or openBackground for each of its backgrounds that
    // previous does not hold, the group preOpenControl or openControl when it handles it, then the
    // group's own groups; false at the first failing send.
    bool openBackgrounds(bool pre, KwCard* previous);
    bool closeBackgrounds(KwCard* next);
    // The same for the card's groups that are not backgrounds, without the card's messages;
    // closing walks from the top down.
    bool openGroups(bool pre);
    bool closeGroups();

    // The card's rectangle becomes (0, 0, width, height).
    void setSize(uint16_t width, uint16_t height) {
        applyRect(KwRectangleMake(0, 0, width, height));
    }

    // --- copies and deletion ---

    // A copy of the card owned by the default stack. With copy_controls its controls are copied
    // (a shared group within one stack is shared instead); with attach the copy and its controls
    // take new ids and the copy goes after the default stack's current card, becomes current and
    // is sent "newCard". Null when there is no default stack.
    KwCard* clone(bool attach, bool copy_controls);
    // Each control takes its node from the list (made from another card's controls in the same
    // order) as this card's; across stacks each then keeps that node alone.
    void restoreCardData(KwListNode*& x_card_data, bool across);
    // Error 347 with the long name when the card has no live owner, runs a handler, is cantDelete
    // (when asked to check) or its stack edits a background; false without an error of its own
    // when a control of it that is not a shared group may not be deleted.
    bool isDeletable(bool check_cant_delete);

  private:
    uint32_t background_layer_id_ = 0;
    uint32_t foreground_layer_id_ = 0;
    KwRectangle foreground_rect_{};
    // The layer order through groups, rebuilt when any control list changed (card-layers.cpp).
    KwCardLayers& getLayers();
    uint8_t effectiveQualifier(KwObjectTypeCode type, uint8_t qualifier) const;
    // The found control's part of the rule for searches of a card that is not open.
    void ownFound(KwObject* top, KwObject* found);
    bool openOrCloseBackground(KwGroupBase* group, bool pre, bool open);
    bool openOrCloseBackgrounds(KwCard* other, bool pre, bool open);
    void notifyLayer(bool added, KwObject* control, KwObjectPointer* entry);
    // The walks of a card that is not open purge first and drop handles after.
    void beginWalk();
    void endWalk();
    // The operation on every entry's control, bottom first, inside a walk.
    void forEachControl(void (KwObject::*operation)());
    void forgetEntry(KwObjectPointer* entry);
    // Events (card-events.cpp).
    bool focusWalk(bool forward, bool from_start);
    void showPreviousDefaultButton();
    bool findMouseFocus(int32_t x, int32_t y, bool handles_pass);
    // The entry of a control that was offered a mouse move; null when it left the card's layers.
    KwObjectPointer* entryAfterMove(const KwObjectHandle& control);
    // A control's answer to the card's mouse move, and whether its handlers' layer change ran the
    // move again meanwhile (whose focus then stands).
    struct OfferedMove {
        bool taken, run_again;
    };
    OfferedMove offerMove(KwControl& control, int32_t x, int32_t y);
    // The top-most of the card's own controls whose hit test answers for the point, with what it
    // hits within itself (a group's child) in r_hit; null when there is none.
    KwControl* hitTestEntries(int32_t x, int32_t y, KwControl*& r_hit);
    // A new control of the creation tool in force, on top of the card and taking the mouse,
    // placed at the mouse to be drawn out; false without a template.
    bool createWithTool();
    void releaseSynthesised(uint16_t button, bool double_click);
    void updateMarqueeSelection(KwControl* control, KwRectangle old_rect, KwRectangle new_rect);
    // The rubber band is drawn again where it was and where it is.
    void dirtyMarquee(KwRectangle old_rect);

    KwListNode* entries_ = nullptr;
    KwObjectPointer* keyboard_focus_ = nullptr;
    KwObjectPointer* previous_keyboard_focus_ = nullptr;
    KwObjectPointer* mouse_focus_ = nullptr;
    KwObjectHandle default_button_;
    KwObjectHandle previous_default_button_;
    bool mouse_grabbed_ = false;
    bool selection_started_ = false; // a rubber band has changed the selection
    int16_t marquee_x_ = 0, marquee_y_ = 0; // where the rubber band began
    KwRectangle marquee_{};
    std::unique_ptr<KwCardLayers> layers_;
};

// The group's entry when the control is one of the card's backgrounds, else null.
KwGroupBase* KwCardEntryBackground(KwObjectPointer* entry);
