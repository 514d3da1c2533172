// The script layer's answers to the run state: its variables "the result" and "it".
#pragma once

#include "base/script-run-globals.h"
#include "script/variable.h"

// What the result's slots do to "the result": inline for the script layer's own callers (every
// handler run empties it, a function returns a number), which so take no call through a slot.
// The context's setters also make the result plain, as these callers do beside them.
inline void KwScriptClearResult() {
    if (Kwresult != nullptr)
        Kwresult->clear();
}
inline void KwScriptSetResultNumber(double number) {
    if (Kwresult != nullptr)
        Kwresult->setNumber(number);
}

// Fills the slots of Kwrunservices (base/script-run-globals.h).
void KwScriptInstallServices();
