// The key-name table shared by accelerators in menu text and the acceleratorKey property.
#pragma once

#include "foundation.h"

#include <cstdint>

// The code of the key name, compared without regard to case; 0 when no row has that name.
uint32_t KwKeyCodeFromName(KwStringRef name);
// The first name with that code, or null.
const char* KwKeyNameFromCode(uint32_t code);
