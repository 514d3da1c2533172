// Start-up and shutdown of the engine: global defaults, the global objects, the arguments.
#pragma once

#include "base/startup-globals.h"
#include "foundation.h"

#include <cstdint>

// Runs on the start-up fiber: true when the engine is up. The arrays are the process's UTF-8
// arguments (the executable first) and its environment in name=value form, null-terminated.
bool KwStartupInit(uint32_t argument_count, const KwStringRef* arguments,
                   const KwStringRef* environment);
// Sets every engine global to its default; nothing in it can fail.
void KwStartupSetDefaults();
// Releases the texts the settings hold.
void KwStartupReleaseSettings();
// Creates the global objects in their fixed order and hands over to the installer start.
bool KwStartupOpen(uint32_t argument_count, const KwStringRef* arguments,
                   const KwStringRef* environment);
// Closes and frees everything; answers the exit code the quit command stored. When the process
// exits next, the name constants, which only memory holds, are left for its exit to take back
// (but under the leak check).
int32_t KwStartupShutdown(bool process_exits = false);

// Makes the next argument variable ($0, $1, ...) holding the string.
bool KwStartupAddArgumentVariable(KwStringRef argument);
// Reads the command-line options of the arguments from index 1; the others become argument
// variables and are appended to the list. False (with the message printed) for a bad option.
bool KwStartupReadArguments(uint32_t argument_count, const KwStringRef* arguments,
                            KwProperListRef list);
// The environment array and the "$" globals from the name=value strings (the globals made when
// the global list is first used).
bool KwStartupImportEnvironment(const KwStringRef* environment);
