// The Engine module's operations on the message path: front and back scripts, the stacks in use
// as libraries, and the pending messages.
#pragma once

#include "foundation.h"

class KwExecContext;
class KwObject;

// The object's script goes to the head of the front (or back) scripts, offered messages first; an
// entry it had there already is removed. A script that does not parse is 265.
void KwEngineExecInsertScriptOfObjectInto(KwExecContext& ctxt, KwObject* object, bool front);
void KwEngineExecRemoveAllScriptsFrom(KwExecContext& ctxt, bool front);
// Removes the object's first entry; nothing when it has none.
void KwEngineExecRemoveScriptOfObjectFrom(KwExecContext& ctxt, KwObject* object, bool front);
// The long id of each object in the list, one a line, the first offered first.
bool KwEngineEvalFrontScripts(KwExecContext& ctxt, KwStringRef& r_text);
bool KwEngineEvalBackScripts(KwExecContext& ctxt, KwStringRef& r_text);

// The stack goes to the end of the stacks in use (moved there when it is in use already) and is
// sent "libraryStack"; a failure of that message leaves the status error.
void KwEngineExecStartUsingStack(KwExecContext& ctxt, KwObject* stack);
// The stack leaves the stacks in use and is sent "releaseStack", in use or not.
void KwEngineExecStopUsingStack(KwExecContext& ctxt, KwObject* stack);
// "stacksinuse": the short names of the stacks in use, one a line, the latest first.
bool KwEngineGetStacksInUse(KwExecContext& ctxt, KwStringRef& r_text);

// The scripts' pending messages as the display connection lists them: "id,due,name,long id" one a
// line; empty without a display connection.
bool KwEngineEvalPendingMessages(KwExecContext& ctxt, KwStringRef& r_text);
