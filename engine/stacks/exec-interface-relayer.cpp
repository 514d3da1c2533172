// The relayer: where the control goes, the checks, and the move in its owners' child lists.
#include "stacks/exec-interface-relayer.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/control.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack.h"

namespace {
// Moves a control to another place in the layer order, within its owner or into a new one. The
// entries by layer and by owner only find a target and hand over to
// KwInterfaceExecRelayerRelativeToControl, which turns the relation into a new owner and the child
// to stand before, null being the end of the list. The same owner needs a reorder; a new one needs
// focus given up, objects checked again, then removal, insertion and focus restored. The helpers
// hide that cards list children through entries and groups link them directly.
constexpr uint16_t kPropertyLayer = 455;

// Accepts null, so the entries can test an argument before they use it.
bool IsControl(const KwObject* object) {
    return object != nullptr && object->getType() >= kKwObjectTypeGroup &&
           object->getType() <= kKwObjectTypeField;
}

// The card the object lies on: its own card up its owners, else (a background) the card of the
// part, the current card for part 0.
KwCard* CardOf(KwObject* object, uint32_t part) {
    if (object->getType() == kKwObjectTypeCard)
        return static_cast<KwCard*>(object);
    for (KwObject* owner = object->getOwner(); owner != nullptr; owner = owner->getOwner())
        if (owner->getType() == kKwObjectTypeCard)
            return static_cast<KwCard*>(owner);
    auto* stack = static_cast<KwStack*>(object->getStack().getObject());
    // Null here reaches the caller as "no card", which ends in an error and not in a move.
    if (stack == nullptr || stack->getType() != kKwObjectTypeStack)
        return nullptr;
    KwObject* card = part != 0 ? stack->findCardById(part) : stack->getCurrentCard();
    return static_cast<KwCard*>(card);
}

// The object's owner seen from the card: a background group, which the stack owns, lies on it.
KwObject* OwnerOn(KwObject* object, KwCard* card) {
    // With a null card, an object owned by the stack gets null as its owner.
    KwObject* owner = object->getOwner();
    return owner != nullptr && owner->getType() == kKwObjectTypeStack ? card : owner;
}

// The child that follows in the owner's list, none at the end.
KwObject* NextChild(KwObject* owner, KwObject* child) {
    if (owner->getType() == kKwObjectTypeCard) {
        auto* card = static_cast<KwCard*>(owner);
        KwObjectPointer* entry = card->findEntry(child);
        // Both kinds of list are rings, where the last child leads back to the first. With A, B, C
        // the child after C is A, the head, and that is read as no follower.
        KwObjectPointer* next = entry != nullptr ? entry->nextEntry() : nullptr;
        return next != nullptr && next != card->getEntries() ? next->getObject() : nullptr;
    }
    auto* group = static_cast<KwGroup*>(owner);
    auto* next = static_cast<KwCardControl*>(static_cast<KwCardControl*>(child)->next());
    return next != group->getControls() ? next : nullptr;
}

// Null for an empty owner, which as a place to insert means the end, the same spot.
KwObject* FirstChild(KwObject* owner) {
    if (owner->getType() == kKwObjectTypeCard) {
        KwObjectPointer* entries = static_cast<KwCard*>(owner)->getEntries();
        return entries != nullptr ? entries->getObject() : nullptr;
    }
    return static_cast<KwGroup*>(owner)->getControls();
}

// Null passes because it stands for the end of the list, a place every owner has.
bool IsChildOf(KwObject* owner, KwObject* child, KwCard* card) {
    return child == nullptr || OwnerOn(child, card) == owner;
}

void InsertChild(KwObject* owner, KwObject* control, KwObject* before) {
    if (owner->getType() == kKwObjectTypeCard)
        static_cast<KwCard*>(owner)->insertChild(control, before);
    else
        static_cast<KwGroup*>(owner)->insertChild(static_cast<KwCardControl*>(control),
                                                  static_cast<KwCardControl*>(before));
}

void RemoveChild(KwObject* owner, KwObject* control) {
    if (owner->getType() == kKwObjectTypeCard)
        static_cast<KwCard*>(owner)->removeChild(control);
    else
        static_cast<KwGroup*>(owner)->removeChild(static_cast<KwCardControl*>(control));
}

void RelayerChild(KwObject* owner, KwObject* control, KwObject* before) {
    if (owner->getType() == kKwObjectTypeCard)
        static_cast<KwCard*>(owner)->relayerChild(control, before);
    else
        static_cast<KwGroup*>(owner)->relayerChild(static_cast<KwCardControl*>(control),
                                                   static_cast<KwCardControl*>(before));
}

} // namespace

void KwInterfaceExecRelayerRelativeToControl(KwExecContext& ctxt, uint32_t relation,
                                             KwObject* control, uint32_t part, KwObject* target,
                                             uint32_t target_part) {
    if (!IsControl(control)) {
        ctxt.throwError(kKwExecErrorRelayerNotControl);
        return;
    }
    // Front and back are places inside an owner, so the target must be a card or group; otherwise
    // the target is a control to stand beside.
    bool to_owner = relation == kKwRelayerToFront || relation == kKwRelayerToBack;
    if (to_owner && target->getType() != kKwObjectTypeCard &&
        target->getType() != kKwObjectTypeGroup) {
        ctxt.throwError(kKwExecErrorRelayerTargetNotOwner);
        return;
    }
    if (!to_owner && !IsControl(target)) {
        ctxt.throwError(kKwExecErrorRelayerTargetNotControl);
        return;
    }
    // Each object is resolved with its own part, as a background's card depends on it. Both must
    // come out on the same card of the same stack.
    KwCard* card = CardOf(control, part);
    if (control->getStack().getObject() != target->getStack().getObject() || card == nullptr ||
        card != CardOf(target, target_part)) {
        ctxt.throwError(kKwExecErrorRelayerOtherCard);
        return;
    }

    KwObject* new_owner = to_owner ? target : OwnerOn(target, card);
    // Stays null for the front: the end of the child list is the front and its start the back.
    KwObject* before = nullptr;
    if (relation == kKwRelayerToBack)
        before = FirstChild(new_owner);
    else if (relation == kKwRelayerBefore)
        before = target;
    else if (relation == kKwRelayerAfter)
        before = NextChild(new_owner, target);
    // A control can't stand before itself, so the child after it is taken. With A, B, C, moving C
    // after B gives C, then null, and C stays last.
    if (before == control) // already in that place
        before = NextChild(new_owner, control);

    // Climbs from the new owner towards the card. If group G holds group H, moving G into H meets
    // G on the way up and is refused, as G would end up inside itself.
    if (new_owner->getType() == kKwObjectTypeGroup)
        for (KwObject* owner = new_owner; owner != nullptr && owner != card;
             owner = owner->getOwner())
            if (owner == control) {
                ctxt.throwError(kKwExecErrorRelayerIntoItself);
                return;
            }

    auto* moved = static_cast<KwControl*>(control);
    KwObject* old_owner = OwnerOn(control, card);
    // The control keeps its owner here, so the focus is not given up and only the mouse is
    // followed again.
    if (new_owner == old_owner) {
        RelayerChild(new_owner, control, before);
        control->markPropertiesChanged(kPropertyLayer);
        card->followMouse(moved);
        return;
    }

    // Giving up the focus may leave any of these objects deleted, so handles are taken first and
    // asked afterwards.
    KwObjectHandle control_handle(control), old_handle(old_owner), new_handle(new_owner);
    KwObjectHandle card_handle(card);
    bool had_mouse = card->getMouseFocus() != nullptr;
    bool had_keyboard = card->getKeyboardFocus() != nullptr;
    if (had_mouse)
        card->mouseUnfocus();
    if (had_keyboard)
        card->keyboardUnfocus();
    // The place is checked again as well: the child to stand before must still belong to the new
    // owner. If a check fails, neither list is touched.
    bool done = control_handle.isValid() && old_handle.isValid() && new_handle.isValid() &&
                IsChildOf(new_owner, before, card);
    if (done) {
        RemoveChild(old_owner, control);
        InsertChild(new_owner, control, before);
        control->markPropertiesChanged(kPropertyLayer);
    }
    // Done after a failed check too, since the focus was taken away in either case; only a deleted
    // card is left out.
    if (card_handle.isValid()) {
        if (had_keyboard)
            card->keyboardFocus();
        if (had_mouse)
            card->followMouse(nullptr); // the focus was given up above: found again wherever it is
    }
    // Thrown last, so that the focus is restored before the error is reported.
    if (!done)
        ctxt.throwError(kKwExecErrorRelayerDeleted);
}

void KwInterfaceExecRelayerRelativeToLayer(KwExecContext& ctxt, uint32_t relation,
                                           KwObject* control, uint32_t part, uint32_t layer) {
    // The layer is looked up on the control's own card, so control and target share the part
    // passed on below.
    KwCard* card = IsControl(control) ? CardOf(control, part) : nullptr;
    KwObject* target = card != nullptr ? card->findObjectByNumber(layer, kKwObjectTypeAnyControl,
                                                                  kKwQualifierNone)
                                       : nullptr;
    if (target == nullptr) {
        // A null target has several causes; a valid control here means that its card or the layer
        // was not found.
        ctxt.throwError(IsControl(control) ? kKwExecErrorRelayerTarget
                                           : kKwExecErrorRelayerNotControl);
        return;
    }
    KwInterfaceExecRelayerRelativeToControl(ctxt, relation, control, part, target, part);
}

void KwInterfaceExecRelayerRelativeToOwner(KwExecContext& ctxt, uint32_t relation,
                                           KwObject* control, uint32_t part) {
    // Null when the control has no owner, or when the stack owns it and no card is found. A
    // control in a group gets the group, even without a card, and the call below then throws the
    // error.
    KwObject* owner = IsControl(control) ? OwnerOn(control, CardOf(control, part)) : nullptr;
    if (owner == nullptr) {
        ctxt.throwError(kKwExecErrorRelayerNotControl);
        return;
    }
    // With front or back the control moves within its owner. With before or after, a group as
    // owner is itself the target, so the control leaves it and lands beside it, while a card is
    // refused as no control.
    KwInterfaceExecRelayerRelativeToControl(ctxt, relation, control, part, owner, part);
}
