// The context's reach into the running handler's variables: "it", and variables by name.
#include "exec/exec-context.h"

#include "script/handler-list.h"
#include "script/handler.h"
#include "script/variable-ref.h"

KwVariableRef* KwExecContext::getIt() const {
    return handler_ != nullptr ? handler_->getIt() : nullptr;
}

bool KwExecContext::findVariable(KwNameRef name, KwVariableRef*& r_ref) {
    if (handler_ != nullptr)
        return handler_->findVariable(name, r_ref) == kKwParseOk;
    if (handler_list_ != nullptr)
        return handler_list_->findVariable(name, false, r_ref) == kKwParseOk;
    return false;
}
