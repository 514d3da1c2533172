// The function-call expression: parsing "myFunction(x)" and evaluating it.
#include "syntax/function-call.h"

#include "base/exec-errors.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "script/parameter.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "script/variable.h"
#include "syntax/handler-call.h"

KwFunctionCall::KwFunctionCall(KwNameRef call_name) : name(KwValueRetain(call_name)) {}

KwFunctionCall::~KwFunctionCall() {
    KwParameter::deleteList(parameters);
    KwValueRelease(name);
}

uint32_t KwFunctionCall::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    if (KwExpression::parseParamList(sp, parameters) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorBadFunctionCall);
    return kKwParseOk;
}

// The function's value is the result it left: plain, or returned for value (the result is then
// emptied); a return for error gives empty and leaves the result.
void KwFunctionCall::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwExecuteHandlerCall(ctxt, parameters, name, line, column, true, site);
    if (ctxt.getStatus() != kKwExecStatusNormal)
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
