// Walking the rings of the text model (paragraphs, blocks, card data) in order.
#pragma once

// Visits every node from first round the ring; the next node is taken after each visit, so a
// visit may split its node but never delete it. Nothing for an empty ring.
template <typename Node, typename Visit> void KwForEachInRing(Node* first, Visit visit) {
    if (first == nullptr)
        return;
    Node* node = first;
    do {
        visit(node);
        node = static_cast<Node*>(node->next());
    } while (node != first);
}

#include "base/list-node.h"

// Moves every node of the list from onto the end of the list to, in order; from ends empty.
inline void KwMoveRing(KwListNode*& from, KwListNode*& to) {
    while (from != nullptr) {
        KwListNode* node = from;
        node->remove(from);
        node->appendTo(to);
    }
}

// Destroys every node of a ring that no list holds (the nodes' destructors relink the rest).
template <typename Node> void KwDeleteRing(Node* first) {
    if (first == nullptr)
        return;
    while (!first->isLone())
        delete static_cast<Node*>(first->next());
    delete first;
}
