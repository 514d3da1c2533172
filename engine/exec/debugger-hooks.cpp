// The debugger's state that the execution context reads: off, with no breakpoints and no hooks; no context is pushed.
#include "exec/debugger-hooks.h"

bool Kwtrace = false;
uint16_t Kwnbreakpoints = 0;
KwDebugTraceErrorHook KwDebugTraceErrorHandler = nullptr;
KwDebugCheckBreakpointHook KwDebugCheckBreakpointHandler = nullptr;
KwExecContext* Kwdebugcontexts[kKwDebugContextMax] = {};
uint16_t Kwdebugdepth = 0;
