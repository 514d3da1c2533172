// The function-call expression: parsing "myFunction(x)" and evaluating it.
#include "script/function-call.h"

#include "exec/exec-context.h"
#include "exec/exec-errors.h"
#include "script/parameter.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"

KwFunctionCall::KwFunctionCall(KwNameRef call_name) : name(KwValueRetain(call_name)) {}

KwFunctionCall::~KwFunctionCall() {
    KwParameter::deleteList(parameters);
    KwValueRelease(name);
}

// The library mark stays clear: no handler library is ever registered in this engine.
uint32_t KwFunctionCall::parse(KwScriptTokenizer& sp, bool) {
    object = sp.object();
    initPosition(sp);
    if (KwExpression::parseParamList(sp, parameters) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorBadFunctionCall);
    return kKwParseOk;
}

// Calling a script function by name is not part of this build yet: the call fails as one that
// did not complete, naming the function.
void KwFunctionCall::eval(KwExecContext& ctxt, KwExecValue&) {
    ctxt.throwError(kKwExecErrorFunctionCall, name);
}
