// The Engine module's library stacks named by name: start and stop using a stack found by name.
#pragma once

#include "foundation.h"

class KwExecContext;

// The stack of that name as the default stack sees it (568 when there is none) starts being used;
// a stack whose script does not parse is 845.
void KwEngineExecStartUsingStackByName(KwExecContext& ctxt, KwStringRef name);
// The stack of that name stops being used; 568 when there is none.
void KwEngineExecStopUsingStackByName(KwExecContext& ctxt, KwStringRef name);
