// The global properties of the engine-wide settings: variable checking, interrupts, secure mode,
// the stack and recursion limits, the machine's address and the error texts.
#pragma once

#include "exec/exec-property-types.h"

// The row for the request among these properties; null when none has it.
const KwPropertyInfo* KwEnvironmentPropertyInfoLookup(uint32_t property, bool effective,
                                                      bool keyed);
