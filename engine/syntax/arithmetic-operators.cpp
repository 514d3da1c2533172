// The arithmetic operators and the group: operands evaluated, converted and handed to the Math
// module.
#include "syntax/arithmetic-operators.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-math.h"
#include "script/operator-ranks.h"
#include "syntax/operator-common.h"

namespace {

// One operator of the shared scheme: its operand codes and its three Math operations.
struct ArithmeticForm {
    uint16_t left_error;
    uint16_t right_error;
    // A number on the left of an array: 0 when the operation commutes and takes the array first.
    uint16_t number_by_array_error;
    void (*numbers)(KwExecContext&, double, double, double&);
    void (*array_by_number)(KwExecContext&, KwArrayRef, double, KwArrayRef&);
    void (*array_by_array)(KwExecContext&, KwArrayRef, KwArrayRef, KwArrayRef&);
};

constexpr ArithmeticForm kPlusForm{
    kKwExecErrorPlusLeft,        kKwExecErrorPlusRight,      0,
    KwMathEvalAddNumberToNumber, KwMathEvalAddNumberToArray, KwMathEvalAddArrayToArray};
constexpr ArithmeticForm kMinusForm{kKwExecErrorMinusLeft,
                                    kKwExecErrorMinusRight,
                                    kKwExecErrorMinusByArray,
                                    KwMathEvalSubtractNumberFromNumber,
                                    KwMathEvalSubtractNumberFromArray,
                                    KwMathEvalSubtractArrayFromArray};
constexpr ArithmeticForm kTimesForm{kKwExecErrorTimesLeft,
                                    kKwExecErrorTimesRight,
                                    0,
                                    KwMathEvalMultiplyNumberByNumber,
                                    KwMathEvalMultiplyArrayByNumber,
                                    KwMathEvalMultiplyArrayByArray};
constexpr ArithmeticForm kOverForm{kKwExecErrorOverLeft,          kKwExecErrorOverRight,
                                   kKwExecErrorOverByArray,       KwMathEvalDivideNumberByNumber,
                                   KwMathEvalDivideArrayByNumber, KwMathEvalDivideArrayByArray};
constexpr ArithmeticForm kDivForm{kKwExecErrorDivLeft,        kKwExecErrorDivRight,
                                  kKwExecErrorDivByArray,     KwMathEvalDiv,
                                  KwMathEvalDivArrayByNumber, KwMathEvalDivArrayByArray};
constexpr ArithmeticForm kModForm{kKwExecErrorModLeft,        kKwExecErrorModRight,
                                  kKwExecErrorModByArray,     KwMathEvalMod,
                                  KwMathEvalModArrayByNumber, KwMathEvalModArrayByArray};
constexpr ArithmeticForm kWrapForm{kKwExecErrorWrapLeft,        kKwExecErrorWrapRight,
                                   kKwExecErrorWrapByArray,     KwMathEvalWrap,
                                   KwMathEvalWrapArrayByNumber, KwMathEvalWrapArrayByArray};

// The operand as a double or an array; on failure its code is listed (after any error of its
// own) and nothing is held.
bool EvalOperand(KwExecContext& ctxt, KwExpression* operand, uint16_t error, KwExecValue& r_value) {
    if (operand != nullptr && KwReadNumberInPlace(ctxt, operand, r_value.payload.doubleValue)) {
        r_value.type = kKwExecTypeDouble;
        return true;
    }
    KwExecValue value;
    if (!KwOperandIsPresent(ctxt, operand, error) || !ctxt.evalExpr(operand, error, value))
        return false;
    if (!ctxt.convertForArithmetic(value)) {
        KwExecValueRelease(value);
        ctxt.throwError(error);
        return false;
    }
    r_value = value;
    return true;
}

// The array result of the operation chosen by the operand kinds; null after a failure.
KwArrayRef CombineWithArray(KwExecContext& ctxt, const ArithmeticForm& form,
                            const KwExecValue& left, const KwExecValue& right) {
    KwArrayRef result = nullptr;
    if (left.type == kKwExecTypeArrayRef && right.type == kKwExecTypeArrayRef)
        form.array_by_array(ctxt, left.payload.arrayRef, right.payload.arrayRef, result);
    else if (left.type == kKwExecTypeArrayRef)
        form.array_by_number(ctxt, left.payload.arrayRef, right.payload.doubleValue, result);
    else if (form.number_by_array_error == 0)
        form.array_by_number(ctxt, right.payload.arrayRef, left.payload.doubleValue, result);
    else
        ctxt.throwError(form.number_by_array_error);
    if (ctxt.hasError() && result != nullptr) {
        KwValueRelease(result);
        result = nullptr;
    }
    return result;
}

// Numbers stay doubles from operand to result: nothing on this path allocates.
void EvalArithmetic(KwExecContext& ctxt, const ArithmeticForm& form, KwExpression* left,
                    KwExpression* right, bool left_is_zero, KwExecValue& r_value) {
    KwExecValue a;
    if (left_is_zero) {
        a.payload.doubleValue = 0;
        a.type = kKwExecTypeDouble;
    } else if (!EvalOperand(ctxt, left, form.left_error, a)) {
        return;
    }
    KwExecValue b;
    if (!EvalOperand(ctxt, right, form.right_error, b)) {
        KwExecValueRelease(a);
        return;
    }
    if (a.type == kKwExecTypeDouble && b.type == kKwExecTypeDouble) {
        double number;
        form.numbers(ctxt, a.payload.doubleValue, b.payload.doubleValue, number);
        KwHandOut(ctxt, number, r_value);
        return;
    }
    KwArrayRef array = CombineWithArray(ctxt, form, a, b);
    KwExecValueRelease(a);
    KwExecValueRelease(b);
    if (array != nullptr) {
        r_value.payload.arrayRef = array;
        r_value.type = kKwExecTypeArrayRef;
    }
}

} // namespace

KwGrouping::KwGrouping() {
    rank = kKwRankOpenGroup;
}

void KwGrouping::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    if (KwOperandIsPresent(ctxt, right, kKwExecErrorGroup))
        ctxt.evalExpr(right, kKwExecErrorGroup, r_value);
}

KwPower::KwPower() {
    rank = kKwRankPower;
}

void KwPower::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    double base;
    double exponent;
    if (!KwEvalOperand(ctxt, &KwExecContext::evalExprAsDouble, left, kKwExecErrorPowerLeft, base) ||
        !KwEvalOperand(ctxt, &KwExecContext::evalExprAsDouble, right, kKwExecErrorPowerRight,
                       exponent))
        return;
    double result;
    KwMathEvalPower(ctxt, base, exponent, result);
    KwHandOut(ctxt, result, r_value);
}

KwPlus::KwPlus() {
    rank = kKwRankAddition;
}

void KwPlus::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalArithmetic(ctxt, kPlusForm, left, right, rank == kKwRankUnary, r_value);
}

KwMinus::KwMinus() {
    rank = kKwRankAddition;
}

void KwMinus::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalArithmetic(ctxt, kMinusForm, left, right, left == nullptr, r_value);
}

KwTimes::KwTimes() {
    rank = kKwRankMultiplication;
}

void KwTimes::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalArithmetic(ctxt, kTimesForm, left, right, false, r_value);
}

KwOver::KwOver() {
    rank = kKwRankMultiplication;
}

void KwOver::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalArithmetic(ctxt, kOverForm, left, right, false, r_value);
}

KwDiv::KwDiv() {
    rank = kKwRankMultiplication;
}

void KwDiv::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalArithmetic(ctxt, kDivForm, left, right, false, r_value);
}

KwMod::KwMod() {
    rank = kKwRankMultiplication;
}

void KwMod::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalArithmetic(ctxt, kModForm, left, right, false, r_value);
}

KwWrap::KwWrap() {
    rank = kKwRankMultiplication;
}

void KwWrap::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalArithmetic(ctxt, kWrapForm, left, right, false, r_value);
}
