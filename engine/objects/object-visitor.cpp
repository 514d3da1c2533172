// Object visitors: the double-dispatched walk over an object tree, and the minimum-version visitor.
#include "objects/object-visitor.h"

bool KwObject::visit(uint32_t flags, uint32_t part, KwObjectVisitor& visitor) {
    bool post_order = (flags & kKwVisitPostOrder) != 0;
    bool going_on = true;
    if (!post_order && !visitSelf(visitor))
        return false;
    if ((flags & kKwVisitRecursive) != 0)
        going_on = visitChildren(flags, part, visitor);
    if (going_on && post_order)
        going_on = visitSelf(visitor);
    return going_on;
}

bool KwObject::visitSelf(KwObjectVisitor& visitor) {
    return visitor.OnObject(this);
}

bool KwObject::visitChildren(uint32_t, uint32_t, KwObjectVisitor&) {
    return true; // the base has no children
}

uint32_t KwObject::getRequiredFileVersion() {
    KwMinimumVersionVisitor visitor;
    visit(kKwVisitRecursive | kKwVisitDeep, 0, visitor);
    return visitor.getVersion();
}
