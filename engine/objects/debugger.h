// The script debugger: breakpoints, watched variables, the trace, debugger messages and the message box.
#pragma once

#include <cstdint>

#include "exec/debugger-hooks.h"
#include "exec/exec-value.h"
#include "foundation.h"
#include "objects/object-handle.h"

class KwExecContext;
class KwObject;
class KwParameter;
class KwVariable;

// The debugger is a script: the engine sends it "trace", "traceBreak", "traceError", "traceDone"
// and "updateVariable" along the running object's message path, and while a handled message is
// being answered it runs a nested wait until the debugger resumes ("tracereturn").

// "tracestack": while it names a live stack, stepping resumes after each debugger message.
extern KwObjectHandle Kwtracestack;
// "traceuntil": the debug context depth at which stepping stops next; kKwTraceUntilNone for any.
inline constexpr uint16_t kKwTraceUntilNone = 0xFFFF;
extern uint16_t Kwtraceuntil;
// "tracedelay": the milliseconds a debugger is asked to pause between traced steps.
extern uint16_t Kwtracedelay;
// "tracereturn" and "traceabort": the debugger resumes, or aborts the running handlers.
extern bool Kwtracereturn;
extern bool Kwtraceabort;
// The object whose trace has ended: it hears "traceDone" at the end of the main loop's turn.
extern KwObjectHandle Kwtracetarget;
// "debugcontext": the selected index into the debug context stack, kKwDebugContextNone for none.
inline constexpr uint16_t kKwDebugContextNone = 0xFFFF;
extern uint16_t Kwdebugcontext;

// Fills the debugger's slots of Kwdebuggerservices (base/debugger-services.h): the statement
// runner and the variables reach it through them (start-up).
void KwDebuggerAttach();

// Before a statement while the debugger is engaged (installed behind KwDebugCheckBreakpoint):
// "trace" while stepping, else "traceBreak" for every breakpoint on the line.
void KwDebugStopBeforeStatement(KwExecContext& ctxt, uint32_t line, uint32_t column);
void KwDebugBreak(KwExecContext& ctxt, uint32_t line, uint32_t column);
bool KwDebugTraceError(KwExecContext& ctxt, uint32_t line, uint32_t column, uint16_t error);
void KwDebugTraceDone(KwObject* object);
// Sends "updateVariable" (line, name, value) for the change.
void KwDebugUpdateVariable(KwExecContext& ctxt, const KwExecValue& value, KwNameRef name);
void KwDebugUpdateVariableString(KwExecContext& ctxt, KwStringRef value, KwNameRef name);
// One debugger message to the context's object with the parameters (lent), and the wait for
// the debugger to resume when it handles it.
void KwDebugMessage(KwExecContext& ctxt, KwNameRef message, KwParameter* parameters);
// The message with the handler's name, the line and the column; with an error code the error
// (and the failing object's long id) is added and the error list's text is the fourth parameter,
// else a non-empty extra text is.
void KwDebugPrepareMessage(KwExecContext& ctxt, KwNameRef message, uint32_t line, uint32_t column,
                           uint16_t error, KwStringRef extra);

// The texts of "breakpoints" and "watchedvariables": lines of comma-separated parts. Lines that
// cannot be understood are skipped.
void KwDebugParseBreakpoints(KwExecContext& ctxt, KwStringRef text);
bool KwDebugListBreakpoints(KwStringRef& r_text);
// With an object: empties the breakpoints of that object and of dead ones (they stay in the
// list and match nothing). Without: removes them all.
void KwDebugClearBreakpoints(KwObject* object);
void KwDebugParseWatchedVariables(KwExecContext& ctxt, KwStringRef text);
bool KwDebugListWatchedVariables(KwStringRef& r_text);
void KwDebugClearWatchedVariables();

// Shows the text in the message box; without a user interface it goes to standard output,
// followed by a line feed unless it ends with one.
void KwSetMessageBox(KwExecContext& ctxt, KwStringRef text);
