// The object's script as handlers: parsing it on need, finding and running handlers, the message path.
#include "objects/object.h"

#include <new>

#include "exec/exec-context.h"
#include "script/handler-list.h"
#include "script/handler.h"

void KwObject::deleteHandlers() {
    delete handlers_;
    handlers_ = nullptr;
    handlers_stale_ = false;
}

void KwObject::dropHandlers() {
    if (handlers_ == nullptr)
        return;
    if (running_handlers_ != 0) {
        handlers_stale_ = true; // its statements are running: it goes when they end
        return;
    }
    deleteHandlers();
}

KwHandlerList* KwObject::getHandlers() {
    if (handlers_ != nullptr)
        return handlers_;
    if (script_fails_ || KwStringIsEmpty(script_))
        return nullptr;
    handlers_ = new (std::nothrow) KwHandlerList;
    if (handlers_ == nullptr)
        return nullptr;
    if (!handlers_->parse(this, script_)) {
        deleteHandlers();
        script_fails_ = true;
    }
    return handlers_;
}

bool KwObject::findHandler(uint32_t kind, KwNameRef name, KwHandler*& r_handler) {
    if (kind < kKwHandlerKindMessage || kind > kKwHandlerKindAfter)
        return false;
    KwHandlerList* list = getHandlers();
    return list != nullptr &&
           list->findHandler(KwHandlerKind(kind), name, r_handler) == kKwExecStatusNormal;
}

KwExecStatus KwObject::execHandler(KwHandler* handler, KwParameter* parameters) {
    KwExecContext ctxt(this, handler->getHandlerList(), handler);
    enterHandler();
    KwExecStatus status = handler->exec(ctxt, parameters);
    leaveHandler();
    if (handlers_stale_ && running_handlers_ == 0)
        deleteHandlers();
    return status;
}

KwExecStatus KwObject::handle(uint32_t kind, KwNameRef message, KwParameter* parameters) {
    KwHandler* handler;
    bool handler_ran = false;
    // Private handlers are called from their own script only, never as a message's target.
    if (!getState(kKwObjectStateMessagesBlocked) && findHandler(kind, message, handler) &&
        !handler->isPrivate()) {
        handler_ran = true;
        KwExecStatus status = execHandler(handler, parameters);
        if (status == kKwExecStatusPassAll)
            return kKwExecStatusPass; // past every owner
        if (status != kKwExecStatusPass)
            return status;
    }
    KwObject* owner = getOwner();
    KwExecStatus further =
        owner != nullptr ? owner->handle(kind, message, parameters) : kKwExecStatusNotHandled;
    // A passed message that nothing further takes stays passed.
    return handler_ran && further == kKwExecStatusNotHandled ? kKwExecStatusPass : further;
}
