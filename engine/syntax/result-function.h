// "the result": what the last command or handler left as its outcome.
#pragma once

#include "script/expression.h"

// "the result" or result(): a copy of the value of the result.
class KwResultFunction : public KwExpression {
  public:
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};
