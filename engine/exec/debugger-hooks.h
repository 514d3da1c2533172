// What the execution context asks of the script debugger: whether it is engaged, and its contexts.
#pragma once

#include <cstdint>
#include <cstring>

#include "base/debugger-services.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"

// What engages the debugger, kept in one word so that the test before each statement is a single
// load and compare.
struct alignas(uint32_t) KwDebuggerEngagement {
    bool trace;           // the debugger steps through statements
    uint8_t unused;       // always 0: the word's test reads it
    uint16_t breakpoints; // the number of breakpoints set
};
static_assert(sizeof(KwDebuggerEngagement) == sizeof(uint32_t));
extern KwDebuggerEngagement Kwdebuggerengagement;

// "trace" is on: the debugger steps through statements.
inline constexpr bool& Kwtrace = Kwdebuggerengagement.trace;
// The number of breakpoints set.
inline constexpr uint16_t& Kwnbreakpoints = Kwdebuggerengagement.breakpoints;

// Lets the debugger stop before the step at that position (a breakpoint, or stepping).
inline void KwDebugCheckBreakpoint(KwExecContext& ctxt, uint32_t line, uint32_t column) {
    if (Kwdebuggerservices.checkBreakpoint != nullptr)
        Kwdebuggerservices.checkBreakpoint(ctxt, line, column);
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
    // Inline: every handler call pushes its context.
    KwDebugContextPush(KwExecContext& ctxt, uint32_t line, uint32_t column) {
        if (Kwdebugdepth >= kKwDebugContextMax)
            return;
        ctxt.setLineAndColumn(line, column);
        Kwdebugcontexts[Kwdebugdepth++] = &ctxt;
        pushed_ = true;
    }
    ~KwDebugContextPush() {
        if (pushed_)
            Kwdebugdepth--;
    }
    KwDebugContextPush(const KwDebugContextPush&) = delete;
    KwDebugContextPush& operator=(const KwDebugContextPush&) = delete;

  private:
    bool pushed_ = false;
};

// Tracing is off for a scope (a stack opening, a dialog running), so that nothing inside it is
// stepped through; restore ends the suspension early.
class KwTraceSuspended {
  public:
    KwTraceSuspended() : saved_(Kwtrace) { Kwtrace = false; }
    ~KwTraceSuspended() { restore(); }
    KwTraceSuspended(const KwTraceSuspended&) = delete;
    KwTraceSuspended& operator=(const KwTraceSuspended&) = delete;
    void restore() { Kwtrace = saved_; }

  private:
    bool saved_;
};

// Tracing or any breakpoint engages the debugger.
inline bool KwDebuggerIsEngaged() {
    uint32_t word;
    std::memcpy(&word, &Kwdebuggerengagement, sizeof word);
    return word != 0;
}

// Whether a failure may be offered to the debugger: inside a try the script handles its own
// failures, and locked error dialogs keep the debugger out too.
inline bool KwDebugMayOfferError() {
    return KwDebuggerIsEngaged() && Kwtrydepth <= 0 && !Kwlockerrordialogs &&
           Kwdebuggerservices.traceError != nullptr;
}
