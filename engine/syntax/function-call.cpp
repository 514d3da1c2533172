// The function-call expression: parsing "myFunction(x)". Its evaluation is in handler-call.cpp,
// where the call it makes is inline into it.
#include "syntax/function-call.h"

#include "script/parameter.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"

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
