// Propagating a variable's change: to the process environment, the message box and the watches.
#include "script/variable.h"

#include "exec/exec-context.h"
#include "script/variable-environment.h"

// The held value as text for the world outside; false (status back as it was) when it has none.
static bool CopyHeldAsString(KwExecContext& ctxt, const KwExecValue& held, KwStringRef& r_text) {
    if (held.type == kKwExecTypeNone) {
        r_text = KwValueRetain(kKwEmptyString);
        return true;
    }
    KwExecValue copy;
    if (!KwExecValueCopy(held, copy))
        return false;
    KwExecStatus status = ctxt.getStatus();
    KwExecValuePayload converted{};
    bool ok = KwExecValueConvert(ctxt, copy.type, copy.payload, kKwExecTypeStringRef, converted);
    if (ok && !ctxt.hasError()) {
        r_text = converted.stringRef;
        return true;
    }
    if (ok)
        KwValueRelease(converted.stringRef);
    ctxt.setStatus(status);
    return false;
}

void KwVariable::propagate(KwExecContext& ctxt, bool notify) {
    if (isEnvironment()) {
        KwStringRef text;
        if (KwEnvironmentNameIsMirrored(name_) && CopyHeldAsString(ctxt, value_, text)) {
            KwEnvironmentStore(name_, text);
            KwValueRelease(text);
        }
    } else if (isMessageBox() && Kwdebuggerservices.setMessageBox != nullptr) {
        KwStringRef text;
        if (CopyHeldAsString(ctxt, value_, text)) {
            Kwdebuggerservices.setMessageBox(ctxt, text);
            KwValueRelease(text);
        }
    }
    if (notify && Kwdebuggerservices.variableChanged != nullptr)
        Kwdebuggerservices.variableChanged(ctxt, *this);
}
