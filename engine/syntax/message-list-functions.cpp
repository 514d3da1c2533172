// The functions that list the message path's parts and the pending messages.
#include "syntax/message-list-functions.h"

#include "exec/exec-context.h"
#include "exec/exec-value.h"
#include "objects/exec-message-path.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"

namespace {

// After "the" nothing more is read; otherwise an empty parameter list.
uint32_t ParseWithoutParameters(KwExpression& node, KwScriptTokenizer& sp, bool the_flag) {
    // The start position is taken before the parentheses are read, so the node stands at the
    // function's own place in the script.
    node.initPosition(sp);
    // With the_flag set the test stops before parseNoParams runs, so the tokenizer stays right
    // behind the name.
    if (the_flag || KwExpression::parseNoParams(sp) == kKwParseOk)
        return kKwParseOk;
    return KwParseFail(sp, kKwParseErrorNoParamFunction);
}

// The text reference passes into r_value and is not released here. When nothing was made, r_value
// is left untouched and only the status turns to error, with no error code thrown.
void GiveText(KwExecContext& ctxt, bool made, KwStringRef text, KwExecValue& r_value) {
    if (made)
        KwExecValueSetValueRef(r_value, text);
    else
        ctxt.setStatus(kKwExecStatusError);
}

} // namespace

uint32_t KwPendingMessagesFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    return ParseWithoutParameters(*this, sp, the_flag);
}

void KwPendingMessagesFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef text = nullptr;
    bool made = KwEngineEvalPendingMessages(ctxt, text);
    GiveText(ctxt, made, text, r_value);
}

uint32_t KwScriptListFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    return ParseWithoutParameters(*this, sp, the_flag);
}

void KwScriptListFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef text = nullptr;
    // The constructor's flag picks the list, so one class serves both words.
    bool made = front_ ? KwEngineEvalFrontScripts(ctxt, text) : KwEngineEvalBackScripts(ctxt, text);
    GiveText(ctxt, made, text, r_value);
}
