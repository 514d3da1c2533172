// Failures of steps that allocate: memory that ran out is reported as the out-of-memory error.
#include "exec/exec-failures.h"

#include "exec/exec-context.h"
#include "base/exec-errors.h"
#include "foundation.h"

// Takes the foundation's pending error; true when it said that memory ran out.
static bool TakeOutOfMemory() {
    KwErrorRef error = nullptr;
    if (!KwErrorCatch(error))
        return false;
    bool out_of_memory = KwValueGetTypeInfo(error) == kKwOutOfMemoryErrorTypeInfo;
    KwValueRelease(error);
    return out_of_memory;
}

void KwExecReportPendingFailure(KwExecContext& ctxt) {
    if (TakeOutOfMemory())
        ctxt.throwError(kKwExecErrorOutOfMemory);
}

void KwExecThrowFailure(KwExecContext& ctxt, uint16_t code) {
    if (TakeOutOfMemory())
        ctxt.throwError(kKwExecErrorOutOfMemory);
    else if (code != 0)
        ctxt.throwError(code);
    else
        ctxt.setStatus(kKwExecStatusError);
}
