// The engine's two script error lists, made at start-up once the foundation library runs.
#pragma once

#include "base/script-error-list.h"

// Valid between KwScriptErrorListsCreate and KwScriptErrorListsDestroy: a list holds a foundation
// string, so it can be neither built before the library starts nor torn down after it ends.
extern KwScriptErrorList& Kwparsingerrors;
extern KwScriptErrorList& Kwexecutionerrors;

void KwScriptErrorListsCreate();
void KwScriptErrorListsDestroy();
