// The do routines: script text run in the running context or its caller's, and value's evaluation.
#include "objects/exec-engine-do.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/debugger-hooks.h"
#include "exec/exec-context.h"
#include "objects/object.h"

// The text's own parse errors come first on the execution list, then 618 with the text.
static void FailValue(KwExecContext& ctxt, KwStringRef text) {
    Kwexecutionerrors.takeLinesOf(Kwparsingerrors);
    ctxt.throwError(kKwExecErrorValueExpression, text);
}

void KwEngineExecDo(KwExecContext& ctxt, KwStringRef script, uint32_t line, uint32_t column) {
    KwDebugContextPush pushed(ctxt, line, column);
    ctxt.doScript(script, line, column);
}

void KwEngineExecDoInCaller(KwExecContext& ctxt, KwStringRef script, uint32_t line,
                            uint32_t column) {
    KwDebugContextPush pushed(ctxt, line, column);
    if (Kwdebugdepth <= 1) {
        ctxt.throwError(kKwExecErrorDoInCallerAtTop);
        return;
    }
    KwExecContext& caller = *Kwdebugcontexts[Kwdebugdepth - 2];
    caller.doScript(script, line, column);
    if (caller.getStatus() == kKwExecStatusError) {
        caller.setStatus(kKwExecStatusNormal);
        ctxt.setStatus(kKwExecStatusError);
    }
}

bool KwEngineEvalValue(KwExecContext& ctxt, KwStringRef text, KwValueRef& r_value) {
    if (KwStringIsEmpty(text)) {
        r_value = KwValueRetain(kKwEmptyString);
        return true;
    }
    if (ctxt.evalStringAsExpression(text, kKwExecErrorEvalString, r_value))
        return true;
    FailValue(ctxt, text);
    return false;
}

bool KwEngineEvalValueWithObject(KwExecContext& ctxt, KwStringRef text, KwObject* object,
                                 KwValueRef& r_value) {
    if (KwStringIsEmpty(text)) {
        r_value = KwValueRetain(kKwEmptyString);
        return true;
    }
    KwExecContext in_object(ctxt);
    in_object.setObject(object);
    KwValueRef value = nullptr;
    object->evalExpression(in_object, text, value);
    if (!in_object.hasError()) {
        r_value = value;
        return true;
    }
    if (value != nullptr)
        KwValueRelease(value);
    FailValue(ctxt, text);
    return false;
}
