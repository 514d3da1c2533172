// The import of HyperCard stacks: the entries through which a file becomes an engine stack.
#pragma once

#include "foundation.h"
#include "system/file-handle.h"

class KwExecContext;
class KwStack;

// Reads the open file as a HyperCard stack and converts it into a new main stack, given out on
// the normal status. The import log (the hcImportStat) starts with "Loading stack <path>..." and
// holds a line for each thing that could not be read or converted; when it has more than that
// line, error dialogs are not locked and a stack "HyperCard Import Status" can be found, the new
// stack and then that one are opened. The new stack's scripts run only once it is opened.
KwIOStatus KwHyperCardImportStack(KwStringRef path, KwFileHandle* handle, KwStack*& r_stack);

// The dispatcher's open of a file in neither stack form: a file whose first bytes identify it as
// a HyperCard stack is imported; any other is refused, leaving the import log as it was.
KwIOStatus KwHcLoadOtherFile(KwStringRef path, KwFileHandle* handle, KwStack*& r_stack);

// The import command's HyperCard form: opens the file (error 262 when it cannot), imports it
// (error 263 when that fails) and opens the new stack.
void KwLegacyExecImportHypercardStack(KwExecContext& ctxt, KwStringRef path);
