// The object's script: parsing it on need, its script flags, its handlers, its behaviour, and
// running script text in its context.
#include "objects/object.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/object-services.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "objects/behavior-table.h"
#include "objects/message-path.h"
#include "objects/stack-base.h"
#include "script/handler-list.h"
#include "script/handler.h"
#include "script/variable.h"
#include "system/system-settings.h"

namespace {
// The parse error that closes a script's errors, naming the object.
constexpr uint16_t kScriptObjectError = 1;
// How long after a parse a script that handles "idle" gets its first one.
constexpr double kIdleIntervalMilliseconds = 200;

// The messages whose handlers the script flags record, by bit.
struct FlaggedMessage {
    // Bit of script_flags_ that parseScript sets when the object's list handles the message; it
    // zeroes the flags before each parse, so a bit describes only the latest script.
    uint8_t bit;
    const char* name;
};
// A message added here needs a bit of its own, one that does not overlap kKwScriptFlagParseFailed,
// which lives in the same word.
constexpr FlaggedMessage kFlaggedMessages[] = {
    {kKwScriptFlagIdle, "idle"},
    {kKwScriptFlagMouseWithin, "mouseWithin"},
    {kKwScriptFlagMouseStillDown, "mouseStillDown"},
    {kKwScriptFlagOpenControl, "openControl"},
    {kKwScriptFlagPreOpenControl, "preOpenControl"},
    {kKwScriptFlagResizeControl, "resizeControl"},
    {kKwScriptFlagCloseControl, "closeControl"},
};

// A public message handler, or a before or after handler, of the name.
bool ListHandles(const KwHandlerList* list, KwNameRef name) {
    // A private message handler does not end the search: the name can still count through a before
    // or after handler, and for those privacy is not tested.
    KwHandler* handler;
    if (list->findHandler(kKwHandlerKindMessage, name, handler) == kKwExecStatusNormal &&
        !handler->isPrivate())
        return true;
    return list->findHandler(kKwHandlerKindBefore, name, handler) == kKwExecStatusNormal ||
           list->findHandler(kKwHandlerKindAfter, name, handler) == kKwExecStatusNormal;
}

// The text wrapped as one handler: prefix, the text, suffix.
bool WrapText(const char* prefix, KwStringRef text, const char* suffix, KwStringRef& r_wrapped) {
    // The caller owns r_wrapped and releases it once the text is parsed.
    return KwStringFormat(r_wrapped, "%s%@%s", prefix, text, suffix);
}

// evalExpression hands this text back as the value whenever it fails, at run time as well as while
// parsing.
const char* const kEvalError = "Error parsing expression\n";
} // namespace

// Deletes at once, whatever is running, so callers first make sure that no statement of the list
// is executing. The stale mark goes too, since it spoke of the list just deleted.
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

// --- parsing ---

bool KwObject::parseScript(bool report, bool force) {
    // A script that failed once is not parsed again until force is given or the flags are reset,
    // so one bad script does not report its errors on every message.
    if (!force && (script_flags_ & kKwScriptFlagParseFailed) != 0)
        return false;
    // Messages never parse the scripts of objects being built or of templates (no owner).
    if (KwStringIsEmpty(script_) || (report && !owner_.isValid())) {
        script_flags_ = 0;
        return true;
    }
    // Running handlers keep their list (a new script parses once they have ended).
    if (handlers_ != nullptr && (!force || running_handlers_ != 0))
        return true;
    // A delayed idle was queued for the previous script. It is cancelled before the parse, and the
    // end of this method queues a new one only if the new script still handles idle.
    if (Kwdisplayservices.cancelMessage != nullptr)
        Kwdisplayservices.cancelMessage(this, KwNAME("idle"), nullptr);
    script_flags_ = 0;
    // An existing list is emptied and reused, so handlers_ keeps its address over a forced parse,
    // but the handlers found in it earlier are gone.
    if (handlers_ == nullptr) {
        handlers_ = new (std::nothrow) KwHandlerList;
        if (handlers_ == nullptr)
            return false;
    } else {
        handlers_->clear();
    }
    if ((private_bits_ & kKwObjectBehaviorSource) != 0)
        KwParentScriptClearVariables(this); // its users' copies follow the new script locals
    if (!handlers_->parse(this, script_)) {
        // The list can be deleted directly: one with running handlers has already returned above.
        // Afterwards handlers_ is null, so getHandlers gives null for a script that does not
        // parse.
        script_flags_ |= kKwScriptFlagParseFailed;
        deleteHandlers();
        if (report && owner_.isValid()) {
            KwExecContext ctxt(this, nullptr, nullptr);
            KwStringRef long_id = nullptr;
            if (getNameForm(kKwNameFormLongId, long_id)) {
                Kwparsingerrors.add(kScriptObjectError, 0, 0, long_id);
                KwValueRelease(long_id);
            }
            // Position and text are taken before the message is sent, because its handler may
            // parse other scripts that write to the same global error list.
            uint32_t line, column;
            Kwparsingerrors.getPosition(line, column);
            KwStringRef text = nullptr;
            KwExecStatus status = kKwExecStatusNotHandled;
            if (Kwparsingerrors.copyAsString(text)) {
                status = messageWithValue(KwNAME("scriptParsingError"), text);
                KwValueRelease(text);
            }
            // Only the reporting path empties the list. With report false the errors stay there
            // for whoever asked for the parse.
            Kwparsingerrors.clear();
            // Without a user interface a script nobody hears of would fail in silence: it is
            // reported as a script-only stack's is when it loads.
            if (Kwnoui && KwIsPassedOrNotHandled(status)) {
                std::string report = "Script parsing error at line " + std::to_string(line) +
                                     ", column " + std::to_string(column);
                KwReportUnhandledScriptFailure(report.c_str());
            }
        }
        return false;
    }
    for (const FlaggedMessage& flagged : kFlaggedMessages)
        if (ListHandles(handlers_, KwNAME(flagged.name)))
            script_flags_ |= flagged.bit;
    // A closed object gets no idle message from here, even if its script handles idle.
    if ((script_flags_ & kKwScriptFlagIdle) != 0 && open_count_ != 0 &&
        Kwdisplayservices.delayMessage != nullptr)
        Kwdisplayservices.delayMessage(this, KwNAME("idle"), kIdleIntervalMilliseconds);
    return true;
}

// Parses on first use, without reporting, so that merely listing or looking up handlers sends no
// scriptParsingError. Null means that there is no usable list, which callers have to test; the
// object keeps ownership of what is returned.
KwHandlerList* KwObject::getHandlers() {
    parseScript(false, false);
    return handlers_;
}

bool KwObject::findHandler(uint32_t kind, KwNameRef name, KwHandler*& r_handler) {
    // The range is checked before the cast, so that a number outside the handler kinds never
    // becomes a KwHandlerKind.
    if (kind < kKwHandlerKindMessage || kind > kKwHandlerKindAfter)
        return false;
    KwHandlerList* list = getHandlers();
    return list != nullptr &&
           list->findHandler(KwHandlerKind(kind), name, r_handler) == kKwExecStatusNormal;
}

// Asks only the lists that are already parsed, the object's own and then those along its
// behaviours. It never starts a parse, so a script not parsed yet counts as having no handler.
bool KwObject::hasHandler(KwNameRef name) {
    if (handlers_ != nullptr && ListHandles(handlers_, name))
        return true;
    for (KwParentScriptUse* use = behavior_use_; use != nullptr; use = use->getInheritedUse()) {
        KwObject* behavior = use->getParentScript()->getObject();
        // An unbound behaviour ends the walk; whatever lies beyond it is not asked.
        if (behavior == nullptr)
            break;
        if (behavior->handlers_ != nullptr && ListHandles(behavior->handlers_, name))
            return true;
    }
    return false;
}

// --- running script text ---

KwExecStatus KwObject::doScript(KwStringRef text, bool clear_errors) {
    KwStringRef wrapped = nullptr;
    if (!WrapText("on message\n", text, "\nend message\n", wrapped))
        return kKwExecStatusError;
    auto* list = new (std::nothrow) KwHandlerList;
    // Its parse errors stay on the list for the caller to report.
    bool parsed = list != nullptr && list->parse(this, wrapped);
    KwValueRelease(wrapped);
    if (!parsed) {
        delete list;
        return kKwExecStatusError;
    }
    // The target globals are shared by the whole engine and this call may come from inside another
    // handler, so both are saved here and put back after the run.
    KwObjectHandle saved_target = Kwtarget;
    uint32_t saved_part = Kwtargetpart;
    Kwtarget.setObject(this);
    Kwtargetpart = 0;
    KwHandler* handler = nullptr;
    KwExecStatus status = kKwExecStatusError;
    if (list->findHandler(kKwHandlerKindMessage, KwNAME("message"), handler) ==
        kKwExecStatusNormal) {
        KwExecContext ctxt(this, list, handler);
        enterHandler();
        status = handler->exec(ctxt, nullptr);
        leaveHandler();
    }
    // The handler belongs to the list and dies with it, so only the status copied out of exec may
    // be used from here on.
    delete list;
    Kwtarget = saved_target;
    Kwtargetpart = saved_part;
    // Any status but normal becomes an error for the caller, kKwExecStatusNotHandled included.
    // clear_errors touches the execution errors only.
    if (status == kKwExecStatusNormal)
        return status;
    if (clear_errors)
        Kwexecutionerrors.clear();
    return kKwExecStatusError;
}

void KwObject::evalExpression(KwExecContext& ctxt, KwStringRef expression, KwValueRef& r_value) {
    // The one way out for failures: the error text becomes the value and the context's status
    // becomes an error. If even the text cannot be made, the value is null.
    auto fail = [&] {
        KwStringRef text = nullptr;
        r_value = KwStringCreateWithCString(kEvalError, text) ? text : nullptr;
        ctxt.setStatus(kKwExecStatusError);
    };
    KwStringRef wrapped = nullptr;
    // The expression is evaluated by returning it: "1 + 2" becomes "return 1 + 2" inside an eval
    // handler, and the value is then picked up from Kwresult.
    if (!WrapText("on eval\nreturn ", expression, "\nend eval\n", wrapped))
        return fail();
    auto* list = new (std::nothrow) KwHandlerList;
    bool parsed = list != nullptr && list->parse(this, wrapped);
    KwValueRelease(wrapped);
    KwHandler* handler = nullptr;
    // The parsed test comes first because list may be null when it is false; deleting a null list
    // does nothing.
    if (!parsed ||
        list->findHandler(kKwHandlerKindMessage, KwNAME("eval"), handler) != kKwExecStatusNormal) {
        delete list;
        return fail();
    }
    KwObjectHandle saved_target = Kwtarget;
    uint32_t saved_part = Kwtargetpart;
    Kwtarget.setObject(this);
    Kwtargetpart = 0;
    // The run borrows the caller's context instead of making one. Its list and handler must be put
    // back before the temporary list is deleted, or the context would be left pointing at freed
    // memory.
    KwHandlerList* saved_list = ctxt.getHandlerList();
    KwHandler* saved_handler = ctxt.getHandler();
    ctxt.setHandlerList(list);
    ctxt.setHandler(handler);
    KwObjectHandle holder(this);
    enterHandler();
    KwExecStatus status = handler->exec(ctxt, nullptr);
    leaveHandler();
    ctxt.setHandlerList(saved_list);
    ctxt.setHandler(saved_handler);
    Kwtarget = saved_target;
    Kwtargetpart = saved_part;
    delete list;
    if (status == kKwExecStatusNormal && Kwresult != nullptr && Kwresult->copyValueRef(r_value)) {
        ctxt.setStatus(kKwExecStatusNormal);
        return;
    }
    fail();
}

void KwObject::editScript(KwValueRef extra) {
    KwStringRef long_id = nullptr;
    // The card is looked up before the name is made, so returning early without a card leaves no
    // string to release. The message goes to the card, not to the object.
    KwObject* card = getCard(0);
    if (card == nullptr || !getNameForm(kKwNameFormLongId, long_id))
        return;
    if (extra != nullptr)
        card->messageWithTwoValues(KwNAME("editScript"), long_id, extra);
    else
        card->messageWithValue(KwNAME("editScript"), long_id);
    KwValueRelease(long_id);
}

// --- the behaviour ---

KwParentScript* KwObject::getBehaviorEntry() const {
    // Null when the object has no behaviour. An entry may still be unbound or failed, so having
    // one does not mean that its object is there.
    return behavior_use_ != nullptr ? behavior_use_->getParentScript() : nullptr;
}

// Takes over the given use, which may be null. The new one is in place before the old one is
// released, so behavior_use_ never points at a released use.
void KwObject::setBehaviorUse(KwParentScriptUse* use) {
    KwParentScriptUse* old = behavior_use_;
    behavior_use_ = use;
    KwNoteScriptChange();
    KwParentScriptUse::release(old);
}

void KwObject::markBehaviorSourceStack() {
    if (auto* stack = getStackObject())
        stack->markBehaviorSource();
}

bool KwObject::resolveParentScript() {
    KwParentScript* entry = getBehaviorEntry();
    // Returns true when there is nothing to resolve or the behaviour is known to be missing. False
    // is kept for a ring or a chain that could not be built.
    if (entry == nullptr || entry->isFailed())
        return true;
    // Behaviours read from files may name each other in a ring; the objects being resolved
    // further down this call refuse a second visit instead of recursing without end.
    static std::vector<const KwObject*> resolving;
    // If A names B and B names A, resolving A visits B, which visits A again; A is still on the
    // list, so false travels back through both.
    if (std::find(resolving.begin(), resolving.end(), this) != resolving.end())
        return false;
    KwObject* behavior =
        Kwobjectservices.findBehaviorObject != nullptr
            ? Kwobjectservices.findBehaviorObject(this, entry->getId(), entry->getStackName())
            : nullptr;
    // A missing behaviour, or an object naming itself, is not an error: the entry is marked
    // failed, and later calls return at the test above without searching again.
    if (behavior == nullptr || behavior == this) {
        entry->markFailed();
        return true;
    }
    // The behaviour's own parents are resolved first, and only then is this object's chain built,
    // since that chain has to include them.
    entry->bind(behavior);
    resolving.push_back(this);
    bool resolved = behavior->resolveParentScript();
    resolving.pop_back();
    return resolved && behavior_use_->resolveChain();
}

bool KwObject::copyBehaviorReference(KwStringRef& r_reference) const {
    r_reference = nullptr;
    // Built from the stored id and stack name, not from the bound object, so the reference can be
    // read even when the behaviour was never found. No behaviour gives null and true.
    if (behavior_stack_ == nullptr)
        return true;
    KwStringRef stack = KwNameGetString(behavior_stack_);
    // Id 0 stands for the stack itself. Id 1003 in a stack named Tools gives: button id 1003 of
    // stack "Tools".
    if (behavior_id_ == 0)
        return KwStringFormat(r_reference, "stack \"%@\"", stack);
    return KwStringFormat(r_reference, "button id %u of stack \"%@\"", behavior_id_, stack);
}

namespace {
// Whether following the behaviours from start, resolving them on the way, comes to object.
bool ChainReaches(KwObject* start, const KwObject* object) {
    std::vector<const KwObject*> seen;
    // The start itself is compared first, so an object named as its own behaviour is caught. If A
    // uses B and B is now to use A, the walk goes from A to B and finds the object being changed.
    for (KwObject* at = start; at != nullptr;) {
        if (at == object)
            return true;
        if (std::find(seen.begin(), seen.end(), at) != seen.end())
            return false; // a ring read from a file, which does not pass through object
        seen.push_back(at);
        at->resolveParentScript();
        KwParentScript* entry = at->getBehaviorEntry();
        at = entry != nullptr ? entry->getObject() : nullptr;
    }
    return false;
}
} // namespace

void KwObject::setBehavior(KwExecContext& ctxt, KwStringRef reference) {
    if (reference == nullptr || KwStringIsEmpty(reference)) {
        setBehaviorUse(nullptr);
        assignBehavior(0, nullptr);
        return;
    }
    KwObject* target = Kwobjectservices.resolveObjectReference != nullptr
                           ? Kwobjectservices.resolveObjectReference(ctxt, reference)
                           : nullptr;
    KwStackBase* target_stack = target != nullptr ? target->getStackObject() : nullptr;
    // A null target leaves target_stack null, so the type tests run only on a real object. Buttons
    // and stacks alone can serve as behaviours.
    if (target_stack == nullptr ||
        (target->getType() != kKwObjectTypeButton && target->getType() != kKwObjectTypeStack)) {
        ctxt.throwError(kKwExecErrorBadBehavior);
        return;
    }
    // Checked before anything is acquired or stored, so a refused behaviour leaves the present one
    // in force.
    if (ChainReaches(target, this)) {
        ctxt.throwError(kKwExecErrorBehaviorCycle);
        return;
    }
    KwParentScript* entry = getBehaviorEntry();
    if (entry != nullptr && entry->getObject() == target)
        return;
    // Stacks are stored as id 0, the form that copyBehaviorReference turns back into a stack
    // reference.
    uint32_t id = target->getType() == kKwObjectTypeStack ? 0 : target->getId();
    KwNameRef stack_name = target_stack->getName();
    KwParentScriptUse* use = KwParentScriptAcquire(this, id, stack_name);
    if (use == nullptr) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // The object is already in hand, so the entry is bound directly rather than searched for by id
    // and stack name as in resolveParentScript.
    use->getParentScript()->bind(target);
    // A failed chain does not undo the change: the use and the stored reference are set all the
    // same, and the failure reaches the context's status at the end.
    bool resolved = use->resolveChain();
    setBehaviorUse(use);
    assignBehavior(id, stack_name);
    // Those that use this object as their behaviour now inherit the new one as well.
    if ((private_bits_ & kKwObjectBehaviorSource) != 0)
        resolved = KwParentScriptResolveUsersOf(this) && resolved;
    if (!resolved)
        ctxt.setStatus(kKwExecStatusError);
}
