// The legacy string form of a value, built with the legacy array formats.
#pragma once

#include "foundation.h"

// Null gives the empty string; booleans "true"/"false"; numbers in the default number format;
// names and strings their text; data its bytes as native text; anything else the empty string.
bool KwLegacyValueToString(KwValueRef value, KwStringRef& r_string);
