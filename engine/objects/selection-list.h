// The selection: the objects selected for editing, in selection order.
#pragma once

#include "base/list-node.h"
#include "foundation.h"
#include "objects/object-and-part.h"
#include "objects/object-handle.h"

#include <vector>

class KwControl;
class KwObject;

// One selected object. Making the node selects the object; destroying it deselects the object
// when the object still exists.
class KwSelectionNode : public KwListNode {
  public:
    explicit KwSelectionNode(KwObject* object);
    ~KwSelectionNode() override;

    KwObject* getObject() const { return handle_.getObject(); }
    const KwObjectHandle& getHandle() const { return handle_; }
    // Lets go of the object without deselecting it (it was deleted with its selection state).
    void releaseObject() { handle_.reset(); }
    KwSelectionNode* nextNode() const { return static_cast<KwSelectionNode*>(next()); }

  private:
    KwObjectHandle handle_;
};

// The selection holds controls of one stack, or one object that is not a control (a card or a
// stack). Nodes of deleted objects may linger until the next operation purges them; every walk
// skips them. "Notify" sends "selectedObjectChanged" to the object named.
class KwSelectionList {
  public:
    KwSelectionList() = default;
    // Deselects everything, locked or not, without notifying.
    ~KwSelectionList() {
        locked_ = false;
        clear(false);
    }
    KwSelectionList(const KwSelectionList&) = delete;
    KwSelectionList& operator=(const KwSelectionList&) = delete;

    // Records where a drag of the selection starts; nothing on an empty selection.
    void beginMove(int16_t x, int16_t y, bool duplicate_on_move);
    // The pointer reached (x, y): every selected control that may move follows it by the offset
    // from the start, the first one snapped to the grid and the others by the same offset. With
    // duplicate_on_move the first real step copies the selection and drags the copies instead.
    void continueMove(int16_t x, int16_t y);
    // A drag that got anywhere replaces the undo list by a move record for each selected object;
    // whether it recorded anything.
    bool endMove();
    // Orders the selection by the controls' numbers on their cards, ties kept in order.
    void sortByLayer();
    // Replaces the selection by copies of its controls, made bottom layer first, and answers the
    // copy of the object (notified), or null when it was not copied.
    KwControl* duplicate(KwControl* object);
    // Deletes every selected object, recording each deleted control for undo (the undo list is
    // replaced); false when nothing may be deleted or nothing is selected.
    bool deleteSelected();
    // Drops the nodes of deleted objects.
    void purge();
    // The number of selected objects that still exist.
    uint32_t count() const;
    // The selected objects that still exist, in selection order.
    std::vector<KwObject*> getObjects() const;
    // The first selected object (an empty handle for an empty list); the cursor moves to it.
    KwObjectHandle first();
    // The long ids of the selected objects, one a line; false when one of them fails.
    bool getSelectedObjects(KwStringRef& r_string) const;
    // Deselects everything unless locked; with notify, the last object removed hears of it.
    void clear(bool notify);
    // Whether every selected object may be deleted; false for an empty selection.
    bool allDeletable();
    // Selects the object at the end, first clearing (unnotified) a selection of another stack or
    // one that is not made of controls.
    void add(KwObject* object, bool notify);
    // Deselects the object; nothing when it is not selected. A dying object is still found.
    void remove(KwObject* object, bool notify);
    // The object becomes the whole selection.
    void replace(KwObject* object);
    // Moves the object to the front of the selection; nothing when it is not selected.
    void raise(KwObject* object);

    // While locked, clear does nothing (pasting objects adds each to the selection).
    void setLocked(bool locked) { locked_ = locked; }
    bool isLocked() const { return locked_; }
    bool getDuplicateOnMove() const { return duplicate_on_move_; }
    void getStart(int16_t& r_x, int16_t& r_y) const { r_x = start_x_, r_y = start_y_; }
    void getCurrent(int16_t& r_x, int16_t& r_y) const { r_x = current_x_, r_y = current_y_; }
    KwSelectionNode* getCursor() const { return cursor_; }

  private:
    KwSelectionNode* firstNode() const { return static_cast<KwSelectionNode*>(first_); }
    KwSelectionNode* findNode(const KwObject* object) const;
    void destroyNode(KwSelectionNode* node);

    KwListNode* first_ = nullptr;
    KwSelectionNode* cursor_ = nullptr;
    int16_t start_x_ = 0, start_y_ = 0;
    int16_t current_x_ = 0, current_y_ = 0;
    bool locked_ = false;
    bool duplicate_on_move_ = false;
};

// The one selection, made at start-up and destroyed at shutdown; null outside.
extern KwSelectionList* Kwselected;

// The selected objects that still exist, in selection order, as the object lists of the commands
// that act on them (empty without a selection list).
std::vector<KwObjectAndPart> KwSelectedObjectsAndParts();
