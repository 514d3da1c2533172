// The engine-wide settings and results that the system services read and write.
#include "system/system-settings.h"

#include "base/script-run-globals.h"
#include "script/variable.h"

bool Kwnoui = false;
KwStringRef Kwshellcommand = nullptr;
KwStringRef Kwserialcontrolstring = nullptr;
bool Kwhideconsolewindows = false;
KwFileHandle* Kwstdinhandle = nullptr;
KwFileHandle* Kwstdouthandle = nullptr;
KwFileHandle* Kwstderrhandle = nullptr;

void KwSystemSetResult(const char* text) {
    if (Kwresult != nullptr)
        Kwresult->setCString(text);
}

void KwSystemClearResult() {
    if (Kwresult != nullptr)
        Kwresult->clear();
}
