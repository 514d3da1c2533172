// The commands and function that run script text (do, debugdo, value) or stop in the debugger (breakpoint).
#include "syntax/do-command.h"

#include "exec/exec-context.h"
#include "stacks/exec-debugging.h"
#include "objects/exec-engine-do.h"
#include "base/exec-errors.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "syntax/chunk.h"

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
    delete object_;
}

uint32_t KwValueFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    if (the_flag)
        return parseOneParam(sp, text_, true) == kKwParseOk
                   ? kKwParseOk
                   : KwParseFail(sp, kKwParseErrorValueExpression);
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeLeftParen, 0) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorNoLeftParen);
    if (KwParseClauseExpression(sp, false, false, kKwParseErrorValueExpression, text_) !=
        kKwParseOk)
        return kKwParseError;
    // ")" ends the list; a comma brings the object, after which a comma ends it too.
    auto ends = [&sp] {
        uint32_t type;
        const KwKeywordRow* row;
        if (sp.next(type) != kKwParseOk)
            return false;
        return type == kKwCharClassComma ||
               (sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk &&
                row->token_type == kKwTokenTypeRightParen);
    };
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeRightParen, 0) == kKwParseOk)
        return kKwParseOk;
    uint32_t type;
    if (sp.next(type) != kKwParseOk || type != kKwCharClassComma)
        return KwParseFail(sp, kKwParseErrorNoRightParen);
    if (KwChunkParseClause(sp, false, kKwParseErrorValueObject, object_) != kKwParseOk)
        return kKwParseError;
    return ends() ? kKwParseOk : KwParseFail(sp, kKwParseErrorNoRightParen);
}

void KwValueFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef text;
    if (!ctxt.evalOptionalExprAsString(text_, kKwExecErrorValueText, text))
        return;
    KwObjectAndPart object;
    if (object_ != nullptr && !object_->getObjectOrThrow(ctxt, object, true)) {
        ctxt.throwError(kKwExecErrorValueObject);
        KwValueRelease(text);
        return;
    }
    KwValueRef value;
    bool evaluated =
        object_ != nullptr
            ? KwEngineEvalValueWithObject(ctxt, text, object.object, object.part, value)
            : KwEngineEvalValue(ctxt, text, value);
    if (evaluated)
        KwExecValueSetValueRef(r_value, value);
    KwValueRelease(text);
}

void KwBreakpointCommand::exec(KwExecContext& ctxt) {
    KwDebuggingExecBreakpoint(ctxt, line, column);
    ctxt.setStatus(kKwExecStatusNormal);
}
