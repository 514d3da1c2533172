// The debugger's state that the execution context reads: off, with no breakpoints; no context is pushed.
#include "exec/debugger-hooks.h"

KwDebuggerEngagement Kwdebuggerengagement = {};
KwExecContext* Kwdebugcontexts[kKwDebugContextMax] = {};
uint16_t Kwdebugdepth = 0;
