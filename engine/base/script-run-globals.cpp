// The engine-wide state of running script, at its start-up values.
#include "base/script-run-globals.h"

KwVariable* Kwresult = nullptr;
KwResultMode Kwresultmode = kKwResultModePlain;
bool Kwexitall = false;
int32_t Kwtrydepth = 0;
bool Kwlockerrordialogs = false;
bool Kwexplicitvariables = false;
bool Kwabortflag = false;
bool Kwquitting = false;
uint64_t Kwscriptchanges = 1;
KwExecContext* Kwcurrentcontext = nullptr;
// Every slot starts null, which the tests in the two functions below rely on.
KwRunServices Kwrunservices = {};

void KwResultSetText(const char* text) {
    // Text given before the slot is filled is dropped, not kept for later.
    if (Kwrunservices.setResultText != nullptr)
        Kwrunservices.setResultText(text);
}

void KwResultClear() {
    if (Kwrunservices.clearResult != nullptr)
        Kwrunservices.clearResult();
}
