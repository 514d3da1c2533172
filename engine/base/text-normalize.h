// Text made uniform: line endings of text files and "." and ".." in engine paths.
#pragma once

#include "foundation.h"

// Every line feed becomes carriage return and line feed (text written to a file).
bool KwStringConvertLineEndingsToCRLF(KwStringRef string, KwStringRef& r_string);
// CR LF, LF CR and lone CR become LF; U+2028 becomes vertical tab and U+2029 LF (text read from a
// file or a script-only stack).
bool KwStringNormalizeLineEndings(KwStringRef string, KwStringRef& r_string);
// Removes "/." and "component/.." steps and doubled slashes from a "/"-separated path; ".." that
// climbs above the path's start stays, as do a leading "//" (network paths) and a trailing "/."
// or "/..".
bool KwPathNormalize(KwStringRef path, KwStringRef& r_path);
