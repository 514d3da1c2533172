// The recent-card and pushed-card lists: pushes, pops, trims and the walks back and forth.
#include "stacks/card-list.h"

#include "base/stack-services.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "stacks/card.h"
#include "stacks/stack.h"

// Keeps two histories of cards, each a ring of nodes in which first_ is the current place. A new
// node goes in at the front; following next leads to older cards, and previous from the front
// reaches the far end. Going back or forth moves first_ round the ring and then shows that node's
// card, without reordering anything. Nodes hold handles, so a card can vanish while its node
// remains: such nodes are swept out by trim and by the removals, and other readers must expect a
// null card.
KwCardList Kwrecent;
KwCardList Kwpushedcards;

class KwCardList::Node : public KwListNode {
  public:
    explicit Node(KwCard* card) : card_(card) {}
    KwCard* getCard() const { return static_cast<KwCard*>(card_.getObject()); }
    Node* nextNode() const { return static_cast<Node*>(next()); }
    Node* previousNode() const { return static_cast<Node*>(previous()); }

  private:
    KwObjectHandle card_;
};

KwCardList::Node* KwCardList::firstNode() const {
    return static_cast<Node*>(first_);
}

void KwCardList::clear() {
    while (first_ != nullptr)
        delete first_; // the node's destructor moves the list past it
    oldest_ = nullptr;
    count_ = 0;
}

// The caller must have read whatever it needs from the node, since it is deleted here. remove
// takes first_ along so that the list's head moves on when the head itself goes.
void KwCardList::removeNode(Node* node) {
    if (node == oldest_)
        oldest_ = node->isLone() ? nullptr : node->nextNode();
    node->remove(first_);
    delete node;
    if (count_ != 0)
        count_--;
}

template <typename Test> void KwCardList::removeWhere(Test test) {
    Node* node = firstNode();
    if (node == nullptr)
        return;
    // The stopping node is fixed before anything is removed, as the head may change during the
    // walk. Both following and last are worked out before the node can be deleted.
    Node* end = node->previousNode();
    bool last;
    do {
        Node* following = node->nextNode();
        last = node == end;
        if (test(node->getCard()))
            removeNode(node);
        node = following;
    } while (!last && first_ != nullptr);
}

void KwCardList::removeCard(const KwCard* card) {
    removeWhere([card](KwCard* held) { return held == nullptr || held == card; });
}

void KwCardList::removeStack(const KwStack* stack) {
    removeWhere(
        [stack](KwCard* held) { return held == nullptr || held->getOwningStack() == stack; });
}

KwCardList::Node* KwCardList::step(int32_t n) const {
    Node* node = firstNode();
    if (node == nullptr)
        return nullptr;
    // Negative steps go to older cards and positive ones to newer, wrapping round: in a ring of
    // three, -4 lands where -1 does. Nodes whose card has gone count as steps too.
    for (int32_t i = n; i < 0; i++)
        node = node->nextNode();
    for (int32_t i = 0; i < n; i++)
        node = node->previousNode();
    return node;
}

KwCard* KwCardList::getRelativeCard(int32_t n) const {
    Node* node = step(n);
    return node != nullptr ? node->getCard() : nullptr;
}

void KwCardList::trim() {
    removeCard(nullptr);
    while (count_ > kRecentLimit && first_ != nullptr) {
        Node* oldest_end = firstNode()->previousNode();
        bool was_oldest = oldest_end == oldest_;
        removeNode(oldest_end);
        if (was_oldest)
            oldest_ = firstNode();
    }
}

bool KwCardList::insertFront(KwCard* card) {
    auto* node = new (std::nothrow) Node(card);
    if (node == nullptr)
        return false; // the list stays as it was
    // Tested before the insertion, which makes first_ non-null: the first node put in an empty
    // ring becomes oldest_.
    if (first_ == nullptr)
        oldest_ = node;
    node->insertTo(first_);
    count_++;
    return true;
}

// Trimming comes before inserting, so the list may stand one over kRecentLimit until the next
// trim. Only a repeat of the front card is skipped; A, B, A gives three nodes.
void KwCardList::push(KwCard* card) {
    trim();
    if (Kwlockrecent || (first_ != nullptr && firstNode()->getCard() == card))
        return;
    if (insertFront(card) && count_ > kRecentLimit + 1)
        trim();
}

// Unlike push, this ignores Kwlockrecent, the limit and repeats.
void KwCardList::pushFront(KwCard* card) {
    if (card != nullptr)
        insertFront(card);
}

KwCard* KwCardList::pop() {
    if (first_ == nullptr) {
        KwStack* home =
            KwFirstMainStack();
        return home != nullptr ? static_cast<KwCard*>(home->getCurrentCard()) : nullptr;
    }
    Node* node = firstNode();
    KwCard* card = node->getCard();
    removeNode(node);
    return card;
}

// The first node's card is shown: a default stack marked to close when another stack is gone to
// gives way, and the card's stack opens in its own mode and becomes the default stack.
void KwCardList::goToFirst() {
    KwCard* card = firstNode()->getCard();
    KwStack* stack = card != nullptr ? card->getOwningStack() : nullptr;
    // Nothing is shown for a card that has gone or has no stack, but the move of first_ made by
    // the caller stands.
    if (stack == nullptr)
        return;
    auto* default_stack = KwDefaultStack();
    if (default_stack != nullptr && default_stack != stack && default_stack->isHyperCardStack())
        default_stack->close();
    stack->goToCard(card, true, false);
    stack->openInWindow(stack->getRect(), kKwWindowModeDefault, nullptr);
    Kwdefaultstack.setObject(stack);
}

void KwCardList::goRelative(int32_t n) {
    Node* node = step(n);
    if (node == nullptr)
        return;
    first_ = node; // the ring keeps its order: only the node that counts as current moves
    goToFirst();
}

void KwCardList::goEnd(bool to_oldest) {
    if (oldest_ == nullptr)
        return;
    // After pushing A, B and C the ring reads C, B, A with oldest_ at A, so the node after it
    // wraps round to C.
    first_ = to_oldest ? oldest_ : oldest_->nextNode();
    goToFirst();
}

bool KwCardList::getRecentNames(const KwStack* stack, uint32_t property, KwStringRef& r_names) {
    trim();
    KwListRef list;
    if (!KwListCreateMutable('\n', list))
        return false;
    bool ok = true;
    Node* first = firstNode();
    Node* node = first;
    if (node != nullptr)
        do {
            KwCard* card = node->getCard();
            if (card != nullptr && (stack == nullptr || card->getOwningStack() == stack)) {
                KwStringRef line = nullptr;
                ok = card->getNameForm(property == kKwNameFormShortName ? kKwNameFormShortName
                                                                        : kKwNameFormLongId,
                                       line) &&
                     KwListAppend(list, line);
                if (line != nullptr)
                    KwValueRelease(line);
            }
            node = node->nextNode();
        } while (ok && node != first);
    // The list is given up exactly once: by the copying call after success, or by the plain
    // release after a failed line.
    if (ok)
        ok = KwListCopyAsStringAndRelease(list, r_names);
    else
        KwValueRelease(list);
    return ok;
}
