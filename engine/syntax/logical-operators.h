// The logical operators and, or and not.
#pragma once

#include "script/expression.h"

// Operands are true exactly when their text is "true" in any case. "and" and "or" evaluate their
// right operand only when the left does not decide the answer.
class KwAnd : public KwExpression {
  public:
    KwAnd();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

class KwOr : public KwExpression {
  public:
    KwOr();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

// "not" and "no": the right operand alone.
class KwNot : public KwExpression {
  public:
    KwNot();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};
