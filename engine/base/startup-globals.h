// What start-up records of the process: its arguments, environment and program, and the exit code.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwVariable;

// "the urlresult" and the dialog data: variables made at start-up, not script globals.
extern KwVariable* Kwurlresult;
extern KwVariable* Kwdialogdata;
// The executable path as the system interface gives it; argument 0 of the engine.
extern KwStringRef Kwexecutablepath;
// The argument variables' strings in order, $0 first.
extern KwStringRef* Kwarguments;
extern uint32_t Kwargumentcount;
// The command name (argument 0) and an array of the arguments 1 to n-1 under the keys 1 to n-1.
extern KwStringRef Kwcommandname;
extern KwArrayRef Kwcommandarguments;
// The environment as an array of name to value, names in exact case; the first entry of a name
// wins.
extern KwArrayRef Kwenvironment;
// The value the quit command stores: the process exit code.
extern int32_t Kwexitcode;
