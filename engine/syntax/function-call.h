// The function-call expression: a call of a script function, "myFunction(x)".
#pragma once

#include "foundation.h"
#include "objects/message-path.h"
#include "script/expression.h"

// The name and the parameters (owned). Parse error 143 when the parameter list does not parse;
// execution error 219 when no handler completes the call.
class KwFunctionCall : public KwExpression {
  public:
    // Takes a reference of the name.
    explicit KwFunctionCall(KwNameRef name);
    ~KwFunctionCall() override;

    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

    KwNameRef getName() const { return name; }
    KwParameter* getParameters() const { return parameters; }

  private:
    KwNameRef name;
    KwParameter* parameters = nullptr;
    KwCallSite site;
};
