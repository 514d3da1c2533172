// The function "target": its parse and evaluation.
#include "syntax/target-function.h"

#include "exec/exec-context.h"
#include "objects/exec-engine-environment.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "syntax/builtin-function-forms.h"

uint32_t KwTargetFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    // "the target" is complete already, so no token is read and contents_ stays false.
    if (the_flag)
        return kKwParseOk;
    // Without "(" this is the bare word, which reads the field's text.
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeLeftParen, 0)) {
        contents_ = true;
        return kKwParseOk;
    }
    // "target()" takes no parameter: anything but ")" straight after "(" fails the parse.
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeRightParen, 0))
        return KwParseFail(sp, kKwParseErrorNoRightParen);
    return kKwParseOk;
}

void KwTargetFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef target = nullptr;
    (contents_ ? KwEngineEvalTargetContents : KwEngineEvalTarget)(ctxt, target);
    KwHandOutAnswer(ctxt, target, r_value);
}
