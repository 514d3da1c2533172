// The object model's answers to the seams of base: its own object services, and what the layers
// below it ask of it.
#include "objects/object-model-services.h"

#include "base/object-model-services.h"
#include "base/object-services.h"
#include "objects/behavior-table.h"
#include "objects/message-path.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "objects/parent-script-use.h"
#include "objects/undo-list.h"

void KwObjectsInstallServices() {
    Kwobjectservices.markScriptEntriesRemoved = KwScriptListsMarkObjectRemoved;
    Kwobjectservices.detachBehaviorUsers = KwParentScriptDetachObject;
    Kwobjectservices.dropUndoRecords = [](KwObject* object) {
        if (Kwundos != nullptr)
            Kwundos->freeObject(object);
    };
    Kwobjectmodelservices.getLongId = [](KwObject* object, KwStringRef& r_long_id) {
        return object->getNameForm(kKwNameFormLongId, r_long_id);
    };
    Kwobjectmodelservices.getBehaviorScriptLocal = [](KwParentScriptUse* use, uint32_t index) {
        return use->getVariable(index);
    };
    Kwobjectmodelservices.forgetErrorObject = [] { Kwerrorobject.reset(); };
}
