// Where the running program's file is, as each host tells it.
#pragma once

#include "foundation.h"

// The executable's full path (links resolved), however long it is; false when it cannot be read.
bool KwProcessExecutablePath(KwStringRef& r_path);
