// The comparison operators = <> < <= > >=.
#pragma once

#include "foundation.h"
#include "script/expression.h"

// One comparison of the Logic module.
using KwComparison = void (*)(KwExecContext&, KwValueRef, KwValueRef, bool&);

// Both operands as values (left error 198, right 199), compared; the answer is a bool.
void KwEvalComparison(KwExecContext& ctxt, KwExpression* left, KwExpression* right,
                      KwComparison compare, KwExecValue& r_value);

// Both operands as values (left error 198, right 199), compared by the Logic module: as numbers
// with a tolerance when both are numbers, else as text under the context's comparison options.
class KwEqual : public KwExpression {
  public:
    KwEqual();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

class KwNotEqual : public KwExpression {
  public:
    KwNotEqual();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

class KwLessThan : public KwExpression {
  public:
    KwLessThan();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

class KwLessThanOrEqual : public KwExpression {
  public:
    KwLessThanOrEqual();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

class KwGreaterThan : public KwExpression {
  public:
    KwGreaterThan();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

class KwGreaterThanOrEqual : public KwExpression {
  public:
    KwGreaterThanOrEqual();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};
