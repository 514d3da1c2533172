// The function "target": the object the running message was sent to, or a field's text.
#pragma once

#include "script/expression.h"

// "the target" and "target()" name the target; the bare word "target" reads a field's text.
class KwTargetFunction : public KwExpression {
  public:
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    bool contents_ = false;
};
