// The engine module's image, its start and stop, the no-access regions, the log and the wait loop.
#include "app/engine-module.h"

#include "app/display-base.h"
#include "app/event-queue.h"
#include "app/notifications.h"
#include "base/script-access.h"
#include "compiled-images.h"
#include "objects/object-globals.h"
#include "objects/stack-base.h"

namespace {

constexpr KwScriptImageType kTypes[] = {
    {"ScriptObject", "foreign KwEngineScriptObjectTypeInfo"},
    {"KwRunloopActionCallback", "Pointer"},
    {"KwRunloopActionRef", "Pointer"},
};

constexpr const char* kExistence = "(in pObject ScriptObject, out rExists CBool)";

constexpr KwScriptImageHandler kHandlers[] = {
    {"KwEngineExecResolveScriptObject", "(in pObjectId String) returns ScriptObject"},
    {"KwEngineEvalScriptObjectExists", kExistence},
    {"KwEngineEvalScriptObjectDoesNotExist", kExistence},
    {"KwEngineExecGetPropertyOfScriptObject",
     "(in pProperty String, in pObject ScriptObject, out rValue any)"},
    {"KwEngineExecSetPropertyOfScriptObject",
     "(in pValue any, in pProperty String, in pObject ScriptObject)"},
    {"KwEngineEvalOwnerOfScriptObject", "(in pObject ScriptObject, out rParent ScriptObject)"},
    {"KwEngineEvalChildrenOfScriptObject", "(in pObject ScriptObject, out rChildren List)"},
    {"KwEngineExecSendToScriptObject",
     "(in pIsFunction CBool, in pMessage String, in pTarget ScriptObject) returns optional any"},
    {"KwEngineExecSendToScriptObjectWithArguments",
     "(in pIsFunction CBool, in pMessage String, in pTarget ScriptObject, in pArguments optional "
     "List) returns optional any"},
    {"KwEngineExecPostToScriptObject", "(in pMessage String, in pTarget ScriptObject)"},
    {"KwEngineExecPostToScriptObjectWithArguments",
     "(in pMessage String, in pTarget ScriptObject, in pArguments optional List)"},
    {"KwEngineEvalMessageWasHandled", "(out pHandled CBool)"},
    {"KwEngineEvalMessageWasNotHandled", "(out pHandled CBool)"},
    {"KwEngineExecExecuteScript", "(in pScript String) returns any"},
    {"KwEngineExecLog", "(in pMessage optional any)"},
    {"KwEngineExecLogWithValues", "(in pFormat String, in pValues List)"},
    {"KwEngineAddRunloopAction",
     "(in pCallback KwRunloopActionCallback, in pContext Pointer, out rAction KwRunloopActionRef) "
     "returns CBool"},
    {"KwEngineRemoveRunloopAction", "(in pAction KwRunloopActionRef)"},
    {"KwEngineRunloopWait", "() returns CBool"},
    {"KwEngineRunloopBreakWait", "()"},
};

constexpr KwScriptImageSyntax kSyntax[] = {
    {"ResolveScriptObject", "KwEngineExecResolveScriptObject"},
    {"ScriptObjectExists", "KwEngineEvalScriptObjectExists"},
    {"ScriptObjectDoesNotExist", "KwEngineEvalScriptObjectDoesNotExist"},
    {"PropertyOfScriptObject", "KwEngineExecGetPropertyOfScriptObject"},
    {"OwnerOfScriptObject", "KwEngineEvalOwnerOfScriptObject"},
    {"ChildrenOfScriptObject", "KwEngineEvalChildrenOfScriptObject"},
    {"SendToScriptObject", "KwEngineExecSendToScriptObject"},
    {"PostToScriptObject", "KwEngineExecPostToScriptObject"},
    {"MessageWasHandled", "KwEngineEvalMessageWasHandled"},
    {"MessageWasNotHandled", "KwEngineEvalMessageWasNotHandled"},
    {"ExecuteScript", "KwEngineExecExecuteScript"},
    {"Log", "KwEngineExecLog"},
};

constexpr KwScriptModuleImage kImage = {"com.orvane.engine", kTypes, kHandlers, {}, kSyntax};

// The log: text gathered since the last flush, and the flush event queued for it, if any.
KwStringRef s_log = nullptr;
class LogFlushEvent;
LogFlushEvent* s_queued_flush = nullptr;

bool CreateErrorType(const char* id, const char* message, KwTypeInfoRef& r_type) {
    return KwNamedErrorTypeInfoCreate(KwNAME(id), KwNAME("engine"), KwSTR(message), r_type);
}

void Release(KwTypeInfoRef& x_type) {
    KwValueRelease(x_type);
    x_type = nullptr;
}

// Sends the whole log as one "logChanged" to the default stack's card. The log is emptied before
// the message goes, so that what its handlers log starts the next flush instead of being lost.
void FlushLog() {
    if (s_log == nullptr) // the module stopped with the flush still queued
        return;
    KwStringRef text = s_log;
    s_log = nullptr;
    s_queued_flush = nullptr;
    if (!KwStringCreateMutable(0, s_log))
        s_log = nullptr;
    auto* stack = static_cast<KwStackBase*>(Kwdefaultstack.getObject());
    if (KwObject* card = stack != nullptr ? stack->getCurrentCard() : nullptr) {
        KwStringRef lines;
        if (KwStringCopy(text, lines)) {
            card->messageWithValue(KwNAME("logChanged"), lines);
            KwValueRelease(lines);
        }
    }
    KwValueRelease(text);
}

// A flush freed without running (its queue finalized or filtered) is no longer queued: the next
// line queues another rather than waiting on it for good.
class LogFlushEvent : public KwCustomEvent {
  public:
    ~LogFlushEvent() override {
        if (s_queued_flush == this)
            s_queued_flush = nullptr;
    }
    void run() override { FlushLog(); }
};

// Appends one line to the log and queues the flush when none is queued.
bool AppendToLog(KwStringRef line) {
    if (s_log == nullptr)
        return KwErrorThrowGeneric(KwSTR("log not started"));
    if ((!KwStringIsEmpty(s_log) && !KwStringAppendChar(s_log, 10)) || !KwStringAppend(s_log, line))
        return false;
    if (s_queued_flush == nullptr) {
        auto* event = new (std::nothrow) LogFlushEvent;
        if (event == nullptr || !KwEventQueuePostCustom(event, false))
            return KwErrorThrowOutOfMemory();
        s_queued_flush = event;
    }
    return true;
}

// The description of the next value of the list, "<overflow>" past its end and "<unknown>" for a
// value that cannot describe itself.
bool AppendDescription(KwStringRef text, KwProperListRef values, uindex_t& x_next) {
    if (x_next >= KwProperListGetLength(values))
        return KwStringAppend(text, KwSTR("<overflow>"));
    KwStringRef description;
    if (!KwValueCopyDescription(KwProperListFetchElementAtIndex(values, x_next++), description)) {
        KwErrorRef ignored;
        if (KwErrorCatch(ignored))
            KwValueRelease(ignored);
        return KwStringAppend(text, KwSTR("<unknown>"));
    }
    bool appended = KwStringAppend(text, description);
    KwValueRelease(description);
    return appended;
}

bool WriteImage(KwStreamRef stream) { return KwScriptWriteModuleImage(kImage, stream); }

} // namespace

// The script object type, made with the values' callbacks (engine-module-objects.cpp).
bool KwEngineScriptObjectTypeCreate(KwTypeInfoRef& r_type);

void KwEngineModuleSupply() {
    KwScriptSupplyBuiltinModule(
        {kImage.name, WriteImage, KwEngineModuleInitialize, KwEngineModuleFinalize});
}

void KwEngineBeginNoScriptAccess() { Kwnoscriptaccess++; }
void KwEngineEndNoScriptAccess() {
    if (Kwnoscriptaccess > 0)
        Kwnoscriptaccess--;
}
bool KwEngineEnsureScriptAccessAllowed() {
    return Kwnoscriptaccess == 0 ||
           KwErrorCreateAndThrow(kKwEngineScriptObjectNoContextErrorTypeInfo, nullptr);
}

extern "C" {

KwTypeInfoRef kKwEngineScriptObjectTypeInfo = nullptr;
KwTypeInfoRef kKwEngineScriptObjectDoesNotExistErrorTypeInfo = nullptr;
KwTypeInfoRef kKwEngineScriptObjectNoContextErrorTypeInfo = nullptr;

KwTypeInfoRef KwEngineScriptObjectTypeInfo() { return kKwEngineScriptObjectTypeInfo; }

bool KwEngineModuleInitialize() {
    if (!CreateErrorType("com.orvane.engine.ScriptObjectDoesNotExistError", "object does not exist",
                         kKwEngineScriptObjectDoesNotExistErrorTypeInfo) ||
        !CreateErrorType("com.orvane.engine.ScriptObjectNoContextError", "script access not allowed",
                         kKwEngineScriptObjectNoContextErrorTypeInfo) ||
        !KwEngineScriptObjectTypeCreate(kKwEngineScriptObjectTypeInfo) ||
        !KwStringCreateMutable(0, s_log))
        return false;
    s_queued_flush = nullptr;
    Kwnoscriptaccess = 0;
    return true;
}

void KwEngineModuleFinalize() {
    KwValueRelease(s_log);
    s_log = nullptr;
    Release(kKwEngineScriptObjectTypeInfo);
    Release(kKwEngineScriptObjectDoesNotExistErrorTypeInfo);
    Release(kKwEngineScriptObjectNoContextErrorTypeInfo);
}

void KwEngineExecLog(KwValueRef message) {
    KwStringRef description;
    if (!KwValueCopyDescription(message != nullptr ? message : kKwNull, description)) {
        if (!KwErrorIsPending())
            KwErrorThrowGeneric(KwSTR("value has no description"));
        return;
    }
    AppendToLog(description);
    KwValueRelease(description);
}

// Each "%@" takes the description of the next value; any other "%" stays as it is.
void KwEngineExecLogWithValues(KwStringRef format, KwProperListRef values) {
    KwStringRef text;
    if (!KwStringCreateMutable(0, text))
        return;
    uindex_t length = KwStringGetLength(format), next = 0;
    bool ok = true;
    for (uindex_t i = 0; ok && i < length; i++) {
        unichar_t unit = KwStringGetCharAtIndex(format, i);
        if (unit == '%' && i + 1 < length && KwStringGetCharAtIndex(format, i + 1) == '@') {
            ok = AppendDescription(text, values, next);
            i++;
        } else {
            ok = KwStringAppendChar(text, unit);
        }
    }
    if (ok)
        AppendToLog(text);
    KwValueRelease(text);
}

bool KwEngineAddRunloopAction(void (*callback)(void*), void* context, KwRunloopAction*& r_action) {
    return Kwscreen != nullptr && Kwscreen->addRunloopAction(callback, context, r_action);
}

void KwEngineRemoveRunloopAction(KwRunloopAction* action) {
    if (Kwscreen != nullptr && action != nullptr)
        Kwscreen->removeRunloopAction(action);
}

// At most a minute, returning after the first event or notification.
bool KwEngineRunloopWait() {
    if (Kwscreen != nullptr)
        Kwscreen->wait(60.0, true, true);
    return true;
}

// The wake event alone ends the wait: it queues nothing, so a thread that breaks waits often
// costs no memory while a long script runs without one.
void KwEngineRunloopBreakWait() {
    KwNotifyWake();
}
}
