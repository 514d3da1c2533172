// The context's access to the global result variable and its mode.
#include "exec/exec-context.h"

#include "base/script-run-globals.h"
#include "script/variable.h"

// Every setter leaves the mode it is given; Kwresult exists from start-up on, and before that a
// result has nowhere to go.
static void SetResult(KwValueRef value, KwResultMode mode) {
    if (Kwresult != nullptr)
        Kwresult->setValueRef(value);
    Kwresultmode = mode;
}

void KwExecContext::setTheResultToEmpty() {
    if (Kwresult != nullptr)
        Kwresult->clear();
    Kwresultmode = kKwResultModePlain;
}

void KwExecContext::setTheResultToValue(KwValueRef value) {
    SetResult(value, kKwResultModePlain);
}

void KwExecContext::setTheResultToCString(const char* text) {
    if (Kwresult != nullptr)
        Kwresult->setCString(text == nullptr ? "" : text);
    Kwresultmode = kKwResultModePlain;
}

void KwExecContext::setTheResultToNumber(double number) {
    if (Kwresult != nullptr)
        Kwresult->setNumber(number);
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
