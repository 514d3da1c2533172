// The group object: a control that owns child controls, fits itself around them and scrolls them.
#pragma once

#include "stacks/stack-members.h"
#include "system/file-io.h"

class KwCard;
class KwObjectInputStream;
class KwObjectOutputStream;

// The tag of a group's record in a stack file.
constexpr uint8_t kKwGroupRecordTag = 5;

// Bits of a group's flag word beside the ones cards read (stack-members.h).
enum : uint32_t {
    kKwGroupFlagRadioBehavior = 0x4000,
    kKwGroupFlagTabGroupBehavior = 0x8000,
    kKwGroupFlagCantDelete = 0x10000,
    kKwGroupFlagShowName = 0x40000,
    kKwGroupFlagMarginsStored = 0x80000,
    kKwGroupFlagLabelStored = 0x200000,
    kKwGroupFlagHScrollbar = 0x400000,
    kKwGroupFlagVScrollbar = 0x800000,
    kKwGroupFlagBoundingRect = 0x2000000, // a fixed content rectangle is set
    kKwGroupFlagNotSelectGrouped = 0x4000000,
    kKwGroupFlagLockLoc = 0x8000000,
    kKwGroupFlagUnboundedHScroll = 0x10000000,
    kKwGroupFlagUnboundedVScroll = 0x20000000,
};

// Bits of a group's state word.
enum : uint32_t {
    kKwGroupStateMousePressed = 0x20,
    kKwGroupStateMoving = 0x80, // also while a forced rectangle update runs
    kKwGroupStateResizingMask = 0xf00, // resizing from one of the handles
    kKwGroupStateDragMask = 0xc000,
    kKwGroupStateSendingResize = 0x10000,
};

// Bits of the options byte.
enum : uint8_t { kKwGroupOptionLockUpdates = 0x1, kKwGroupOptionClipsToRect = 0x2 };

// A group owns its children, a ring linked through the controls themselves (first the bottom
// layer), and its own scrollbars. A group directly on cards whose not-a-background flag is clear is
// a background of every card that lists it, one object however many cards show it; its owner is
// the card that last opened or searched it. Nested groups are never backgrounds nor shared.
//
// Two rectangles: the content rectangle, a field, is where the children lie (grown by margins and
// border, or the fixed bounding rectangle) and moves with them as they scroll; the view rectangle
// (getContentRect) is the part of the group's rectangle in which children show.
class KwGroup : public KwGroupBase {
  public:
    static constexpr uint16_t kDefaultScrollbarWidth = 20;

    KwGroup();
    // Copies the settings and every child in order (nested groups with the same copy_ids, other
    // controls through their clone); without copy_ids the copies have no id. Focus starts empty.
    KwGroup(const KwGroup& source, bool copy_ids);
    ~KwGroup() override;

    KwCardControl* cloneControl() const override { return new KwGroup(*this, true); }
    const KwObjectPropertyTable* getPropertyTable() const override;
    bool visitSelf(KwObjectVisitor& visitor) override;
    bool visitChildren(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) override;
    void open() override;
    void close() override;
    void recompute() override;
    // The group's layer first, then its children's; the children are seen through the group and
    // hidden with it. Detaching goes the other way round.
    void nativeLayerToolChanged() override;
    void nativeLayerRelayer() override;
    void nativeLayerAttach() override;
    void nativeLayerDetach() override;
    void nativeLayerVisibilityChanged(bool visible) override;
    void nativeLayerGeometryChanged() override;
    void nativeLayerViewportChanged(KwRectangle viewport) override;
    // When the group's own font changed, every child recomputes from the group's font; true
    // when a child's changed or the group shows a name or label, whose room follows the font.
    bool recomputeFonts(KwFont* parent_font, bool force) override;
    void removeReferences() override;
    void scheduleDeletion(bool as_child) override;
    bool isDeletable() override { return isDeletable(true); }
    // Error 347 with the long name when the group has no live owner, runs a handler or (when
    // asked) is cantDelete; false too when a child may not be deleted (the child reports).
    bool isDeletable(bool check_cant_delete);

    // Draws the group and its children (render layer).
    void draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) override;

    // --- events (group-events.cpp) ---
    // The child under the point from the top down; else the group when it is opaque.
    KwControl* hitTest(int32_t x, int32_t y) override;
    // A child that is or contains the object becomes the remembered focus (and takes the focus
    // when the group holds it); with none the group gives up the focus.
    bool isOrContains(KwObject* object) override;
    bool mouseMove(int32_t x, int32_t y) override;
    bool mouseDown(uint16_t button) override;
    bool mouseUp(uint16_t button, bool release) override;
    // Only while a press on a child goes on under the browse tool and no scrollbar is dragged:
    // the control under the mouse starts the drag, else the group itself.
    void dragStart() override;
    bool doubleDown(uint16_t button) override;
    bool doubleUp(uint16_t button) override;
    void mouseUnfocus() override;
    void keyboardFocus() override;
    void keyboardUnfocus() override;
    // False when the group holds the focus as a tab group (Tab leaves it); else the next child
    // after the focused one (or the first) that takes the focus.
    bool focusNext(bool from_start) override;
    bool focusPrevious(bool from_start) override;
    // In a tab group Tab moves on the card and the arrows move among the children, round from
    // one end to the other; other keys go to the focused child.
    bool keyDown(KwStringRef text, uint32_t key) override;
    bool keyUp(KwStringRef text, uint32_t key) override;
    // Offers the move to the children from the top down; deep looks into nested groups for a
    // selection handle under the point. True when a child took it.
    bool trackMouseChild(int32_t x, int32_t y, bool deep);
    // With radioBehavior: when the radio button is hilited for the card (or pressed with the
    // mouse inside it), the group's other radio buttons lose their hilite for that card.
    void applyRadioBehavior(uint32_t card_id, KwControl* button);

    // --- the message path ---
    KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                        KwObject* from) override;
    bool openGroups(bool pre) override { return sendNestedOpenMessages(pre); }
    bool closeGroups() override { return sendNestedCloseMessages(); }
    bool sendNestedOpenMessages(bool pre);
    bool sendNestedCloseMessages();

    // --- finding and counting (group-lookup.cpp) ---
    KwObject* findNum(KwObjectTypeCode type, uint32_t& x_counter) override;
    bool count(KwObjectTypeCode type, const KwObject* stop, uint32_t& x_counter) override;
    KwObject* findName(KwObjectTypeCode type, KwNameRef name) override;
    // The children are searched only for alt ids or images.
    KwObject* findId(KwObjectTypeCode type, uint32_t id, bool alt_ids) override;
    KwObject* findControlById(KwObjectTypeCode type, uint32_t id) override;
    // Descendants by chunk, walked bottom to top with each nested group before its children,
    // counting only objects of the type (the group itself not counted).
    KwObject* getControlByOrdinal(uint32_t ordinal, KwObjectTypeCode type);
    KwObject* getControlById(uint32_t id, KwObjectTypeCode type);
    KwObject* getControlByName(KwStringRef name, KwObjectTypeCode type);
    uint32_t countControls(KwObjectTypeCode type) const;

    // --- per-card data: every child's, in the children's order ---
    void getCardData(uint32_t card_id, bool copy, KwListNode*& x_list) override;
    void setCardData(KwListNode*& x_list, uint32_t card_id) override;
    void pruneCardData() override;
    void resetCardData() override;

    // --- children ---
    KwCardControl* getControls() const override { return static_cast<KwCardControl*>(controls_); }
    // Calls step on each child from the bottom up until it answers false; the next child is read
    // first, so step may unlink the one it gets. Whether every step answered true.
    template <typename Step> bool forEachChild(Step step) const;
    void forEachChildDo(void (KwObject::*operation)());
    // A control at the top, fitted around, and opened as often as the group is.
    void appendAndOpenControl(KwCardControl* control) { insertAndOpenControl(control, nullptr); }
    // The same directly below before (at the top when null).
    void insertAndOpenControl(KwCardControl* control, KwCardControl* before);
    // The child at the place, 0 the bottom; null past the top.
    KwCardControl* getChildAt(uint32_t place) const;
    // The control's place among the children, 0 the bottom.
    uint32_t getPlaceOf(const KwCardControl* control) const;
    // Unlinks the control; an open group closes it (and with forget_focus forgets it). Its owner
    // becomes the group's stack.
    void removeControl(KwCardControl* control, bool forget_focus) override;
    // The group takes every control of the list, in order, and owns each.
    void setControls(KwListNode*& x_controls);
    // Records the group's layer on the card and moves its children, in order, to the list
    // (background editing lends them to the card).
    void lendControls(KwCard* card, KwListNode*& r_controls);
    int16_t getSavedLayer() const { return saved_layer_; }
    // Child operations: link before before (on top when null), unlink, move before before.
    void insertChild(KwCardControl* control, KwCardControl* before) override;
    void removeChild(KwCardControl* control);
    void relayerChild(KwCardControl* control, KwCardControl* before);
    // The focus fields forget the control; a focused control's loss passes up to the card.
    void forgetControl(KwCardControl* control) override;
    void resetMouseState();
    KwCardControl* getFocusedControl() const { return focused_; }
    void setFocusedControl(KwCardControl* control) { focused_ = control; }
    KwObject* getMouseControl() const { return mouse_control_.getObject(); }
    // Every descendant without an id takes one from the stack.
    void assignMissingIds();
    // The first child button hilited for the card, passing over the button under the mouse
    // while a press on it is in progress; null when there is none.
    KwCardControl* getHilitedRadioButton(uint32_t card_id) const;
    // Unites the rectangles of the selected descendants into x_rect; true when there were any.
    bool getSelectedChildrenRect(KwRectangle& x_rect) const;
    // The rectangle cut to the clipped rectangle of an enclosing group.
    KwRectangle getClippedRect() const;
    // When the flag changes every child and both own scrollbars follow.
    void setDisabled(uint32_t part, bool disabled) override;

    // --- own scrollbars ---
    KwScrollbarBase* getHScrollbar() const { return hscrollbar_; }
    KwScrollbarBase* getVScrollbar() const { return vscrollbar_; }
    // The group takes the scrollbar (null deletes the one it has) and its flag follows.
    void setHScrollbar(KwScrollbarBase* scrollbar) {
        adoptScrollbar(hscrollbar_, scrollbar, kKwGroupFlagHScrollbar);
    }
    void setVScrollbar(KwScrollbarBase* scrollbar) {
        adoptScrollbar(vscrollbar_, scrollbar, kKwGroupFlagVScrollbar);
    }
    uint16_t getScrollbarWidth() const { return scrollbar_width_; }
    void setScrollbarWidth(uint16_t width) { scrollbar_width_ = width; }
    // Makes (from the template scrollbar) or deletes the own scrollbar as wanted; when open, the
    // group first scrolls back to 0 on that axis. True when it changed.
    bool changeOwnScrollbar(bool horizontal, bool wanted);
    void forgetScrollbar(KwScrollbarBase* scrollbar) override;

    // --- layout and scrolling (group-layout.cpp) ---
    KwRectangle getContentRect() const; // the view rectangle
    KwRectangle getContentRectangle() const { return content_rect_; }
    KwRectangle getLayerContentRectangle() const override { return content_rect_; }
    void setBoundingRect(KwRectangle rectangle);
    void computeChildBounds();
    // Fits the group to its children (or keeps its rectangle with lockLoc or clipsToRect); true
    // when the group's rectangle changed.
    bool computeRect(bool force);
    void pullContentIntoView();
    void setRect(KwRectangle rectangle) override;
    void setScrollbars();
    void resetScrollbars(bool keep_ranges);
    void readScrollbars() override;
    // False only when the scrollbarDrag message ended in an execution error.
    bool hScroll(int32_t delta, bool redraw);
    bool vScroll(int32_t delta, bool redraw);
    int32_t getHScroll() const { return hscroll_; }
    int32_t getVScroll() const { return vscroll_; }
    void setLeftMargin(int16_t margin) override;
    void setRightMargin(int16_t margin) override;
    void setTopMargin(int16_t margin) override;
    void setBottomMargin(int16_t margin) override;
    void setMargins(int16_t margin) override;
    void setShowBorder(bool on) override;

    // --- the stack-file record (group-record.cpp) ---
    // The whole record, tag first: the object record, label, margins, fixed bounding rectangle,
    // custom property sets, own scrollbars and children (stored unscrolled), then tag 6. Refused
    // with an error before anything is written while controls' records cannot be written yet.
    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    // After the tag: the rest of the record, children until tag 6. An unknown child tag ends the
    // record without error, the stream moved back onto it; a child that fails to load is not kept.
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;
    // The group's record in the extension block comes first: a header whose tag carries
    // clipsToRect in bit 0 and whose body is empty (a reader skips any body); then the base's.
    KwIOStatus saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) override;
    KwIOStatus loadExtended(KwObjectInputStream& stream, uint32_t version,
                            uint32_t remaining) override;

    // --- the rest of the fields ---
    KwStringRef getLabel() const { return label_; } // lent
    // Takes a new reference; the empty label clears the stored flag.
    void assignLabel(KwStringRef label);
    uint8_t getOptions() const { return options_; }
    bool getOption(uint8_t bits) const { return (options_ & bits) != 0; }
    void setOption(bool on, uint8_t bits) {
        options_ = uint8_t(on ? options_ | bits : options_ & ~bits);
    }

  private:
    KwStackBase* owningStack() const;
    // Events (group-events.cpp).
    bool actsAsOneControl() const;
    bool pressOwnScrollbar(uint16_t button, bool double_click);
    bool pressChild(uint16_t button, bool double_click);
    bool releaseOwnScrollbar(uint16_t button, bool release, bool double_click);
    bool moveOnOwnScrollbar(int32_t x, int32_t y);
    void dropMouseControl();
    bool focusWalk(bool forward, bool from_start);
    uint32_t currentCardId() const;
    void adoptScrollbar(KwScrollbarBase*& x_slot, KwScrollbarBase* scrollbar, uint32_t flag);
    KwGroup* ownerGroup() const;
    // notify off: no scrollbarDrag (the group is only being put back where it was).
    bool scroll(bool horizontal, int32_t delta, bool redraw, bool notify);
    void moveChildren(int32_t dx, int32_t dy, bool mark_moved);
    void afterMarginChange();
    bool keepsRect() const;
    KwIOStatus loadChildren(KwFileHandle* handle, uint32_t version);
    // A scrollbar record read among the children becomes an own scrollbar while one is missing.
    bool adoptLoadedScrollbar(KwScrollbarBase* scrollbar);

    KwListNode* controls_ = nullptr;
    KwCardControl* focused_ = nullptr;
    KwCardControl* remembered_focus_ = nullptr;
    KwCardControl* event_control_ = nullptr;
    KwObjectHandle mouse_control_;
    KwScrollbarBase* vscrollbar_ = nullptr;
    KwScrollbarBase* hscrollbar_ = nullptr;
    int32_t hscroll_ = 0;
    int32_t vscroll_ = 0;
    uint16_t scrollbar_width_ = kDefaultScrollbarWidth;
    KwStringRef label_ = nullptr;
    KwRectangle content_rect_{};
    int16_t saved_layer_ = -1;
    bool mouse_pressed_in_child_ = false;
    uint8_t options_ = 0;
};

template <typename Step> bool KwGroup::forEachChild(Step step) const {
    if (controls_ == nullptr)
        return true;
    KwListNode* first = controls_;
    KwListNode* node = first;
    do {
        KwListNode* following = node->next();
        bool last = following == first;
        if (!step(static_cast<KwCardControl*>(node)))
            return false;
        if (last || controls_ == nullptr)
            break;
        node = following;
    } while (true);
    return true;
}

// The group when the object is one, else null.
KwGroup* KwGroupFromObject(KwObject* object);
