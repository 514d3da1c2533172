// The debugging operations scripts reach: breakpoint, debug do, tracestack, debugcontext, executioncontexts.
#pragma once

#include <cstdint>

#include "base/exec-status.h"
#include "foundation.h"

class KwExecContext;

void KwDebuggingExecBreakpoint(KwExecContext& ctxt, uint32_t line, uint32_t column);
// Runs the text as do does in the selected debug context (the caller's own when none is
// selected, which then stays selected) and answers the status of the run; the selected context
// is back to normal afterwards.
KwExecStatus KwDebuggingExecDebugDo(KwExecContext& ctxt, KwStringRef script, uint32_t line,
                                    uint32_t column);
// "tracestack": the traced stack's name, or empty; set by stack name (454 when none), empty clears.
bool KwDebuggingGetTraceStack(KwExecContext& ctxt, KwStringRef& r_value);
void KwDebuggingSetTraceStack(KwExecContext& ctxt, KwStringRef value);
// "debugcontext": "long id,handler,line" of the selected context, or empty. Set by a number
// counted from 1 at the bottom (anything else clears), or by "object,line".
bool KwDebuggingGetDebugContext(KwExecContext& ctxt, KwStringRef& r_value);
void KwDebuggingSetDebugContext(KwExecContext& ctxt, KwStringRef value);
// One line per context from the bottom, the caller's own last: "long id,handler,line[,behaviour]".
bool KwDebuggingGetExecutionContexts(KwExecContext& ctxt, KwStringRef& r_value);
