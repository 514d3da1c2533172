// The resource functions: every host answers "not supported".
#include "exec/exec-resources.h"

#include "exec/exec-context.h"
#include "system/registry-unsupported.h"

void KwFilesEvalResourceOperation(KwExecContext& ctxt, KwStringRef& r_answer) {
    r_answer = KwValueRetain(kKwEmptyString);
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    KwStringRef error = nullptr;
    if (!KwSystemNotSupported(error)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    ctxt.setTheResultToValue(error);
    KwValueRelease(error);
}
