// Script environments of the languages installed on Windows (Active Scripting engines).
#pragma once

#include "foundation.h"

class KwScriptEnvironment;

// A retained environment of the language registered under the program id; null when the system
// has no such language or its engine does not start.
KwScriptEnvironment* KwWin32CreateScriptEnvironment(KwStringRef language);
