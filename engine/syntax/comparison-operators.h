// The comparison operators = <> < <= > >=.
#pragma once

#include "script/expression.h"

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
