// The function "me": the object whose script is running, as a value.
#pragma once

#include "script/expression.h"

// "me" alone: the word is the whole call, with no parameter list; "the me" is refused.
class KwMeFunction : public KwExpression {
  public:
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};
