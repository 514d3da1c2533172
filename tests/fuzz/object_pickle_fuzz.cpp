// Fuzz target: arbitrary bytes read as an object pickle give no objects or new objects in no
// tree; either way nothing leaks, and every object read can be destroyed.
#include "base/name-constants.h"
#include "fuzz-engine-support.h"
#include "objects/object-pool.h"
#include "objects/object.h"
#include "stacks/object-pickle.h"

namespace {
bool StartEngine() {
    FuzzStartEngine();
    KwInitializeNames();
    return KwObjectPoolInitialize();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started = StartEngine();
    FuzzRequire(s_started);
    KwDataRef bytes = nullptr;
    FuzzRequire(KwDataCreateWithBytes(data, uindex_t(size), bytes));
    KwListNode* objects = KwObjectUnpickle(bytes, nullptr);
    FuzzRequire(size != 0 || objects == nullptr);
    while (objects != nullptr) {
        auto* object = static_cast<KwObject*>(objects->remove(objects));
        FuzzRequire(object->getOwner() == nullptr ||
                    object->getOwner()->getType() == kKwObjectTypeCard);
        delete object;
    }
    KwValueRelease(bytes);
    FuzzDropPendingError();
    return 0;
}
