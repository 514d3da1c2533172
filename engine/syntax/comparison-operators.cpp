// The comparison operators: both operands as values, compared by the Logic module.
#include "syntax/comparison-operators.h"

#include "exec/exec-context.h"
#include "base/exec-errors.h"
#include "exec/exec-logic.h"
#include "script/operator-ranks.h"
#include "syntax/operator-common.h"

void KwEvalComparison(KwExecContext& ctxt, KwExpression* left, KwExpression* right,
                      KwComparison compare, KwExecValue& r_value) {
    KwValueRef a;
    KwValueRef b;
    if (!KwEvalOperandRefs(ctxt, &KwExecContext::evalExprAsValue, left, right, kKwExecErrorCompareLeft,
                           kKwExecErrorCompareRight, a, b))
        return;
    bool answer;
    compare(ctxt, a, b, answer);
    KwValueRelease(a);
    KwValueRelease(b);
    KwHandOut(ctxt, answer, r_value);
}

KwEqual::KwEqual() {
    rank = kKwRankEquality;
}

void KwEqual::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwEvalComparison(ctxt, left, right, KwLogicEvalIsEqualTo, r_value);
}

KwNotEqual::KwNotEqual() {
    rank = kKwRankEquality;
}

void KwNotEqual::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwEvalComparison(ctxt, left, right, KwLogicEvalIsNotEqualTo, r_value);
}

KwLessThan::KwLessThan() {
    rank = kKwRankComparison;
}

void KwLessThan::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwEvalComparison(ctxt, left, right, KwLogicEvalIsLessThan, r_value);
}

KwLessThanOrEqual::KwLessThanOrEqual() {
    rank = kKwRankComparison;
}

void KwLessThanOrEqual::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwEvalComparison(ctxt, left, right, KwLogicEvalIsLessThanOrEqualTo, r_value);
}

KwGreaterThan::KwGreaterThan() {
    rank = kKwRankComparison;
}

void KwGreaterThan::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwEvalComparison(ctxt, left, right, KwLogicEvalIsGreaterThan, r_value);
}

KwGreaterThanOrEqual::KwGreaterThanOrEqual() {
    rank = kKwRankComparison;
}

void KwGreaterThanOrEqual::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwEvalComparison(ctxt, left, right, KwLogicEvalIsGreaterThanOrEqualTo, r_value);
}
