// The Engine module's operations on the message path: front and back scripts, the stacks in use
// as libraries, and the pending messages.
#include "objects/exec-message-path.h"

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/name-constants.h"
#include "exec/exec-context.h"
#include "objects/message-path.h"
#include "objects/object.h"

namespace {

KwListNode*& ListOf(bool front) {
    return front ? Kwfrontscripts : Kwbackscripts;
}

// One line per object: its long id (the name form given), from the first to the last.
template <typename Objects>
bool ListObjects(const Objects& objects, KwObjectNameForm form, KwStringRef& r_text) {
    KwListRef list;
    if (!KwListCreateMutable('\n', list))
        return false;
    bool done = true;
    for (KwObject* object : objects) {
        KwStringRef line = nullptr;
        done = object->getNameForm(form, line) && KwListAppend(list, line);
        if (line != nullptr)
            KwValueRelease(line);
        if (!done)
            break;
    }
    done = done && KwListCopyAsStringAndRelease(list, r_text);
    if (!done)
        KwValueRelease(list);
    return done;
}

// A library message goes as a script's send: its failure is the running handler's to report.
void SendLibraryMessage(KwExecContext& ctxt, KwObject* stack, KwNameRef message) {
    if (stack->message(message, nullptr, true, true) == kKwExecStatusError)
        ctxt.setStatus(kKwExecStatusError);
}

} // namespace

// --- front and back scripts ---

void KwEngineExecInsertScriptOfObjectInto(KwExecContext& ctxt, KwObject* object, bool front) {
    if (!object->parseScript(false, false)) {
        ctxt.throwError(kKwExecErrorInsertScript);
        return;
    }
    KwListNode*& list = ListOf(front);
    KwScriptListMarkRemoved(list, object);
    if (!KwScriptListInsert(list, object))
        ctxt.setStatus(kKwExecStatusError);
}

void KwEngineExecRemoveAllScriptsFrom(KwExecContext&, bool front) {
    KwScriptListMarkAllRemoved(ListOf(front));
}

void KwEngineExecRemoveScriptOfObjectFrom(KwExecContext&, KwObject* object, bool front) {
    KwScriptListMarkRemoved(ListOf(front), object);
}

bool KwEngineEvalFrontScripts(KwExecContext&, KwStringRef& r_text) {
    return ListObjects(KwScriptListObjects(Kwfrontscripts), kKwNameFormLongId, r_text);
}

bool KwEngineEvalBackScripts(KwExecContext&, KwStringRef& r_text) {
    return ListObjects(KwScriptListObjects(Kwbackscripts), kKwNameFormLongId, r_text);
}

// --- stacks in use ---

void KwEngineExecStartUsingStack(KwExecContext& ctxt, KwObject* stack) {
    KwStacksInUseAdd(stack);
    SendLibraryMessage(ctxt, stack, KwN_libraryStack);
}

void KwEngineExecStopUsingStack(KwExecContext& ctxt, KwObject* stack) {
    KwStacksInUseRemove(stack);
    SendLibraryMessage(ctxt, stack, KwN_releaseStack);
}

bool KwEngineGetStacksInUse(KwExecContext&, KwStringRef& r_text) {
    std::vector<KwObject*> latest_first;
    for (auto it = Kwstacksinuse.rbegin(); it != Kwstacksinuse.rend(); ++it)
        if (KwObject* stack = it->getObject())
            latest_first.push_back(stack);
    return ListObjects(latest_first, kKwNameFormShortName, r_text);
}

// --- pending messages ---

bool KwEngineEvalPendingMessages(KwExecContext& ctxt, KwStringRef& r_text) {
    if (Kwdisplayservices.listPendingMessages != nullptr)
        return Kwdisplayservices.listPendingMessages(ctxt, r_text);
    r_text = KwValueRetain(kKwEmptyString);
    return true;
}
