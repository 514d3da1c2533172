// The Engine module's commands: the message box, get, return, do, quit, the locks and the sends.
#include "objects/exec-engine.h"

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/name-constants.h"
#include "base/script-run-globals.h"
#include "base/startup-globals.h"
#include "exec/exec-context.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "objects/stack-base.h"
#include "script/handler.h"
#include "script/variable.h"

namespace {

KwObjectHandle Kwerrorlockobject;

void StoreIntoMessageBox(KwExecContext& ctxt, KwStringRef value, KwVariableSetMode mode) {
    KwVariable* msg = nullptr;
    if (!KwVariableFindOrCreateGlobal(KwN_msg, msg) || !msg->set(ctxt, value, mode))
        ctxt.throwError(kKwExecErrorPutStore);
}

} // namespace

KwMessagesUnlocked::KwMessagesUnlocked() : saved_(Kwlockmessages) {
    Kwlockmessages = false;
}

KwMessagesUnlocked::~KwMessagesUnlocked() {
    Kwlockmessages = saved_;
}

void KwEngineExecPutOutput(KwExecContext& ctxt, KwStringRef value) {
    StoreIntoMessageBox(ctxt, value, kKwVariableSetInto);
}

void KwIdeExecPutIntoMessage(KwExecContext& ctxt, KwStringRef value, uint32_t preposition) {
    StoreIntoMessageBox(ctxt, value, KwEnginePrepositionToSetMode(preposition));
}

void KwIdeExecEditScriptOfObject(KwExecContext&, KwObject* object, KwStringRef position) {
    KwMessagesUnlocked unlocked;
    object->editScript(position);
}

bool KwEngineEvalMe(KwExecContext& ctxt, KwStringRef& r_value) {
    constexpr uint32_t kPropertyText = 568;
    KwObject* me = ctxt.getObject();
    if (me == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    KwObjectTypeCode type = me->getType();
    uint32_t property = type == kKwObjectTypeField || type == kKwObjectTypeButton
                            ? kPropertyText
                            : uint32_t(kKwNameFormName);
    KwStringRef value = nullptr;
    me->getStringProperty(ctxt, 0, property, false, value);
    if (value == nullptr || ctxt.hasError()) {
        KwValueRelease(value);
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    r_value = value;
    return true;
}

bool KwEngineEvalOwner(KwExecContext& ctxt, KwObject* object, uint32_t part, KwStringRef& r_owner) {
    constexpr uint32_t kPropertyOwner = 356;
    KwStringRef value = nullptr;
    object->getStringProperty(ctxt, part, kPropertyOwner, false, value);
    if (ctxt.hasError()) {
        KwValueRelease(value);
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    r_owner = value != nullptr ? value : KwValueRetain(kKwEmptyString);
    return true;
}

void KwEngineExecGet(KwExecContext& ctxt, KwExecValue& x_value) {
    ctxt.setItToExecValue(x_value);
}

void KwEngineExecReturn(KwExecContext& ctxt, KwValueRef value) {
    ctxt.setTheResultToValue(value);
}

void KwEngineExecReturnValue(KwExecContext& ctxt, KwValueRef value) {
    ctxt.setTheResultToValueForValue(value);
}

void KwEngineExecReturnError(KwExecContext& ctxt, KwValueRef value) {
    ctxt.setTheResultToValueForError(value);
}

void KwEngineExecQuit(KwExecContext& ctxt, uint32_t exit_code) {
    auto* stack = static_cast<KwStackBase*>(Kwdefaultstack.getObject());
    KwObject* card = stack != nullptr ? stack->getCurrentCard() : nullptr;
    if (card != nullptr) {
        KwMessagesUnlocked unlocked;
        KwExecStatus answer = card->message(KwN_shutDownRequest);
        if (answer != kKwExecStatusPass && answer != kKwExecStatusNotHandled) {
            ctxt.setStatus(kKwExecStatusNormal); // the card kept the engine running
            return;
        }
        card->message(KwN_shutDown);
    }
    Kwexitcode = int32_t(exit_code);
    Kwquitting = true;
    Kwexitall = true;
}

void KwEngineExecLockMessages(KwExecContext&) {
    Kwlockmessages = true;
}

void KwEngineExecUnlockMessages(KwExecContext&) {
    Kwlockmessages = false;
}

// The lock errors command and the lockErrorDialogs setting are one flag, Kwlockerrordialogs.
void KwEngineExecLockErrors(KwExecContext& ctxt) {
    Kwlockerrordialogs = true;
    Kwerrorlockobject.setObject(ctxt.getObject());
}

void KwEngineExecUnlockErrors(KwExecContext&) {
    Kwlockerrordialogs = false;
}

void KwEngineExecCancelMessage(KwExecContext&, uint32_t id) {
    if (id != 0 && Kwdisplayservices.cancelMessageById != nullptr)
        Kwdisplayservices.cancelMessageById(id);
}

KwObject* KwEngineErrorLockObject() {
    return Kwerrorlockobject.getObject();
}
