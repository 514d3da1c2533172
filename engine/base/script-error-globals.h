// The engine's two script error lists, made at start-up once the foundation library runs.
#pragma once

#include "base/script-error-list.h"

// Valid between KwScriptErrorListsCreate and KwScriptErrorListsDestroy: a list holds a foundation
// string, so it can be neither built before the library starts nor torn down after it ends.
extern KwScriptErrorList& Kwparsingerrors;
extern KwScriptErrorList& Kwexecutionerrors;

void KwScriptErrorListsCreate();
void KwScriptErrorListsDestroy();

// Set when a script failure is reported with no one to handle it (an error no handler caught, a
// stack's script that does not parse): the process then ends with a failure status.
extern bool Kwscriptfailurereported;
