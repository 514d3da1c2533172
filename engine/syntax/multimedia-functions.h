// The function that hands a command string to the system's media control interface.
#pragma once

#include "script/expression.h"

// "kwiSendString(command)": the reply, or empty with the error in the result. "the
// kwiSendString" parses without a command and fails when evaluated.
class KwMciSendStringFunction : public KwExpression {
  public:
    ~KwMciSendStringFunction() override;
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    KwExpression* command_ = nullptr;
};
