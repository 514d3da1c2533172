// The context's reach into the running handler's variables: "it", and variables by name.
#include "exec/exec-context.h"
#include "exec/exec-failures.h"

#include "script/handler-list.h"
#include "script/handler.h"
#include "script/variable-ref.h"

// Finds and sets variables through the handler the context holds; without a handler, "it" is null
// and a name is looked up in the handler list.
KwVariableRef* KwExecContext::getIt() const {
    return handler_ != nullptr ? handler_->getIt() : nullptr;
}

void KwExecContext::setItToValue(KwValueRef value) {
    if (KwVariableRef* it = getIt())
        it->set(*this, value);
}

// Takes the value over. With no "it" to receive it, the value is released here and x_value reset,
// so that the caller holds nothing stale to release again.
void KwExecContext::setItToExecValue(KwExecValue& x_value) {
    KwVariableRef* it = getIt();
    if (it == nullptr) {
        KwExecValueRelease(x_value);
        x_value = KwExecValue{};
        return;
    }
    if (!it->giveExecValue(*this, x_value))
        KwExecThrowFailure(*this, 0);
}

void KwExecContext::setItToEmpty() {
    setItToValue(kKwEmptyString);
}

// A name the handler does not find is not looked up in the list afterwards.
bool KwExecContext::findVariable(KwNameRef name, KwVariableRef*& r_ref) {
    if (handler_ != nullptr)
        return handler_->findVariable(name, r_ref) == kKwParseOk;
    if (handler_list_ != nullptr)
        return handler_list_->findVariable(name, false, r_ref) == kKwParseOk;
    return false;
}
