// Whether the program runs under the address sanitizer, whose leak check at exit reports what is
// left unreleased: only then does the end of a run release what only memory holds, which the
// system otherwise takes back with the process.
#pragma once

#include "foundation-sanitizers.h"

inline constexpr bool kKwLeakChecked = kKwAddressSanitized;
