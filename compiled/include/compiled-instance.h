// Running compiled code: handlers of instances, their exported properties and handlers from
// outside, handler values, and the foreign handlers that code calls.
#pragma once

#include "compiled-module.h"

// Every call here follows the foundation's convention: false with the error pending. Definitions
// are those of the instance's own module. Arguments are read for "in" and "inout" parameters and
// replaced (the old reference dropped) for "out" and "inout" ones, which may pass null; results
// are new references, the null value for nothing. An error that leaves bytecode carries one unwind
// record per frame it passed through, innermost first.

extern "C" {

// Runs a bytecode handler to its return, without checking its arguments.
bool KwScriptExecuteHandler(KwScriptInstanceRef instance, KwScriptDefinition* handler, KwValueRef* arguments,
                            uindex_t argument_count, KwValueRef& r_result);
// The module of the frame whose foreign handler is running; null outside foreign calls.
KwScriptModuleRef KwScriptGetCurrentModule();

// Exported properties and handlers by name (caseless), their arguments checked against the
// module's types first.
bool KwScriptGetPropertyOfInstance(KwScriptInstanceRef instance, KwNameRef name, KwValueRef& r_value);
bool KwScriptSetPropertyOfInstance(KwScriptInstanceRef instance, KwNameRef name, KwValueRef value);
bool KwScriptCallHandlerDefinitionOfInstance(KwScriptInstanceRef instance, KwScriptDefinition* handler,
                                             KwValueRef* arguments, uindex_t argument_count,
                                             KwValueRef& r_result);
bool KwScriptCallHandlerOfInstance(KwScriptInstanceRef instance, KwNameRef name, KwValueRef* arguments,
                                   uindex_t argument_count, KwValueRef& r_result);
// A name the module does not export gives the null value and no error.
bool KwScriptCallHandlerOfInstanceIfFound(KwScriptInstanceRef instance, KwNameRef name, KwValueRef* arguments,
                                          uindex_t argument_count, KwValueRef& r_result);

// The instance's handler value for a handler or foreign handler, the same value each time while
// the instance lives; the null value for a foreign handler that cannot be bound yet.
bool KwScriptEvaluateHandlerOfInstance(KwScriptInstanceRef instance, KwScriptDefinition* handler,
                                       KwValueRef& r_value);
// The invoke callback of those handler values.
bool KwScriptInvokeHandlerValue(void* context, KwValueRef* arguments, uindex_t argument_count,
                                KwValueRef& r_result);

// Foreign handlers. A binding string reads [language:][library>][class.]function[!convention]; the
// calling convention's code (default 5, cdecl) is what r_abi gives. A tentative bind (force false)
// whose library cannot be loaded succeeds with r_bound false.
bool KwScriptBindForeignHandler(KwScriptInstanceRef instance, KwScriptDefinition* handler, uint32_t& r_abi,
                                bool force, bool& r_bound);
// The empty name is the program itself; a bare name goes through the library hook first.
bool KwScriptResolveForeignLibrary(KwStringRef name, void*& r_handle, KwScriptModuleRef module);
// A missing symbol gives a null address, not an error.
bool KwScriptLookupForeignSymbol(void* handle, KwStringRef name, void*& r_address);
}
