// The engine-wide handles to objects that the object base reads and clears.
#include "objects/object-globals.h"

#include "objects/behavior-table.h"
#include "objects/message-path.h"

KwObjectHandle Kwdefaultstack;
KwObjectHandle Kwerrorobject;
KwObjectHandle Kwmousecontrol;
KwObjectHandle Kwdragsource;
KwObjectHandle Kwmenuobject;
KwObjectHandle Kwtooltip;
KwObjectHandle Kwrecordeddefaultstack;

// The object model's own services are always there; later subsystems add theirs.
static KwObjectServices ObjectModelServices() {
    KwObjectServices services = {};
    services.markScriptEntriesRemoved = KwScriptListsMarkObjectRemoved;
    services.detachBehaviorUsers = KwParentScriptDetachObject;
    return services;
}

KwObjectServices Kwobjectservices = ObjectModelServices();
