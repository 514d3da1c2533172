// The button's hilite per card, radio families and the card data ring that cards hand on.
#include "controls/button.h"

#include "stacks/card.h"
#include "stacks/group.h"
#include "stacks/stack.h"
#include "text/card-data.h"
#include "text/ring-walk.h"

namespace {
// Keeps a button's hilite as a ring of nodes keyed by card id, where a shared hilite lives under
// id 0 for every card. Reading and writing both turn the card id into that key before searching
// the ring, and a write changes the visible state only if the card concerned is on show. The card
// data methods hand nodes out and take them in, passing ownership along, while pruning and
// resetting drop nodes no longer wanted. Radio families switch off their other members through the
// same write path.
KwStack* StackOf(const KwObject& object) {
    KwObject* stack = object.getStack().getObject();
    return stack != nullptr && stack->getType() == kKwObjectTypeStack ? static_cast<KwStack*>(stack)
                                                                      : nullptr;
}

KwCard* CurrentCard(const KwObject& object) {
    KwStack* stack = StackOf(object);
    KwObject* card = stack != nullptr ? stack->getCurrentCard() : nullptr;
    return card != nullptr ? static_cast<KwCard*>(card) : nullptr;
}

uint32_t CurrentCardId(const KwObject& object) {
    KwCard* card = CurrentCard(object);
    return card != nullptr ? card->getId() : 0;
}

// Answers null when the card has no node. The walk has no early exit, so the test on found keeps
// the first match.
KwCardData* FindNode(KwListNode* ring, uint32_t card_id) {
    KwCardData* found = nullptr;
    KwForEachInRing(static_cast<KwCardData*>(ring), [&](KwCardData* node) {
        if (found == nullptr && node->getId() == card_id)
            found = node;
    });
    return found;
}
} // namespace

uint8_t KwButton::getHiliteValueForCard(uint32_t card_id) const {
    // Sharing is tested first, so that 0 stands for the shared node there and for the current card
    // otherwise. A card without a node reads as not hilited.
    if (getFlag(kKwButtonFlagSharedHilite))
        card_id = 0;
    else if (card_id == 0)
        card_id = CurrentCardId(*this);
    KwCardData* node = FindNode(card_hilites_, card_id);
    return node != nullptr ? node->getHiliteValue() : uint8_t(kKwButtonHiliteFalse);
}

bool KwButton::setHiliteValueForCard(uint32_t card_id, uint8_t hilite) {
    uint32_t current = CurrentCardId(*this);
    if (card_id == 0)
        card_id = current;
    // Must come before the id is replaced by 0: a shared hilite written for a card that isn't
    // current still shows on the current one.
    bool shown = card_id == current || getFlag(kKwButtonFlagSharedHilite);
    if (getFlag(kKwButtonFlagSharedHilite))
        card_id = 0;
    KwCardData* node = FindNode(card_hilites_, card_id);
    if (node == nullptr) {
        if ((node = new (std::nothrow) KwCardData(card_id)) == nullptr)
            return false;
        node->appendTo(card_hilites_);
    }
    if (node->getHiliteValue() != hilite) {
        node->setHiliteValue(hilite);
        markPropertiesChanged(kKwButtonPropertyHilite);
    }
    // False means only that nothing visible changed; the value may well have been stored.
    if (getOpenCount() == 0 || !shown)
        return false;
    bool changed = changeState(hilite == kKwButtonHiliteTrue, kKwButtonStateHilited);
    // The first change is made beforehand and the second stands left of the ||, so both states are
    // updated whatever either answers.
    return changeState(hilite == kKwButtonHiliteMixed, kKwButtonStateMixed) || changed;
}

void KwButton::setHiliteAndRedraw(uint32_t card_id, uint8_t hilite) {
    if (setHiliteValueForCard(card_id, hilite)) {
        selectIcon();
        redrawForStateChange();
    }
}

void KwButton::unhiliteFamily() {
    KwCard* card = CurrentCard(*this);
    if (family_ == 0 || card == nullptr)
        return;
    KwObject* owner = getOwner();
    bool background = owner != nullptr && owner->getType() == kKwObjectTypeGroup;
    // Buttons in groups and buttons on the card are numbered separately, so the search uses the
    // numbering this button belongs to. The owner test then narrows it to the same group.
    uint8_t qualifier = background ? kKwQualifierBackground : kKwQualifierCard;
    uint32_t count = 0;
    card->getObjectNumber(kKwObjectTypeButton, qualifier, nullptr, count, false);
    for (uint32_t number = count; number >= 1; number--) {
        KwButton* other =
            KwButtonFromObject(card->findObjectByNumber(number, kKwObjectTypeButton, qualifier));
        if (other == nullptr || other == this || other->getOwner() != owner ||
            other->family_ != family_)
            continue;
        if (other->setHiliteValueForCard(0, kKwButtonHiliteFalse)) {
            other->selectIcon();
            other->redrawForStateChange();
        }
    }
}

// The caller owns the result in each case: a new node, a copy, or the node taken out of the ring.
// The shared node is copied even when a move is asked for, as the other cards still need it.
KwCardData* KwButton::getCardData(uint32_t card_id, bool copy) {
    if (getFlag(kKwButtonFlagSharedHilite))
        card_id = 0;
    KwCardData* node = FindNode(card_hilites_, card_id);
    if (node == nullptr)
        return new (std::nothrow) KwCardData(card_id);
    if (copy || card_id == 0)
        return node->copy(nullptr);
    node->remove(card_hilites_);
    return node;
}

void KwButton::getCardData(uint32_t card_id, bool copy, KwListNode*& x_list) {
    if (KwCardData* node = getCardData(card_id, copy))
        node->appendTo(x_list);
}

void KwButton::setCardData(KwListNode*& x_list, uint32_t card_id) {
    // Takes one node off the caller's ring and hands it over; the rest stay there.
    if (x_list != nullptr)
        setCardData(static_cast<KwCardData*>(x_list->remove(x_list)), card_id);
}

void KwButton::setCardData(KwCardData* list, uint32_t card_id) {
    if (list == nullptr)
        return;
    if (getFlag(kKwButtonFlagSharedHilite))
        card_id = 0;
    // The old node goes before the new one joins, which keeps one node per id.
    delete FindNode(card_hilites_, card_id);
    // Only the first node of the list joins; any others go.
    while (!list->isLone())
        delete list->nextNode();
    list->setId(card_id);
    list->appendTo(card_hilites_);
    if (getOpenCount() != 0) {
        // Reads back through the current card, so data set for another card leaves the visible
        // state as it was.
        uint8_t hilite = getHiliteValueForCard(0);
        setState(hilite == kKwButtonHiliteTrue, kKwButtonStateHilited);
        setState(hilite == kKwButtonHiliteMixed, kKwButtonStateMixed);
        redrawForStateChange();
    }
}

void KwButton::pruneCardData() {
    bool shared = getFlag(kKwButtonFlagSharedHilite);
    KwStack* stack = StackOf(*this);
    // The top-level group above the button, or the button itself, is what cards place.
    const KwObject* placed = this;
    for (KwObject* owner = getOwner(); owner != nullptr && owner->getType() == kKwObjectTypeGroup;
         owner = owner->getOwner())
        placed = owner;
    // Collected first and deleted afterwards, because deleting a node during the walk would break
    // the ring under it.
    std::vector<KwCardData*> gone;
    KwForEachInRing(getCardDataRing(), [&](KwCardData* node) {
        // Without a stack there is nothing to check card ids against, so the nodes stay.
        bool keep = shared ? node->getId() == 0
                           : stack == nullptr || stack->isObjectInGroup(node->getId(), placed);
        if (!keep)
            gone.push_back(node);
    });
    for (KwCardData* node : gone)
        delete node;
}

void KwButton::resetCardData() {
    KwCardData* first = getCardDataRing();
    if (first == nullptr)
        return;
    // Keeps one node with its hilite value and gives it to the current card; a shared one keeps
    // its id.
    while (!first->isLone())
        delete first->nextNode();
    if (!getFlag(kKwButtonFlagSharedHilite))
        first->setId(CurrentCardId(*this));
}

void KwButton::runGroupRadioBehavior() {
    if (KwGroup* group = KwGroupFromObject(getOwner()))
        group->applyRadioBehavior(CurrentCardId(*this), this);
}
