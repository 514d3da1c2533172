// What a press of the abort key does, on every host.
#pragma once

// The abort key was pressed: true when the running script must stop. While interrupts are not
// allowed ("allowInterrupts") or the default stack is "cantAbort" the press only sets the
// interrupt flag, which scripts read, and the script goes on (false).
bool KwAbortKeyTakePress();
