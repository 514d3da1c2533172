// The function-call expression: a call of a script function, "myFunction(x)".
#pragma once

#include "foundation.h"
#include "script/expression.h"

class KwHandler;
class KwObject;

// Parse error of a function call whose parameter list does not parse; execution error of a call
// that does not complete.

// The name, the parameters (owned), the object whose script holds the call, the handler the call
// resolved (lent, none until then) and the library mark.
class KwFunctionCall : public KwExpression {
  public:
    // Takes a reference of the name.
    explicit KwFunctionCall(KwNameRef name);
    ~KwFunctionCall() override;

    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

    KwNameRef getName() const { return name; }
    KwParameter* getParameters() const { return parameters; }
    uint32_t getLibraryFlags() const { return library_flags; }

  private:
    KwNameRef name;
    KwHandler* handler = nullptr;
    KwObject* object = nullptr;
    KwParameter* parameters = nullptr;
    uint32_t library_flags = 0;
};
