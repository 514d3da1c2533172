// The message path: how an object handles a message, sends one to itself, and reports its errors.
#include "objects/message-path.h"

#include <cstdio>
#include <new>
#include <string>

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "base/run-hooks.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "base/stack-services.h"
#include "base/startup-globals.h"
#include "exec/exec-context.h"
#include "objects/behavior-table.h"
#include "objects/call-site-run.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "objects/stack-base.h"
#include "script/handler-list.h"
#include "script/handler.h"
#include "script/parameter.h"
#include "script/variable.h"
#include "system/system-interface.h"
#include "system/system-settings.h"

// Carries a message from its sender along the objects that may handle it. KwObject::message sets
// the target and default stack, offers the message to the front scripts and then calls handle,
// which runs the object's own step and climbs the owners. The own step tries the object's handler
// and then its behaviors, with the behaviors' before and after handlers around them for a message.
// A status of passed or not handled moves the walk on, and other answers end it. Errors collect in
// shared lists and in Kwerrorobject until the outermost plain message reports them.
KwObjectHandle Kwtarget;
uint32_t Kwtargetpart = 0;
bool Kwmessagemessages = false;
KwListNode* Kwfrontscripts = nullptr;
KwListNode* Kwbackscripts = nullptr;
std::vector<KwObjectHandle> Kwstacksinuse;

namespace {
constexpr uint16_t kBrowseTool = 1;
constexpr double kAbortCheckSeconds = 0.5;
// The parse error that closes a script's errors, naming the object.
constexpr uint16_t kScriptObjectError = 1;

// The words of the handler kinds, as the message watcher is told them.
const char* HandlerKindWord(uint32_t kind) {
    // Indexed by the handler kind, so the order must follow the kinds' values; a kind of 8 or more
    // reads as "undefined".
    static const char* const words[] = {"undefined", "message", "function", "getprop",
                                        "setprop",   "before",  "after",    "private"};
    return kind < 8 ? words[kind] : words[0];
}

// The object whose own step a call site ran already, with that step's answer: its handleSelf
// gives the answer once, and the rest of its path walks on from there (KwHandleFromCallSite).
struct ResumedStep {
    const KwObject* object = nullptr;
    KwExecStatus status = kKwExecStatusNotHandled;
};
ResumedStep s_resumed;

// An error or an exit to top (a handler that exits to top ends normally, leaving the flag set for
// every level to unwind).
bool EndsThePath(KwExecStatus status) {
    return status == kKwExecStatusError || status == kKwExecStatusExitAll || Kwexitall;
}

// Offers the message to the entries of a circular list in turn, skipping marked ones, until one
// gives an answer that ends the walk. Objects are called with a null sender, which keeps handle
// from climbing to their owners.
KwExecStatus WalkScriptList(KwListNode* list, uint32_t kind, KwNameRef name,
                            KwParameter* parameters) {
    KwExecStatus result = kKwExecStatusNotHandled;
    if (list == nullptr)
        return result;
    bool saved_dynamic = Kwdynamicpath;
    KwListNode* node = list;
    do {
        auto* entry = static_cast<KwScriptListEntry*>(node);
        node = node->next(); // marked entries stay linked until the end of the turn
        if (entry->isRemoved())
            continue;
        Kwdynamicpath = Kwdynamiccard.isValid();
        KwExecStatus status = entry->getObject()->handle(kind, name, parameters, nullptr);
        // Put back before the status is looked at, so the early return leaves the caller's value
        // in place too.
        Kwdynamicpath = saved_dynamic;
        if (!KwIsPassedOrNotHandled(status))
            return status;
        result = KwCombinePassed(result, status);
    } while (node != list);
    return result;
}

void PurgeScriptList(KwListNode*& x_list, bool all) {
    if (x_list == nullptr)
        return;
    KwListNode* node = x_list;
    do {
        auto* entry = static_cast<KwScriptListEntry*>(node);
        node = node->next();
        if (all || entry->isRemoved()) {
            // A lone entry is its own neighbour, so node points at the entry just deleted. Setting
            // the list to null and leaving keeps that pointer from being followed, and the
            // question must come before the unlinking.
            bool last = entry->isLone();
            entry->remove(x_list);
            delete entry;
            if (last) {
                x_list = nullptr;
                return;
            }
        }
    } while (node != x_list);
}

// The text of a list, for the error dialog; empty when it cannot be copied.
KwStringRef CopyOfList(const KwScriptErrorList& list) {
    // On both ways the caller ends up with a reference of its own to release.
    KwStringRef text = nullptr;
    if (!list.copyAsString(text))
        text = KwValueRetain(kKwEmptyString);
    return text;
}
} // namespace

// --- front and back scripts ---

bool KwScriptListInsert(KwListNode*& x_list, KwObject* object) {
    auto* entry = new (std::nothrow) KwScriptListEntry(object);
    if (entry == nullptr)
        return false;
    entry->insertTo(x_list);
    return true;
}

// Only marks the entry, because a walk may be standing on the list; the unlinking waits for
// KwScriptListsPurge. One call marks one entry: for an object listed twice, the second call finds
// the first entry marked and takes the next.
void KwScriptListMarkRemoved(KwListNode* list, KwObject* object) {
    if (list == nullptr)
        return;
    KwListNode* node = list;
    do {
        auto* entry = static_cast<KwScriptListEntry*>(node);
        if (entry->getObject() == object && !entry->isRemoved()) {
            entry->markRemoved();
            return;
        }
        node = node->next();
    } while (node != list);
}

void KwScriptListMarkAllRemoved(KwListNode* list) {
    if (list == nullptr)
        return;
    KwListNode* node = list;
    do {
        static_cast<KwScriptListEntry*>(node)->markRemoved();
        node = node->next();
    } while (node != list);
}

// The result holds plain pointers, so it must not outlive the objects or be kept across a run of
// script that may delete them.
std::vector<KwObject*> KwScriptListObjects(KwListNode* list) {
    std::vector<KwObject*> objects;
    if (list == nullptr)
        return objects;
    KwListNode* node = list;
    do {
        auto* entry = static_cast<KwScriptListEntry*>(node);
        if (!entry->isRemoved())
            objects.push_back(entry->getObject());
        node = node->next();
    } while (node != list);
    return objects;
}

void KwScriptListsMarkObjectRemoved(KwObject* object) {
    KwScriptListMarkRemoved(Kwfrontscripts, object);
    KwScriptListMarkRemoved(Kwbackscripts, object);
}

// Must not run while a walk over either list is under way: the walk holds a pointer to its next
// entry, which may be deleted here.
void KwScriptListsPurge() {
    PurgeScriptList(Kwbackscripts, false);
    PurgeScriptList(Kwfrontscripts, false);
}

void KwScriptListsDestroy() {
    PurgeScriptList(Kwbackscripts, true);
    PurgeScriptList(Kwfrontscripts, true);
    Kwstacksinuse.clear();
}

// --- stacks in use ---

void KwStacksInUseRemove(KwObject* stack) {
    // Handles whose stack is gone are dropped along with the named one, so the list tidies itself
    // on each add or remove.
    std::erase_if(Kwstacksinuse, [stack](const KwObjectHandle& handle) {
        return !handle.isValid() || handle.getObject() == stack;
    });
}

void KwStacksInUseAdd(KwObject* stack) {
    // Removing first keeps a stack from being listed twice and moves it to the end: adding A to A,
    // B gives B, A.
    KwStacksInUseRemove(stack);
    Kwstacksinuse.emplace_back(stack);
}

KwExecStatus KwFrontScriptsHandle(uint32_t kind, KwNameRef name, KwParameter* parameters) {
    return WalkScriptList(Kwfrontscripts, kind, name, parameters);
}

KwExecStatus KwBackScriptsHandle(uint32_t kind, KwNameRef name, KwParameter* parameters) {
    return WalkScriptList(Kwbackscripts, kind, name, parameters);
}

// --- handling ---

KwExecStatus KwObject::handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                              KwObject* from) {
    // The sender serves as a switch: null stops after the own step, anything else lets an
    // unhandled or passed message go to the owner. The owner is given this object as sender, so
    // the climb goes on from there.
    KwExecStatus status = handleSelf(kind, message, parameters);
    if (status == kKwExecStatusPassAll)
        return kKwExecStatusPass; // passed beyond every owner
    if (from != nullptr && KwIsPassedOrNotHandled(status))
        if (KwObject* owner = getOwner()) {
            KwExecStatus further = owner->handle(kind, message, parameters, this);
            status = KwCombinePassed(status,
                                     further == kKwExecStatusPassAll ? kKwExecStatusPass : further);
        }
    // The owner's call has returned by now, so an error from further up has already recorded its
    // object, and the levels below leave it alone.
    if (status == kKwExecStatusError && !Kwerrorobject.isValid())
        Kwerrorobject.setObject(this); // the innermost object where the error arose
    return status;
}

KwExecStatus KwObject::handleSelf(uint32_t kind, KwNameRef message, KwParameter* parameters) {
    if (s_resumed.object == this) {
        // Cleared before answering, so the prepared status serves once and a later message to the
        // same object runs its handlers as usual.
        s_resumed.object = nullptr;
        return s_resumed.status;
    }
    // Noted before any handler runs, so that the check at the end can tell a target lost during
    // this step from one that was never set.
    bool had_target = Kwtarget.isValid();
    KwExecStatus before = kKwExecStatusNotHandled;
    KwRunningHandlerGuard guard(this);
    parseScript(true, false);
    bool with_behavior = behavior_use_ != nullptr;
    // Before handlers run for messages only; functions and property handlers go straight to the
    // object's own handler.
    if (kind == kKwHandlerKindMessage && with_behavior) {
        before = handleInBehaviors(kKwHandlerKindBefore, message, parameters);
        if (EndsThePath(before))
            return Kwexitall ? kKwExecStatusExitAll : before;
    }
    KwExecStatus status = kKwExecStatusNotHandled;
    KwHandler* handler;
    // The range check comes first because it makes the cast to a handler kind valid, and handler
    // has no value until findHandler answers normal. A private handler counts as not found, so the
    // behaviors are still asked.
    if (handlers_ != nullptr && kind >= kKwHandlerKindMessage && kind <= kKwHandlerKindAfter &&
        handlers_->findHandler(KwHandlerKind(kind), message, handler) == kKwExecStatusNormal &&
        !handler->isPrivate()) {
        status = execHandler(handler, parameters);
        if (status == kKwExecStatusError)
            return status;
    }
    if (with_behavior && KwIsPassedOrNotHandled(status)) {
        status = handleInBehaviors(kind, message, parameters);
        if (status == kKwExecStatusError)
            return status;
    }
    KwExecStatus last = before;
    if (kind == kKwHandlerKindMessage && with_behavior) {
        last = handleInBehaviors(kKwHandlerKindAfter, message, parameters);
        if (EndsThePath(last))
            return Kwexitall ? kKwExecStatusExitAll : last;
    }
    // Answering normal makes handle stop, so the message does not climb further on behalf of a
    // target that is gone.
    if (KwIsPassedOrNotHandled(last) && KwTargetDeletedMeanwhile(had_target))
        status = kKwExecStatusNormal;
    return status;
}

// Looks up the handler that alone decides the object's own step. Null covers both no such handler
// and an object whose step involves more than one lookup, such as one with a behavior or an
// unparsed script, and kinds other than message and function.
KwHandler* KwObject::findDecidingHandler(uint32_t kind, KwNameRef message) const {
    // With these, handleSelf's parse check answers at once and changes nothing, and the lookup
    // below is the one it makes. Stacks and groups reach their own step through the services.
    if (behavior_use_ != nullptr || handlers_ == nullptr || KwStringIsEmpty(script_) ||
        !owner_.isValid() || kind < kKwHandlerKindMessage || kind > kKwHandlerKindFunction ||
        Kwstackservices.handleSelf == nullptr || getType() == kKwObjectTypeCard)
        return nullptr;
    KwHandler* handler;
    if (handlers_->findHandler(KwHandlerKind(kind), message, handler) != kKwExecStatusNormal ||
        handler->isPrivate())
        return nullptr;
    return handler;
}

KwExecStatus KwHandleFromCallSiteGenerally(KwObject* object, uint32_t kind, KwNameRef message,
                                           KwParameter* parameters, KwCallSite& x_site) {
    // The site remembers its object and the value of Kwscriptchanges at the lookup. If the call
    // itself moves that value from 7 to 8, the site still holds 7 and the next call looks again.
    // Kind and name are not compared, so a site must serve one pair of them only.
    if (x_site.object != object || x_site.changes != Kwscriptchanges ||
        !object->getOwnerHandle().isValid()) // found before the call: what it changes counts
        x_site = {object, object->findDecidingHandler(kind, message), Kwscriptchanges};
    return object->handle(kind, message, parameters, object);
}

KwExecStatus KwHandleRestOfPathFromCallSite(KwObject* object, uint32_t kind, KwNameRef message,
                                            KwParameter* parameters, KwExecStatus status) {
    // Starts handle again for an object whose own step has run. With a status of passed,
    // handleSelf returns it without running the handler a second time, and handle then asks the
    // owner.
    s_resumed = {object, status};
    status = object->handle(kind, message, parameters, object);
    s_resumed.object = nullptr; // taken by the own step, or never reached
    return status;
}

KwExecStatus KwObject::handleInBehaviors(uint32_t kind, KwNameRef message,
                                         KwParameter* parameters) {
    KwExecStatus result = kKwExecStatusNotHandled;
    // In the order of the kind words above, message is 1 and after is 6, so undefined (0) and
    // private (7) are turned away before the cast below.
    if (kind < kKwHandlerKindMessage || kind > kKwHandlerKindAfter)
        return result;
    // Goes from the object's own behavior to the behavior that one inherits from, and so on.
    for (KwParentScriptUse* use = behavior_use_; use != nullptr; use = use->getInheritedUse()) {
        KwObject* behavior = use->getParentScript()->getObject();
        // A behavior whose object is missing ends the chain; those it would have inherited are not
        // tried, and an answer already collected stands.
        if (behavior == nullptr)
            break;
        behavior->parseScript(true, false);
        KwHandler* handler;
        if (behavior->handlers_ != nullptr &&
            behavior->handlers_->findHandler(KwHandlerKind(kind), message, handler) ==
                kKwExecStatusNormal &&
            !handler->isPrivate()) {
            // The handler comes from the behavior but runs on this object, with use saying through
            // which behavior it was reached. Only a handler that ran changes result: if the first
            // behavior passes and the second has no such handler, the answer stays passed.
            result = execHandlerInBehavior(handler, parameters, use);
            if (!KwIsPassedOrNotHandled(result))
                break;
        }
    }
    return result;
}

KwExecStatus KwObject::execHandler(KwHandler* handler, KwParameter* parameters) {
    // A null use marks the handler as the object's own.
    return execHandlerInBehavior(handler, parameters, nullptr);
}

KwExecStatus KwObject::execHandlerInBehavior(KwHandler* handler, KwParameter* parameters,
                                             KwParentScriptUse* use) {
    return runHandler(handler, parameters, use);
}

// --- sending ---

KwExecStatus KwObject::message(KwNameRef name, KwParameter* parameters, bool change_default,
                               bool send, bool send_to_disabled) {
    // Held by handle, because the handlers below may delete the stack and the pointer alone would
    // not show it.
    KwObjectHandle stack_holder = getStack();
    auto* stack = static_cast<KwStackBase*>(stack_holder.getObject());
    // A disabled object gets no plain messages under the browse tool; a send, or a caller that
    // sets send_to_disabled, still reaches it.
    bool blocked_disabled =
        getFlag(kKwObjectFlagDisabled) && Kwtool == kBrowseTool && !send && !send_to_disabled;
    // Leaves before any global is saved, so there is nothing to put back.
    if (Kwlockmessages || Kwabortmessages || getState(kKwObjectStateMessagesBlocked) ||
        !owner_.isValid() || blocked_disabled)
        return kKwExecStatusNotHandled;
    if (Kwdisplayservices.willSendMessage != nullptr)
        Kwdisplayservices.willSendMessage(stack);
    // From here to restorePoolFrame there must be no early return: the pool frame, target, target
    // part, default stack and dynamic path are all put back on that single way out.
    KwObjectPoolFrame* saved_frame;
    redirectPoolFrame(saved_frame);
    KwObjectHandle saved_default = Kwdefaultstack;
    KwObjectHandle saved_target = Kwtarget;
    uint32_t saved_part = Kwtargetpart;
    if (change_default) {
        Kwdefaultstack.setObject(stack);
        Kwtarget.setObject(this);
    }
    bool saved_dynamic = Kwdynamicpath;
    Kwdynamicpath = false;

    KwExecStatus status;
    // With the abort key down no handler runs, and the message fails as if this object had raised
    // the error, going through the same restoring and reporting.
    if (KwAbortKeyPressed()) {
        Kwerrorobject.setObject(this);
        status = kKwExecStatusError;
    } else {
        KwObjectHandle self(this);
        if (Kwsysteminterface != nullptr)
            Kwsysteminterface->setAlarm(kAbortCheckSeconds); // lets long handlers see the abort key
        status = KwFrontScriptsHandle(kKwHandlerKindMessage, name, parameters);
        // A front script may have deleted this object or its stack. With the stack gone the front
        // scripts' answer stands; with only the object gone the message counts as handled, as
        // handle can't be called on it.
        if (stack_holder.isValid() && KwIsPassedOrNotHandled(status)) {
            if (self.isValid())
                status =
                    KwCombinePassed(status, handle(kKwHandlerKindMessage, name, parameters, this));
            else
                status = kKwExecStatusNormal;
        }
    }

    // A send that moved the default stack elsewhere keeps the handlers' choice.
    bool keep_default = send && change_default && Kwdefaultstack.getObject() != stack;
    // A plain message always returns to the earlier default stack if that still exists; if it was
    // deleted, the current one stays.
    if (!keep_default && saved_default.isValid())
        Kwdefaultstack = saved_default;
    Kwtarget = saved_target;
    Kwtargetpart = saved_part;
    Kwdynamicpath = saved_dynamic;
    restorePoolFrame(saved_frame);

    // Inside a try or under an error lock the failure is returned unreported, with the error lists
    // left as they are for the level that deals with it. A plain message clears the result here,
    // while a send leaves it for the sending handler to read.
    if (status != kKwExecStatusError || Kwerrorlock > 0 || Kwtrydepth > 0) {
        if (!send && Kwresult != nullptr)
            Kwresult->clear();
        return status;
    }
    if (send)
        return kKwExecStatusError; // a send command's failure is the sending handler's to report
    if (Kwnoui) {
        uint32_t line, column;
        Kwexecutionerrors.getPosition(line, column);
        KwStringRef form = nullptr;
        char* object_name = nullptr;
        if (getNameForm(kKwNameFormName, form) && KwStringConvertToCString(form, object_name)) {
            std::string text = "Script execution error at line " + std::to_string(line) +
                               ", column " + std::to_string(column) + " in " + object_name;
            KwReportUnhandledScriptFailure(text.c_str());
        } else {
            // Without a printable name there is no line to write, but the run must still be known
            // to have failed.
            Kwscriptfailurereported = true;
        }
        KwMemoryDeallocate(object_name);
        if (form != nullptr)
            KwValueRelease(form);
        // Headless runs have no dialog to clear the errors: each report starts a fresh list, so
        // the next line gives its own error's position.
        Kwexecutionerrors.clear();
        Kwparsingerrors.clear();
    } else {
        sendErrorDialog();
    }
    return kKwExecStatusError;
}

void KwReportUnhandledScriptFailure(const char* text) {
    char* command = nullptr;
    // Without a command name nothing is printed; the failure flag is set all the same.
    if (Kwcommandname != nullptr && KwStringConvertToCString(Kwcommandname, command))
        fprintf(stderr, "%s: %s\n", command, text);
    KwMemoryDeallocate(command);
    Kwscriptfailurereported = true;
}

KwExecStatus KwObject::messageWithValues(KwNameRef name, std::initializer_list<KwValueRef> values) {
    // The array has room for four values and the count is not compared with it, so a longer list
    // must not be passed.
    KwParameter parameters[4];
    uint32_t count = 0;
    for (KwValueRef value : values) {
        parameters[count].setValueRef(value);
        // Each value after the first is hung on the one before it, so two values give a chain from
        // parameters[0] to parameters[1]. An empty list sends null instead.
        if (count > 0)
            parameters[count - 1].setNext(&parameters[count]);
        count++;
    }
    KwExecStatus status = message(name, count != 0 ? &parameters[0] : nullptr);
    for (uint32_t i = 0; i < count; i++)
        parameters[i].setNext(nullptr); // they live on this frame
    return status;
}

KwExecStatus KwObject::messageWithNumbers(KwNameRef name, std::initializer_list<int32_t> numbers) {
    KwParameter parameters[4];
    uint32_t count = 0;
    for (int32_t number : numbers) {
        parameters[count].setNumber(number);
        if (count > 0)
            parameters[count - 1].setNext(&parameters[count]);
        count++;
    }
    KwExecStatus status = message(name, count != 0 ? &parameters[0] : nullptr);
    for (uint32_t i = 0; i < count; i++)
        parameters[i].setNext(nullptr);
    return status;
}

KwExecStatus KwObject::messageHelp() {
    return message(KwNAME("help"));
}

// Sends the message only if the script of the object or of one of its behaviors carries at least
// one of the bits. The flags are read after parsing. Without a match the whole path is skipped,
// front scripts and owners included.
KwExecStatus KwObject::messageIfFlagged(uint8_t bits, KwNameRef name) {
    parseScript(true, false);
    bool flagged = (script_flags_ & bits) != 0;
    for (KwParentScriptUse* use = behavior_use_; !flagged && use != nullptr;
         use = use->getInheritedUse()) {
        KwObject* behavior = use->getParentScript()->getObject();
        if (behavior == nullptr)
            break;
        behavior->parseScript(true, false);
        flagged = (behavior->script_flags_ & bits) != 0;
    }
    return flagged ? message(name) : kKwExecStatusNotHandled;
}

// Runs the path for any handler kind, not just messages. Unlike message it looks at neither the
// message locks nor the abort key, and it returns an error to the caller without reporting it.
KwExecStatus KwObject::handleFromExtension(uint32_t kind, KwNameRef name, KwParameter* parameters) {
    KwObjectHandle stack_holder = getStack();
    KwObjectHandle saved_default = Kwdefaultstack;
    KwObjectHandle saved_target = Kwtarget;
    uint32_t saved_part = Kwtargetpart;
    bool saved_dynamic = Kwdynamicpath;
    Kwdefaultstack = stack_holder;
    Kwtarget.setObject(this);
    Kwtargetpart = 0;
    KwExecStatus status = KwFrontScriptsHandle(kind, name, parameters);
    // Set after the front scripts, whose walk manages the flag by itself, and turned on whenever a
    // dynamic card exists; message keeps it off for this part.
    Kwdynamicpath = Kwdynamiccard.isValid();
    if (KwIsPassedOrNotHandled(status))
        status = Kwtarget.isValid() ? KwCombinePassed(status, handle(kind, name, parameters, this))
                                    : kKwExecStatusNormal;
    // The earlier default stack returns only if the handlers left the default on this object's
    // stack. If they moved it to another stack, that choice stays.
    if (Kwdefaultstack.getObject() == stack_holder.getObject() && saved_default.isValid() &&
        saved_default.getObject() != stack_holder.getObject())
        Kwdefaultstack = saved_default;
    Kwtarget = saved_target;
    Kwtargetpart = saved_part;
    Kwdynamicpath = saved_dynamic;
    return status;
}

void KwObject::sendErrorDialog() {
    KwObject* failing = Kwerrorobject.isValid() ? Kwerrorobject.getObject() : this;
    // The closing entry names the object whose script failed. It is added only when there are
    // parse errors, so a purely run-time failure sends no parse error text about the object.
    if (Kwparsingerrors.getCount() != 0) {
        KwStringRef long_id = nullptr;
        if (failing->getNameForm(kKwNameFormLongId, long_id)) {
            Kwparsingerrors.add(kScriptObjectError, 0, 0, long_id);
            KwValueRelease(long_id);
        }
    }
    KwStringRef parse_text = CopyOfList(Kwparsingerrors);
    Kwparsingerrors.clear();
    // Makes sure there is a receiver: a set Kwerrordialogtarget comes first, then the object where
    // the error arose, and this object if none was recorded.
    if (!Kwerrorobject.isValid())
        Kwerrorobject.setObject(this);
    KwStringRef exec_text = CopyOfList(Kwexecutionerrors);
    KwObject* receiver =
        Kwerrordialogtarget.isValid() ? Kwerrordialogtarget.getObject() : Kwerrorobject.getObject();
    if (Kwdisplayservices.addMessage != nullptr)
        Kwdisplayservices.addMessage(receiver, KwNAME("errorDialog"), exec_text, parse_text);
    KwValueRelease(exec_text);
    KwValueRelease(parse_text);
    Kwexecutionerrors.clear(); // lets go of the error object as well
    // handle records an object only while none is set, so without this reset the next failure
    // would be put down to the old one.
    Kwerrorobject.reset();
}

void KwObject::notifyMessageWatcher(uint32_t kind, KwNameRef name, bool handled) {
    // Turned off while the watcher is told, so that its own message does not cause further
    // notices. It is turned on at the end whatever it was before, so call this only while watching
    // is on.
    Kwmessagemessages = false;
    KwValueRef saved_result = nullptr;
    // A plain message clears the result, so the value the watched script may still read is copied
    // first and put back afterwards.
    if (Kwresult != nullptr)
        Kwresult->copyValueRef(saved_result);
    KwStringRef word = nullptr;
    if (KwStringCreateWithCString(HandlerKindWord(kind), word)) {
        messageWithTwoValues(KwNAME(handled ? "messageHandled" : "messageNotHandled"), word, name);
        KwValueRelease(word);
    }
    if (Kwresult != nullptr && saved_result != nullptr)
        Kwresult->setValueRef(saved_result);
    if (saved_result != nullptr)
        KwValueRelease(saved_result);
    Kwmessagemessages = true;
}
