// The selection: the objects selected for editing, in selection order.
#include "objects/selection-list.h"

#include "base/object-services.h"
#include "base/rectangle.h"
#include "objects/control.h"
#include "objects/object.h"
#include "objects/undo-list.h"

#include <algorithm>
#include <utility>

KwSelectionList* Kwselected = nullptr;

namespace {
void notify(KwObject* object) {
    if (object != nullptr && Kwobjectservices.notifySelectionChanged != nullptr)
        Kwobjectservices.notifySelectionChanged(object);
}

bool isControl(const KwObject* object) {
    return object->getType() >= kKwObjectTypeGroup;
}

// A control inside a selected group moves with the group: moving it too would move it twice.
bool movesWithSelectedGroup(const KwObject* control) {
    for (const KwObject* owner = control->getOwner();
         owner != nullptr && owner->getType() == kKwObjectTypeGroup; owner = owner->getOwner())
        if (owner->getState(kKwObjectStateSelected))
            return true;
    return false;
}
} // namespace

KwSelectionNode::KwSelectionNode(KwObject* object) : handle_(object) {
    if (object != nullptr)
        object->select();
}

KwSelectionNode::~KwSelectionNode() {
    KwObject* object = handle_.getObject();
    if (object != nullptr)
        object->deselect();
}

// Destroying a listed node takes it out of the list.
void KwSelectionList::destroyNode(KwSelectionNode* node) {
    if (cursor_ == node)
        cursor_ = nullptr;
    delete node;
}

KwSelectionNode* KwSelectionList::findNode(const KwObject* object) const {
    KwSelectionNode* node = firstNode();
    if (node == nullptr)
        return nullptr;
    do {
        if (node->getHandle().refersTo(object))
            return node;
        node = node->nextNode();
    } while (node != first_);
    return nullptr;
}

void KwSelectionList::beginMove(int16_t x, int16_t y, bool duplicate_on_move) {
    if (first_ == nullptr)
        return;
    start_x_ = current_x_ = x;
    start_y_ = current_y_ = y;
    duplicate_on_move_ = duplicate_on_move;
}

void KwSelectionList::continueMove(int16_t x, int16_t y) {
    // The offset already applied: each control's start is its rectangle less that offset.
    const int32_t applied_x = current_x_ - start_x_, applied_y = current_y_ - start_y_;
    bool first = true;
    for (KwObject* object : getObjects()) {
        if (!isControl(object) || movesWithSelectedGroup(object))
            continue;
        auto* control = static_cast<KwControl*>(object);
        KwRectangle rect = control->getRect();
        const int32_t from_x = rect.x - applied_x, from_y = rect.y - applied_y;
        auto to_x = int16_t(from_x + x - start_x_), to_y = int16_t(from_y + y - start_y_);
        if (first) {
            first = false;
            KwSnapToGrid(to_x);
            KwSnapToGrid(to_y);
            if (duplicate_on_move_ && (to_x != rect.x || to_y != rect.y)) {
                duplicate_on_move_ = false;
                if (KwControl* copy = duplicate(control)) {
                    copy->setFlag(false, kKwObjectFlagLockLocation);
                    copy->mouseFocusChild(copy);
                    const uint32_t dragging = kKwControlStateMoving | kKwControlStateMouseDown;
                    control->setState(false, dragging);
                    copy->setState(true, dragging);
                }
                continueMove(x, y);
                return;
            }
            // The others follow the first one's snapped offset.
            x = int16_t(start_x_ + to_x - from_x);
            y = int16_t(start_y_ + to_y - from_y);
        }
        if (control->canMove()) {
            control->setRectangle(false, KwRectangleMake(to_x, to_y, rect.width, rect.height));
            control->resizeParentGroup();
        }
    }
    current_x_ = x;
    current_y_ = y;
}

bool KwSelectionList::endMove() {
    if (first_ == nullptr || (current_x_ == start_x_ && current_y_ == start_y_) ||
        Kwundos == nullptr)
        return false;
    Kwundos->clear();
    bool recorded = false;
    for (KwObject* object : getObjects()) {
        if (movesWithSelectedGroup(object))
            continue;
        auto* record = new (std::nothrow) KwControlUndoRecord(kKwUndoKindMove);
        if (record == nullptr)
            break;
        record->dx = int16_t(current_x_ - start_x_);
        record->dy = int16_t(current_y_ - start_y_);
        Kwundos->savestate(object, record);
        recorded = true;
    }
    return recorded;
}

void KwSelectionList::sortByLayer() {
    purge();
    struct Entry {
        uint32_t number;
        KwSelectionNode* node;
    };
    std::vector<Entry> entries;
    while (first_ != nullptr) {
        auto* node = static_cast<KwSelectionNode*>(first_->remove(first_));
        KwObject* object = node->getObject();
        uint32_t number =
            isControl(object) ? static_cast<KwControl*>(object)->getNumberOnCard(kKwObjectTypeAnyControl)
                              : 0;
        entries.push_back({number, node});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.number < b.number; });
    for (Entry& entry : entries)
        entry.node->appendTo(first_);
}

KwControl* KwSelectionList::duplicate(KwControl* object) {
    sortByLayer();
    // A control whose group is selected too comes with the group's copy.
    std::vector<KwObjectHandle> originals;
    for (KwObject* selected : getObjects())
        if (!movesWithSelectedGroup(selected))
            originals.emplace_back(selected);
    clear(false);
    KwControl* copy_of_object = nullptr;
    for (KwObjectHandle& original : originals) {
        KwObject* selected = original.getObject();
        if (selected == nullptr || !isControl(selected))
            continue;
        KwControl* copy = static_cast<KwControl*>(selected)->duplicateInPlace();
        if (copy == nullptr)
            continue;
        add(copy, false);
        if (selected == object)
            copy_of_object = copy;
    }
    notify(copy_of_object);
    return copy_of_object;
}

bool KwSelectionList::deleteSelected() {
    if (!allDeletable())
        return false;
    if (Kwundos != nullptr)
        Kwundos->clear();
    KwObjectHandle stack = firstNode()->getObject()->getStack();
    // Bottom first, each with the number it had before any went: undo, which puts them back in
    // the order recorded, then gives every one its old layer. The nodes are all taken off first,
    // so that what the delete messages select meanwhile stays selected.
    sortByLayer();
    struct Doomed {
        KwSelectionNode* node;
        KwControlUndoRecord* record; // null without an undo list or memory
    };
    std::vector<Doomed> doomed;
    while (first_ != nullptr) {
        auto* node = static_cast<KwSelectionNode*>(first_->remove(first_));
        KwObject* object = node->getObject();
        KwControlUndoRecord* record = nullptr;
        if (isControl(object) && Kwundos != nullptr) {
            record = new (std::nothrow) KwControlUndoRecord(kKwUndoKindDelete);
            if (record != nullptr)
                static_cast<KwControl*>(object)->notePlace(*record);
        }
        doomed.push_back({node, record});
    }
    cursor_ = nullptr;
    for (Doomed& entry : doomed) {
        KwObject* object = entry.node->getObject();
        if (object != nullptr && isControl(object)) {
            auto* control = static_cast<KwControl*>(object);
            if (control->deleteObject(true)) {
                // The undo record keeps the deleted control; without one it goes at once.
                if (entry.record != nullptr)
                    Kwundos->savestate(control, std::exchange(entry.record, nullptr));
                else
                    control->scheduleDeletion(false);
                entry.node->releaseObject();
            }
        }
        delete entry.record;
        delete entry.node; // a lone node: deselects what was not deleted
    }
    notify(stack.getObject());
    return true;
}

void KwSelectionList::purge() {
    KwSelectionNode* node = firstNode();
    while (node != nullptr) {
        KwSelectionNode* next = node->nextNode();
        bool last = next == first_;
        if (node->getObject() == nullptr)
            destroyNode(node);
        node = last || first_ == nullptr ? nullptr : next;
    }
}

uint32_t KwSelectionList::count() const {
    uint32_t existing = 0;
    KwSelectionNode* node = firstNode();
    if (node == nullptr)
        return 0;
    do {
        if (node->getObject() != nullptr)
            existing++;
        node = node->nextNode();
    } while (node != first_);
    return existing;
}

KwObjectHandle KwSelectionList::first() {
    cursor_ = firstNode();
    return cursor_ != nullptr ? cursor_->getHandle() : KwObjectHandle();
}

std::vector<KwObject*> KwSelectionList::getObjects() const {
    std::vector<KwObject*> objects;
    KwSelectionNode* node = firstNode();
    for (bool more = node != nullptr; more; node = node->nextNode(), more = node != first_)
        if (KwObject* object = node->getObject())
            objects.push_back(object);
    return objects;
}

std::vector<KwObjectAndPart> KwSelectedObjectsAndParts() {
    std::vector<KwObjectAndPart> objects;
    if (Kwselected != nullptr)
        for (KwObject* object : Kwselected->getObjects())
            objects.push_back({object, 0});
    return objects;
}

bool KwSelectionList::getSelectedObjects(KwStringRef& r_string) const {
    KwStringRef ids;
    if (!KwStringCreateMutable(0, ids))
        return false;
    KwSelectionNode* node = firstNode();
    bool done = true, any = false;
    for (bool more = node != nullptr; done && more;
         node = node->nextNode(), more = node != first_) {
        KwObject* object = node->getObject();
        if (object == nullptr)
            continue;
        KwStringRef id;
        if (!object->getNameForm(kKwNameFormLongId, id)) {
            done = false;
            break;
        }
        done = (!any || KwStringAppendNativeChar(ids, '\n')) && KwStringAppend(ids, id);
        any = true;
        KwValueRelease(id);
    }
    if (!done) {
        KwValueRelease(ids);
        return false;
    }
    return KwStringCopyAndRelease(ids, r_string);
}

void KwSelectionList::clear(bool notify_last) {
    if (locked_)
        return;
    KwObjectHandle last;
    while (first_ != nullptr) {
        KwSelectionNode* node = firstNode();
        last = node->getHandle();
        destroyNode(node);
    }
    if (notify_last)
        notify(last.getObject());
}

bool KwSelectionList::allDeletable() {
    purge();
    KwSelectionNode* node = firstNode();
    if (node == nullptr)
        return false;
    do {
        if (!node->getObject()->isDeletable())
            return false;
        node = node->nextNode();
    } while (node != first_);
    return true;
}

void KwSelectionList::add(KwObject* object, bool notify_object) {
    purge();
    KwSelectionNode* node = firstNode();
    if (node != nullptr) {
        KwObject* first_object = node->getObject();
        if (!isControl(first_object) ||
            first_object->getStack().getRecord() != object->getStack().getRecord())
            clear(false);
    }
    (new KwSelectionNode(object))->appendTo(first_);
    if (notify_object)
        notify(object);
}

void KwSelectionList::remove(KwObject* object, bool notify_object) {
    KwSelectionNode* node = findNode(object);
    if (node == nullptr)
        return;
    if (cursor_ == node)
        cursor_ = nullptr;
    node->remove(first_);
    if (notify_object)
        notify(node->getObject());
    delete node;
}

void KwSelectionList::replace(KwObject* object) {
    clear(false);
    add(object, true);
}

void KwSelectionList::raise(KwObject* object) {
    purge();
    KwSelectionNode* node = findNode(object);
    if (node != nullptr)
        node->toTop(first_);
}
