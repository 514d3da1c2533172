// The undo list: the records of the last editing operation, each pairing an object with what it
// needs to undo its change, replayed as a group by the undo command.
#pragma once

#include "base/list-node.h"
#include "base/rectangle.h"
#include "objects/object-handle.h"

#include <cstdint>
#include <vector>

class KwObject;

// The kinds the object base and controls make; fields add their own from 4 to 7.
enum : uint32_t {
    kKwUndoKindMove = 0,
    kKwUndoKindResize = 1,
    kKwUndoKindDelete = 2, // the object is out of the tree: only the record still holds it
    kKwUndoKindCreate = 3,
    kKwUndoKindPaint = 8, // an image's paint step: the canvas keeps its copy from before
};

// What one object records; the class that made it derives for its own data. The record's
// destructor frees whatever it owns.
struct KwUndoRecord {
    explicit KwUndoRecord(uint32_t record_kind) : kind(record_kind) {}
    virtual ~KwUndoRecord() = default;
    uint32_t kind;
};

// What a control records: the offset of a move (kind 0), the rectangle before a resize (kind 1),
// or where it lay when it was deleted (kind 2): its number among its card's controls and that card
// (no card names the current card of the control's stack), and for a grouped control its group
// and its place among the group's own controls, 0 the bottom (a number on the card does not tell
// the top of a group from the layer just above it).
struct KwControlUndoRecord : KwUndoRecord {
    using KwUndoRecord::KwUndoRecord;
    int16_t dx = 0, dy = 0;
    KwRectangle rect{};
    int16_t layer = 0;
    KwObjectHandle card;
    KwObjectHandle group;
    uint32_t place = 0;
};

// An editing operation clears the list, then records one node per object it changed. Undo calls
// each object's undo in turn, which exchanges its state with the record's, and keeps the nodes in
// the reverse order, so that a second undo redoes the change. An object that is destroyed drops
// its nodes first (freeObject), so the list never refers to a dead object.
class KwUndoList {
  public:
    KwUndoList() = default;
    ~KwUndoList() { clear(); }
    KwUndoList(const KwUndoList&) = delete;
    KwUndoList& operator=(const KwUndoList&) = delete;

    // Destroys every node; a node of a deleted object queues the object's deletion in its pool
    // frame (an object outside the pool goes at once).
    void clear();
    // Appends a node for the object, which takes the record; then sends "undoChanged" to the
    // default stack's current card when there is a default stack.
    void savestate(KwObject* object, KwUndoRecord* record);
    // Destroys every node of the object; the other nodes keep their order.
    void freeObject(KwObject* object);
    KwObject* getObject() const;
    KwUndoRecord* getRecord() const;
    // False when nothing is recorded.
    bool undo();
    bool isEmpty() const { return first_ == nullptr; }

  private:
    struct Node;
    void destroyNode(Node* node);
    // Every node, in order, taken off the list.
    std::vector<Node*> takeNodes();

    KwListNode* first_ = nullptr;
};

// The one undo list, made by start-up before the selection and destroyed at shutdown; null
// outside.
extern KwUndoList* Kwundos;
