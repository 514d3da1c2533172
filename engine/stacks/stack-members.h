// What stacks and cards ask of the objects they hold: the interfaces of controls, groups and clips.
#pragma once

#include "base/exec-status.h"
#include "objects/control.h"
#include "objects/object.h"
#include "objects/stack-base.h"

class KwExecContext;
class KwParameter;
class KwScrollbarBase;

// Every object a card lists (type codes from kKwObjectTypeGroup up) derives from this class, so
// code holding such an object may cast it down. Test programs derive their own doubles from it.
class KwCardControl : public KwControl {
  public:
    // A copy with every property of the control, its id included; it belongs to no list yet.
    virtual KwCardControl* cloneControl() const = 0;
    // This control when its type fits and its id (or, with alt_ids, its alt id) is the id.
    virtual KwObject* findId(KwObjectTypeCode type, uint32_t id, bool alt_ids) {
        bool matches = getId() == id || (alt_ids && id != 0 && getAltId() == id);
        return typeFits(type, getType()) && matches ? this : nullptr;
    }
    // This control when its type fits and the name designates it.
    virtual KwObject* findName(KwObjectTypeCode type, KwNameRef name);
    // The control's keyboard accelerators join or leave the stack's (buttons have them).
    virtual void installAccelerators(KwStackBase*) {}
    virtual void removeAccelerators(KwStackBase*) {}
    // Acts as if clicked, for an accelerator or the return key of a default button.
    virtual void activateByKey(uint32_t /*key*/) {}

    // --- per-card data (a field's text, a button's hilite); controls without any keep none ---
    // Appends the card's node to the list (a group its children's, in their order): a copy when
    // asked, else the node itself, which the control no longer holds. The caller owns the list.
    virtual void getCardData(uint32_t /*card_id*/, bool /*copy*/, KwListNode*& /*x_list*/) {}
    // Takes the list's first node as the card's, so a list made by getCardData over the same
    // controls gives each its own node back.
    virtual void setCardData(KwListNode*& /*x_list*/, uint32_t /*card_id*/) {}
    // Deletes the nodes of cards that no longer show the control.
    virtual void pruneCardData() {}
    // Keeps one node, bound to the card shown (a copy that moved to another stack).
    virtual void resetCardData() {}

    // --- own scrollbars (fields and groups answer them) ---
    // An own scrollbar moved: the content follows its thumb.
    virtual void readScrollbars() {}
    // The own scrollbar is going away.
    virtual void forgetScrollbar(KwScrollbarBase* /*scrollbar*/) {}

    // --- placing, copying and deleting (control-lifecycle.cpp) ---

    // Places the control in its owner and registers it: place mode 3 centres a control with no
    // position yet (left and top -1) on its card, 11 moves it right and down by the grid step, 0
    // leaves it. A control without an id takes one from the stack (a group's descendants too);
    // invisible clears the visible flag. A group owner appends it; otherwise it joins the stack's
    // control list and the top of its card's layers. Then "new<type>" is sent to it (and
    // "newBackground" to a group).
    void attach(uint32_t place_mode, bool invisible);
    // A copy without ids (nor any in a copied group), owned by this control's owner; attached
    // at once when asked.
    KwCardControl* clone(bool attach, uint32_t place_mode, bool invisible);
    // Nothing unless deletable. Sends "delete<type>" ("deleteGroup" and "deleteBackground" for a
    // group), leaves the selection and its owner (a card's layers and the stack's list, or its
    // group) and drops its references; the caller schedules its deletion.
    bool deleteObject(bool) override;
    // Takes a move or resize back, puts a deleted control back at its layer (the record then
    // undoes its creation), or deletes a control again whose deletion was undone.
    void undo(KwUndoRecord* record) override;
    uint32_t getNumberOnCard(KwObjectTypeCode kind) override;
    void notePlace(KwControlUndoRecord& record) override;
    // The copy is attached where the control is, keeping its rectangle.
    KwControl* duplicateInPlace() override { return clone(true, 0, false); }
    // The group's old and new areas are redrawn.
    bool resizeParentGroup() override;

  protected:
    KwCardControl() = default;
    KwCardControl(const KwCardControl& source) = default;
};

// Audio and video clips derive from this class; the stack copies them with its own copy.
class KwClipBase : public KwObject {
  public:
    // A copy with every property of the clip, its id included.
    virtual KwClipBase* cloneClip() const = 0;

  protected:
    KwClipBase() = default;
    KwClipBase(const KwClipBase& source) = default;
};

// Bits of a group's flag word that cards read.
enum : uint32_t {
    kKwGroupFlagDontSearch = 0x20000,
    kKwGroupFlagNotBackground = 0x1000000, // backgroundBehavior is false
    kKwGroupFlagShared = 0x40000000,       // sharedBehavior
};

// Groups derive from this class. A group on a card whose not-a-background flag is clear is a
// background of that card.
class KwGroupBase : public KwCardControl {
  public:
    KwObjectTypeCode getType() const override { return kKwObjectTypeGroup; }
    const char* getTypeName() const override { return "group"; }

    bool isBackground() const { return !getFlag(kKwGroupFlagNotBackground); }
    bool isShared() const { return getFlag(kKwGroupFlagShared); }

    // The message path through the group; from null means the group must not pass it on, which
    // is how a card offers a message to its backgrounds.
    KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                        KwObject* from) override = 0;
    // The control of the type and id among the group's controls, nested groups included.
    virtual KwObject* findControlById(KwObjectTypeCode type, uint32_t id) = 0;
    // The group's own groups get their open (or pre-open) and close messages; false when a send
    // failed.
    virtual bool openGroups(bool pre) = 0;
    virtual bool closeGroups() = 0;

    // The bottom child, the others following it round the ring; null for an empty group.
    virtual KwCardControl* getControls() const = 0;
    // Links the control before before (on top when null) and makes the group its owner.
    virtual void insertChild(KwCardControl* control, KwCardControl* before) = 0;
    // Unlinks the control, closing it when the group is open; its owner becomes the stack.
    virtual void removeControl(KwCardControl* control, bool forget_focus) = 0;
    // The group's focus fields forget the control.
    virtual void forgetControl(KwCardControl* control) = 0;

  protected:
    KwGroupBase() = default;
    KwGroupBase(const KwGroupBase& source) = default;
};

// Fields derive from this class: the find command asks them for their text.
class KwFieldBase : public KwCardControl {
  public:
    KwObjectTypeCode getType() const override { return kKwObjectTypeField; }
    const char* getTypeName() const override { return "field"; }

    // Looks for the text (a find mode of the find command) in the field's text as the card of
    // that id shows it; continuing starts after the text found last. With set_found the found
    // text is boxed; without, the search only tells whether the text is there.
    virtual bool findText(KwExecContext& ctxt, uint32_t mode, KwStringRef text, uint32_t card_id,
                          bool continuing, bool set_found) = 0;
    // Scrolls the found text into view; and takes the found box away.
    virtual void showFound() = 0;
    virtual void clearFound() = 0;

  protected:
    KwFieldBase() = default;
    KwFieldBase(const KwFieldBase& source) = default;
};

// Scrollbars derive from this class. The own scrollbars of fields and groups are in no child
// list, get no messages and are drawn through their owner, which they tell when they move.
class KwScrollbarBase : public KwCardControl {
  public:
    KwObjectTypeCode getType() const override { return kKwObjectTypeScrollbar; }
    const char* getTypeName() const override { return "scrollbar"; }

    // The range starts at 0.
    virtual void setRange(double thumb_position, double thumb_size, double line_increment,
                          double end_value) = 0;
    // Nothing when the thumb is there already.
    virtual void setThumbPosition(double position) = 0;
    virtual double getThumbPosition() const = 0;
    // The border width, the rectangle grown (or shrunk) across its length by the change.
    virtual void changeBorderWidth(uint16_t width) { setBorderWidth(width); }
    void setEmbedded(bool on) { embedded_ = on; }
    bool isEmbedded() const { return embedded_; }
    void setEmbeddingControl(KwCardControl* control) { embedding_control_ = control; }
    KwCardControl* getEmbeddingControl() const { return embedding_control_; }
    // Becomes the own scrollbar of the field or group: owned by it, following its disabled
    // flag, its messages blocked (the owner reports the scroll), embedded and reporting to it.
    void embedIn(KwCardControl* owner);
    // A new own scrollbar for the control, copied from the template scrollbar with traversal off
    // and the control's three-D look, embedded in it; null when no scrollbar can be made.
    static KwScrollbarBase* createOwn(KwCardControl* owner);

  protected:
    KwScrollbarBase() = default;
    // A copy is nobody's own scrollbar.
    KwScrollbarBase(const KwScrollbarBase& source) : KwCardControl(source) {}

  private:
    bool embedded_ = false;
    KwCardControl* embedding_control_ = nullptr;
};
