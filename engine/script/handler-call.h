// The handler-call statement: a line that starts with a word that is no command calls a handler.
#pragma once

#include "foundation.h"
#include "script/statement.h"

class KwHandler;
class KwParameter;

// Parse error of a handler call whose parameters do not parse; execution error of a command
// call that no handler completed.

// "myCommand 1, 2": the name, its parameters (owned), the library mark and the handler the call
// resolved (lent, none until then).
class KwHandlerCall : public KwStatement {
  public:
    // Takes a reference of the name.
    explicit KwHandlerCall(KwNameRef name);
    ~KwHandlerCall() override;

    uint32_t parse(KwScriptTokenizer& sp) override;
    void exec(KwExecContext& ctxt) override;

    KwNameRef getName() const { return name; }
    KwParameter* getParameters() const { return parameters; }
    uint32_t getLibraryFlags() const { return library_flags; }

  private:
    KwNameRef name;
    uint32_t library_flags = 0; // bits 0 and 1 together: a registered library knows the name
    KwHandler* handler = nullptr;
    KwParameter* parameters = nullptr;
};
