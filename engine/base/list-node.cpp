// The circular doubly linked node under every engine list, and the operations that edit lists.
#include "base/list-node.h"

#include <cassert>

// Edits rings by relinking neighbours: spliceAfter joins a whole ring in and stamps its nodes with
// the list, and unlink takes one node out and clears that stamp. The public operations add the
// handling of the first-node pointer.
KwListNode::~KwListNode() {
    if (list_ != nullptr && *list_ == this)
        *list_ = next_ == this ? nullptr : next_;
    unlink();
}

void KwListNode::unlinked(KwListNode*&) {}

void KwListNode::unlink() {
    previous_->next_ = next_;
    next_->previous_ = previous_;
    next_ = previous_ = this;
    list_ = nullptr;
}

void KwListNode::spliceAfter(KwListNode* ring, KwListNode** list) {
    KwListNode* ring_last = ring->previous_;
    // Both outer ends are read before any link changes. Splicing ring X, Y after A in A, B gives
    // A, X, Y, B.
    KwListNode* follower = next_;
    KwListNode* node = ring;
    do {
        node->list_ = list;
        node = node->next_;
    } while (node != ring);
    next_ = ring;
    ring->previous_ = this;
    ring_last->next_ = follower;
    follower->previous_ = ring_last;
}

void KwListNode::appendTo(KwListNode*& x_list) {
    if (x_list == nullptr) {
        insertTo(x_list);
        return;
    }
    x_list->previous_->spliceAfter(this, &x_list);
}

void KwListNode::insertTo(KwListNode*& x_list) {
    if (x_list == nullptr) {
        KwListNode* node = this;
        do {
            node->list_ = &x_list;
            node = node->next_;
        } while (node != this);
    } else {
        // The ring goes in at the same place as for appendTo; only moving the first-node pointer
        // makes it the front.
        x_list->previous_->spliceAfter(this, &x_list);
    }
    x_list = this;
}

void KwListNode::insertAfter(KwListNode* node) {
    assert(node->list_ == nullptr); // a listed ring would leave its own list pointing into ours
    spliceAfter(node, list_);
}

void KwListNode::insertBefore(KwListNode* node) {
    assert(node->list_ == nullptr);
    previous_->spliceAfter(node, list_);
}

KwListNode* KwListNode::remove(KwListNode*& x_list) {
    // Must come before unlink, which points next_ back at this node.
    if (x_list == this)
        x_list = next_ == this ? nullptr : next_;
    unlink();
    unlinked(x_list);
    return this;
}

void KwListNode::toTop(KwListNode*& x_list) {
    if (x_list == this)
        return;
    unlink();
    insertTo(x_list);
}
