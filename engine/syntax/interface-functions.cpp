// The interface functions with a parse of their own: mouse, controlAtLoc and controlAtScreenLoc,
// and topStack.
#include "syntax/interface-functions.h"

#include "base/exec-errors.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "script/parse-errors.h"
#include "stacks/exec-interface-stack-queries.h"

namespace {

// Evaluates the mouse, control-at-point and top-stack functions, each of which asks one
// KwInterfaceEval query and passes its reference through this template. A result that arrives
// along with an error is released here, and a null result becomes an error status, so r_value is
// set only from a usable reference. Parse failures likewise share one exit, which lists the
// function's own code at the tokenizer's position.
template <typename T> void Give(KwExecContext& ctxt, T result, KwExecValue& r_value) {
    if (ctxt.hasError() || result == nullptr) {
        if (result != nullptr)
            KwValueRelease(result);
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwExecValueSetValueRef(r_value, result);
}

uint32_t Refuse(KwScriptTokenizer& sp, uint16_t code) {
    Kwparsingerrors.addAtTokenizer(code, sp);
    return kKwParseError;
}

} // namespace

KwMouseFunction::~KwMouseFunction() {
    delete button_;
}

uint32_t KwMouseFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    // "the mouse" takes no parameter, so button_ stays null and eval asks for button 0.
    if (the_flag)
        return kKwParseOk;
    if (parseOptionalParam(sp, button_, false) != kKwParseOk)
        return Refuse(sp, kKwParseErrorMouseParam);
    return kKwParseOk;
}

void KwMouseFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    uint32_t button = 0;
    // If the button fails to evaluate, r_value is left as it was.
    if (!ctxt.evalOptionalExprAsUInt(button_, 0, kKwExecErrorMouseButton, button))
        return;
    KwNameRef state = nullptr;
    KwInterfaceEvalMouse(ctxt, button, state);
    Give(ctxt, state, r_value);
}

KwControlAtLocFunction::~KwControlAtLocFunction() {
    delete point_;
}

uint32_t KwControlAtLocFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    if (parseOneParam(sp, point_, the_flag) != kKwParseOk)
        return Refuse(sp, kKwParseErrorControlAtLocParam);
    return kKwParseOk;
}

void KwControlAtLocFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwPoint point;
    if (!ctxt.evalExprAsPoint(point_, kKwExecErrorControlAtLocPoint, point))
        return;
    KwStringRef answer = nullptr;
    // Both functions share the parse and the point; screen_, fixed at construction, only picks the
    // query.
    if (screen_)
        KwInterfaceEvalControlAtScreenLoc(ctxt, point, answer);
    else
        KwInterfaceEvalControlAtLoc(ctxt, point, answer);
    Give(ctxt, answer, r_value);
}

uint32_t KwTopStackFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    KwExpression* number = nullptr;
    if (parseOptionalParam(sp, number, the_flag) != kKwParseOk)
        return Refuse(sp, kKwParseErrorTopStackParam);
    // An optional parameter is parsed so that "topStack()" passes while "topStack(2)" is refused.
    // The expression is held only by this local, so it is deleted before the refusal.
    if (number != nullptr) {
        delete number;
        return Refuse(sp, kKwParseErrorTopStackParam);
    }
    return kKwParseOk;
}

void KwTopStackFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef answer = nullptr;
    KwInterfaceEvalTopStack(ctxt, answer);
    Give(ctxt, answer, r_value);
}
