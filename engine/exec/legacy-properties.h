// The global properties that older engines had: some are stored as set, some answer what this
// engine always does.
#pragma once

#include "exec/exec-property-types.h"

// The row for the request among these properties; null when none has it.
const KwPropertyInfo* KwLegacyPropertyInfoLookup(uint32_t property, bool effective, bool keyed);
