// The name an imported clip or EPS object takes from the file it was read from.
#pragma once

#include "foundation.h"

// The text after the path's last "/", or the whole path; false when memory runs out.
bool KwImportedNameFromPath(KwStringRef path, KwNameRef& r_name);
