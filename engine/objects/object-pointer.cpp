// Control-list entries: resolving an id through the owner's stack once, then keeping the handle.
#include "objects/object-pointer.h"

#include "objects/object.h"
#include "objects/stack-base.h"
#include "system/io-primitives.h"

void KwObjectPointer::setId(uint32_t id) {
    object_.reset();
    id_ = id;
}

void KwObjectPointer::setObject(KwObject* control) {
    object_ = KwObjectHandle(control);
    id_ = control != nullptr ? control->getId() : 0;
}

KwObject* KwObjectPointer::getObject() {
    if (object_.getRecord() == nullptr) {
        KwObject* owner = owner_.getObject();
        KwStackBase* stack = owner != nullptr ? owner->getStackObject() : nullptr;
        if (stack == nullptr)
            return nullptr;
        KwObject* control = stack->findControlById(kKwObjectTypeAnyControl, id_, false);
        if (control == nullptr)
            return nullptr; // nothing to hold: the next access asks again
        object_ = KwObjectHandle(control);
    }
    return object_.getObject();
}

bool KwObjectPointer::visit(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) {
    KwObject* control = getObject();
    return control == nullptr || control->visit(flags, part, visitor);
}

KwIOStatus KwObjectPointer::save(KwFileHandle* handle) const {
    KwIOStatus status = KwIOWriteUInt8(kRecordTag, handle);
    return status == kKwIOStatusNormal ? KwIOWriteUInt32(id_, handle) : status;
}

KwIOStatus KwObjectPointer::load(KwFileHandle* handle) {
    uint32_t id;
    KwIOStatus status = KwIOReadUInt32(id, handle);
    if (status == kKwIOStatusNormal)
        setId(id);
    return status;
}
