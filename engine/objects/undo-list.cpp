// The undo list.
#include "objects/undo-list.h"

#include "objects/object-globals.h"
#include "objects/object.h"
#include "objects/stack-base.h"
#include "objects/stack-messages.h"

// Records editing changes as nodes on a linked list and replays them as a group. Records enter
// through savestate, which takes ownership, and leave through clear or freeObject, which let the
// object release its share before the record is deleted. Replaying takes the nodes off the list
// and puts them back reversed, so the same records serve for undo and redo.
KwUndoList* Kwundos = nullptr;

struct KwUndoList::Node : KwListNode {
    KwObject* object;     // a plain pointer: the object drops its nodes before it dies
    KwUndoRecord* record; // owned
};

void KwUndoList::destroyNode(Node* node) {
    // The node is unlinked before anything else runs, so the list no longer shows it while the
    // object's own code is called.
    node->remove(first_);
    KwObject* object = node->object;
    KwUndoRecord* record = node->record;
    delete node;
    object->freeUndo(record);
    // The kind is read before the record is deleted, because it decides below whether the object
    // goes too.
    bool deleted = record->kind == kKwUndoKindDelete;
    delete record;
    if (!deleted)
        return;
    // A handler may still be running on the object: the pool frees it once the handlers are
    // done. Its own nodes, if any are left, go with it.
    if (object->getPoolFrame() != nullptr)
        object->scheduleDeletion(false);
    else
        delete object;
}

void KwUndoList::clear() {
    while (first_ != nullptr)
        destroyNode(static_cast<Node*>(first_));
}

void KwUndoList::savestate(KwObject* object, KwUndoRecord* record) {
    auto* node = new (std::nothrow) Node;
    if (node == nullptr) {
        // The record was handed over with the call, so it is deleted even when no node can hold
        // it.
        delete record;
        return;
    }
    node->object = object;
    node->record = record;
    node->appendTo(first_);
    KwObject* stack = Kwdefaultstack.getObject();
    if (stack != nullptr && stack->getType() == kKwObjectTypeStack)
        if (KwObject* card = static_cast<KwStackBase*>(stack)->getCurrentCard())
            KwStackSendMessage(card, "undoChanged");
}

void KwUndoList::freeObject(KwObject* object) {
    // The whole list is emptied first and the other objects' nodes are appended again in turn,
    // which avoids removing nodes while walking the links.
    for (Node* node : takeNodes()) {
        if (node->object != object) {
            node->appendTo(first_);
            continue;
        }
        object->freeUndo(node->record);
        delete node->record;
        delete node;
    }
}

KwObject* KwUndoList::getObject() const {
    return first_ != nullptr ? static_cast<Node*>(first_)->object : nullptr;
}

KwUndoRecord* KwUndoList::getRecord() const {
    return first_ != nullptr ? static_cast<Node*>(first_)->record : nullptr;
}

bool KwUndoList::undo() {
    if (first_ == nullptr)
        return false;
    for (Node* node : takeNodes()) {
        node->object->undo(node->record);
        // Inserting at the head reverses the order: nodes A, B, C come back as C, B, A, and the
        // next call restores A, B, C.
        node->insertTo(first_);
    }
    return true;
}

std::vector<KwUndoList::Node*> KwUndoList::takeNodes() {
    std::vector<Node*> nodes;
    while (first_ != nullptr)
        nodes.push_back(static_cast<Node*>(first_->remove(first_)));
    return nodes;
}
