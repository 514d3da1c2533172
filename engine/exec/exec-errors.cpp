// Execution errors: the lines that a failing operation adds to the execution error list.
#include "exec/exec-context.h"

#include "runtime/script-error-globals.h"

void KwExecContext::throwError(uint16_t code, KwValueRef hint) {
    // The hint in its legacy text form: numbers in the default format, whatever this context set,
    // so that error lines read the same from every script.
    Kwexecutionerrors.addValue(code, line_, column_, hint);
    status_ = kKwExecStatusError;
}

void KwExecContext::throwErrorWithNumber(uint16_t code, uint32_t n) {
    Kwexecutionerrors.addUnsigned(code, line_, column_, n);
    status_ = kKwExecStatusError;
}

void KwExecContext::userThrow(KwStringRef text) {
    Kwexecutionerrors.setText(text, true);
    status_ = kKwExecStatusError;
}
