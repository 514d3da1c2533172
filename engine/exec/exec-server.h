// The Server module in an engine that is no web server: includes refused, and the server
// properties' fixed answers.
#pragma once

#include "exec/exec-property-types.h"

// Error 732 for include, 735 for require: there is no server script to include the file in.
void KwServerExecInclude(KwExecContext& ctxt, KwStringRef file, bool is_require);

// The row of a server property for the request; null when none has it.
const KwPropertyInfo* KwServerPropertyInfoLookup(uint32_t property, bool effective, bool keyed);
