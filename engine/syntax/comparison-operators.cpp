// The comparison operators: both operands as values, compared by the Logic module.
#include "syntax/comparison-operators.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-logic.h"
#include "script/operator-ranks.h"
#include "syntax/operator-common.h"

void KwEvalComparison(KwExecContext& ctxt, KwExpression* left, KwExpression* right,
                      const KwComparisonForm& form, KwExecValue& r_value) {
    // Two numbers read where they lie are compared as numbers, as the values would be.
    double left_number;
    double right_number;
    if (left != nullptr && right != nullptr && KwReadNumberInPlace(ctxt, left, left_number) &&
        KwReadNumberInPlace(ctxt, right, right_number)) {
        KwHandOut(ctxt, form.numbers(left_number, right_number), r_value);
        return;
    }
    KwValueRef a;
    KwValueRef b;
    if (!KwEvalOperandRefs(ctxt, &KwExecContext::evalExprAsValue, left, right,
                           kKwExecErrorCompareLeft, kKwExecErrorCompareRight, a, b))
        return;
    bool answer;
    form.values(ctxt, a, b, answer);
    KwValueRelease(a);
    KwValueRelease(b);
    KwHandOut(ctxt, answer, r_value);
}

const KwComparisonForm kKwComparisonIsEqualTo{
    KwLogicEvalIsEqualTo, [](double a, double b) { return KwLogicNumbersAreEqual(a, b); }};
const KwComparisonForm kKwComparisonIsNotEqualTo{
    KwLogicEvalIsNotEqualTo, [](double a, double b) { return !KwLogicNumbersAreEqual(a, b); }};
const KwComparisonForm kKwComparisonIsLessThan{
    KwLogicEvalIsLessThan, [](double a, double b) { return KwLogicOrderOfNumbers(a, b) < 0; }};
const KwComparisonForm kKwComparisonIsLessThanOrEqualTo{
    KwLogicEvalIsLessThanOrEqualTo,
    [](double a, double b) { return KwLogicOrderOfNumbers(a, b) <= 0; }};
const KwComparisonForm kKwComparisonIsGreaterThan{
    KwLogicEvalIsGreaterThan, [](double a, double b) { return KwLogicOrderOfNumbers(a, b) > 0; }};
const KwComparisonForm kKwComparisonIsGreaterThanOrEqualTo{
    KwLogicEvalIsGreaterThanOrEqualTo,
    [](double a, double b) { return KwLogicOrderOfNumbers(a, b) >= 0; }};

KwEqual::KwEqual() {
    rank = kKwRankEquality;
}

void KwEqual::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwEvalComparison(ctxt, left, right, kKwComparisonIsEqualTo, r_value);
}

KwNotEqual::KwNotEqual() {
    rank = kKwRankEquality;
}

void KwNotEqual::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwEvalComparison(ctxt, left, right, kKwComparisonIsNotEqualTo, r_value);
}

KwLessThan::KwLessThan() {
    rank = kKwRankComparison;
}

void KwLessThan::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwEvalComparison(ctxt, left, right, kKwComparisonIsLessThan, r_value);
}

KwLessThanOrEqual::KwLessThanOrEqual() {
    rank = kKwRankComparison;
}

void KwLessThanOrEqual::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwEvalComparison(ctxt, left, right, kKwComparisonIsLessThanOrEqualTo, r_value);
}

KwGreaterThan::KwGreaterThan() {
    rank = kKwRankComparison;
}

void KwGreaterThan::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwEvalComparison(ctxt, left, right, kKwComparisonIsGreaterThan, r_value);
}

KwGreaterThanOrEqual::KwGreaterThanOrEqual() {
    rank = kKwRankComparison;
}

void KwGreaterThanOrEqual::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwEvalComparison(ctxt, left, right, kKwComparisonIsGreaterThanOrEqualTo, r_value);
}
