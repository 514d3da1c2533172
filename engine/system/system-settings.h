// The engine-wide settings that the system services read and write, and what they report.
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

// What the last system operation that reports to "the result" left for its caller to store
// there: a static text, "" once one succeeded (and before any ran). The system layer has no result
// of its own; the operations say which of them report.
const char* KwSystemResultText();
// The operations' own: the text they report, "" for their success.
void KwSystemSetResultText(const char* text);
