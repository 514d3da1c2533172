// The handler-call statement: parsing "myCommand 1, 2" and running it.
#include "script/handler-call.h"

#include "exec/exec-context.h"
#include "exec/exec-errors.h"
#include "script/parameter.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"

KwHandlerCall::KwHandlerCall(KwNameRef call_name) : name(KwValueRetain(call_name)) {}

KwHandlerCall::~KwHandlerCall() {
    KwParameter::deleteList(parameters);
    KwValueRelease(name);
}

// The library mark stays clear: no handler library is ever registered in this engine.
uint32_t KwHandlerCall::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwStatement::parseParameters(sp, parameters) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorBadHandlerCall);
    return kKwParseOk;
}

// Calling a script handler by name is not part of this build yet: the call is refused as a
// command that no handler took, naming the handler.
void KwHandlerCall::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    ctxt.throwError(kKwExecErrorCommandCall, name);
}
