// The string operators & && contains, begins with and ends with.
#pragma once

#include "script/expression.h"

// "&": two data values join as data, anything else as text.
class KwConcat : public KwExpression {
  public:
    KwConcat();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

// "&&": the two texts with a space between them.
class KwConcatSpace : public KwExpression {
  public:
    KwConcatSpace();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

// Whether the right text occurs in the left; an empty right text never does.
class KwContains : public KwExpression {
  public:
    KwContains();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

// "begins" and "ends" must be followed by "with" (parse error 473 otherwise).
class KwBeginsWith : public KwExpression {
  public:
    KwBeginsWith();
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

class KwEndsWith : public KwExpression {
  public:
    KwEndsWith();
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};
