// The circular doubly linked node under every engine list, and the operations that edit lists.
#pragma once

// A list is its owner's pointer to its first node, null when the list is empty. Its nodes form a
// ring: the last node is the first node's previous, and the last node's next is the first node;
// walking a list starts at the first node and follows next until the first node comes back. A node
// in no list is a lone node: both links point to itself.
//
// Every node also remembers the first-node pointer of the list it is in (none while lone or part
// of a ring that no list holds). Destroying a node that is still listed therefore leaves its list
// consistent, whichever goes first: the list's pointer moves past the node. An owner that goes
// before its nodes must empty its list first, as its pointer would dangle in them.
class KwListNode {
  public:
    KwListNode() : next_(this), previous_(this) {}
    // A copy starts lone: list membership is never copied.
    KwListNode(const KwListNode&) : KwListNode() {}
    KwListNode& operator=(const KwListNode&) = delete;
    // Unlinks the node from its ring, moving its list's first-node pointer past it when needed.
    virtual ~KwListNode();

    // Runs after remove took the node out of list (x_list is the list's first-node pointer, already
    // moved on). Nothing in the base.
    virtual void unlinked(KwListNode*& x_list);

    KwListNode* next() const { return next_; }
    KwListNode* previous() const { return previous_; }
    bool isLone() const { return next_ == this; }

    // Links this node's ring in at the end of the list (it becomes the list when empty).
    void appendTo(KwListNode*& x_list);
    // Links this node's ring in before the first node and makes this node the first.
    void insertTo(KwListNode*& x_list);
    // Link the ring that begins at node (which no list may hold) right after or before this node;
    // the ring joins this node's list.
    void insertAfter(KwListNode* node);
    void insertBefore(KwListNode* node);
    // Takes the node out of list, which must hold it, leaving it lone; moves the list on when the
    // node was first (to null when it was the only node), then runs unlinked. Answers the node.
    KwListNode* remove(KwListNode*& x_list);
    // Makes the node, which list holds, its first node.
    void toTop(KwListNode*& x_list);

  private:
    void unlink();
    // Splices the ring that begins at ring in after this node, making list its list.
    void spliceAfter(KwListNode* ring, KwListNode** list);

    KwListNode* next_;
    KwListNode* previous_;
    KwListNode** list_ = nullptr; // the first-node pointer of the list holding the node
};
