// What the execution context asks of the script debugger: whether it is engaged, and its error hook.
#pragma once

#include <cstdint>

class KwExecContext;

// "trace" is on: the debugger steps through statements.
extern bool Kwtrace;
// The number of breakpoints set.
extern uint16_t Kwnbreakpoints;

// Offers a failing step to the debugger; true asks for the step to be run again. The debugger
// installs it; while it is null no debugger is attached and nothing is offered.
using KwDebugTraceErrorHook = bool (*)(KwExecContext& ctxt, uint32_t line, uint32_t column,
                                       uint16_t error);
extern KwDebugTraceErrorHook KwDebugTraceErrorHandler;

// Tracing or any breakpoint engages the debugger.
inline bool KwDebuggerIsEngaged() {
    return Kwtrace || Kwnbreakpoints != 0;
}
