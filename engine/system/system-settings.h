// The engine-wide settings and results that the system services read and write.
#pragma once

#include "foundation.h"

class KwFileHandle;

// No user interface (set by start-up from "-u"): no alarm timer, no message boxes on screen.
extern bool Kwnoui;
// The global property "shellcommand": the program that runs shell commands as "-c" command.
extern KwStringRef Kwshellcommand;
// The global property "serialcontrolstring": the settings of a serial port when it is opened.
extern KwStringRef Kwserialcontrolstring;
// The global property "hideconsolewindows": kept for scripts; this system opens no consoles.
extern bool Kwhideconsolewindows;
// The standard streams, opened by the system interface's initialize (null before).
extern KwFileHandle* Kwstdinhandle;
extern KwFileHandle* Kwstdouthandle;
extern KwFileHandle* Kwstderrhandle;

// "the result" takes the text (nothing happens before the result variable exists).
void KwSystemSetResult(const char* text);
void KwSystemClearResult();
