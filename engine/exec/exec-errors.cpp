// Execution errors: the lines that a failing operation adds to the execution error list.
#include "exec/exec-context.h"

#include "runtime/script-error-globals.h"

void KwExecContext::throwError(uint16_t code, KwValueRef hint) {
    // The hint's text as this context writes values, numbers in its number format.
    KwStringRef text = nullptr;
    if (hint != nullptr && !convertToString(hint, text))
        text = nullptr;
    Kwexecutionerrors.add(code, line_, column_, text);
    if (text != nullptr)
        KwValueRelease(text);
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
