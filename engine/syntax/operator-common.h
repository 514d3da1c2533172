// What the operator classes share: the evaluation of their operands and the handing out of their
// answers.
#pragma once

#include <cstdint>

#include "exec/exec-context.h"
#include "script/expression.h"
#include "script/literals.h"
#include "script/operator-ranks.h"
#include "script/variable-ref.h"
#include "script/variable.h"
#include "syntax/numeric-operator.h"

// The parser never leaves an operand out, but a tree built by hand may: that fails with the
// operand's code rather than crashing.
inline bool KwOperandIsPresent(KwExecContext& ctxt, KwExpression* operand, uint16_t error) {
    if (operand != nullptr)
        return true;
    ctxt.throwError(error);
    return false;
}

// The number a variable holding a number gives, read without evaluating the node: what its
// evaluation and conversion would give. False for every other node (a chunk answers its
// variable's reference too, but its value is no variable's).
inline bool KwReadHeldNumber(KwExecContext& ctxt, KwExpression* operand, double& r_number) {
    KwVariableRef* reference = KwWholeVariableReferenceOf(operand);
    return reference != nullptr && reference->readHeldNumber(ctxt, r_number);
}

// The same, and the number a literal gives.
inline bool KwReadNumberInPlace(KwExecContext& ctxt, KwExpression* operand, double& r_number) {
    return operand->getLiteralNumber(r_number) || KwReadHeldNumber(ctxt, operand, r_number);
}

// The shape of an operand not null, learnt from the node (numeric-operator.cpp).
KwOperandShape KwOperandShapeOf(KwExpression* operand);

// The number a reference of a variable's shape (a run's slot, another plain variable) holds, read
// where it lies; false for the other shapes and when the variable holds no number.
inline bool KwReadVariableShapedNumber(KwExecContext& ctxt, KwExpression* operand,
                                       KwOperandShape shape, double& r_number) {
    if (shape == KwOperandShape::kRunSlot)
        return static_cast<KwVariableRef*>(operand)->readRunSlotNumber(r_number);
    return shape == KwOperandShape::kVariable &&
           static_cast<KwVariableRef*>(operand)->readOwnHeldNumber(ctxt, r_number);
}

// The number of an operand whose learnt shape is read without a call: a written or constant
// number, or a run's slot holding a number. False for every other shape (a shape not learnt yet
// among them) and for a slot holding no number: the operator then takes its full path, which
// reads the operand again. An operator whose operands both read so runs as a leaf, without a
// frame of its own.
[[gnu::always_inline]] inline bool KwReadLeafNumber(KwExpression* operand, KwOperandShape shape,
                                                    double& r_number) {
    switch (shape) {
    case KwOperandShape::kWrittenNumber:
        r_number = static_cast<KwUnquotedLiteral*>(operand)->getWrittenNumber();
        return true;
    case KwOperandShape::kConstantNumber:
        r_number = static_cast<KwLiteral*>(operand)->getNumber();
        return true;
    case KwOperandShape::kRunSlot:
        return static_cast<KwVariableRef*>(operand)->readRunSlotNumber(r_number);
    default:
        return false;
    }
}

// KwReadNumberInPlace through the operand's shape, learnt at the first read: a literal's number
// or a plain reference's variable is read without asking the node what it is.
[[gnu::always_inline]] inline bool KwReadShapedNumberInPlace(KwExecContext& ctxt,
                                                             KwExpression* operand,
                                                             KwOperandShape& x_shape,
                                                             double& r_number) {
    switch (x_shape) {
    case KwOperandShape::kWrittenNumber:
    case KwOperandShape::kConstantNumber:
    case KwOperandShape::kRunSlot:
        return KwReadLeafNumber(operand, x_shape, r_number);
    case KwOperandShape::kVariable:
        return static_cast<KwVariableRef*>(operand)->readOwnHeldNumber(ctxt, r_number);
    case KwOperandShape::kLiteral:
        return operand->getLiteralNumber(r_number);
    case KwOperandShape::kNever:
    case KwOperandShape::kEvaluated:
        return false;
    case KwOperandShape::kUnknown:
        x_shape = KwOperandShapeOf(operand);
        // An operator or a function call, most often: nothing to ask it.
        if (x_shape == KwOperandShape::kNever || x_shape == KwOperandShape::kEvaluated)
            return false;
        break;
    case KwOperandShape::kGeneral:
        break;
    }
    return KwReadNumberInPlace(ctxt, operand, r_number);
}

// The operand evaluated by one of the context's evalExprAs operations.
template <typename T> using KwOperandEval = bool (KwExecContext::*)(KwExpression*, uint16_t, T&);

template <typename T>
inline bool KwEvalOperand(KwExecContext& ctxt, KwOperandEval<T> eval, KwExpression* operand,
                          uint16_t error, T& r_result) {
    return KwOperandIsPresent(ctxt, operand, error) && (ctxt.*eval)(operand, error, r_result);
}

// Both operands as value references: the caller owns both, or neither when one failed.
template <typename Ref>
inline bool KwEvalOperandRefs(KwExecContext& ctxt, KwOperandEval<Ref> eval, KwExpression* left,
                              KwExpression* right, uint16_t left_error, uint16_t right_error,
                              Ref& r_left, Ref& r_right) {
    if (!KwEvalOperand(ctxt, eval, left, left_error, r_left))
        return false;
    if (KwEvalOperand(ctxt, eval, right, right_error, r_right))
        return true;
    KwValueRelease(r_left);
    return false;
}

// Where each kind of answer goes in an operator's value.
template <typename T> struct KwAnswerSlot;
template <> struct KwAnswerSlot<bool> {
    static constexpr bool KwExecValuePayload::*member = &KwExecValuePayload::boolValue;
    static constexpr KwExecType type = kKwExecTypeBool;
};
template <> struct KwAnswerSlot<uint32_t> {
    static constexpr uint32_t KwExecValuePayload::*member = &KwExecValuePayload::uintValue;
    static constexpr KwExecType type = kKwExecTypeUInt;
};
template <> struct KwAnswerSlot<double> {
    static constexpr double KwExecValuePayload::*member = &KwExecValuePayload::doubleValue;
    static constexpr KwExecType type = kKwExecTypeDouble;
};
template <> struct KwAnswerSlot<int32_t> {
    static constexpr int32_t KwExecValuePayload::*member = &KwExecValuePayload::intValue;
    static constexpr KwExecType type = kKwExecTypeInt;
};

// An operator's answer becomes its value only when the operation did not fail.
template <typename T> inline void KwHandOut(KwExecContext& ctxt, T answer, KwExecValue& r_value) {
    if (ctxt.hasError())
        return;
    r_value.payload.*KwAnswerSlot<T>::member = answer;
    r_value.type = KwAnswerSlot<T>::type;
}
