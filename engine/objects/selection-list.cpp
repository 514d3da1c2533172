// The selection: the objects selected for editing, in selection order.
#include "objects/selection-list.h"

#include "base/object-services.h"
#include "objects/object.h"

KwSelectionList* Kwselected = nullptr;

namespace {
void notify(KwObject* object) {
    if (object != nullptr && Kwobjectservices.notifySelectionChanged != nullptr)
        Kwobjectservices.notifySelectionChanged(object);
}

bool isControl(const KwObject* object) {
    return object->getType() >= kKwObjectTypeGroup;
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
