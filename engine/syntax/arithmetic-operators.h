// The arithmetic operators + - * / div mod wrap ^ and the parenthesised group.
#pragma once

#include "script/expression.h"
#include "syntax/numeric-operator.h"

// Every operator owns its operands through the expression base and adds no field but, for those
// on numbers, its operands' shapes in the base's free tail. The factory sets the rank too; the
// constructors set it so that trees built directly evaluate alike.

// "(": hands back its right operand's value. It keeps the group rank until the parser closes it.
class KwGrouping : public KwExpression {
  public:
    KwGrouping();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

// "^" on numbers alone.
class KwPower : public KwExpression {
  public:
    KwPower();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

// The operators on numbers and, element by element, on arrays. Nothing counts as 0; a value
// that is neither a number nor an array fails with the operand's code. Two operands known
// without evaluating them (a literal, a variable holding a number) are combined without values,
// and then an evaluation that asks for a real takes the number directly. + - * and /, whose leaf
// path answers such a number without a frame, answer a call's argument ("fib(n - 1)") by it too,
// without the base's step through evalRealDirectly.
class KwPlus : public KwNumericOperator { // unary when its rank is the unary rank
  public:
    KwPlus();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    bool evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) override;
    bool evalNumberDirectly(KwExecContext& ctxt, double& r_number, bool& r_done) override;
};

class KwMinus : public KwNumericOperator { // unary when it has no left operand
  public:
    KwMinus();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    bool evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) override;
    bool evalNumberDirectly(KwExecContext& ctxt, double& r_number, bool& r_done) override;
};

class KwTimes : public KwNumericOperator {
  public:
    KwTimes();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    bool evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) override;
    bool evalNumberDirectly(KwExecContext& ctxt, double& r_number, bool& r_done) override;
};

class KwOver : public KwNumericOperator {
  public:
    KwOver();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    bool evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) override;
    bool evalNumberDirectly(KwExecContext& ctxt, double& r_number, bool& r_done) override;
};

class KwDiv : public KwNumericOperator {
  public:
    KwDiv();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    bool evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) override;
};

class KwMod : public KwNumericOperator {
  public:
    KwMod();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    bool evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) override;
};

// The engine's numeric helper KwWrap (base/real-arithmetic.h) shares this name: a file that needs
// both writes "class KwWrap" for the operator.
class KwWrap : public KwNumericOperator {
  public:
    KwWrap();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    bool evalRealDirectly(KwExecContext& ctxt, double& r_real, bool& r_done) override;
};
