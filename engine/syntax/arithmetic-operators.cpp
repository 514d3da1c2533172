// The arithmetic operators and the group: operands evaluated, converted and handed to the Math
// module.
#include "syntax/arithmetic-operators.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-math.h"
#include "script/evaluate-inline.h"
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
    // The operation's answer, with no context, for an operation that never fails on a finite
    // answer; null for the others (their checks ask more than the answer).
    double (*finite_numbers)(double, double) = nullptr;
};

constexpr double Sum(double left, double right) {
    return left + right;
}
constexpr double Difference(double left, double right) {
    return left - right;
}
constexpr double Product(double left, double right) {
    return left * right;
}
constexpr double Quotient(double left, double right) {
    return left / right;
}

constexpr ArithmeticForm kPlusForm{
    kKwExecErrorPlusLeft,       kKwExecErrorPlusRight,     0,  KwMathEvalAddNumberToNumber,
    KwMathEvalAddNumberToArray, KwMathEvalAddArrayToArray, Sum};
constexpr ArithmeticForm kMinusForm{kKwExecErrorMinusLeft,
                                    kKwExecErrorMinusRight,
                                    kKwExecErrorMinusByArray,
                                    KwMathEvalSubtractNumberFromNumber,
                                    KwMathEvalSubtractNumberFromArray,
                                    KwMathEvalSubtractArrayFromArray,
                                    Difference};
constexpr ArithmeticForm kTimesForm{kKwExecErrorTimesLeft,
                                    kKwExecErrorTimesRight,
                                    0,
                                    KwMathEvalMultiplyNumberByNumber,
                                    KwMathEvalMultiplyArrayByNumber,
                                    KwMathEvalMultiplyArrayByArray,
                                    Product};
constexpr ArithmeticForm kOverForm{kKwExecErrorOverLeft,
                                   kKwExecErrorOverRight,
                                   kKwExecErrorOverByArray,
                                   KwMathEvalDivideNumberByNumber,
                                   KwMathEvalDivideArrayByNumber,
                                   KwMathEvalDivideArrayByArray,
                                   Quotient};
constexpr ArithmeticForm kDivForm{kKwExecErrorDivLeft,        kKwExecErrorDivRight,
                                  kKwExecErrorDivByArray,     KwMathEvalDiv,
                                  KwMathEvalDivArrayByNumber, KwMathEvalDivArrayByArray};
constexpr ArithmeticForm kModForm{kKwExecErrorModLeft,        kKwExecErrorModRight,
                                  kKwExecErrorModByArray,     KwMathEvalMod,
                                  KwMathEvalModArrayByNumber, KwMathEvalModArrayByArray};
constexpr ArithmeticForm kWrapForm{kKwExecErrorWrapLeft,        kKwExecErrorWrapRight,
                                   kKwExecErrorWrapByArray,     KwMathEvalWrap,
                                   KwMathEvalWrapArrayByNumber, KwMathEvalWrapArrayByArray};

// An evaluated operand converted to a double or an array; on failure its code is listed (after
// any error of its own) and nothing is held.
[[gnu::always_inline]] inline bool ConvertOperand(KwExecContext& ctxt, uint16_t error,
                                                  KwExecValue& x_value) {
    // A number (a function's answer, say) needs no conversion: no call to say so.
    if (x_value.type == kKwExecTypeDouble || ctxt.convertForArithmetic(x_value))
        return true;
    KwExecValueRelease(x_value);
    ctxt.throwError(error);
    return false;
}

// The operand as a double or an array; on failure its code is listed (after any error of its
// own) and nothing is held. Inline: an operand's frame costs as much as its evaluation's steps.
[[gnu::always_inline]] inline bool EvalOperand(KwExecContext& ctxt, KwExpression* operand,
                                               uint16_t error, KwExecValue& r_value) {
    KwExecValue value;
    if (!KwOperandIsPresent(ctxt, operand, error) ||
        !KwEvalExprInline(ctxt, operand, error, value) || !ConvertOperand(ctxt, error, value))
        return false;
    r_value = value;
    return true;
}

// The same for an operand of the evaluated shape, straight into x_value (empty): present, and
// neither a held outcome nor a chain (see KwOperandShape), so it is its own evaluation alone.
[[gnu::always_inline]] inline bool EvalEvaluatedOperand(KwExecContext& ctxt, KwExpression* operand,
                                                        uint16_t error, KwExecValue& x_value) {
    return KwEvalNodeInPlace(ctxt, operand, error, x_value) && ConvertOperand(ctxt, error, x_value);
}

// How many of the operands are numbers known without evaluating them (the zero of a unary sign,
// a literal, a variable holding a number), read from the left: the right one is read only after
// the left one.
enum class InPlace { kBoth, kLeftOnly, kNeither };

// The operands and their shapes, as the node holds them.
struct Operands {
    KwExpression* left;
    KwExpression* right;
    KwOperandShape& left_shape;
    KwOperandShape& right_shape;
};

[[gnu::always_inline]] inline InPlace ReadOperandsInPlace(KwExecContext& ctxt,
                                                          const Operands& operands,
                                                          bool left_is_zero, double& r_left,
                                                          double& r_right) {
    if (left_is_zero)
        r_left = 0;
    else if (operands.left == nullptr ||
             !KwReadShapedNumberInPlace(ctxt, operands.left, operands.left_shape, r_left))
        return InPlace::kNeither;
    return operands.right != nullptr &&
                   KwReadShapedNumberInPlace(ctxt, operands.right, operands.right_shape, r_right)
               ? InPlace::kBoth
               : InPlace::kLeftOnly;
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

// The operation on two converted operands, numbers or arrays, which it releases. Numbers stay
// doubles from operand to result: nothing on this path allocates. The status is not error here.
template <const ArithmeticForm& form>
[[gnu::always_inline]] inline void CombineOperands(KwExecContext& ctxt, KwExecValue& x_left,
                                                   KwExecValue& x_right, KwExecValue& r_value) {
    if (x_left.type == kKwExecTypeDouble && x_right.type == kKwExecTypeDouble) {
        double left = x_left.payload.doubleValue, right = x_right.payload.doubleValue;
        if constexpr (form.finite_numbers != nullptr) {
            // A finite answer is one the operation cannot fail on: handed out as it stands.
            double number = form.finite_numbers(left, right);
            if (std::isfinite(number)) {
                r_value.payload.doubleValue = number;
                r_value.type = kKwExecTypeDouble;
                return;
            }
        }
        double number = 0;
        form.numbers(ctxt, left, right, number);
        KwHandOut(ctxt, number, r_value);
        return;
    }
    KwArrayRef array = CombineWithArray(ctxt, form, x_left, x_right);
    KwExecValueRelease(x_left);
    KwExecValueRelease(x_right);
    if (array != nullptr) {
        r_value.payload.arrayRef = array;
        r_value.type = kKwExecTypeArrayRef;
    }
}

// Operands not both read in place: evaluated and converted, numbers and arrays. The left
// operand's number is passed in when it was read in place already (and then the right one is
// known not to be). One for each form, so that the operation on two numbers is inline here too.
template <const ArithmeticForm& form>
[[gnu::noinline]] void EvalArithmeticGenerally(KwExecContext& ctxt, const Operands& operands,
                                               bool left_read, double left_number,
                                               KwExecValue& r_value) {
    KwExecValue a;
    if (left_read) {
        a.payload.doubleValue = left_number;
        a.type = kKwExecTypeDouble;
    } else if (!EvalOperand(ctxt, operands.left, form.left_error, a)) {
        return;
    }
    KwExecValue b;
    if (!left_read && operands.right != nullptr &&
        KwReadShapedNumberInPlace(ctxt, operands.right, operands.right_shape,
                                  b.payload.doubleValue)) {
        b.type = kKwExecTypeDouble;
    } else if (!EvalOperand(ctxt, operands.right, form.right_error, b)) {
        KwExecValueRelease(a);
        return;
    }
    CombineOperands<form>(ctxt, a, b, r_value);
}

// Both operands of the evaluated shape ("fib(n - 1) + fib(n - 2)"): each node evaluated and its
// number taken as it comes, without the general path's tests of where an operand lies.
template <const ArithmeticForm& form>
[[gnu::noinline]] void EvalEvaluatedOperands(KwExecContext& ctxt, KwNumericOperator& node,
                                             KwExecValue& r_value) {
    KwExecValue a;
    if (!EvalEvaluatedOperand(ctxt, node.getLeft(), form.left_error, a))
        return;
    KwExecValue b;
    if (!EvalEvaluatedOperand(ctxt, node.getRight(), form.right_error, b)) {
        KwExecValueRelease(a);
        return;
    }
    CombineOperands<form>(ctxt, a, b, r_value);
}

// Whether both operands have been learnt to be of the evaluated shape (the shapes of an operator
// never change once learnt, nor its operands).
inline bool BothEvaluated(KwNumericOperator& node) {
    return node.leftShape() == KwOperandShape::kEvaluated &&
           node.rightShape() == KwOperandShape::kEvaluated;
}

// Operands not both of the evaluated shape: two numbers read in place are combined right here,
// the operation inline, without values; any others take the general path.
template <const ArithmeticForm& form>
[[gnu::noinline]] void EvalArithmeticInPlace(KwExecContext& ctxt, KwNumericOperator& node,
                                             bool left_is_zero, KwExecValue& r_value) {
    const Operands operands{node.getLeft(), node.getRight(), node.leftShape(), node.rightShape()};
    double a = 0, b = 0;
    InPlace read = ReadOperandsInPlace(ctxt, operands, left_is_zero, a, b);
    if (read != InPlace::kBoth)
        return EvalArithmeticGenerally<form>(ctxt, operands, read == InPlace::kLeftOnly, a,
                                             r_value);
    double number = 0;
    form.numbers(ctxt, a, b, number);
    KwHandOut(ctxt, number, r_value);
}

// An operator's eval: a test of the shapes and a jump, so that neither path pays for the other's
// frame.
template <const ArithmeticForm& form>
[[gnu::always_inline]] inline void EvalArithmetic(KwExecContext& ctxt, KwNumericOperator& node,
                                                  bool left_is_zero, KwExecValue& r_value) {
    if (BothEvaluated(node))
        return EvalEvaluatedOperands<form>(ctxt, node, r_value);
    EvalArithmeticInPlace<form>(ctxt, node, left_is_zero, r_value);
}

// The same for an evaluation that asks for a real: taken only when both operands are read in
// place (the answer eval would give, a number), nothing evaluated otherwise.
[[gnu::always_inline]] inline bool EvalRealInPlace(KwExecContext& ctxt, const ArithmeticForm& form,
                                                   const Operands& operands, bool left_is_zero,
                                                   double& r_real, bool& r_done) {
    double a = 0, b = 0;
    r_done = ReadOperandsInPlace(ctxt, operands, left_is_zero, a, b) == InPlace::kBoth;
    if (!r_done)
        return false;
    double number = 0;
    form.numbers(ctxt, a, b, number);
    if (ctxt.hasError())
        return false;
    r_real = number;
    return true;
}

// EvalRealInPlace as a frame of its own, for an operator whose leaf path did not answer: its
// few arguments let the leaf path end in a jump to it.
template <const ArithmeticForm& form>
[[gnu::noinline]] bool EvalRealInPlaceFully(KwExecContext& ctxt, KwNumericOperator& node,
                                            bool left_is_zero, double& r_real, bool& r_done) {
    return EvalRealInPlace(ctxt, form,
                           {node.getLeft(), node.getRight(), node.leftShape(), node.rightShape()},
                           left_is_zero, r_real, r_done);
}

// An operator's evalRealDirectly. Where both operands read without a call ("n - 1") and the
// operation cannot fail on the finite answer it gives, the answer, with no frame and nothing of
// the context asked but its status; otherwise the whole path, which reads the operands again and
// answers (or fails) as it always does. A shape read so was learnt from an operand that is there.
template <const ArithmeticForm& form>
[[gnu::always_inline]] inline bool EvalRealDirectly(KwExecContext& ctxt, KwNumericOperator& node,
                                                    bool left_is_zero, double& r_real,
                                                    bool& r_done) {
    static_assert(form.finite_numbers != nullptr);
    KwExpression* left = node.getLeft();
    KwExpression* right = node.getRight();
    double a = 0, b = 0;
    if ((left_is_zero || KwReadLeafNumber(left, node.leftShape(), a)) &&
        KwReadLeafNumber(right, node.rightShape(), b)) {
        double number = form.finite_numbers(a, b);
        if (std::isfinite(number) && !ctxt.hasError()) {
            r_real = number;
            r_done = true;
            return true;
        }
    }
    return EvalRealInPlaceFully<form>(ctxt, node, left_is_zero, r_real, r_done);
}

} // namespace

// A term of a long sum is one of these: on 64-bit builds the shapes take no room of their own
// (a 32-bit base has no free tail, and its operators are a word larger).
static_assert(sizeof(void*) == 4 || sizeof(KwPlus) == sizeof(KwExpression));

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
    EvalArithmetic<kPlusForm>(ctxt, *this, rank == kKwRankUnary, r_value);
}

bool KwPlus::evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) {
    return EvalRealDirectly<kPlusForm>(ctxt, *this, rank == kKwRankUnary, r_real, r_done);
}

bool KwPlus::evalNumberDirectly(KwExecContext& ctxt, double& r_number, bool& r_done) {
    return EvalRealDirectly<kPlusForm>(ctxt, *this, rank == kKwRankUnary, r_number, r_done);
}

KwMinus::KwMinus() {
    rank = kKwRankAddition;
}

void KwMinus::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalArithmetic<kMinusForm>(ctxt, *this, left == nullptr, r_value);
}

bool KwMinus::evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) {
    return EvalRealDirectly<kMinusForm>(ctxt, *this, left == nullptr, r_real, r_done);
}

bool KwMinus::evalNumberDirectly(KwExecContext& ctxt, double& r_number, bool& r_done) {
    return EvalRealDirectly<kMinusForm>(ctxt, *this, left == nullptr, r_number, r_done);
}

KwTimes::KwTimes() {
    rank = kKwRankMultiplication;
}

void KwTimes::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalArithmetic<kTimesForm>(ctxt, *this, false, r_value);
}

bool KwTimes::evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) {
    return EvalRealDirectly<kTimesForm>(ctxt, *this, false, r_real, r_done);
}

bool KwTimes::evalNumberDirectly(KwExecContext& ctxt, double& r_number, bool& r_done) {
    return EvalRealDirectly<kTimesForm>(ctxt, *this, false, r_number, r_done);
}

KwOver::KwOver() {
    rank = kKwRankMultiplication;
}

void KwOver::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalArithmetic<kOverForm>(ctxt, *this, false, r_value);
}

bool KwOver::evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) {
    return EvalRealDirectly<kOverForm>(ctxt, *this, false, r_real, r_done);
}

bool KwOver::evalNumberDirectly(KwExecContext& ctxt, double& r_number, bool& r_done) {
    return EvalRealDirectly<kOverForm>(ctxt, *this, false, r_number, r_done);
}

KwDiv::KwDiv() {
    rank = kKwRankMultiplication;
}

void KwDiv::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalArithmetic<kDivForm>(ctxt, *this, false, r_value);
}

bool KwDiv::evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) {
    return EvalRealInPlace(ctxt, kDivForm, {left, right, left_shape_, right_shape_}, false, r_real,
                           r_done);
}

KwMod::KwMod() {
    rank = kKwRankMultiplication;
}

void KwMod::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalArithmetic<kModForm>(ctxt, *this, false, r_value);
}

bool KwMod::evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) {
    return EvalRealInPlace(ctxt, kModForm, {left, right, left_shape_, right_shape_}, false, r_real,
                           r_done);
}

KwWrap::KwWrap() {
    rank = kKwRankMultiplication;
}

void KwWrap::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalArithmetic<kWrapForm>(ctxt, *this, false, r_value);
}

bool KwWrap::evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) {
    return EvalRealInPlace(ctxt, kWrapForm, {left, right, left_shape_, right_shape_}, false, r_real,
                           r_done);
}
