// The global properties that the modules above the execution layer keep: the debugger's and the
// library stacks'.
#pragma once

#include "exec/exec-property-types.h"

// The row for the request as KwGlobalPropertyInfoLookup finds one (the execution layer's own
// settings are there); null when neither table has it.
const KwPropertyInfo* KwEngineGlobalPropertyInfoLookup(uint32_t property, bool effective,
                                                       bool keyed);
