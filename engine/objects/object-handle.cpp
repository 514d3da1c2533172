// Weak handles to engine objects: the counted record an object shares with its holders.
#include "objects/object-handle.h"

#include "objects/object.h"

namespace {
KwObjectHandleRecord* recordOf(const KwObject* object) {
    return object != nullptr ? object->getHandleRecord() : nullptr;
}
} // namespace

KwObjectHandle::KwObjectHandle(const KwObject* object) : KwObjectHandle(recordOf(object)) {}

bool KwObjectHandle::refersTo(const KwObject* object) const {
    return record_ != nullptr && record_ == recordOf(object);
}

void KwObjectHandle::setObject(const KwObject* object) {
    setRecord(recordOf(object));
}
