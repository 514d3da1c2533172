// The debugger's state that the execution context reads: off, with no breakpoints; no context is pushed.
#include "exec/debugger-hooks.h"

bool Kwtrace = false;
uint16_t Kwnbreakpoints = 0;
KwExecContext* Kwdebugcontexts[kKwDebugContextMax] = {};
uint16_t Kwdebugdepth = 0;
