// The bit operators bitand, bitor, bitxor and bitnot on unsigned 32-bit integers.
#pragma once

#include "script/expression.h"

// A value that does not convert to an unsigned 32-bit integer fails with the operand's code.
class KwBitAnd : public KwExpression {
  public:
    KwBitAnd();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

class KwBitOr : public KwExpression {
  public:
    KwBitOr();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

class KwBitXor : public KwExpression {
  public:
    KwBitXor();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

// The right operand alone.
class KwBitNot : public KwExpression {
  public:
    KwBitNot();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};
