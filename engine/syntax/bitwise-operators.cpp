// The bit operators: operands as unsigned 32-bit integers, combined by the Math module.
#include "syntax/bitwise-operators.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-math.h"
#include "script/operator-ranks.h"
#include "syntax/operator-common.h"

namespace {

// Evaluates one operand to 32 unsigned bits, listing the given code on failure. r_bits is to be
// read only after a true answer.
bool EvalBits(KwExecContext& ctxt, KwExpression* operand, uint16_t error, uint32_t& r_bits) {
    return KwEvalOperand(ctxt, &KwExecContext::evalExprAsUInt, operand, error, r_bits);
}

// Shared by the three binary operators, which differ only in their error codes and Math routine.
// The left operand goes first, and if it fails the right one is not evaluated. After either
// failure r_value is left untouched.
void EvalBinary(KwExecContext& ctxt, KwExpression* left, KwExpression* right, uint16_t left_error,
                uint16_t right_error,
                void (*combine)(KwExecContext&, uint32_t, uint32_t, uint32_t&),
                KwExecValue& r_value) {
    uint32_t a;
    uint32_t b;
    if (!EvalBits(ctxt, left, left_error, a) || !EvalBits(ctxt, right, right_error, b))
        return;
    uint32_t answer;
    // For 6 and 3, binary 110 and 011, "and" gives 2, "or" 7 and "xor" 5.
    combine(ctxt, a, b, answer);
    KwHandOut(ctxt, answer, r_value);
}

} // namespace

KwBitAnd::KwBitAnd() {
    rank = kKwRankBitAnd;
}

void KwBitAnd::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalBinary(ctxt, left, right, kKwExecErrorBitAndLeft, kKwExecErrorBitAndRight,
               KwMathEvalBitwiseAnd, r_value);
}

KwBitOr::KwBitOr() {
    rank = kKwRankBitOr;
}

void KwBitOr::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalBinary(ctxt, left, right, kKwExecErrorBitOrLeft, kKwExecErrorBitOrRight,
               KwMathEvalBitwiseOr, r_value);
}

KwBitXor::KwBitXor() {
    rank = kKwRankBitXor;
}

void KwBitXor::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalBinary(ctxt, left, right, kKwExecErrorBitXorLeft, kKwExecErrorBitXorRight,
               KwMathEvalBitwiseXor, r_value);
}

KwBitNot::KwBitNot() {
    rank = kKwRankUnary;
}

// The single operand sits in right, as for the other unary operators, and left is not looked at.
// The answer stays unsigned: flipping all 32 bits of 0 gives 4294967295, not -1.
void KwBitNot::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    uint32_t operand;
    if (!EvalBits(ctxt, right, kKwExecErrorBitNot, operand))
        return;
    uint32_t answer;
    KwMathEvalBitwiseNot(ctxt, operand, answer);
    KwHandOut(ctxt, answer, r_value);
}
