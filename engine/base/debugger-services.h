// What running script asks of the script debugger, and where the message box shows: one table.
#pragma once

#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwObjectHandle;
class KwVariable;

// The debugger fills its slots as it attaches (start-up), the message box is chosen once at
// start-up, and the interface module adds what it provides when it lands. A null slot means
// nothing is there: no failure is offered, nothing stops, nobody is told of a change and no
// message box is shown.
struct KwDebuggerServices {
    // A failing step offered to the debugger; true asks for the step to be run again.
    bool (*traceError)(KwExecContext& ctxt, uint32_t line, uint32_t column, uint16_t error);
    // Before the step at that position: the debugger may stop there (a breakpoint, or stepping).
    void (*checkBreakpoint)(KwExecContext& ctxt, uint32_t line, uint32_t column);
    // Every notified change of a variable while the debugger watches something; null otherwise,
    // so that a store costs no call.
    void (*variableChanged)(KwExecContext& ctxt, KwVariable& variable);
    // The object a description (a long id, a name) names, for the breakpoint, watch and debug
    // context texts: the interface module's; while null no description resolves.
    bool (*resolveObject)(KwExecContext& ctxt, KwStringRef description, KwObjectHandle& r_object);

    // Where the message-box variable's text goes: KwSetMessageBox (objects/debugger.h), the one
    // writer of the message box.
    void (*setMessageBox)(KwExecContext& ctxt, KwStringRef text);
    // The message box of a user interface (the "Message Box" stack): the interface module's;
    // while null, and always without a user interface, the text goes to standard output.
    void (*displayMessageBox)(KwExecContext& ctxt, KwStringRef text);
};

extern KwDebuggerServices Kwdebuggerservices;
