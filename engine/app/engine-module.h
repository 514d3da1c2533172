// The engine module of compiled code ("com.orvane.engine"): script objects (engine objects held by
// handle), their properties, owners and children, messages sent and posted to them, script text
// run on the default stack, a log that scripts hear as "logChanged", and the wait loop.
//
// Every export is a plain function that the module image binds by name; each reports failure by
// leaving an error pending, storing no out value. In parameters lend their values; out values and
// results are new references.
#pragma once

#include "foundation.h"

class KwObject;
struct KwRunloopAction;

// Fills the engine's row of the virtual machine's built-in table; before the machine starts.
void KwEngineModuleSupply();

extern "C" {

// Made by the module's initialiser, released by its finaliser.
extern KwTypeInfoRef kKwEngineScriptObjectTypeInfo;
extern KwTypeInfoRef kKwEngineScriptObjectDoesNotExistErrorTypeInfo;
extern KwTypeInfoRef kKwEngineScriptObjectNoContextErrorTypeInfo;
KwTypeInfoRef KwEngineScriptObjectTypeInfo();

bool KwEngineModuleInitialize();
void KwEngineModuleFinalize();

// Script objects.
KwValueRef KwEngineExecResolveScriptObject(KwStringRef object_id);
void KwEngineEvalScriptObjectExists(KwValueRef object, bool& r_exists);
void KwEngineEvalScriptObjectDoesNotExist(KwValueRef object, bool& r_does_not_exist);
void KwEngineExecGetPropertyOfScriptObject(KwStringRef property, KwValueRef object, KwValueRef& r_value);
void KwEngineExecSetPropertyOfScriptObject(KwValueRef value, KwStringRef property, KwValueRef object);
void KwEngineEvalOwnerOfScriptObject(KwValueRef object, KwValueRef& r_owner);
void KwEngineEvalChildrenOfScriptObject(KwValueRef object, KwProperListRef& r_children);

// Messages: sends answer the engine's result (null for none), and every send sets the handled flag.
KwValueRef KwEngineExecSendToScriptObject(bool is_function, KwStringRef message, KwValueRef target);
KwValueRef KwEngineExecSendToScriptObjectWithArguments(bool is_function, KwStringRef message,
                                                       KwValueRef target, KwValueRef arguments);
void KwEngineExecPostToScriptObject(KwStringRef message, KwValueRef target);
void KwEngineExecPostToScriptObjectWithArguments(KwStringRef message, KwValueRef target,
                                                 KwValueRef arguments);
void KwEngineEvalMessageWasHandled(bool& r_handled);
void KwEngineEvalMessageWasNotHandled(bool& r_not_handled);
KwValueRef KwEngineExecExecuteScript(KwStringRef script);

// The log: lines gathered in one turn reach the default stack's card as one "logChanged".
void KwEngineExecLog(KwValueRef message);
void KwEngineExecLogWithValues(KwStringRef format, KwProperListRef values);

// The wait loop.
bool KwEngineAddRunloopAction(void (*callback)(void*), void* context, KwRunloopAction*& r_action);
void KwEngineRemoveRunloopAction(KwRunloopAction* action);
bool KwEngineRunloopWait();
void KwEngineRunloopBreakWait(); // from any thread
}

// For the parts that act for a control hosting compiled code: the same operations on an object
// and part id. Each answers false with the error pending.
bool KwEngineScriptObjectCreate(KwObject* object, uint32_t part, KwValueRef& r_value);
bool KwEngineGetPropertyOfObject(KwStringRef property, KwObject* object, uint32_t part,
                                 KwValueRef& r_value);
bool KwEngineSetPropertyOfObject(KwValueRef value, KwStringRef property, KwObject* object,
                                 uint32_t part);
// r_result is null when the engine's result is empty. Arguments may be null (none).
bool KwEngineSendToObject(bool is_function, KwStringRef message, KwObject* object,
                          KwProperListRef arguments, KwValueRef& r_result);
bool KwEnginePostToObject(KwStringRef message, KwObject* object, KwProperListRef arguments);

// A region where compiled code may not touch script objects (counted: regions nest).
void KwEngineBeginNoScriptAccess();
void KwEngineEndNoScriptAccess();
// False with "script access not allowed" pending inside such a region.
bool KwEngineEnsureScriptAccessAllowed();
