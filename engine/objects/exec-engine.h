// The Engine module's commands: the message box, get, return, do, quit, the locks and the sends.
#pragma once

#include "foundation.h"

#include <cstdint>

#include "script/exec-variable-stores.h"
#include "script/variable.h"

class KwExecContext;
class KwObject;
class KwParameter;
struct KwExecValue;

// Replaces the contents of the message box ("msg"); 467 when the store fails.
void KwEngineExecPutOutput(KwExecContext& ctxt, KwStringRef value);
// Into, after or before the message box's contents; 467 when the store fails.
void KwIdeExecPutIntoMessage(KwExecContext& ctxt, KwStringRef value, uint32_t preposition);

// Asks that the object's script be edited (its card gets "editScript" with the object's long id
// and the position when one is given), delivered even while messages are locked.
void KwIdeExecEditScriptOfObject(KwExecContext& ctxt, KwObject* object, KwStringRef position);

// What "me" is as a value: the running object's text when it is a field or a button, else its
// name; false with the status error when there is no object or the property cannot be read.
bool KwEngineEvalMe(KwExecContext& ctxt, KwStringRef& r_value);

// The name of the object's owner (its "owner" property), empty for an object without a live
// owner; false with the status error when the property cannot be read.
bool KwEngineEvalOwner(KwExecContext& ctxt, KwObject* object, uint32_t part, KwStringRef& r_owner);

// Takes the value over into the running handler's "it".
void KwEngineExecGet(KwExecContext& ctxt, KwExecValue& x_value);
// The result takes a copy of the value, with the mode plain, for value or for error.
void KwEngineExecReturn(KwExecContext& ctxt, KwValueRef value);
void KwEngineExecReturnValue(KwExecContext& ctxt, KwValueRef value);
void KwEngineExecReturnError(KwExecContext& ctxt, KwValueRef value);

// Asks the default stack's card with "shutDownRequest"; when it passes or nobody handles it,
// sends "shutDown", keeps the exit code and ends the main loop and every running script.
void KwEngineExecQuit(KwExecContext& ctxt, uint32_t exit_code);

void KwEngineExecLockMessages(KwExecContext& ctxt);
void KwEngineExecUnlockMessages(KwExecContext& ctxt);
// Lock errors also makes the context's object the one that hears the error dialog message.
void KwEngineExecLockErrors(KwExecContext& ctxt);
void KwEngineExecUnlockErrors(KwExecContext& ctxt);
// Cancels the pending message with that id; 0 cancels nothing.
void KwEngineExecCancelMessage(KwExecContext& ctxt, uint32_t id);

// The object that hears "errorDialog" while errors are locked; empty when none was set.
KwObject* KwEngineErrorLockObject();

// Clears lockMessages for the life of the scope and puts it back afterwards: a message that a
// script sends on purpose is delivered even while messages are locked.
class KwMessagesUnlocked {
  public:
    KwMessagesUnlocked();
    ~KwMessagesUnlocked();
    KwMessagesUnlocked(const KwMessagesUnlocked&) = delete;
    KwMessagesUnlocked& operator=(const KwMessagesUnlocked&) = delete;

  private:
    bool saved_;
};
