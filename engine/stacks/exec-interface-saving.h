// The Interface module's saving of stacks, and the legacy compact of a stack.
#pragma once

#include "foundation.h"

class KwExecContext;
class KwStack;

// Each empties the result, checks that the disk may be used (679 when not) and asks the stack to
// save itself: to its file or to the file given, in the version of the "stackFileVersion"
// setting, the version the format text names (632 when it names none) or the newest one it needs
// (each lowered to the oldest that keeps what the stack holds). The stack
// first hears "saveStackRequest" and a handler may take the save over; a save that fails puts
// its reason in the result.
void KwInterfaceExecSaveStack(KwExecContext& ctxt, KwStack* stack);
void KwInterfaceExecSaveStackWithVersion(KwExecContext& ctxt, KwStack* stack, KwStringRef format);
void KwInterfaceExecSaveStackWithNewestVersion(KwExecContext& ctxt, KwStack* stack);
void KwInterfaceExecSaveStackAs(KwExecContext& ctxt, KwStack* stack, KwStringRef file);
void KwInterfaceExecSaveStackAsWithVersion(KwExecContext& ctxt, KwStack* stack, KwStringRef file,
                                           KwStringRef format);
void KwInterfaceExecSaveStackAsWithNewestVersion(KwExecContext& ctxt, KwStack* stack,
                                                 KwStringRef file);

// Ends background editing in the stack and its substacks.
void KwLegacyExecCompactStack(KwExecContext& ctxt, KwStack* stack);
