// What the execution context asks of the script debugger: whether it is engaged, and its error hook.
#pragma once

#include <cstdint>

#include "base/script-run-globals.h"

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

// Lets the debugger stop before the step at that position (a breakpoint, or stepping). While
// null nothing stops.
using KwDebugCheckBreakpointHook = void (*)(KwExecContext& ctxt, uint32_t line, uint32_t column);
extern KwDebugCheckBreakpointHook KwDebugCheckBreakpointHandler;

inline void KwDebugCheckBreakpoint(KwExecContext& ctxt, uint32_t line, uint32_t column) {
    if (KwDebugCheckBreakpointHandler != nullptr)
        KwDebugCheckBreakpointHandler(ctxt, line, column);
}

// The debug context stack: every handler call pushes its calling context while fewer than
// kKwDebugContextMax are held. The contexts are lent by the calls that pushed them.
inline constexpr uint16_t kKwDebugContextMax = 100;
extern KwExecContext* Kwdebugcontexts[kKwDebugContextMax];
extern uint16_t Kwdebugdepth;

// Pushes a context for a scope (a call, a do, a debugger message), its position stored first, while
// fewer than kKwDebugContextMax are held, and pops what it pushed on every way out of the scope.
class KwDebugContextPush {
  public:
    KwDebugContextPush(KwExecContext& ctxt, uint32_t line, uint32_t column);
    ~KwDebugContextPush() {
        if (pushed_)
            Kwdebugdepth--;
    }
    KwDebugContextPush(const KwDebugContextPush&) = delete;
    KwDebugContextPush& operator=(const KwDebugContextPush&) = delete;

  private:
    bool pushed_ = false;
};

// Tracing or any breakpoint engages the debugger.
inline bool KwDebuggerIsEngaged() {
    return Kwtrace || Kwnbreakpoints != 0;
}

// Whether a failure may be offered to the debugger: inside a try the script handles its own
// failures, and locked error dialogs keep the debugger out too.
inline bool KwDebugMayOfferError() {
    return KwDebuggerIsEngaged() && Kwtrydepth <= 0 && !Kwlockerrordialogs &&
           KwDebugTraceErrorHandler != nullptr;
}
