// The handler-call statement: a line that starts with a word that is no command calls a handler.
#pragma once

#include "base/script-run-globals.h"
#include "foundation.h"
#include "objects/message-path.h"
#include "script/statement.h"

class KwHandler;
class KwParameter;

// "myCommand 1, 2": the name and its parameters (owned). A value the handler returns goes into
// "it" of the calling handler.
class KwHandlerCall : public KwStatement {
  public:
    // Takes a reference of the name.
    explicit KwHandlerCall(KwNameRef name);
    ~KwHandlerCall() override;

    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

    KwNameRef getName() const { return name; }
    KwParameter* getParameters() const { return parameters; }

  private:
    KwNameRef name;
    KwParameter* parameters = nullptr;
    KwCallSite site;
};
