// The commands and function that run script text (do, debugdo, value) or stop in the debugger (breakpoint).
#include "syntax/do-command.h"

#include "base/exec-errors.h"
#include "controls/exec-interface-widgets.h"
#include "exec/exec-context.h"
#include "exec/exec-scripting.h"
#include "objects/exec-engine-do.h"
#include "objects/exec-legacy.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "stacks/exec-debugging.h"
#include "syntax/chunk.h"

namespace {

// Runs text as script, either as a statement or for its value, and stops in the debugger on
// request. Parsing a do statement reads the script and at most one clause saying where or in which
// language it runs, kept as a pointer or a flag. Executing it evaluates the script once and makes
// at most one engine call, chosen from those fields. The value function works in the same way with
// an optional object, and both release the strings they evaluated after the call.
inline constexpr uint32_t kModifierBrowser = 2; // "browser" among the modifier words
inline constexpr uint32_t kModifierCaller = 18; // "caller" among the modifier words
inline constexpr uint32_t kPrepositionAs = 2;

// Reads a comma; steps back over any other token.
bool skipComma(KwScriptTokenizer& sp) {
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseOk && type == kKwCharClassComma)
        return true;
    // Only a token that was really read is stepped back over; at a line end or after an error sp
    // is left as it is.
    if (status == kKwParseOk)
        sp.backup();
    return false;
}

} // namespace

KwDo::~KwDo() {
    delete script_;
    delete widget_;
    delete language_;
}

uint32_t KwDo::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorDoScript, script_) != kKwParseOk)
        return kKwParseError;
    // The "as" form returns from here, so a language is never combined with an "in" clause.
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPrepositionAs))
        return KwParseClauseExpression(sp, false, true, kKwParseErrorDoLanguage, language_) ==
                       kKwParseOk
                   ? kKwParseOk
                   : kKwParseError;
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeIn, 0) != kKwParseOk)
        return kKwParseOk;
    // The two fixed words are tried before the chunk, which takes whatever else follows "in".
    // Moving the chunk parse first would hand it "browser" and "caller" as well.
    in_browser_ =
        KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierBrowser);
    if (in_browser_)
        return kKwParseOk;
    if (sp.skipToken(kKwKeywordSubTableModifier, kKwTokenTypePlain, kModifierCaller) == kKwParseOk) {
        in_caller_ = true;
        return kKwParseOk;
    }
    // "do script in widget ...": the script goes to the widget's module.
    return KwChunkParseClause(sp, false, kKwParseErrorDoScript, widget_);
}

void KwDo::exec(KwExecContext& ctxt) {
    KwStringRef script;
    if (!ctxt.evalExprAsString(script_, kKwExecErrorDoScript, script))
        return;
    KwStringRef language;
    // The first match wins, so the order matters. debug_ is tested after widget, browser and
    // language, and those forms run the same way with it set; it comes before in_caller_, so a
    // debugged script takes the debugging call even with "in caller".
    if (widget_ != nullptr) {
        KwObjectAndPart object;
        widget_->evalObjectReference(ctxt, object, true);
        // Without an object nothing is run, but the script is still released at the end.
        if (object.object != nullptr)
            KwInterfaceExecDoInWidget(ctxt, script, object.object);
    } else if (in_browser_)
        KwLegacyExecDoInBrowser(ctxt, script);
    else if (language_ != nullptr) {
        // language has no value until this succeeds, so it is released only inside the branch.
        if (ctxt.evalExprAsString(language_, kKwExecErrorDoLanguage, language)) {
            KwScriptingExecDoAsAlternateLanguage(ctxt, script, language);
            KwValueRelease(language);
        }
    } else if (debug_)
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

// "the value of" a factor, or "(" the text ")" with the object after a comma before the ")"; a
// comma may also end the list.
uint32_t KwValueFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    if (the_flag)
        return parseOneParam(sp, text_, true) == kKwParseOk
                   ? kKwParseOk
                   : KwParseFail(sp, kKwParseErrorValueExpression);
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeLeftParen, 0))
        return KwParseFail(sp, kKwParseErrorNoLeftParen);
    if (KwParseClauseExpression(sp, false, false, kKwParseErrorValueExpression, text_) !=
        kKwParseOk)
        return kKwParseError;
    // The text alone ends here, as in value(t). A comma is needed to go on, and value(t,) is
    // complete too, with object_ left null so that eval uses the form without an object.
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeRightParen, 0))
        return kKwParseOk;
    if (!skipComma(sp))
        return KwParseFail(sp, kKwParseErrorNoRightParen);
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeRightParen, 0))
        return kKwParseOk;
    // A failed allocation and an unreadable object report the same error. A chunk that failed to
    // parse stays in object_ and is deleted by the destructor.
    object_ = new (std::nothrow) KwChunk(false);
    if (object_ == nullptr || object_->parse(sp, false) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorValueObject);
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeRightParen, 0) || skipComma(sp))
        return kKwParseOk;
    return KwParseFail(sp, kKwParseErrorNoRightParen);
}

void KwValueFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef text;
    if (!ctxt.evalOptionalExprAsString(text_, kKwExecErrorValueText, text))
        return;
    KwValueRef value = nullptr;
    bool evaluated;
    if (object_ != nullptr) {
        KwObjectAndPart object;
        // If the object cannot be found, evaluated stays false: an error is thrown, no text is run
        // and r_value is left untouched.
        evaluated = object_->getObjectOrThrow(ctxt, object, true);
        if (!evaluated)
            ctxt.throwError(kKwExecErrorValueObject);
        else
            evaluated = KwEngineEvalValueWithObject(ctxt, text, object.object, value);
    } else {
        evaluated = KwEngineEvalValue(ctxt, text, value);
    }
    // value is handed over only after a successful evaluation and is not released here, whereas
    // text is released on both paths.
    if (evaluated)
        KwExecValueSetValueRef(r_value, value);
    KwValueRelease(text);
}

void KwBreakpointCommand::exec(KwExecContext& ctxt) {
    KwDebuggingExecBreakpoint(ctxt, line, column);
    // Set after the debugger call, so the statement ends with normal status whatever status that
    // call left.
    ctxt.setStatus(kKwExecStatusNormal);
}
