// The handler-call statement: a line that starts with a word that is no command calls a handler.
#pragma once

#include "base/script-run-globals.h"
#include "foundation.h"
#include "objects/message-path.h"
#include "script/statement.h"

class KwHandler;
class KwParameter;

// Calls the handler of that name: a private handler of the running script directly, else the
// message along the path of the context's object. Binds each parameter that names a container to
// it (by-reference passing) and evaluates the others into held values, released again at the end.
// Leaves the completion status in the context: normal when the call completed, exited or passed.
// A command that nothing completes adds 573, a function 219, with the name as the hint. The site
// is the call's own: the handler it reached last, taken again while no script has changed.
void KwExecuteHandlerCall(KwExecContext& ctxt, KwParameter* parameters, KwNameRef name,
                          uint32_t line, uint32_t column, bool function_call, KwCallSite& x_site);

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
