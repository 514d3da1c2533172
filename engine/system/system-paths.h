// Script paths as the engine's absolute paths.
#pragma once

#include "foundation.h"

// An absolute path stays as given; "~" and "~/..." start at the home folder; any other path is
// taken from the current folder. No component is interpreted, so ".." stays in the text. False
// for an empty path or when the folder it starts from is unknown.
bool KwS_resolvepath(KwStringRef path, KwStringRef& r_path);
// Whether a script path needs no folder to start from: it begins with "/" (on Windows also with
// a drive letter and ":").
bool KwS_isabsolutepath(KwStringRef path);
