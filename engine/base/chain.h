// Singly linked chains: nodes whose first field, next, points at the following node; a chain is
// the pointer to its first node (null when empty).
#pragma once

// Appends node after the last node; node's own next is kept, so a node that heads a chain of its
// own brings that chain along (clear next first to append one node).
template <typename Node> inline void KwChainAppend(Node*& x_chain, Node* node) {
    Node** link = &x_chain;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = node;
}

// Removes and answers the first node, its next cleared so that it carries no part of the chain
// away; null for an empty chain.
template <typename Node> inline Node* KwChainPop(Node*& x_chain) {
    Node* first = x_chain;
    if (first == nullptr)
        return nullptr;
    x_chain = first->next;
    first->next = nullptr;
    return first;
}

// Makes node the first node, followed by the old chain.
template <typename Node> inline void KwChainPush(Node*& x_chain, Node* node) {
    node->next = x_chain;
    x_chain = node;
}
