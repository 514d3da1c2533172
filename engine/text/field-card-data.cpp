// The field's per-card nodes: finding them, handing them out and taking them in, pruning the
// nodes of cards that no longer show the field, and moving the text between shared and per card.
#include "text/card-data.h"
#include "text/field.h"
#include "text/paragraph.h"
#include "text/ring-walk.h"

#include "stacks/stack.h"

#include <new>

// While the field is open, the head of the ring is the node on the screen. The methods below
// depend on this: a node to be shown goes in at the head, others at the end.
KwCardData* KwField::getCardDataRing() const {
    return static_cast<KwCardData*>(card_data_);
}

// With shared text every card id stands for node 0. A created node is appended, so it does not
// displace the shown one; the answer is null when there is no match and none is made.
KwCardData* KwField::findCardData(uint32_t card_id, bool create) {
    if (getFlag(kKwFieldFlagSharedText))
        card_id = 0;
    KwCardData* found = nullptr;
    KwForEachInRing(getCardDataRing(), [&](KwCardData* node) {
        if (found == nullptr && node->getId() == card_id)
            found = node;
    });
    if (found == nullptr && create && (found = new (std::nothrow) KwCardData(card_id)) != nullptr)
        found->appendTo(card_data_);
    return found;
}

// The caller owns the node it gets: a copy, a new empty node, or the field's own node taken out of
// the ring. It is null if memory runs out.
KwCardData* KwField::getCardData(uint32_t card_id, bool copy) {
    if (getFlag(kKwFieldFlagSharedText))
        card_id = 0;
    KwCardData* node = findCardData(card_id, false);
    if (node != nullptr && copy)
        return node->copy(nullptr);
    // The shared node is never given away; the caller gets an empty node with id 0 and the text
    // stays in the field.
    if (node == nullptr || card_id == 0)
        return new (std::nothrow) KwCardData(card_id);
    bool shown = getOpenCount() != 0 && node == getCardDataRing();
    // The open text has to be stored while its node is still in the ring, or the node would leave
    // without the latest edits.
    if (shown)
        storeParagraphs();
    node->remove(card_data_);
    // The node now belongs to the caller, so the field must not keep a pointer to it.
    if (previous_card_data_ == node)
        previous_card_data_ = nullptr;
    // The shown card goes on showing a field without text of its own.
    if (shown) {
        if (auto* empty = new (std::nothrow) KwCardData(card_id)) {
            empty->insertTo(card_data_);
            reopenParagraphs();
            recomputeLayout(true);
        }
    }
    // The paragraphs leave with the node and must not go on pointing to this field.
    KwForEachInRing(node->getParagraphs(),
                    [](KwParagraph* paragraph) { paragraph->setOwner(nullptr); });
    return node;
}

void KwField::getCardData(uint32_t card_id, bool copy, KwListNode*& x_list) {
    if (KwCardData* node = getCardData(card_id, copy))
        node->appendTo(x_list);
}

void KwField::setCardData(KwListNode*& x_list, uint32_t card_id) {
    // Takes the first node off the caller's list, so repeated calls use the list up from the
    // front.
    if (x_list != nullptr)
        setCardData(static_cast<KwCardData*>(x_list->remove(x_list)), card_id);
}

// Takes ownership of the node, which either joins the ring or is deleted here.
void KwField::setCardData(KwCardData* node, uint32_t card_id) {
    if (node == nullptr)
        return;
    if (getFlag(kKwFieldFlagSharedText)) {
        // A node with id 0, such as the empty one getCardData makes for a shared field, is
        // dropped. A node from a card replaces the shared text and gets id 0.
        if (node->getId() == 0) {
            delete node; // the shared text stays
            return;
        }
        card_id = 0;
    }
    bool open = getOpenCount() != 0;
    if (open)
        storeParagraphs();
    // The old node goes first, so that no two nodes carry the same id.
    if (KwCardData* old = findCardData(card_id, false)) {
        if (previous_card_data_ == old)
            previous_card_data_ = nullptr;
        delete old;
    }
    node->setId(card_id);
    node->insertTo(card_data_);
    if (open && node->getParagraphs() != nullptr) {
        reopenParagraphs();
        recomputeLayout(true);
        layerRedrawAll();
    }
}

void KwField::pruneCardData() {
    KwObject* outermost = this;
    // Membership is asked for the outermost group around the field, or for the field itself when
    // it is in no group.
    for (KwObject* owner = getOwner(); owner != nullptr && owner->getType() == kKwObjectTypeGroup;
         owner = owner->getOwner())
        outermost = owner;
    KwStackBase* stack_base = getStackObject();
    auto* stack = static_cast<KwStack*>(stack_base);
    bool shared = getFlag(kKwFieldFlagSharedText);
    KwCardData* shown = getOpenCount() != 0 ? getCardDataRing() : nullptr;
    KwListNode* kept = nullptr;
    // The ring is emptied from the head and the survivors appended in turn, which keeps their
    // order and so the shown node's place.
    while (card_data_ != nullptr) {
        auto* node = static_cast<KwCardData*>(card_data_);
        node->remove(card_data_);
        uint32_t id = node->getId();
        // Node 0 and the shown node always stay. With ids 0, 1005 and 1009, none shown, and only
        // card 1005 holding the group, 1009 goes; with shared text both 1005 and 1009 go. Without
        // a stack an unshared field loses nothing.
        bool gone = id != 0 && node != shown &&
                    (shared || (stack != nullptr && !stack->isObjectInGroup(id, outermost)));
        if (gone) {
            if (previous_card_data_ == node)
                previous_card_data_ = nullptr;
            delete node;
        } else {
            node->appendTo(kept);
        }
    }
    KwMoveRing(kept, card_data_);
}

void KwField::resetCardData() {
    if (card_data_ == nullptr)
        return;
    bool open = getOpenCount() != 0;
    if (open)
        storeParagraphs();
    auto* first = static_cast<KwCardData*>(card_data_);
    // Taken out before the rest are deleted, so that this one node survives.
    first->remove(card_data_);
    deleteCardData();
    KwForEachInRing(first->getParagraphs(),
                    [&](KwParagraph* paragraph) { paragraph->setOwner(this); });
    if (!getFlag(kKwFieldFlagSharedText)) {
        // The surviving text is bound to the field's present card, or to id 0 when there is none.
        KwObject* card = getCard(0);
        first->setId(card != nullptr ? card->getId() : 0);
    }
    first->appendTo(card_data_);
    if (open) {
        reopenParagraphs();
        recomputeLayout(true);
    }
}

void KwField::setSharedText(bool on) {
    if (getFlag(kKwFieldFlagSharedText) == on)
        return;
    // A closed field only changes the flag; no text moves between its nodes.
    if (getOpenCount() == 0) {
        setFlag(on, kKwFieldFlagSharedText);
        return;
    }
    // The text on the screen stays and belongs to the new binding; the old binding's node gets
    // what the new binding's node held.
    KwCardData* shown = getCardDataRing();
    storeParagraphs();
    // The flag must change before the lookup, because findCardData turns every id into 0 while it
    // is set.
    setFlag(on, kKwFieldFlagSharedText);
    uint32_t new_id = shownCardId();
    KwCardData* target = findCardData(new_id, true);
    if (target != nullptr && target != shown) {
        KwListNode* held = nullptr;
        target->getParagraphs(); // a string form becomes paragraphs first
        // Three moves swap the two texts. Switching sharing on at card 1005 showing "a", with "b"
        // in node 0, leaves "a" in node 0 and "b" in node 1005; node 0 then goes to the head as
        // the shown one.
        KwMoveRing(target->paragraphList(), held);
        KwMoveRing(shown->paragraphList(), target->paragraphList());
        KwMoveRing(held, shown->paragraphList());
        target->toTop(card_data_);
    }
    reopenParagraphs();
    relayout(Relayout::kKeepScroll);
}
