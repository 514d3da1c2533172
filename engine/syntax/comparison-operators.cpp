// The comparison operators: both operands as values, compared by the Logic module.
#include "syntax/comparison-operators.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-logic.h"
#include "script/operator-ranks.h"
#include "syntax/operator-common.h"

// Two numbers read where they lie are compared as numbers, as the values would be; false when
// either operand is not such a number. Each order test answers as the order would (equal within
// the tolerance, else below when a < b and above otherwise, a NaN too), asking the tolerance only
// where the answer turns on it: 5 < 2 is false without it.
static inline bool CompareNumbers(KwNumberComparison comparison, double a, double b) {
    switch (comparison) {
    case KwNumberComparison::kEqual:
        return KwLogicNumbersAreEqual(a, b);
    case KwNumberComparison::kNotEqual:
        return !KwLogicNumbersAreEqual(a, b);
    case KwNumberComparison::kLess:
        return a < b && !KwLogicNumbersAreEqual(a, b);
    case KwNumberComparison::kLessOrEqual:
        return a < b || KwLogicNumbersAreEqual(a, b);
    case KwNumberComparison::kGreater:
        return !(a < b) && !KwLogicNumbersAreEqual(a, b);
    case KwNumberComparison::kGreaterOrEqual:
        break;
    }
    return !(a < b) || KwLogicNumbersAreEqual(a, b);
}

[[gnu::always_inline]] static inline bool
CompareInPlace(KwExecContext& ctxt, KwExpression* left, KwExpression* right,
               KwOperandShape& x_left_shape, KwOperandShape& x_right_shape,
               KwNumberComparison comparison, bool& r_answer) {
    double left_number;
    double right_number;
    if (left == nullptr || right == nullptr ||
        !KwReadShapedNumberInPlace(ctxt, left, x_left_shape, left_number) ||
        !KwReadShapedNumberInPlace(ctxt, right, x_right_shape, right_number))
        return false;
    r_answer = CompareNumbers(comparison, left_number, right_number);
    return true;
}

static void EvalComparison(KwExecContext& ctxt, KwExpression* left, KwExpression* right,
                           KwOperandShape& x_left_shape, KwOperandShape& x_right_shape,
                           const KwComparisonForm& form, KwExecValue& r_value) {
    bool in_place;
    if (CompareInPlace(ctxt, left, right, x_left_shape, x_right_shape, form.numbers, in_place)) {
        KwHandOut(ctxt, in_place, r_value);
        return;
    }
    KwValueRef a;
    KwValueRef b;
    if (!KwEvalOperandRefs(ctxt, &KwExecContext::evalExprAsValue, left, right,
                           kKwExecErrorCompareLeft, kKwExecErrorCompareRight, a, b))
        return;
    bool answer = false; // left as it is by a comparison that fails, its status error
    form.values(ctxt, a, b, answer);
    KwValueRelease(a);
    KwValueRelease(b);
    KwHandOut(ctxt, answer, r_value);
}

void KwEvalComparison(KwExecContext& ctxt, KwExpression* left, KwExpression* right,
                      const KwComparisonForm& form, KwExecValue& r_value) {
    // Operands of a node that keeps no shapes are asked what they are each time.
    KwOperandShape left_shape = KwOperandShape::kGeneral;
    KwOperandShape right_shape = KwOperandShape::kGeneral;
    EvalComparison(ctxt, left, right, left_shape, right_shape, form, r_value);
}

const KwComparisonForm kKwComparisonIsEqualTo{KwLogicEvalIsEqualTo, KwNumberComparison::kEqual};
const KwComparisonForm kKwComparisonIsNotEqualTo{KwLogicEvalIsNotEqualTo,
                                                 KwNumberComparison::kNotEqual};
const KwComparisonForm kKwComparisonIsLessThan{KwLogicEvalIsLessThan, KwNumberComparison::kLess};
const KwComparisonForm kKwComparisonIsLessThanOrEqualTo{KwLogicEvalIsLessThanOrEqualTo,
                                                        KwNumberComparison::kLessOrEqual};
const KwComparisonForm kKwComparisonIsGreaterThan{KwLogicEvalIsGreaterThan,
                                                  KwNumberComparison::kGreater};
const KwComparisonForm kKwComparisonIsGreaterThanOrEqualTo{KwLogicEvalIsGreaterThanOrEqualTo,
                                                           KwNumberComparison::kGreaterOrEqual};

KwComparison::KwComparison(uint32_t comparison_rank, const KwComparisonForm& form) : form_(form) {
    rank = comparison_rank;
}

void KwComparison::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalComparison(ctxt, left, right, left_shape_, right_shape_, form_, r_value);
}

// CompareInPlace as a frame of its own: its few arguments let the leaf path end in a jump to it.
[[gnu::noinline]] static bool CompareInPlaceFully(KwExecContext& ctxt, KwNumericOperator& node,
                                                  KwNumberComparison comparison, bool& r_answer) {
    return CompareInPlace(ctxt, node.getLeft(), node.getRight(), node.leftShape(),
                          node.rightShape(), comparison, r_answer);
}

// The condition of one comparison. Operands read without a call ("n < 2") are compared before
// anything else, so that the common condition runs as a leaf; the others take the whole in-place
// path. A shape read so was learnt from an operand that is there: no test of the operands.
template <KwNumberComparison comparison>
[[gnu::always_inline]] static inline bool
ConditionDirectly(KwExecContext& ctxt, KwNumericOperator& node, bool& r_answer) {
    double left_number;
    double right_number;
    if (KwReadLeafNumber(node.getLeft(), node.leftShape(), left_number) &&
        KwReadLeafNumber(node.getRight(), node.rightShape(), right_number)) {
        r_answer = CompareNumbers(comparison, left_number, right_number);
        return true;
    }
    return CompareInPlaceFully(ctxt, node, comparison, r_answer);
}

KwEqual::KwEqual() : KwComparison(kKwRankEquality, kKwComparisonIsEqualTo) {}

bool KwEqual::evalConditionDirectly(KwExecContext& ctxt, bool& r_answer) {
    return ConditionDirectly<KwNumberComparison::kEqual>(ctxt, *this, r_answer);
}

KwNotEqual::KwNotEqual() : KwComparison(kKwRankEquality, kKwComparisonIsNotEqualTo) {}

bool KwNotEqual::evalConditionDirectly(KwExecContext& ctxt, bool& r_answer) {
    return ConditionDirectly<KwNumberComparison::kNotEqual>(ctxt, *this, r_answer);
}

KwLessThan::KwLessThan() : KwComparison(kKwRankComparison, kKwComparisonIsLessThan) {}

bool KwLessThan::evalConditionDirectly(KwExecContext& ctxt, bool& r_answer) {
    return ConditionDirectly<KwNumberComparison::kLess>(ctxt, *this, r_answer);
}

KwLessThanOrEqual::KwLessThanOrEqual()
    : KwComparison(kKwRankComparison, kKwComparisonIsLessThanOrEqualTo) {}

bool KwLessThanOrEqual::evalConditionDirectly(KwExecContext& ctxt, bool& r_answer) {
    return ConditionDirectly<KwNumberComparison::kLessOrEqual>(ctxt, *this, r_answer);
}

KwGreaterThan::KwGreaterThan() : KwComparison(kKwRankComparison, kKwComparisonIsGreaterThan) {}

bool KwGreaterThan::evalConditionDirectly(KwExecContext& ctxt, bool& r_answer) {
    return ConditionDirectly<KwNumberComparison::kGreater>(ctxt, *this, r_answer);
}

KwGreaterThanOrEqual::KwGreaterThanOrEqual()
    : KwComparison(kKwRankComparison, kKwComparisonIsGreaterThanOrEqualTo) {}

bool KwGreaterThanOrEqual::evalConditionDirectly(KwExecContext& ctxt, bool& r_answer) {
    return ConditionDirectly<KwNumberComparison::kGreaterOrEqual>(ctxt, *this, r_answer);
}
