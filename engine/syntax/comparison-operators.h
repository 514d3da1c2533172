// The comparison operators = <> < <= > >=.
#pragma once

#include "foundation.h"
#include "script/expression.h"

// One comparison of the Logic module: of two values, and of two numbers as it takes two values
// that are numbers.
struct KwComparisonForm {
    void (*values)(KwExecContext&, KwValueRef, KwValueRef, bool&);
    bool (*numbers)(double, double);
};
extern const KwComparisonForm kKwComparisonIsEqualTo, kKwComparisonIsNotEqualTo,
    kKwComparisonIsLessThan, kKwComparisonIsLessThanOrEqualTo, kKwComparisonIsGreaterThan,
    kKwComparisonIsGreaterThanOrEqualTo;

// Both operands as values (left error 198, right 199), compared; the answer is a bool. Operands
// that are number literals or variables holding numbers are compared without making values.
void KwEvalComparison(KwExecContext& ctxt, KwExpression* left, KwExpression* right,
                      const KwComparisonForm& form, KwExecValue& r_value);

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
