// The recent-card and pushed-card lists: cards kept by handle, most recent first.
#pragma once

#include "base/list-node.h"
#include "foundation.h"
#include "objects/object-handle.h"

#include <cstdint>

class KwCard;
class KwStack;

// A ring of card nodes. From the first node along next the nodes grow older; the node before the
// first is the oldest end. Nodes hold handles, so a deleted card reads as none and every walk
// purges or skips it. Going back and forth moves which node is first, never the ring's order.
class KwCardList {
  public:
    // The recent-card list keeps at most this many cards after each trim.
    static constexpr uint16_t kRecentLimit = 32;

    KwCardList() = default;
    ~KwCardList() { clear(); }
    KwCardList(const KwCardList&) = delete;
    KwCardList& operator=(const KwCardList&) = delete;

    // Takes every node off and destroys it.
    void clear();
    // Removes the nodes of deleted cards and, when a card is given, every node of that card.
    void removeCard(const KwCard* card);
    // Removes the nodes of deleted cards and of cards of the stack.
    void removeStack(const KwStack* stack);
    // The card -n steps along next (n <= 0) or n steps along previous (n > 0) from the first
    // node, wrapping; null when the list is empty or that card is gone.
    KwCard* getRelativeCard(int32_t n) const;
    // Purges deleted cards, then removes the oldest nodes while more than kRecentLimit remain.
    void trim();
    // A shown card joins the front, unless it is the first already or recording is locked.
    void push(KwCard* card);
    // A pushed card joins the front: no duplicate test, no trimming. Null pushes nothing.
    void pushFront(KwCard* card);
    // Takes the first node off and answers its card (null when gone); an empty list answers the
    // current card of the first main stack.
    KwCard* pop();
    // Moves the first node -n steps along next (n <= 0) or n along previous, then goes to its
    // card and opens the card's stack in its own mode, making it the default stack.
    void goRelative(int32_t n);
    // Moves the first node to the oldest (to_oldest) or to the node after it, then goes there.
    void goEnd(bool to_oldest);
    // One line per live card in ring order (of the stack only, when one is given): its short name
    // for property 217, else its long id. Trims first; false when a name fails.
    bool getRecentNames(const KwStack* stack, uint32_t property, KwStringRef& r_names);

    uint16_t getCount() const { return count_; }
    bool isEmpty() const { return first_ == nullptr; }

  private:
    class Node;
    Node* firstNode() const;
    // Removes every node the test picks, keeping oldest_ and the count in step.
    template <typename Test> void removeWhere(Test test);
    void removeNode(Node* node);
    Node* step(int32_t n) const;
    // A new node for the card in front, the oldest when the list was empty; false when memory
    // runs out.
    bool insertFront(KwCard* card);
    void goToFirst();

    KwListNode* first_ = nullptr;
    Node* oldest_ = nullptr; // the node first pushed into the empty list: where "start" goes
    uint16_t count_ = 0;
};

// The cards the user has shown, and the cards push card saved.
extern KwCardList Kwrecent;
extern KwCardList Kwpushedcards;
