// Containers: creation and the variable operations applied at the container's key path.
#include "script/container.h"

#include <new>

#include "exec/exec-context.h"

// Pairs a borrowed variable with an owned array of keys and forwards reads and writes to the
// variable at that path. Creation takes the array over, assign makes a fresh one, and destroy
// gives it back through this helper, which releases each key before the array that holds them.
// Operations with a context pass it on to the variable, while fetch and setValueRef pass the
// container's own case flag.
static void ReleasePath(KwNameRef* path, uint32_t path_length) {
    for (uint32_t i = 0; i < path_length; i++)
        KwValueRelease(path[i]);
    KwMemoryDeleteArray(path);
}

bool KwContainerCreate(KwVariable* variable, KwContainer*& r_container) {
    return KwContainerCreateWithPath(variable, nullptr, 0, r_container);
}

bool KwContainerCreateWithPath(KwVariable* variable, KwNameRef* path, uint32_t path_length,
                               KwContainer*& r_container) {
    KwContainer* container = new (std::nothrow) KwContainer();
    if (container == nullptr) {
        // The caller has already given up the path, so it must be freed here or it would leak.
        ReleasePath(path, path_length);
        return false;
    }
    container->variable = variable;
    // Keeps the rule that an empty path is a null pointer. An array passed with length 0 holds no
    // keys, so only the array itself is freed below.
    container->path = path_length == 0 ? nullptr : path;
    container->path_length = path_length;
    if (path_length == 0 && path != nullptr)
        KwMemoryDeleteArray(path);
    r_container = container;
    return true;
}

// Clears the fields so that a second call finds nothing to release. The variable pointer stays,
// and the container itself is not freed.
void KwContainer::destroy() {
    if (path != nullptr)
        ReleasePath(path, path_length);
    path = nullptr;
    path_length = 0;
}

bool KwContainer::assign(const KwContainer& other) {
    KwNameRef* keys = nullptr;
    if (other.path_length > 0) {
        // The new keys are built before the old path is destroyed, so running out of memory leaves
        // this container as it was.
        if (!KwMemoryNewArray(other.path_length, keys))
            return false;
        for (uint32_t i = 0; i < other.path_length; i++)
            keys[i] = KwValueRetain(other.path[i]);
    }
    destroy();
    variable = other.variable;
    path = keys;
    path_length = other.path_length;
    case_sensitive = other.case_sensitive;
    return true;
}

void KwContainerFree(KwContainer* container) {
    if (container == nullptr)
        return;
    // There is no destructor to release the keys, so deleting a container without this call would
    // leak them.
    container->destroy();
    delete container;
}

bool KwContainer::eval(KwExecContext& ctxt, KwValueRef& r_value) {
    return variable->copyValueAtPathForContext(ctxt, path, path_length, r_value);
}

bool KwContainer::evalExecValue(KwExecContext& ctxt, KwExecValue& r_value) {
    // A whole variable can hand out its value in the kind it is held in; an element is fetched as
    // a value reference and wrapped. That reference passes to r_value, which the caller then
    // releases, and r_value is not written when the element read fails.
    if (path_length == 0)
        return variable->copyExecValue(ctxt, r_value);
    KwValueRef value;
    if (!variable->copyValueAtPathForContext(ctxt, path, path_length, value))
        return false;
    r_value.payload.valueRef = value;
    r_value.type = kKwExecTypeValueRef;
    return true;
}

KwValueRef KwContainer::fetch() {
    return variable->fetchValueAtPath(path, path_length, case_sensitive);
}

bool KwContainer::set(KwExecContext& ctxt, KwValueRef value, KwVariableSetMode mode) {
    return variable->setAtPath(ctxt, value, path, path_length, mode);
}

bool KwContainer::giveExecValue(KwExecContext& ctxt, KwExecValue& x_value, KwVariableSetMode mode) {
    return variable->giveExecValueAtPath(ctxt, x_value, path, path_length, mode);
}

bool KwContainer::setValueRef(KwValueRef value) {
    return variable->setValueAtPath(path, path_length, case_sensitive, value);
}

// Stores a value at the path, in contrast to remove, and uses the container's own case flag
// because it has no context.
bool KwContainer::clear() {
    return setValueRef(kKwEmptyString);
}

bool KwContainer::setNumber(double number) {
    // The whole variable takes the double directly, so no number object is created and this branch
    // reports no failure.
    if (path_length == 0) {
        variable->setNumber(number);
        return true;
    }
    KwNumberRef value;
    if (!KwNumberCreateWithReal(number, value))
        return false;
    bool stored = setValueRef(value);
    // Drops the reference made here, whether or not the store worked.
    KwValueRelease(value);
    return stored;
}

bool KwContainer::remove(KwExecContext& ctxt) {
    return variable->removeAtPath(ctxt, path, path_length);
}

bool KwContainer::replaceRange(KwExecContext& ctxt, KwValueRef value, uint32_t start,
                               uint32_t length) {
    return variable->replaceRange(ctxt, value, start, length, path, path_length);
}

bool KwContainer::deleteRange(KwExecContext& ctxt, uint32_t start, uint32_t length) {
    return variable->deleteRange(ctxt, start, length, path, path_length);
}
