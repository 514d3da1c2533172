// The debugger's state that the execution context reads: off, with no breakpoints and no hook.
#include "exec/debugger-hooks.h"

bool Kwtrace = false;
uint16_t Kwnbreakpoints = 0;
KwDebugTraceErrorHook KwDebugTraceErrorHandler = nullptr;
