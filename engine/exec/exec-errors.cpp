// Execution errors: the lines that a failing operation adds to the execution error list.
#include "exec/exec-context.h"

#include "base/script-error-globals.h"
#include "base/script-run-globals.h"

// While an exit to top unwinds, the statements it stops fail without recording errors: the
// statement lists end normally under it, and a stale line would misplace the next real error.
void KwExecContext::throwError(uint16_t code, KwValueRef hint) {
    // The hint in its legacy text form: numbers in the default format, whatever this context set,
    // so that error lines read the same from every script.
    if (!Kwexitall)
        Kwexecutionerrors.addValue(code, line_, column_, hint);
    status_ = kKwExecStatusError;
}

void KwExecContext::throwErrorWithNumber(uint16_t code, uint32_t n) {
    if (!Kwexitall)
        Kwexecutionerrors.addUnsigned(code, line_, column_, n);
    status_ = kKwExecStatusError;
}

void KwExecContext::userThrow(KwStringRef text) {
    Kwexecutionerrors.setText(text, true);
    status_ = kKwExecStatusError;
}
