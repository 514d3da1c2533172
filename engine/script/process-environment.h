// The process's environment variables in each host's own terms: what the "$" globals mirror.
#pragma once

#include "foundation.h"

// The variable's value; false when it is not set or the name or value cannot be carried.
bool KwProcessEnvironmentRead(KwStringRef name, KwStringRef& r_value);
// Sets the variable to the value, or removes it when the value is null; false when nothing
// changed (a NUL in the name or value, which the environment cannot carry).
bool KwProcessEnvironmentWrite(KwStringRef name, KwStringRef value);
