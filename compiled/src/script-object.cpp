// Objects of the virtual machine: creation, reference counts and destruction by kind.
#include "module-internal.h"

// Runs at the last release of a package. The module references go before the array that lists
// them, and the package's own memory goes last because its fields are read until then.
static void DestroyPackage(KwScriptPackage* package) {
    KwValueRelease(package->values[0]);
    KwValueRelease(package->values[1]);
    KwScriptReleaseObjectArray(reinterpret_cast<void* const*>(package->modules), package->module_count);
    KwMemoryDeleteArray(package->modules);
    KwMemoryDelete(package);
}

// The new object starts with one reference, which belongs to the caller. On failure r_object is
// left untouched.
extern "C" bool KwScriptCreateObject(KwScriptObjectKind kind, size_t size, void*& r_object) {
    void* object;
    if (!KwMemoryNew(size, object))
        return false;
    *KwScriptObjectOf(object) = {1, kind};
    r_object = object;
    return true;
}

extern "C" void* KwScriptRetainObject(void* object) {
    KwScriptObjectOf(object)->references += 1;
    return object;
}

extern "C" void KwScriptReleaseObject(void* object) {
    if (object == nullptr)
        return;
    KwScriptObject* header = KwScriptObjectOf(object);
    // An instance that is still referenced is told of each loss: going from 2 to 1 calls
    // KwScriptInstanceLostReference, while going from 1 to 0 destroys it below instead.
    if (--header->references != 0) {
        if (header->kind == kKwScriptObjectKindInstance)
            KwScriptInstanceLostReference(static_cast<KwScriptInstance*>(object));
        return;
    }
    switch (header->kind) {
    case kKwScriptObjectKindPackage:
        DestroyPackage(static_cast<KwScriptPackage*>(object));
        return;
    case kKwScriptObjectKindModule:
        KwScriptDestroyModule(static_cast<KwScriptModule*>(object));
        return;
    case kKwScriptObjectKindInstance:
        KwScriptDestroyInstance(static_cast<KwScriptInstance*>(object));
        return;
    }
}

// Null entries are skipped. The array itself stays with the caller.
extern "C" void KwScriptReleaseObjectArray(void* const* objects, uindex_t count) {
    for (uindex_t i = 0; i < count; i++)
        KwScriptReleaseObject(objects[i]);
}
