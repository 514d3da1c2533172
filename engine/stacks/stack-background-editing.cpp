// Background editing: a group's controls shown on a scratch card in place of the stack's cards,
// and ungrouping a group into loose controls.
#include "stacks/stack.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "objects/selection-list.h"
#include "stacks/card.h"
#include "stacks/group.h"

#include <cstdio>

namespace {
constexpr uint16_t kPointerTool = 16;

constexpr const char* kScratchCardScript =
    "This is not the card script, and all changes to this script\n"
    "will be discarded when you stop editing this background.";

void clearSelection() {
    if (Kwselected != nullptr)
        Kwselected->clear(false);
}

// Every node of the ring moves to the other list, in order: a node knows the list that holds it.
void moveRing(KwListNode*& x_from, KwListNode*& x_to) {
    // Each pass takes the head off one ring and appends it to the other, so the loop ends when the
    // source is empty. Anything already in the target stays in front.
    while (x_from != nullptr)
        x_from->remove(x_from)->appendTo(x_to);
}

void cancelPendingMessages(KwObject* object) {
    if (Kwdisplayservices.cancelMessage != nullptr)
        Kwdisplayservices.cancelMessage(object, nullptr, nullptr);
}
} // namespace

// Swaps the stack's own cards and controls out to the saved_ fields and puts the group's controls
// on a single scratch card. stopEditingGroup undoes each of these steps, so a change to one needs
// its match in the other. A stack that isn't open is left alone.
void KwStack::startEditingGroup(KwGroup* group) {
    if (!isOpen())
        return;
    // Only one group is edited at a time. The earlier one is put back first, or its borrowed
    // controls would be moved to saved_controls_ as if they were the stack's own.
    if (isEditingGroup()) {
        stopEditingGroup();
    } else {
        clearSelection();
        keyboardUnfocus();
    }
    // Closed while it is still current and its controls are still in the stack's list.
    current_card_->close();
    cancelPendingMessages(current_card_);

    saved_current_card_ = current_card_;
    moveRing(cards_, saved_cards_);
    moveRing(controls_, saved_controls_);
    edited_background_.setObject(group);
    // The scratch card is about to get this card's id, so the real card leaves the cache first.
    uncacheObject(saved_current_card_);
    group->lendControls(saved_current_card_, controls_);

    auto* scratch = new KwCard;
    // With the same id, code that passes on the current card's id, as findOnCurrentCard does,
    // still names the card that was showing.
    scratch->assignId(saved_current_card_->getId());
    KwStringRef script = nullptr;
    if (KwStringCreateWithCString(kScratchCardScript, script)) {
        scratch->assignScript(script);
        KwValueRelease(script);
    }
    // cards_ was emptied above, so the scratch card becomes the ring's only card.
    linkCard(scratch, nullptr);
    current_card_ = scratch;
    KwListNode* node = controls_;
    if (node != nullptr)
        do {
            scratch->insertObject(static_cast<KwObject*>(node));
            node = node->next();
        } while (node != controls_);

    scratch->open();
    // The scroll is added so that the card also covers the part scrolled out of view: a height of
    // 400 with a scroll of 22 gives 422.
    scratch->setSize(getRect().width, uint16_t(getRect().height + vertical_scroll_));
    dirtyAll();
    dirtyWindowTitle();
}

void KwStack::stopEditingGroup() {
    auto* group = static_cast<KwGroup*>(getEditedBackground());
    // Null means no group is being edited, which makes the call harmless on any stack;
    // stopEditingAll relies on this.
    if (group == nullptr)
        return;
    clearSelection();
    KwCard* scratch = current_card_;
    scratch->close();

    // The group's children take the layer order they were given on the scratch card.
    scratch->purgeEntries();
    KwObjectPointer* first = scratch->getEntries();
    if (KwObjectPointer* entry = first)
        do {
            if (KwObject* control = entry->getObject()) {
                // Moving each control to the end in entry order leaves the list in that order.
                // With controls A, B, C and entries C, A, B, the list passes through A B C and B C
                // A and ends as C A B.
                control->remove(controls_);
                control->appendTo(controls_);
            }
            entry = entry->nextEntry();
        } while (entry != first);
    group->computeRect(false);
    // The group takes its children back before the stack's own controls return to controls_.
    group->setControls(controls_);

    // The scratch card leaves the ring before the real cards return, so it can't end up among
    // them.
    scratch->remove(cards_);
    moveRing(saved_cards_, cards_);
    moveRing(saved_controls_, controls_);
    current_card_ = std::exchange(saved_current_card_, nullptr);
    edited_background_.reset();
    uncacheObject(scratch);

    current_card_->open();
    current_card_->setSize(getRect().width, uint16_t(getRect().height + vertical_scroll_));
    dirtyAll();
    // Its deletion is scheduled only once the real card is current and open again, so nothing here
    // still shows the scratch card.
    scratch->setOwner(this);
    scratch->removeReferences();
    scratch->scheduleDeletion(false);
    keyboardFocus();
    dirtyWindowTitle();
    if (mode_ == kKwWindowModeTopLevel && Kwtool == kPointerTool && !isCantModify() &&
        Kwselected != nullptr)
        Kwselected->add(group, false);
}

void KwStack::stopEditingAll() {
    forEachStack(
        [](KwStack* stack, void*) {
            // Done before the pruning, so that getControls answers the stack's own list and not
            // the borrowed one. The walk covers that ring only and does not itself go down into
            // groups.
            stack->stopEditingGroup();
            if (KwObject* first = stack->getControls()) {
                KwListNode* node = first;
                do {
                    static_cast<KwCardControl*>(node)->pruneCardData();
                    node = node->next();
                } while (node != first);
            }
            return true;
        },
        nullptr);
}

// False means that the group could not be taken off the current card; its controls are then handed
// back and nothing has moved.
bool KwStack::ungroup(KwGroup* group, bool keep) {
    clearSelection();
    KwListNode* taken = nullptr;
    group->lendControls(current_card_, taken);
    if (current_card_ == nullptr || !current_card_->removeObject(group, true)) {
        group->setControls(taken); // it stays as it was
        return false;
    }
    // The controls take the group's place in the stack's list, in their order.
    bool group_was_first = controls_ == group;
    KwListNode* first_control = taken;
    while (KwListNode* node = taken) {
        auto* control = static_cast<KwObject*>(node->remove(taken));
        // Uncached while it still has its old id, since the next lines may give it a new one.
        uncacheObject(control);
        // The control is not in the stack's list yet, so a match is taken to be another object
        // with the same type and id, and this control gets a fresh id.
        if (findControlById(control->getType(), control->getId(), true) != nullptr) {
            fprintf(stderr, "ERROR: found duplicate id %u\n", control->getId());
            control->assignId(newObjectId());
        }
        control->setOwner(this);
        group->insertBefore(control);
        current_card_->insertObject(control);
        if (Kwselected != nullptr)
            Kwselected->add(control, false);
    }
    // Inserting before the head of a ring puts a node at its end, and controls_ still points to
    // the group. For the ring G, X with controls A and B that gives G, X, A, B; making A the head
    // gives A, B, G, X, and removing G leaves A, B, X.
    if (group_was_first && first_control != nullptr)
        first_control->toTop(controls_);
    removeControl(group);
    group->setOwner(this);
    // With keep the group object lives on, owned by the stack but in none of its lists; otherwise
    // it is scheduled for deletion.
    if (keep)
        uncacheObject(group);
    else
        group->scheduleDeletion(false);
    dirtyAll();
    return true;
}
