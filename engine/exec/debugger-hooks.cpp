// The debugger's state that the execution context reads: off, with no breakpoints; no context is pushed.
#include "exec/debugger-hooks.h"

#include "exec/exec-context.h"

bool Kwtrace = false;
uint16_t Kwnbreakpoints = 0;
KwExecContext* Kwdebugcontexts[kKwDebugContextMax] = {};
uint16_t Kwdebugdepth = 0;

KwDebugContextPush::KwDebugContextPush(KwExecContext& ctxt, uint32_t line, uint32_t column) {
    if (Kwdebugdepth >= kKwDebugContextMax)
        return;
    ctxt.setLineAndColumn(line, column);
    Kwdebugcontexts[Kwdebugdepth++] = &ctxt;
    pushed_ = true;
}
