// The Engine module's message sends: send, call, the delayed send, dispatch and the script send.
#include "objects/exec-messages.h"

#include <new>

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/name-constants.h"
#include "base/run-hooks.h"
#include "base/script-error-globals.h"
#include "exec/debugger-hooks.h"
#include "exec/exec-context.h"
#include "exec/exec-value.h"
#include "objects/exec-engine.h"
#include "objects/interface-state.h"
#include "objects/message-path.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "script/expression.h"
#include "script/handler.h"
#include "script/parameter.h"
#include "script/script-tokenizer.h"
#include "script/statement.h"
#include "system/system-interface.h"

namespace {

bool IsSpace(unichar_t c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The piece evaluated as one expression of the running handler, or its own text as written.
void GivePieceValue(KwExecContext& ctxt, KwStringRef piece, KwParameter& r_parameter) {
    KwScriptTokenizer sp(ctxt, piece);
    KwExpression* expression = nullptr;
    uint32_t type;
    // The one expression has to use up the whole piece: "1 2" parses as 1 but leaves a token, so
    // it is kept as written.
    bool single =
        sp.parseExpression(false, false, expression) == kKwParseOk && sp.next(type) != kKwParseOk;
    KwExecValue value;
    bool evaluated =
        single && expression != nullptr && ctxt.evalExpr(expression, kKwExecErrorEvalString, value);
    if (evaluated)
        r_parameter.giveExecValue(value);
    else
        r_parameter.setWrittenText(piece);
    // A piece that fails to evaluate is an ordinary case here, so the status it left must not stop
    // the running handler.
    ctxt.setStatus(kKwExecStatusNormal);
    delete expression;
}

// An expression whose value is exactly the text: quoted runs joined with the quote, return and
// line feed constants, so that no value is ever read as script.
bool AppendTextAsExpression(KwStringRef text, KwStringRef r_script) {
    // open says that a quoted run still lacks its closing quote, first that nothing has been
    // written yet. The text a"b becomes "a" & quote & "b": the quote character closes the run and
    // adds the constant, then b opens a new run.
    uindex_t length = KwStringGetLength(text);
    bool open = false;
    bool first = true;
    for (uindex_t i = 0; i < length; i++) {
        unichar_t c = KwStringGetCharAtIndex(text, i);
        const char* constant = c == '"' ? "quote" : c == '\r' ? "cr" : c == '\n' ? "lf" : nullptr;
        bool ok = true;
        if (constant != nullptr) {
            if (open)
                ok = KwStringAppendChar(r_script, '"');
            open = false;
            ok = ok && KwStringAppendFormat(r_script, first ? "%s" : " & %s", constant);
        } else {
            if (!open)
                ok = KwStringAppendFormat(r_script, first ? "\"" : " & \"");
            open = true;
            ok = ok && KwStringAppendChar(r_script, c);
        }
        if (!ok)
            return false;
        first = false;
    }
    // Nothing was written, so the text was empty; without this word the parameter would vanish
    // from the statement.
    if (first)
        return KwStringAppendFormat(r_script, "empty");
    return !open || KwStringAppendChar(r_script, '"');
}

// Makes the target's stack the default stack and the target "the target" for the life of the
// scope; the default stack goes back when the old one still exists and nothing else changed it
// meanwhile.
class TargetSwitch {
  public:
    TargetSwitch(KwObject* target, uint32_t part)
        : saved_default_(Kwdefaultstack), saved_target_(Kwtarget), saved_part_(Kwtargetpart) {
        KwObject* stack = target->getStack().getObject();
        if (stack != nullptr) {
            Kwdefaultstack.setObject(stack);
            set_default_ = KwObjectHandle(stack);
        }
        Kwtarget.setObject(target);
        Kwtargetpart = part;
    }
    ~TargetSwitch() {
        if (set_default_.isValid() && saved_default_.isValid() &&
            Kwdefaultstack.getObject() == set_default_.getObject())
            Kwdefaultstack.setObject(saved_default_.getObject());
        Kwtarget.setObject(saved_target_.getObject());
        Kwtargetpart = saved_part_;
    }
    TargetSwitch(const TargetSwitch&) = delete;
    TargetSwitch& operator=(const TargetSwitch&) = delete;

  private:
    KwObjectHandle saved_default_;
    KwObjectHandle saved_target_;
    uint32_t saved_part_;
    KwObjectHandle set_default_;
};

// Shared body of send and call, which differ only in the flag passed on to message(). It splits
// the text, delivers the message and runs it as a statement on the target when nobody handled it.
// It owns the name and the parameter list and frees both at the end. With neither a target nor a
// context object, nothing is sent and no error is raised.
void SendOrCall(KwExecContext& ctxt, KwStringRef message, KwObject* target, bool send) {
    KwNameRef name = nullptr;
    KwParameter* parameters = nullptr;
    if (!KwEngineSplitMessage(ctxt, message, name, parameters)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (target == nullptr)
        target = ctxt.getObject();
    if (target != nullptr) {
        KwMessagesUnlocked unlocked;
        KwDebugContextPush push(ctxt, ctxt.getLine(), ctxt.getColumn());
        // Delivered also to a disabled object: a script's send is deliberate.
        KwExecStatus status = target->message(name, parameters, send, true, true);
        if (status == kKwExecStatusNotHandled) {
            KwStringRef script = nullptr;
            // A private handler also comes back as not handled. It is looked for here so that the
            // send fails instead of running the message as a statement.
            if (KwEngineHasPrivateHandler(target, name))
                ctxt.throwError(kKwExecErrorSendMessage, name);
            else if (!KwEngineBuildMessageStatement(ctxt, name, parameters, script) ||
                     target->doScript(script, false) == kKwExecStatusError)
                ctxt.setStatus(kKwExecStatusError);
            KwValueRelease(script);
        } else if (status == kKwExecStatusError) {
            ctxt.throwError(kKwExecErrorSendMessage, name);
        }
    }
    KwParameter::deleteList(parameters);
    KwValueRelease(name);
}

} // namespace

// On true the caller releases the name and deletes the list; after false nothing is left to free.
// For foo "a,b", 3 the name is foo and the pieces are "a,b" with its quotes and 3 with its leading
// space, as the comma inside the quotes does not cut.
bool KwEngineSplitMessage(KwExecContext& ctxt, KwStringRef message, KwNameRef& r_name,
                          KwParameter*& r_parameters) {
    uindex_t length = KwStringGetLength(message);
    uindex_t name_end = 0;
    while (name_end < length && !IsSpace(KwStringGetCharAtIndex(message, name_end)))
        name_end++;
    KwStringRef name_text;
    if (!KwStringCopySubstring(message, 0, name_end, name_text))
        return false;
    bool ok = KwNameCreate(name_text, r_name);
    KwValueRelease(name_text);
    if (!ok)
        return false;
    r_parameters = nullptr;
    // A message without white space has no parameters, but a single trailing space already gives
    // one empty piece.
    if (name_end == length)
        return true;
    // Failing pieces are expected, so the error lock is held while they are evaluated. The loop
    // has no return inside, so the matching decrement is reached on success and failure.
    Kwerrorlock++;
    KwParameter* last = nullptr;
    uindex_t start = name_end + 1;
    // The loop goes on to the end position itself, where c is 0, so that the last piece is cut as
    // if a comma followed it.
    for (uindex_t i = start; ok; i++) {
        unichar_t c = i < length ? KwStringGetCharAtIndex(message, i) : 0;
        if (i < length && c == '"') {
            // Stops on the closing quote, which the loop's i++ then steps over. Without a closing
            // quote i ends up beyond length, so the end test below is >= and the piece is clipped
            // to length.
            while (++i < length && KwStringGetCharAtIndex(message, i) != '"') {
            }
            continue;
        }
        if (i < length && c != ',')
            continue;
        KwStringRef piece = nullptr;
        KwParameter* parameter = new (std::nothrow) KwParameter;
        ok = parameter != nullptr &&
             KwStringCopySubstring(message, start, (i < length ? i : length) - start, piece);
        if (ok) {
            GivePieceValue(ctxt, piece, *parameter);
            if (last == nullptr)
                r_parameters = parameter;
            else
                last->setNext(parameter);
            last = parameter;
        } else {
            delete parameter;
        }
        KwValueRelease(piece);
        start = i + 1;
        if (i >= length)
            break;
    }
    Kwerrorlock--;
    if (!ok) {
        KwParameter::deleteList(r_parameters);
        r_parameters = nullptr;
        KwValueRelease(r_name);
    }
    return ok;
}

// For foo "a,b", 3 the statement is foo "a,b","3", as evaluated values are quoted. For put 1 into
// x the piece "1 into x" is no single expression and goes in unquoted. r_script is set only on
// success, and the caller releases it.
bool KwEngineBuildMessageStatement(KwExecContext& ctxt, KwNameRef name, KwParameter* parameters,
                                   KwStringRef& r_script) {
    KwStringRef script;
    if (!KwStringCreateMutable(0, script))
        return false;
    bool ok = KwStringAppend(script, KwNameGetString(name));
    for (KwParameter* p = parameters; ok && p != nullptr; p = p->getNext()) {
        KwValueRef value = nullptr;
        KwStringRef text = nullptr;
        ok = p->evalForHandlerAsValueRef(ctxt, value) && ctxt.convertToString(value, text) &&
             KwStringAppendFormat(script, p == parameters ? " " : ",") &&
             (p->isWrittenText() ? KwStringAppend(script, text)
                                 : AppendTextAsExpression(text, script));
        KwValueRelease(value);
        KwValueRelease(text);
    }
    if (!ok) {
        KwValueRelease(script);
        return false;
    }
    r_script = script;
    return true;
}

bool KwEngineHasPrivateHandler(KwObject* target, KwNameRef name) {
    KwHandler* handler = nullptr;
    // The search is for message handlers only, so a private function of the same name does not
    // count.
    return target->findHandler(kKwHandlerKindMessage, name, handler) && handler->isPrivate();
}

void KwEngineExecSend(KwExecContext& ctxt, KwStringRef message, KwObject* target) {
    SendOrCall(ctxt, message, target, true);
}

void KwEngineExecCall(KwExecContext& ctxt, KwStringRef message, KwObject* target) {
    SendOrCall(ctxt, message, target, false);
}

// The parameters are evaluated now, when the message is queued, and not when it falls due.
void KwEngineExecSendInTime(KwExecContext& ctxt, KwStringRef message, KwObject* target,
                            double delay, uint32_t unit) {
    KwNameRef name = nullptr;
    KwParameter* parameters = nullptr;
    if (!KwEngineSplitMessage(ctxt, message, name, parameters)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (target == nullptr)
        target = ctxt.getObject();
    // 1500 milliseconds give 1.5 seconds and 30 ticks give 0.5; any other unit is taken as
    // seconds.
    double seconds = unit == kKwDelayUnitMilliseconds ? delay / 1000
                     : unit == kKwDelayUnitTicks      ? delay / 60
                                                      : delay;
    // Once queued, the parameters are no longer this function's to delete; they are freed here
    // only when queuing did not happen. A missing queue or target raises the same error as a full
    // queue. The name is released on both paths.
    if (Kwdisplayservices.queuePostedMessage == nullptr || target == nullptr ||
        !Kwdisplayservices.queuePostedMessage(target, name, KwS_time() + seconds, parameters)) {
        KwParameter::deleteList(parameters);
        ctxt.throwError(kKwExecErrorPendingMessagesFull, name);
    }
    KwValueRelease(name);
}

void KwEngineExecSendScript(KwExecContext& ctxt, KwStringRef script, KwObject* target) {
    if (target == nullptr)
        target = ctxt.getObject();
    KwMessagesUnlocked unlocked;
    KwDebugContextPush push(ctxt, ctxt.getLine(), ctxt.getColumn());
    // Unlike send and call, having neither a target nor a context object is an error here.
    if (target == nullptr || target->doScript(script, false) == kKwExecStatusError)
        ctxt.setStatus(kKwExecStatusError);
}

void KwEngineExecDispatch(KwExecContext& ctxt, uint32_t kind, KwNameRef name, KwObject* target,
                          uint32_t part, KwParameter* parameters) {
    if (KwAbortKeyPressed()) {
        ctxt.throwError(kKwExecErrorCallAborted);
        return;
    }
    if (target == nullptr) {
        target = ctxt.getObject();
        // The part belongs to the target the caller named, so it must not carry over to the
        // context's object.
        part = 0;
    }
    // The front scripts are offered the message first. The target gets it only if they passed it
    // or did not handle it, and the two statuses are then combined. With no target at all the
    // starting value stands and the answer is "unhandled".
    KwExecStatus status = kKwExecStatusNotHandled;
    if (target != nullptr) {
        TargetSwitch switched(target, part);
        KwMessagesUnlocked unlocked;
        KwDebugContextPush push(ctxt, ctxt.getLine(), ctxt.getColumn());
        KwExecContext* outer = Kwcurrentcontext;
        Kwcurrentcontext = &ctxt;
        bool saved_dynamic = Kwdynamicpath;
        status = KwFrontScriptsHandle(kind, name, parameters);
        // The front scripts ran with the caller's setting; for the target the path is dynamic only
        // if there is a dynamic card. The caller's setting comes back below.
        Kwdynamicpath = Kwdynamiccard.isValid();
        if (KwIsPassedOrNotHandled(status))
            status = KwCombinePassed(status, target->handle(kind, name, parameters, target));
        Kwdynamicpath = saved_dynamic;
        Kwcurrentcontext = outer;
        if (status == kKwExecStatusError)
            ctxt.throwError(kKwExecErrorDispatchHandle, name);
    }
    // An error, or any status not listed, leaves "it" empty. The parameters are not deleted here
    // and remain the caller's.
    KwNameRef answer =
        status == kKwExecStatusNormal || status == kKwExecStatusExitHandler    ? KwN_handled
        : status == kKwExecStatusPass                                          ? KwN_passed
        : status == kKwExecStatusNotHandled || status == kKwExecStatusNotFound ? KwN_unhandled
                                                                               : kKwEmptyName;
    // Setting "it" may change the status, which would hide an error raised above.
    KwExecStatus kept = ctxt.getStatus();
    ctxt.setItToValue(answer);
    ctxt.setStatus(kept);
}
