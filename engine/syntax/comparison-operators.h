// The comparison operators = <> < <= > >=.
#pragma once

#include "foundation.h"
#include "script/expression.h"
#include "syntax/numeric-operator.h"

// Which comparison of two numbers an operator makes.
enum class KwNumberComparison : uint8_t {
    kEqual,
    kNotEqual,
    kLess,
    kLessOrEqual,
    kGreater,
    kGreaterOrEqual
};

// One comparison of the Logic module: of two values, and of two numbers as it takes two values
// that are numbers (inline, chosen by a switch rather than called through a pointer).
struct KwComparisonForm {
    void (*values)(KwExecContext&, KwValueRef, KwValueRef, bool&);
    KwNumberComparison numbers;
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
// As a condition, two numbers read where they lie give the answer without a value being made:
// each comparison answers so by its own operation, its comparison of numbers inline in it.
class KwComparison : public KwNumericOperator {
  public:
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  protected:
    KwComparison(uint32_t comparison_rank, const KwComparisonForm& form);

  private:
    const KwComparisonForm& form_;
};

class KwEqual : public KwComparison {
  public:
    KwEqual();
    bool evalConditionDirectly(KwExecContext& ctxt, bool& r_answer) override;
};

class KwNotEqual : public KwComparison {
  public:
    KwNotEqual();
    bool evalConditionDirectly(KwExecContext& ctxt, bool& r_answer) override;
};

class KwLessThan : public KwComparison {
  public:
    KwLessThan();
    bool evalConditionDirectly(KwExecContext& ctxt, bool& r_answer) override;
};

class KwLessThanOrEqual : public KwComparison {
  public:
    KwLessThanOrEqual();
    bool evalConditionDirectly(KwExecContext& ctxt, bool& r_answer) override;
};

class KwGreaterThan : public KwComparison {
  public:
    KwGreaterThan();
    bool evalConditionDirectly(KwExecContext& ctxt, bool& r_answer) override;
};

class KwGreaterThanOrEqual : public KwComparison {
  public:
    KwGreaterThanOrEqual();
    bool evalConditionDirectly(KwExecContext& ctxt, bool& r_answer) override;
};
