// Groups as backgrounds: place, remove, and editing in place.
#include "stacks/exec-interface-backgrounds.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack.h"

namespace {
// The cast comes before the type test, so the pointer counts only once getType() has said it is a
// stack; an object with no stack, or one of another type, gives null.
KwStack* StackOf(KwObject* object) {
    auto* stack = static_cast<KwStack*>(object->getStack().getObject());
    return stack != nullptr && stack->getType() == kKwObjectTypeStack ? stack : nullptr;
}
} // namespace

// Both checks run before anything changes, so a refused place leaves the group's flags and the
// card's layers as they were. The card is cast without a type test, so the caller must pass a
// card.
void KwInterfaceExecPlaceGroupOnCard(KwExecContext& ctxt, KwObject* group, KwObject* card) {
    KwObject* owner = group->getOwner();
    if (owner == nullptr || (owner->getType() != kKwObjectTypeCard &&
                             owner->getType() != kKwObjectTypeStack)) {
        ctxt.throwError(kKwExecErrorPlaceNotGroup);
        return;
    }
    auto* on = static_cast<KwCard*>(card);
    // A null stack is tested first, because a card without a stack would otherwise compare equal
    // to a group without one.
    if (StackOf(group) == nullptr || on->getOwningStack() != StackOf(group) ||
        on->findEntry(group) != nullptr) {
        ctxt.throwError(kKwExecErrorPlaceOtherStack);
        return;
    }
    // Tested before the shared flag is set below: only a group's first sharing clears its
    // not-background flag, and a group that is already shared keeps the value it has.
    if (!group->getFlag(kKwGroupFlagShared))
        group->setFlag(false, kKwGroupFlagNotBackground);
    group->setFlag(true, kKwGroupFlagShared);
    on->insertObject(group);
}

void KwInterfaceExecRemoveGroupFromCard(KwExecContext& ctxt, KwObject* group, uint32_t,
                                        KwObject* card) {
    // The owner is read before the removal, and the comparison at the end relies on that earlier
    // value. A group owned by the stack, or by another card, keeps its owner.
    KwObject* owner = group->getOwner();
    if (owner != nullptr && owner->getType() == kKwObjectTypeGroup) {
        ctxt.throwError(kKwExecErrorBackgroundBehavior);
        return;
    }
    static_cast<KwCard*>(card)->removeObject(group, true);
    group->setFlag(true, kKwGroupFlagShared);
    // Off the card it was made on, the group lives on in its stack as a background.
    if (owner == card)
        if (KwStack* stack = StackOf(group))
            group->setOwner(stack);
}

// A group without a stack is passed over with no error; the refusal comes before editing starts.
void KwInterfaceExecStartEditingGroup(KwExecContext& ctxt, KwObject* group) {
    KwStack* stack = StackOf(group);
    if (stack == nullptr)
        return;
    if (stack->isCantModify()) {
        ctxt.throwError(kKwExecErrorStartEditingRefused);
        return;
    }
    stack->startEditingGroup(static_cast<KwGroup*>(group));
}

void KwInterfaceExecStopEditingGroup(KwExecContext&, KwObject* group) {
    if (KwStack* stack = StackOf(group))
        stack->stopEditingGroup();
}

// Works from the default stack rather than from a group, and does nothing when there is none.
void KwInterfaceExecStopEditingDefaultStack(KwExecContext&) {
    auto* stack = KwDefaultStack();
    if (stack != nullptr && stack->getType() == kKwObjectTypeStack)
        stack->stopEditingGroup();
}
