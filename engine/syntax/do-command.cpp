// The commands and function that run script text (do, debugdo, value) or stop in the debugger (breakpoint).
#include "syntax/do-command.h"

#include "exec/exec-context.h"
#include "stacks/exec-debugging.h"
#include "objects/exec-engine-do.h"
#include "base/exec-errors.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"

namespace {

inline constexpr uint32_t kModifierCaller = 18; // "caller" among the modifier words

} // namespace

KwDo::~KwDo() {
    delete script_;
}

uint32_t KwDo::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorDoScript, script_) != kKwParseOk)
        return kKwParseError;
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeIn, 0) != kKwParseOk)
        return kKwParseOk;
    if (sp.skipToken(kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierCaller) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorDoScript);
    in_caller_ = true;
    return kKwParseOk;
}

void KwDo::exec(KwExecContext& ctxt) {
    KwStringRef script;
    if (!ctxt.evalExprAsString(script_, kKwExecErrorDoScript, script))
        return;
    if (debug_)
        KwDebuggingExecDebugDo(ctxt, script, line, column);
    else if (in_caller_)
        KwEngineExecDoInCaller(ctxt, script, line, column);
    else
        KwEngineExecDo(ctxt, script, line, column);
    KwValueRelease(script);
}

KwValueFunction::~KwValueFunction() {
    delete text_;
}

uint32_t KwValueFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    return parseOneParam(sp, text_, the_flag);
}

void KwValueFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef text;
    if (!ctxt.evalExprAsString(text_, kKwExecErrorValueText, text))
        return;
    KwValueRef value;
    if (KwEngineEvalValue(ctxt, text, value))
        KwExecValueSetValueRef(r_value, value);
    KwValueRelease(text);
}

void KwBreakpointCommand::exec(KwExecContext& ctxt) {
    KwDebuggingExecBreakpoint(ctxt, line, column);
    ctxt.setStatus(kKwExecStatusNormal);
}
