// The group object: creation and copies, its children and own scrollbars, open and close, the
// message path through the group, focus bookkeeping and deletion.
#include "stacks/group.h"

#include "stacks/own-scrollbars.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "base/stack-services.h"
#include "objects/object-globals.h"
#include "objects/object-visitor.h"
#include "objects/stack-messages.h"
#include "stacks/card.h"
#include "stacks/group-properties.h"
#include "stacks/stack.h"

namespace {
// Only the error status counts as a failure; a message that was passed on or not handled lets the
// nested open and close walks carry on.
bool failed(KwExecStatus status) {
    return status == kKwExecStatusError;
}
} // namespace

// Null gives null and the cast is made only after the type check, so callers can hand over
// getOwner() or a child untested and branch on the result.
KwGroup* KwGroupFromObject(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypeGroup
               ? static_cast<KwGroup*>(object)
               : nullptr;
}

const KwObjectPropertyTable* KwGroup::getPropertyTable() const {
    return &kKwGroupPropertyTable;
}

KwGroup::KwGroup() {
    setFlag(true, uint32_t(kKwObjectFlagTraversalOn) | kKwGroupFlagRadioBehavior |
                      kKwGroupFlagNotBackground);
    setFlag(false, kKwObjectFlagShowBorder | kKwObjectFlagOpaque);
}

// Nested groups are copied by this same constructor so that copy_ids reaches every depth; other
// children go through cloneControl(). Of the options only the clipping one is taken over. The
// focus and mouse members are not taken from the source; open() clears them when the count reaches
// 1.
KwGroup::KwGroup(const KwGroup& source, bool copy_ids)
    : KwGroupBase(source), hscroll_(source.hscroll_), vscroll_(source.vscroll_),
      scrollbar_width_(source.scrollbar_width_), content_rect_(source.content_rect_),
      options_(uint8_t(source.options_ & kKwGroupOptionClipsToRect)) {
    if (source.label_ != nullptr)
        label_ = static_cast<KwStringRef>(KwValueRetain(source.label_));
    source.forEachChild([&](KwCardControl* child) {
        KwGroup* nested = KwGroupFromObject(child);
        KwCardControl* copy =
            nested != nullptr ? new KwGroup(*nested, copy_ids) : child->cloneControl();
        // Id 0 marks a child that still needs an id, which assignMissingIds() later hands out.
        // With copy_ids a child with id 1012 gives a copy with id 1012, without it a copy with id
        // 0.
        copy->assignId(copy_ids ? child->getId() : 0);
        copy->setOwner(this);
        copy->appendTo(controls_);
        return true;
    });
    // The own scrollbars are held in their two slots and not in the child list, so they need a
    // copy step of their own, and embedIn() to tie them to the new group.
    auto copy_scrollbar = [&](KwScrollbarBase* scrollbar) -> KwScrollbarBase* {
        if (scrollbar == nullptr)
            return nullptr;
        auto* copy = static_cast<KwScrollbarBase*>(scrollbar->cloneControl());
        copy->embedIn(this);
        return copy;
    };
    hscrollbar_ = copy_scrollbar(source.hscrollbar_);
    vscrollbar_ = copy_scrollbar(source.vscrollbar_);
}

KwGroup::~KwGroup() {
    // Closing comes first because close() walks the children and scrollbars, which must still
    // exist.
    while (getOpenCount() != 0)
        close();
    if (label_ != nullptr)
        KwValueRelease(label_);
    // Deleting a child has to unlink it and move controls_ on; the loop ends only because of that.
    while (controls_ != nullptr)
        delete controls_;
    delete hscrollbar_;
    delete vscrollbar_;
}

KwStackBase* KwGroup::owningStack() const {
    return getStackObject();
}

KwGroup* KwGroup::ownerGroup() const {
    return KwGroupFromObject(getOwner());
}

bool KwGroup::visitSelf(KwObjectVisitor& visitor) {
    return visitor.OnGroup(this);
}

// A child that returns false ends the walk, and that false is handed back to the caller.
bool KwGroup::visitChildren(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) {
    bool result = true;
    forEachChild([&](KwCardControl* child) {
        result = child->visit(flags, part, visitor);
        return result;
    });
    return result;
}

// --- open and close ---

void KwGroup::open() {
    // The base goes first, so the open count already includes this opening when it is tested
    // below. The children are opened at each call, not just the first, which keeps their counts in
    // step with the group's.
    KwGroupBase::open();
    forEachChild([](KwCardControl* child) {
        child->open();
        return true;
    });
    if (hscrollbar_ != nullptr) {
        hscrollbar_->open();
        scrollbar_width_ = hscrollbar_->getRect().height;
    }
    // With both scrollbars present the vertical one is measured last, so its width is the
    // thickness that stays.
    if (vscrollbar_ != nullptr) {
        vscrollbar_->open();
        scrollbar_width_ = vscrollbar_->getRect().width;
    }
    // Only the first opening resets the mouse and focus state and the layout; a further opening of
    // an already open group must not lose the current focus.
    if (getOpenCount() == 1) {
        mouse_pressed_in_child_ = false;
        focused_ = remembered_focus_ = event_control_ = nullptr;
        computeRect(false);
        setScrollbars();
    }
}

// Runs in the reverse order of open(): the children and scrollbars close while the group still
// counts as open, and the base lowers the count last. A group that is not open returns early, so
// its children are not closed once too often.
void KwGroup::close() {
    if (getOpenCount() == 0)
        return;
    forEachChild([](KwCardControl* child) {
        child->close();
        return true;
    });
    if (hscrollbar_ != nullptr)
        hscrollbar_->close();
    if (vscrollbar_ != nullptr)
        vscrollbar_->close();
    KwGroupBase::close();
}

bool KwGroup::recomputeFonts(KwFont* parent_font, bool force) {
    if (!KwGroupBase::recomputeFonts(parent_font, force))
        return false;
    KwScopedObjectFont font(this);
    bool changed = false;
    forEachChild([&](KwCardControl* child) {
        // The call stands on the right of |=, which does not short-circuit, so each child is
        // updated even after one has reported a change.
        changed |= child->recomputeFonts(font.get(), force);
        return true;
    });
    // The group's own font matters only if it draws text: with the name shown, either a label or a
    // name is enough.
    bool shows_text = getFlag(kKwGroupFlagShowName) &&
                      (!KwStringIsEmpty(getLabel()) || !KwNameIsEmpty(getName()));
    return changed || shows_text;
}

void KwGroup::recompute() {
    forEachChild([](KwCardControl* child) {
        child->recompute();
        return true;
    });
}

void KwGroup::forEachChildDo(void (KwObject::*operation)()) {
    forEachChild([operation](KwCardControl* child) {
        (child->*operation)();
        return true;
    });
}

void KwGroup::nativeLayerToolChanged() {
    KwGroupBase::nativeLayerToolChanged();
    forEachChildDo(&KwObject::nativeLayerToolChanged);
}

void KwGroup::nativeLayerRelayer() {
    KwGroupBase::nativeLayerRelayer();
    forEachChildDo(&KwObject::nativeLayerRelayer);
}

void KwGroup::nativeLayerAttach() {
    KwGroupBase::nativeLayerAttach();
    forEachChildDo(&KwObject::nativeLayerAttach);
}

// Children detach before the group, the mirror of nativeLayerAttach(), where the group goes first.
void KwGroup::nativeLayerDetach() {
    forEachChildDo(&KwObject::nativeLayerDetach);
    KwGroupBase::nativeLayerDetach();
}

void KwGroup::nativeLayerVisibilityChanged(bool visible) {
    KwGroupBase::nativeLayerVisibilityChanged(visible);
    forEachChild([visible](KwCardControl* child) {
        // A child shows only if the group is visible and its own flag is set, so showing the group
        // again does not reveal a child that was hidden by itself.
        child->nativeLayerVisibilityChanged(visible && child->getFlag(kKwObjectFlagVisible));
        return true;
    });
}

void KwGroup::nativeLayerGeometryChanged() {
    KwGroupBase::nativeLayerGeometryChanged();
    KwRectangle inside = KwRectangleIntersect(getNativeLayerViewport(), getRect());
    forEachChild([inside](KwCardControl* child) {
        child->nativeLayerViewportChanged(inside);
        return true;
    });
}

void KwGroup::nativeLayerViewportChanged(KwRectangle viewport) {
    KwGroupBase::nativeLayerViewportChanged(viewport);
    // Children may show only inside both the viewport and the group. A viewport of 0,0,200,100 and
    // a group at 150,50 sized 100 by 100 leave them 150,50,50,50.
    KwRectangle inside = KwRectangleIntersect(viewport, getRect());
    forEachChild([inside](KwCardControl* child) {
        child->nativeLayerViewportChanged(inside);
        return true;
    });
}

void KwGroup::removeReferences() {
    forEachChild([](KwCardControl* child) {
        child->removeReferences();
        return true;
    });
    KwGroupBase::removeReferences();
}

void KwGroup::scheduleDeletion(bool as_child) {
    KwGroupBase::scheduleDeletion(as_child);
    forEachChild([](KwCardControl* child) {
        // Passes true whatever as_child was, since the children go as part of this group.
        child->scheduleDeletion(true);
        return true;
    });
}

// Refuses a group without an owner, with handlers still running, or, if asked to check, with the
// flag against deletion. A refusal is recorded in the execution errors. Otherwise the first child
// that refuses decides the answer.
bool KwGroup::isDeletable(bool check_cant_delete) {
    if (getOwner() == nullptr || getRunningHandlers() != 0 ||
        (check_cant_delete && getFlag(kKwGroupFlagCantDelete))) {
        KwStringRef long_name = nullptr;
        // If the name cannot be made the error is still recorded, with a null name.
        if (!getNameForm(kKwNameFormLongName, long_name))
            long_name = nullptr;
        Kwexecutionerrors.add(kKwExecErrorObjectNotDeletable, 0, 0, long_name);
        if (long_name != nullptr)
            KwValueRelease(long_name);
        return false;
    }
    return forEachChild([](KwCardControl* child) { return child->isDeletable(); });
}

// --- the message path ---

KwExecStatus KwGroup::handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                             KwObject* from) {
    // The group's own script is tried first. The message goes on to the owner only if that script
    // passed or did not handle it and from is given; with a null from it stops here.
    KwExecStatus status = Kwstackservices.handleSelf != nullptr
                              ? Kwstackservices.handleSelf(this, kind, message, parameters)
                              : kKwExecStatusNotHandled;
    bool passes = status == kKwExecStatusPass || status == kKwExecStatusNotHandled;
    if (from != nullptr && passes) {
        KwObject* owner = getOwner();
        KwExecStatus owner_status = kKwExecStatusNotHandled;
        if (KwGroup* group = KwGroupFromObject(owner))
            owner_status = group->handle(kind, message, parameters, this);
        else if (owner != nullptr && owner->getType() == kKwObjectTypeCard)
            owner_status = static_cast<KwCard*>(owner)->handle(kind, message, parameters, this);
        else if (owner != nullptr && owner->getType() == kKwObjectTypeStack)
            owner_status = static_cast<KwStack*>(owner)->handle(kind, message, parameters, true);
        // A pass survives only when the owner did not handle the message; otherwise the owner's
        // status wins. Pass here and not handled above gives pass, while not handled here and an
        // error above gives the error.
        status = status == kKwExecStatusPass && owner_status == kKwExecStatusNotHandled
                     ? kKwExecStatusPass
                     : owner_status;
    }
    // The owner's call has already returned, so an error object recorded further up the path is
    // kept and not overwritten by this group.
    if (status == kKwExecStatusError && !Kwerrorobject.isValid())
        Kwerrorobject.setObject(this);
    return status;
}

// Each nested group gets its message before the groups inside it. This group is not sent one here,
// so the caller has to do that. The first error stops the whole walk and gives false.
bool KwGroup::sendNestedOpenMessages(bool pre) {
    return forEachChild([pre](KwCardControl* child) {
        KwGroup* nested = KwGroupFromObject(child);
        if (nested == nullptr)
            return true;
        if (failed(KwStackSendMessageIfHandled(nested, pre ? "preOpenControl" : "openControl")))
            return false;
        return nested->sendNestedOpenMessages(pre);
    });
}

bool KwGroup::sendNestedCloseMessages() {
    return forEachChild([](KwCardControl* child) {
        KwGroup* nested = KwGroupFromObject(child);
        if (nested == nullptr)
            return true;
        if (failed(KwStackSendMessageIfHandled(nested, "closeControl")))
            return false;
        return nested->sendNestedCloseMessages();
    });
}

// --- children ---

void KwGroup::insertAndOpenControl(KwCardControl* control, KwCardControl* before) {
    insertChild(control, before);
    // Brings the control up to the group's open count: in a group opened twice a closed control is
    // opened twice. In a closed group it stays closed.
    while (getOpenCount() != 0 && control->getOpenCount() < getOpenCount())
        control->open();
}

// Places count from 0, so place 2 is the third child; a place past the end gives null.
KwCardControl* KwGroup::getChildAt(uint32_t place) const {
    KwCardControl* found = nullptr;
    forEachChild([&](KwCardControl* child) {
        if (place-- == 0)
            found = child;
        return found == nullptr;
    });
    return found;
}

// A control that is not a child gives the number of children, one more than the last valid place:
// 3 in a group of three.
uint32_t KwGroup::getPlaceOf(const KwCardControl* control) const {
    uint32_t place = 0;
    forEachChild([&](KwCardControl* child) {
        if (child == control)
            return false;
        place++;
        return true;
    });
    return place;
}

// Takes the control out for good: it is unlinked, closed if the group is open, and handed to the
// stack as owner. The group's rectangle is worked out last, without it.
void KwGroup::removeControl(KwCardControl* control, bool forget_focus) {
    KwControlsChanged();
    control->remove(controls_);
    if (getOpenCount() != 0) {
        control->close();
        if (forget_focus)
            forgetControl(control);
    }
    control->setOwner(owningStack());
    computeRect(false);
}

// Empties x_controls into the group, behind the children already there, and makes the group their
// owner. The rectangle is not recomputed here.
void KwGroup::setControls(KwListNode*& x_controls) {
    KwControlsChanged();
    while (x_controls != nullptr) {
        auto* control = static_cast<KwCardControl*>(x_controls->remove(x_controls));
        control->setOwner(this);
        control->appendTo(controls_);
    }
}

// Moves the children to the end of r_controls in their order, leaving the group's list empty.
// Their owner is not changed. The group's layer on the card is saved first; with no card, or if no
// number is found, the saved layer stays as it was.
void KwGroup::lendControls(KwCard* card, KwListNode*& r_controls) {
    uint32_t layer = 0;
    if (card != nullptr && card->getObjectNumber(kKwObjectTypeAnyControl, 0, this, layer, false))
        saved_layer_ = int16_t(layer);
    KwControlsChanged();
    while (controls_ != nullptr)
        controls_->remove(controls_)->appendTo(r_controls);
}

void KwGroup::insertChild(KwCardControl* control, KwCardControl* before) {
    KwControlsChanged();
    control->setOwner(this);
    // A null before, or one that belongs to another owner, puts the control last. The first child
    // needs its own case because the list is a ring: linking in front of it without moving
    // controls_ would make the control the last one.
    if (before == nullptr || before->getOwner() != this)
        control->appendTo(controls_);
    else if (before == controls_)
        control->insertTo(controls_);
    else
        before->insertBefore(control);
    computeRect(false);
}

// Unlinks only: unlike removeControl() it neither closes the control nor changes its owner, which
// is left to the caller.
void KwGroup::removeChild(KwCardControl* control) {
    KwControlsChanged();
    control->remove(controls_);
    computeRect(false);
}

void KwGroup::relayerChild(KwCardControl* control, KwCardControl* before) {
    if (control == before)
        return;
    // In the ring the last child's next is the first. With A, B, C, C is on top as its next is A.
    // For the same reason a move before A cannot be judged by next(): C would seem to be there
    // already, though it must go to the front.
    bool on_top = control->next() == controls_;
    if (before == nullptr ? on_top : (before != controls_ && control->next() == before))
        return; // already there
    KwControlsChanged();
    control->remove(controls_);
    if (before == nullptr)
        control->appendTo(controls_);
    else if (before == controls_)
        control->insertTo(controls_);
    else
        before->insertBefore(control);
    computeRect(false);
}

// Clears each pointer the group keeps to the control, so none is left dangling once the control is
// gone.
void KwGroup::forgetControl(KwCardControl* control) {
    if (mouse_control_.getObject() == control) {
        mouse_control_.reset();
        mouse_pressed_in_child_ = false;
    }
    if (remembered_focus_ == control)
        remembered_focus_ = nullptr;
    if (event_control_ == control)
        event_control_ = nullptr;
    if (focused_ != control)
        return;
    focused_ = nullptr;
    setState(false, kKwObjectStateFocused);
    // The loss passes up through the enclosing groups to the card.
    KwObject* owner = getOwner();
    // The owner is given this group and not the control, because an enclosing group's focus
    // pointer names its direct child.
    if (KwGroup* group = KwGroupFromObject(owner))
        group->forgetControl(this);
    else if (owner != nullptr && owner->getType() == kKwObjectTypeCard)
        static_cast<KwCard*>(owner)->forgetControl(this);
}

void KwGroup::resetMouseState() {
    mouse_pressed_in_child_ = false;
    mouse_control_.reset();
    setState(false, kKwGroupStateMousePressed | kKwGroupStateDragMask);
}

// Fills in the ids that copying left at 0 and keeps the others. Nested groups are searched even if
// they have an id themselves. Without a stack nothing is assigned.
void KwGroup::assignMissingIds() {
    KwStackBase* stack = owningStack();
    if (stack == nullptr)
        return;
    forEachChild([stack](KwCardControl* child) {
        if (child->getId() == 0)
            child->assignId(stack->newObjectId());
        if (KwGroup* nested = KwGroupFromObject(child))
            nested->assignMissingIds();
        return true;
    });
}

// --- own scrollbars and label ---

void KwGroup::adoptScrollbar(KwScrollbarBase*& x_slot, KwScrollbarBase* scrollbar, uint32_t flag) {
    // The slot holds the new scrollbar before the old one is deleted, so the old one's destructor
    // never finds itself there. The scrollbar passed in must not be the one already in the slot,
    // as it would be deleted and then used.
    delete std::exchange(x_slot, scrollbar);
    setFlag(scrollbar != nullptr, flag);
    if (scrollbar == nullptr)
        return;
    scrollbar->embedIn(this);
}

// Empties the slot without deleting the scrollbar or clearing its flag.
void KwGroup::forgetScrollbar(KwScrollbarBase* scrollbar) {
    if (hscrollbar_ == scrollbar)
        hscrollbar_ = nullptr;
    if (vscrollbar_ == scrollbar)
        vscrollbar_ = nullptr;
}

bool KwGroup::changeOwnScrollbar(bool horizontal, bool wanted) {
    KwScrollbarBase*& slot = horizontal ? hscrollbar_ : vscrollbar_;
    uint32_t flag = horizontal ? kKwGroupFlagHScrollbar : kKwGroupFlagVScrollbar;
    // Flag and slot must both agree with the wish. A flag that is set while the slot is empty
    // still leads to a new scrollbar.
    if (getFlag(flag) == wanted && (slot != nullptr) == wanted)
        return false;
    KwScrollbarBase* scrollbar = nullptr;
    // Creation comes before any change, so a failure leaves the group as it was.
    if (wanted && (scrollbar = KwScrollbarBase::createOwn(this)) == nullptr)
        return false;
    if (scrollbar != nullptr && getOpenCount() != 0) {
        // An open group is scrolled back before the new bar appears: with hscroll_ at 40 the
        // amount passed is -40.
        scroll(horizontal, -(horizontal ? hscroll_ : vscroll_), true, false);
        scrollbar->open();
    }
    adoptScrollbar(slot, scrollbar, flag);
    setScrollbars();
    return true;
}


void KwGroup::assignLabel(KwStringRef label) {
    if (label_ != nullptr)
        KwValueRelease(label_);
    // Null and empty labels are both kept as null with the flag cleared, so save() writes no label
    // for them.
    bool empty = label == nullptr || KwStringIsEmpty(label);
    label_ = empty ? nullptr : static_cast<KwStringRef>(KwValueRetain(label));
    setFlag(!empty, kKwGroupFlagLabelStored);
}

// --- radio buttons, selection, clipping, enabling ---

KwCardControl* KwGroup::getHilitedRadioButton(uint32_t card_id) const {
    KwCardControl* found = nullptr;
    bool pressing = mouse_pressed_in_child_;
    KwObject* under_mouse = mouse_control_.getObject();
    forEachChild([&](KwCardControl* child) {
        // While the mouse is held down in a child, the button under it is skipped, so the answer
        // is another hilited button and not the one being pressed. Nested groups are not searched.
        if (child->getType() != kKwObjectTypeButton || (pressing && child == under_mouse))
            return true;
        if (child->getHiliteForCard(card_id))
            found = child;
        return found == nullptr;
    });
    return found;
}

// Adds to x_rect, which should come in empty for a fresh result and is left alone if nothing is
// selected. Children at 10,10 and 50,10, both 20 by 20, give 10,10,60,20.
bool KwGroup::getSelectedChildrenRect(KwRectangle& x_rect) const {
    bool any = false;
    forEachChild([&](KwCardControl* child) {
        if (child->getState(kKwObjectStateSelected)) {
            KwRectangle r = child->getRectangle(true);
            x_rect = KwRectangleIsEmpty(x_rect) ? r : KwRectangleUnion(x_rect, r);
            any = true;
        }
        if (KwGroup* nested = KwGroupFromObject(child))
            any |= nested->getSelectedChildrenRect(x_rect);
        return true;
    });
    return any;
}

// Climbs through the enclosing groups and cuts the rectangle at each, up to the first owner that
// is not a group.
KwRectangle KwGroup::getClippedRect() const {
    KwGroup* owner = ownerGroup();
    return owner != nullptr ? KwRectangleIntersect(getRect(), owner->getClippedRect()) : getRect();
}

// Overwrites the children's own flags: a child disabled by itself is enabled again with the group.
// Nothing is touched when the group's flag already has the wanted value, and a nested group that
// already has it leaves its children alone too.
void KwGroup::setDisabled(uint32_t part, bool disabled) {
    if (getFlag(kKwObjectFlagDisabled) == disabled)
        return;
    KwObject::setDisabled(part, disabled);
    forEachChild([&](KwCardControl* child) {
        KwGroup* nested = KwGroupFromObject(child);
        if (nested != nullptr)
            nested->setDisabled(part, disabled);
        else
            child->setFlag(disabled, kKwObjectFlagDisabled);
        return true;
    });
    constexpr uint32_t kFollowed =
        uint32_t(kKwObjectFlagThreeD) | kKwObjectFlagOpaque | kKwObjectFlagDisabled;
    for (KwScrollbarBase* bar : {hscrollbar_, vscrollbar_})
        if (bar != nullptr) {
            // The followed flags are all cleared first, since setting the group's bits alone could
            // not turn off one that the group lacks.
            bar->setFlag(false, kFollowed);
            bar->setFlag(true, getFlags() & kFollowed);
        }
}

// --- per-card data ---

void KwGroup::getCardData(uint32_t card_id, bool copy, KwListNode*& x_list) {
    forEachChild([&](KwCardControl* child) {
        child->getCardData(card_id, copy, x_list);
        return true;
    });
}

// The list is passed by reference from child to child in the same order as in getCardData(), so
// what one child does to it is seen by the next.
void KwGroup::setCardData(KwListNode*& x_list, uint32_t card_id) {
    forEachChild([&](KwCardControl* child) {
        child->setCardData(x_list, card_id);
        return true;
    });
}

void KwGroup::pruneCardData() {
    forEachChild([](KwCardControl* child) {
        child->pruneCardData();
        return true;
    });
}

void KwGroup::resetCardData() {
    forEachChild([](KwCardControl* child) {
        child->resetCardData();
        return true;
    });
}
