// The logical operators: truth values of the operands, with and and or stopping early.
#include "syntax/logical-operators.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-logic.h"
#include "script/operator-ranks.h"
#include "syntax/operator-common.h"

namespace {

bool EvalTruth(KwExecContext& ctxt, KwExpression* operand, uint16_t error, bool& r_truth) {
    return KwEvalOperand(ctxt, &KwExecContext::evalExprAsBool, operand, error, r_truth);
}

// The left operand decides when it equals decisive: the right one is then not evaluated, so it
// can neither fail nor have effects.
void EvalShortCircuit(KwExecContext& ctxt, KwExpression* left, KwExpression* right, bool decisive,
                      uint16_t left_error, uint16_t right_error,
                      void (*combine)(KwExecContext&, bool, bool, bool&), KwExecValue& r_value) {
    bool a;
    if (!EvalTruth(ctxt, left, left_error, a))
        return;
    if (a == decisive) {
        KwHandOut(ctxt, decisive, r_value);
        return;
    }
    bool b;
    if (!EvalTruth(ctxt, right, right_error, b))
        return;
    bool answer;
    combine(ctxt, a, b, answer);
    KwHandOut(ctxt, answer, r_value);
}

} // namespace

KwAnd::KwAnd() {
    rank = kKwRankAnd;
}

void KwAnd::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalShortCircuit(ctxt, left, right, false, kKwExecErrorAndLeft, kKwExecErrorAndRight,
                     KwLogicEvalAnd, r_value);
}

KwOr::KwOr() {
    rank = kKwRankOr;
}

void KwOr::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalShortCircuit(ctxt, left, right, true, kKwExecErrorOrLeft, kKwExecErrorOrRight,
                     KwLogicEvalOr, r_value);
}

KwNot::KwNot() {
    rank = kKwRankUnary;
}

void KwNot::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    bool operand;
    if (!EvalTruth(ctxt, right, kKwExecErrorNot, operand))
        return;
    bool answer;
    KwScriptLogicEvalNot(ctxt, operand, answer);
    KwHandOut(ctxt, answer, r_value);
}
