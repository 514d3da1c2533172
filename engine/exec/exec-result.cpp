// The context's stores into "the result" (with its mode) and into "it", through the run state.
#include "exec/exec-context.h"

#include "base/script-run-globals.h"

// Every setter leaves the mode it is given.
static void SetResult(KwValueRef value, KwResultMode mode) {
    if (Kwrunservices.setResultValue != nullptr)
        Kwrunservices.setResultValue(value);
    Kwresultmode = mode;
}

void KwExecContext::setTheResultToEmpty() {
    if (Kwrunservices.clearResult != nullptr)
        Kwrunservices.clearResult();
    Kwresultmode = kKwResultModePlain;
}

void KwExecContext::setTheResultToValue(KwValueRef value) {
    SetResult(value, kKwResultModePlain);
}

void KwExecContext::setTheResultToCString(const char* text) {
    if (Kwrunservices.setResultText != nullptr)
        Kwrunservices.setResultText(text == nullptr ? "" : text);
    Kwresultmode = kKwResultModePlain;
}

void KwExecContext::setTheResultToNumber(double number) {
    if (Kwrunservices.setResultNumber != nullptr)
        Kwrunservices.setResultNumber(number);
    Kwresultmode = kKwResultModePlain;
}

void KwExecContext::setTheResultToBool(bool value) {
    SetResult(value ? kKwTrueString : kKwFalseString, kKwResultModePlain);
}

void KwExecContext::setTheResultToValueForValue(KwValueRef value) {
    SetResult(value, kKwResultModeForValue);
}

void KwExecContext::setTheResultToValueForError(KwValueRef value) {
    SetResult(value, kKwResultModeForError);
}

void KwExecContext::setItToValue(KwValueRef value) {
    if (Kwrunservices.setIt != nullptr)
        Kwrunservices.setIt(*this, value);
}

void KwExecContext::setItToExecValue(KwExecValue& x_value) {
    if (Kwrunservices.giveIt != nullptr) {
        Kwrunservices.giveIt(*this, x_value);
        return;
    }
    KwExecValueRelease(x_value);
    x_value = KwExecValue{};
}

void KwExecContext::setItToEmpty() {
    setItToValue(kKwEmptyString);
}
