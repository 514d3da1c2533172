// The registry's value types by name, as scripts give and read them: the numbers are the Windows
// registry's own value types.
#pragma once

#include "foundation.h"

#include <cstdint>

enum : uint32_t {
    kKwRegistryTypeNone = 0,
    kKwRegistryTypeString = 1,
    kKwRegistryTypeExpandString = 2,
    kKwRegistryTypeLink = 6,
    kKwRegistryTypeMultiString = 7,
};

// The type of the name (caseless); no name or an unknown one is a string.
uint32_t KwRegistryTypeFromName(KwStringRef name);
// The name of the type's first row; false (and no name) for a number not in the table.
bool KwRegistryTypeToName(uint32_t type, const char*& r_name);
// Whether a value of the type is text (else bytes, or nothing for none).
bool KwRegistryTypeIsText(uint32_t type);
