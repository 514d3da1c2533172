// A handler's run on an object, and a call site's call of the handler it found: inline into the
// message path's steps and into the handler calls, so that a call from a site costs no frame of
// the message path's own.
#pragma once

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "objects/message-path.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "script/handler-list.h"
#include "script/handler.h"

// A target deleted while its message ran is not passed on.
inline bool KwTargetDeletedMeanwhile(bool had_target) {
    return had_target && !Kwtarget.isValid();
}

inline KwExecStatus KwObject::runHandler(KwHandler* handler, KwParameter* parameters,
                                         KwParentScriptUse* use) {
    if (Kwmessagemessages)
        notifyMessageWatcher(handler->getKind(), handler->getName(), true);
    // The handler's list and running count are its script's: a behaviour's for a behaviour use.
    KwHandlerList* list = handler->getHandlerList();
    KwObject* owner = list != nullptr && list->getObject() != nullptr ? list->getObject() : this;
    owner->enterHandler();
    KwExecStatus status = runCountedHandler(owner, handler, parameters, use);
    owner->leaveHandler();
    if (owner->handlers_stale_ && owner->running_handlers_ == 0)
        owner->deleteHandlers();
    return status;
}

inline KwExecStatus KwObject::runCountedHandler(KwObject* owner, KwHandler* handler,
                                                KwParameter* parameters, KwParentScriptUse* use) {
    KwExecContext ctxt(this, handler->getHandlerList(), handler);
    ctxt.setParentScript(use);
    KwExecStatus status = handler->exec(ctxt, parameters);
    if (status == kKwExecStatusError) {
        KwStringRef long_id = nullptr;
        if (owner->getNameForm(kKwNameFormLongId, long_id)) {
            Kwexecutionerrors.add(kKwExecErrorInHandler, 0, 0, long_id);
            KwValueRelease(long_id);
        }
    }
    return status;
}

[[gnu::always_inline]] inline KwExecStatus KwHandleFromCallSite(KwObject* object, uint32_t kind,
                                                                KwNameRef message,
                                                                KwParameter* parameters,
                                                                KwCallSite& x_site) {
    // A miss is kept too (a null handler): the object's own script has no such handler, so the
    // path is walked without asking it first.
    if (x_site.object != object || x_site.changes != Kwscriptchanges ||
        !object->getOwnerHandle().isValid() || x_site.handler == nullptr)
        return KwHandleFromCallSiteGenerally(object, kind, message, parameters, x_site);
    // The handler runs as the object's own step runs it; a pass walks the rest of the path from
    // that step on.
    bool had_target = Kwtarget.isValid();
    // The own step counts the run twice on the object, its guard's and its script's (the site's
    // handler is of the object's own script), so its end never finds the count at zero and the
    // stale list stays: counted once here, since no test of the count tells one from two, and
    // the stale list is not looked at.
    object->enterHandler();
    if (Kwmessagemessages)
        object->notifyMessageWatcher(x_site.handler->getKind(), x_site.handler->getName(), true);
    KwExecStatus status = object->runCountedHandler(object, x_site.handler, parameters, nullptr);
    object->leaveHandler();
    if (status == kKwExecStatusNormal)
        return status; // completed, and normal whatever became of the target
    if (status == kKwExecStatusError) {
        if (!Kwerrorobject.isValid())
            Kwerrorobject.setObject(object); // where every object's path leaves an error
        return status;
    }
    if (KwTargetDeletedMeanwhile(had_target))
        status = kKwExecStatusNormal;
    if (!KwIsPassedOrNotHandled(status) && status != kKwExecStatusPassAll)
        return status; // completed: no further step runs
    return KwHandleRestOfPathFromCallSite(object, kind, message, parameters, status);
}
