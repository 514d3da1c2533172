// The process environment as the "$" globals see it: reading, writing and removing its variables.
#pragma once

#include "foundation.h"

// A global whose name begins with "$" is an environment global.
bool KwEnvironmentNameIsGlobal(KwNameRef name);
// Whether an environment global reaches the process environment: not "$" followed by a digit or
// by "#" (they hold the command-line arguments), and only when the rest of the name can name an
// environment variable at all (not empty, no "=", no NUL).
bool KwEnvironmentNameIsMirrored(KwNameRef name);

// The environment variable's value as text; false when it is not set or the name is not mirrored.
bool KwEnvironmentCopyValue(KwNameRef name, KwValueRef& r_value);
// Sets / removes the variable the global mirrors; false (nothing changed) when the name is
// not mirrored or the value holds a NUL, which the environment cannot carry.
bool KwEnvironmentStore(KwNameRef name, KwStringRef value);
bool KwEnvironmentRemove(KwNameRef name);

// The "$" globals that start-up left waiting (see KwVariableDeferEnvironmentGlobal), made by the
// global list before its first use. True when none wait; false with the error pending when
// memory ran out, the ones not made still waiting.
bool KwVariableMakeWaitingEnvironmentGlobals();
// Shutdown: what still waits is never made.
void KwVariableDropWaitingEnvironmentGlobals();
