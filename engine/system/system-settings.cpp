// The engine-wide settings that the system services read and write, and what they report.
#include "system/system-settings.h"

bool Kwnoui = false;
KwStringRef Kwshellcommand = nullptr;
KwStringRef Kwserialcontrolstring = nullptr;
bool Kwhideconsolewindows = false;
KwFileHandle* Kwstdinhandle = nullptr;
KwFileHandle* Kwstdouthandle = nullptr;
KwFileHandle* Kwstderrhandle = nullptr;

static const char* s_result_text = "";

const char* KwSystemResultText() {
    return s_result_text;
}

void KwSystemSetResultText(const char* text) {
    s_result_text = text;
}
