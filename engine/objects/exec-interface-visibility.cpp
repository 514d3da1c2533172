// The Interface module's visibility and state of objects.
#include "objects/exec-interface-visibility.h"

#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "objects/object.h"

namespace {
// The object property ids the commands store.
enum : uint32_t {
    kPropertyDisabled = 260,
    kPropertyVisible = 272,
    kPropertyHilite = 466,
};
} // namespace

void KwInterfaceExecHideObject(KwExecContext& ctxt, KwObject* object, uint32_t part) {
    object->setBooleanProperty(ctxt, part, kPropertyVisible, false, false);
}

void KwInterfaceExecShowObject(KwExecContext& ctxt, KwObject* object, uint32_t part) {
    // The show goes on whatever the store reported, and so leaves no error for a later
    // statement (a do of the text) to find.
    object->setBooleanProperty(ctxt, part, kPropertyVisible, false, true);
    if (ctxt.getStatus() == kKwExecStatusError)
        Kwexecutionerrors.clear();
    ctxt.setStatus(kKwExecStatusNormal);
}

void KwInterfaceExecEnableObject(KwExecContext& ctxt, KwObject* object, uint32_t part) {
    object->setBooleanProperty(ctxt, part, kPropertyDisabled, false, false);
}

void KwInterfaceExecDisableObject(KwExecContext& ctxt, KwObject* object, uint32_t part) {
    object->setBooleanProperty(ctxt, part, kPropertyDisabled, false, true);
}

void KwInterfaceExecHiliteObject(KwExecContext& ctxt, KwObject* object, uint32_t part) {
    object->setBooleanProperty(ctxt, part, kPropertyHilite, false, true);
}

void KwInterfaceExecUnhiliteObject(KwExecContext& ctxt, KwObject* object, uint32_t part) {
    object->setBooleanProperty(ctxt, part, kPropertyHilite, false, false);
}
