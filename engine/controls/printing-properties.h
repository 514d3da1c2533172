// The print settings as global properties of the current printer.
#pragma once

#include "exec/exec-property-types.h"

// The row of a printing property, or null (also before the printer is made).
const KwPropertyInfo* KwPrintingPropertyInfoLookup(uint32_t property, bool effective, bool keyed);
