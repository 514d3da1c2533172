// The base of the operators that read number operands where they lie.
#pragma once

#include <cstdint>

#include "script/expression.h"

// How an operand gives a number without being evaluated: as a literal (a written number, a
// constant, or another kind), as a variable reference of the plain kind (one of a handler's run
// slots, or any other), through the general test of both (a reference of another kind), or never:
// a link of a chain, which a chain's evaluation may hold the outcome of (kNever), or a node that
// only its own evaluation answers, a function call, a group or a quoted text (kEvaluated: never a
// held outcome, so an operator of two such operands evaluates them without asking).
enum class KwOperandShape : uint8_t {
    kUnknown,
    kWrittenNumber,
    kConstantNumber,
    kLiteral,
    kRunSlot,
    kVariable,
    kGeneral,
    kNever,
    kEvaluated
};

// An operator on numbers whose operands may be read in place (a literal, a variable holding a
// number). Each operand's shape is learnt at its first read and kept: an operator's operands stay
// as the parser left them, and finding out what an operand is each time takes two or three
// virtual calls. The shapes sit in the expression base's free tail on 64-bit builds, so the node
// grows by nothing there; a 32-bit base has no spare bytes and its operators grow by one word.
class KwNumericOperator : public KwExpression {
  public:
    // An operator's number read in place is the double its evaluation hands out.
    bool evalNumberDirectly(KwExecContext& ctxt, double& r_number, bool& r_done) override {
        return evalRealDirectly(ctxt, r_number, r_done);
    }
    // The shapes learnt so far, for the evaluation routines that the operators share.
    KwOperandShape& leftShape() { return left_shape_; }
    KwOperandShape& rightShape() { return right_shape_; }

  protected:
    KwOperandShape left_shape_ = KwOperandShape::kUnknown;
    KwOperandShape right_shape_ = KwOperandShape::kUnknown;
};
