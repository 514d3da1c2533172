// The handler-call statement, the function call's evaluation and the one routine that calls a
// handler by name.
#include "syntax/handler-call.h"

#include "base/exec-errors.h"
#include "base/run-hooks.h"
#include "base/scoped-restore.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "exec/debugger-hooks.h"
#include "exec/exec-context.h"
#include "objects/call-site-run.h"
#include "objects/object-globals.h"
#include "objects/object.h"
#include "script/container.h"
#include "script/expression.h"
#include "script/handler-list.h"
#include "script/handler.h"
#include "script/parameter.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"
#include "script/variable.h"
#include "syntax/function-call.h"

// A parameter that names a variable or an element is bound to it, so that the called handler
// can change it; any other is evaluated and held.
[[gnu::always_inline]] static inline bool BindParameters(KwExecContext& ctxt,
                                                         KwParameter* parameters, uint16_t error) {
    for (KwParameter* parameter = parameters; parameter != nullptr;
         parameter = parameter->getNext()) {
        KwExpression* expression = parameter->getExpression();
        if (expression == nullptr)
            continue; // a value given by whoever built the list
        if (KwVariableRef* reference = parameter->getWholeVariableReference()) {
            // A whole variable binds without a new container; one still to be computed goes
            // through evalContainer, which reports a failure of the computation.
            if (KwVariable* whole = reference->evalVariable(ctxt)) {
                parameter->bindWhole(whole);
                continue;
            }
            KwContainer* container = nullptr;
            if (!expression->evalContainer(ctxt, container)) {
                ctxt.throwError(error);
                return false;
            }
            parameter->bind(container);
            continue;
        }
        double number;
        bool done = false;
        if (!ctxt.holdsOutcomeOf(expression) &&
            expression->evalNumberDirectly(ctxt, number, done)) {
            parameter->holdNumber(number); // "n - 1": no evaluation's frame for the number
            continue;
        }
        if (done) {
            ctxt.throwError(error);
            return false;
        }
        KwExecValue value;
        if (!ctxt.evalExpr(expression, error, value))
            return false;
        parameter->giveExecValue(value);
    }
    return true;
}

// Runs a private handler of the running script: in the context's object when there is one.
static KwExecStatus RunPrivateHandler(KwExecContext& ctxt, KwHandler* handler,
                                      KwParameter* parameters) {
    // A behaviour's private handler sees the same copies of its script locals as its caller.
    if (KwObject* object = ctxt.getObject())
        return object->execHandlerInBehavior(handler, parameters, ctxt.getParentScript());
    KwExecContext inner(nullptr, handler->getHandlerList(), handler);
    return handler->exec(inner, parameters);
}

// The error of a call nothing completed, at the call, naming it; the failing object is the
// caller's unless one is recorded and still exists.
static void FailCall(KwExecContext& ctxt, uint16_t error, KwNameRef name, uint32_t line,
                     uint32_t column) {
    Kwexecutionerrors.addValue(error, line, column, name);
    if (!Kwerrorobject.isValid() && ctxt.getObject() != nullptr)
        Kwerrorobject.setObject(ctxt.getObject());
}

[[gnu::always_inline]] static inline KwExecStatus SendMessage(KwExecContext& ctxt,
                                                              KwParameter* parameters,
                                                              KwNameRef name, bool function_call,
                                                              KwCallSite& x_site) {
    KwObject* object = ctxt.getObject();
    if (object == nullptr)
        return kKwExecStatusNotHandled;
    return KwHandleFromCallSite(object,
                                function_call ? kKwHandlerKindFunction : kKwHandlerKindMessage,
                                name, parameters, x_site);
}

// The call itself: the calling context is pushed for the debugger and is the current one while
// the call runs, and both are put back however it ends.
[[gnu::always_inline]] static inline KwExecStatus
DeliverCall(KwExecContext& ctxt, KwHandler* handler, KwParameter* parameters, KwNameRef name,
            uint32_t line, uint32_t column, bool function_call, uint16_t failure,
            KwCallSite& x_site) {
    KwDebugContextPush pushed(ctxt, line, column);
    KwScopedRestore<KwExecContext*> outer(Kwcurrentcontext, &ctxt);
    KwExecStatus result;
    if (handler != nullptr) {
        result = RunPrivateHandler(ctxt, handler, parameters);
        if (result == kKwExecStatusError || result == kKwExecStatusPass) {
            FailCall(ctxt, failure, name, line, column);
            result = kKwExecStatusError;
        }
    } else {
        result = SendMessage(ctxt, parameters, name, function_call, x_site);
        // A passed function that nothing further took is done; a command must be completed.
        bool completed = result == kKwExecStatusNormal || result == kKwExecStatusExitHandler ||
                         result == kKwExecStatusReturnHandler ||
                         (function_call && result == kKwExecStatusPass);
        if (!completed) {
            FailCall(ctxt, failure, name, line, column);
            result = kKwExecStatusError;
        }
    }
    return result;
}

// Calls the handler of that name: a private handler of the running script directly, else the
// message along the path of the context's object. Binds each parameter that names a container to
// it (by-reference passing) and evaluates the others into held values, released again at the end.
// Leaves the completion status in the context, normal when the call completed, exited or passed,
// and answers whether it is normal. A command that nothing completes adds 573, a function 219,
// with the name as the hint. The site is the call's own: the handler it reached last, taken again
// while no script has changed.
// Inline into the command's and the function call's evaluation: each frame costs a call.
[[gnu::always_inline]] static inline bool
ExecuteHandlerCall(KwExecContext& ctxt, KwParameter* parameters, KwNameRef name, uint32_t line,
                   uint32_t column, bool function_call, KwCallSite& x_site) {
    ctxt.setLineAndColumn(line, column);
    if (KwAbortKeyPressed()) {
        ctxt.throwError(kKwExecErrorCallAborted);
        return false;
    }
    // While an exit to top unwinds, no message is delivered: the enclosing lists stop at their
    // next check. (Clearing the flag here would let a second call in one expression undo it.)
    if (Kwexitall) {
        ctxt.setStatus(kKwExecStatusNormal);
        return true;
    }
    KwHandler* handler = nullptr;
    KwHandlerKind kind = function_call ? kKwHandlerKindFunction : kKwHandlerKindMessage;
    if (KwHandlerList* list = ctxt.getHandlerList(); list != nullptr && list->hasPrivateHandlers())
        if (list->findHandler(kind, name, handler) != kKwExecStatusNormal || !handler->isPrivate())
            handler = nullptr;
    uint16_t failure = function_call ? kKwExecErrorFunctionCall : kKwExecErrorCommandCall;
    // Sets aside what an outer call from this site bound; this call's bindings are released
    // and those put back however the call ends.
    KwOuterParameterBindings outer(parameters);
    if (!BindParameters(ctxt, parameters,
                        function_call ? kKwExecErrorFunctionParameter
                                      : kKwExecErrorCommandParameter))
        return false;
    if (Kwexitall) { // a parameter's function call exited to top
        ctxt.setStatus(kKwExecStatusNormal);
        return true;
    }
    KwExecStatus result =
        DeliverCall(ctxt, handler, parameters, name, line, column, function_call, failure, x_site);
    ctxt.setLineAndColumn(line, column);
    bool normal = result == kKwExecStatusNormal || result == kKwExecStatusExitHandler ||
                  result == kKwExecStatusPass || result == kKwExecStatusReturnHandler;
    ctxt.setStatus(normal ? kKwExecStatusNormal : result);
    return normal;
}

KwHandlerCall::KwHandlerCall(KwNameRef call_name) : name(KwValueRetain(call_name)) {}

KwHandlerCall::~KwHandlerCall() {
    KwParameter::deleteList(parameters);
    KwValueRelease(name);
}

uint32_t KwHandlerCall::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwStatement::parseParameters(sp, parameters) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorBadHandlerCall);
    return kKwParseOk;
}

// A "return" for value puts the value into "it"; one for error empties "it" and leaves the result.
void KwHandlerCall::exec(KwExecContext& ctxt) {
    if (!ExecuteHandlerCall(ctxt, parameters, name, line, column, false, site) ||
        Kwresultmode == kKwResultModePlain)
        return;
    if (Kwresultmode == kKwResultModeForValue) {
        ctxt.setItToValue(Kwresult != nullptr ? Kwresult->getValueRef() : kKwEmptyString);
        ctxt.setTheResultToEmpty();
    } else {
        ctxt.setItToEmpty();
    }
    Kwresultmode = kKwResultModePlain;
}

// The function's value is the result it left: plain, or returned for value (the result is then
// emptied); a return for error gives empty and leaves the result.
void KwFunctionCall::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    if (!ExecuteHandlerCall(ctxt, parameters, name, line, column, true, site))
        return;
    // An exit to top inside the call gives no value: the expression and its statement stop
    // (without an error, see throwError) instead of using what the function left.
    if (Kwexitall) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    // A number the function returned plainly comes out as the double it is, boxed by no one.
    if (Kwresultmode == kKwResultModePlain && Kwresult != nullptr && Kwresult->holdsNumber()) {
        r_value.payload.doubleValue = Kwresult->getNumber();
        r_value.type = kKwExecTypeDouble;
        return;
    }
    KwValueRef value = nullptr;
    bool copied = Kwresultmode == kKwResultModeForError || Kwresult == nullptr
                      ? (value = KwValueRetain(kKwEmptyString), true)
                      : Kwresult->copyValueRef(value);
    if (Kwresultmode == kKwResultModeForValue)
        ctxt.setTheResultToEmpty();
    Kwresultmode = kKwResultModePlain;
    if (!copied) {
        ctxt.throwError(kKwExecErrorFunctionCall, name);
        return;
    }
    KwExecValueSetValueRef(r_value, value);
}
