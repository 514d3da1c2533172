// The entries of a card's or group's control list: a control id and a handle found lazily.
#pragma once

#include "base/list-node.h"
#include "objects/object-handle.h"
#include "system/file-io.h"

#include <cstdint>

class KwObject;
class KwObjectVisitor;

// A card or group does not own its controls (the stack does): it lists them in layer order as a
// ring of these entries, first entry the bottom layer. The id is what the stack file keeps; the
// handle is found through the owner's stack the first time the control is needed, so entries can
// be read before their controls exist. Once found the handle is kept: an entry whose control was
// deleted answers null and does not search again until its handle is cleared or its id set.
class KwObjectPointer : public KwListNode {
  public:
    KwObjectPointer() = default;

    uint32_t getId() const { return id_; }
    // Clears the handle, so the new id is resolved on the next access.
    void setId(uint32_t id);
    void clearHandle() { object_.reset(); }
    bool hasHandle() const { return object_.getRecord() != nullptr; }
    KwObject* getOwner() const { return owner_.getObject(); }
    void setOwner(const KwObject* owner) { owner_.setObject(owner); }
    // Holds the control and takes its id.
    void setObject(KwObject* control);
    // The control, resolved when there is no handle yet; null when it is gone or not found.
    KwObject* getObject();
    // The control's visit when there is one; true when there is none.
    bool visit(uint32_t flags, uint32_t part, KwObjectVisitor& visitor);

    // The stack-file record: the tag kRecordTag, then the id as a big-endian u32. The holder reads
    // the tag; load reads the id.
    static constexpr uint8_t kRecordTag = 7;
    KwIOStatus save(KwFileHandle* handle) const;
    KwIOStatus load(KwFileHandle* handle);

    KwObjectPointer* nextEntry() const { return static_cast<KwObjectPointer*>(next()); }
    KwObjectPointer* previousEntry() const { return static_cast<KwObjectPointer*>(previous()); }

  private:
    uint32_t id_ = 0;
    KwObjectHandle object_; // empty record until resolved
    KwObjectHandle owner_;
};
