// The expression node as the execution context sees it: something that evaluates to an exec value.
#pragma once

#include "exec/exec-value.h"

class KwExecContext;

// Every expression class overrides eval; a failing one leaves the context's status at error (or
// not handled) and the context adds the caller's error code.
class KwExpression {
  public:
    virtual ~KwExpression() = default;
    virtual void eval(KwExecContext& ctxt, KwExecValue& r_value) = 0;
};
