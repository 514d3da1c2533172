// The function "me": the object whose script is running, as a value.
#include "syntax/me-function.h"

#include "objects/exec-engine.h"
#include "exec/exec-value.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"

uint32_t KwMeFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    if (the_flag)
        return KwParseFail(sp, kKwParseErrorTheMe);
    return kKwParseOk;
}

void KwMeFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef value;
    if (KwEngineEvalMe(ctxt, value))
        KwExecValueSetValueRef(r_value, value);
}
