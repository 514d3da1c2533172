// "the result": what the last command or handler left as its outcome.
#include "syntax/result-function.h"

#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/variable.h"

uint32_t KwResultFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    if (!the_flag && parseNoParams(sp) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorNoParamsForm);
    return kKwParseOk;
}

void KwResultFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwValueRef value = nullptr;
    if (Kwresult == nullptr || !Kwresult->copyValueRefForContext(ctxt, value)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwExecValueSetValueRef(r_value, value);
}
