// Where the running program's file is, as each host tells it.
#pragma once

#include "foundation.h"

// The executable's full path (links resolved), however long it is; false when it cannot be read.
bool KwProcessExecutablePath(KwStringRef& r_path);

// The executable's path as argument 0 carries it, in the engine's path form (on Windows its
// slashes swapped); false when it cannot be read.
bool KwProcessCommandPath(KwStringRef& r_path);
