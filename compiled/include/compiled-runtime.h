// The virtual machine's start and stop: the built-in module images, the "__builtin__" module and
// the native functions it binds to, and the error types of the compiled language's run time.
#pragma once

#include "compiled-module.h"

// A built-in module image: a complete module file the program carries.
struct KwScriptBuiltinModule {
    const char* id; // the module's name
    const uint8_t* data;
    uint32_t size;
};

extern "C" {

// The images, in the order they are loaded and their native libraries started.
void KwScriptGetBuiltinModuleTable(uint32_t& r_count, const KwScriptBuiltinModule* const*& r_modules);

// The native libraries behind the built-in modules, started in table order (the first failure
// stops it, false) and finalised in exactly the reverse order. Starting them again starts only
// those not started yet: true at once when all are.
bool KwScriptLibraryInitializeModules();
void KwScriptLibraryFinalizeModules();

// Loads the built-in images, builds "__builtin__" and creates the run-time error types; false ends
// the process. Finalising releases the modules and the error types.
bool KwScriptInitializeBuiltinModule();
// The same, but the images, "__builtin__" and the error types wait for the first use of the
// module list: a run that loads no compiled module never makes them (most of the program's
// start-up once).
bool KwScriptDeferBuiltinModule();
// Called before KwScriptDeferBuiltinModule in place of KwScriptLibraryInitializeModules, the
// native libraries wait with the images: a run that loads no compiled module neither starts nor
// finalises them. Their start failing then fails that first use, with the error pending, and is
// not tried again: later uses see only the modules loaded before the failure (none of the built-in
// ones when the libraries failed), without an error of their own. An eager start's failure ends
// the process; a deferred one's caller that goes on must take that first error as final.
void KwScriptDeferLibraryModules();
void KwScriptFinalizeBuiltinModule();

// The native functions of "__builtin__": the steps of repeat loops, and throw.
bool KwScriptBuiltinRepeatCounted(uint32_t& x_count); // false at 0, else counts down
bool KwScriptBuiltinRepeatUpToCondition(double counter, double limit);
bool KwScriptBuiltinRepeatDownToCondition(double counter, double limit);
double KwScriptBuiltinRepeatUpToIterate(double counter, double step);
double KwScriptBuiltinRepeatDownToIterate(double counter, double step); // the step is negative
bool KwScriptBuiltinThrow(KwStringRef reason);                          // the generic error; always false

// The error types the interpreter throws, domain "runtime", while the virtual machine is started.
// Each is named "orvane.lang." and the part of its variable's name after "kKwScript".
extern KwTypeInfoRef kKwScriptInParameterNotDefinedErrorTypeInfo;
extern KwTypeInfoRef kKwScriptOutParameterNotDefinedErrorTypeInfo;
extern KwTypeInfoRef kKwScriptVariableUsedBeforeDefinedErrorTypeInfo;
extern KwTypeInfoRef kKwScriptReturnValueTypeErrorTypeInfo;
extern KwTypeInfoRef kKwScriptVariableValueTypeErrorTypeInfo;
extern KwTypeInfoRef kKwScriptArgumentValueTypeErrorTypeInfo;
extern KwTypeInfoRef kKwScriptNotABooleanValueErrorTypeInfo;
extern KwTypeInfoRef kKwScriptNotAStringValueErrorTypeInfo;
extern KwTypeInfoRef kKwScriptWrongNumberOfArgumentsErrorTypeInfo;
extern KwTypeInfoRef kKwScriptForeignHandlerBindingErrorTypeInfo;
extern KwTypeInfoRef kKwScriptPolymorphicHandlerBindingErrorTypeInfo;
extern KwTypeInfoRef kKwScriptNoMatchingHandlerErrorTypeInfo;
extern KwTypeInfoRef kKwScriptCannotSetReadOnlyPropertyErrorTypeInfo;
extern KwTypeInfoRef kKwScriptPropertyValueTypeErrorTypeInfo;
extern KwTypeInfoRef kKwScriptNotAHandlerValueErrorTypeInfo;
extern KwTypeInfoRef kKwScriptHandlerNotFoundErrorTypeInfo;
extern KwTypeInfoRef kKwScriptPropertyNotFoundErrorTypeInfo;

// Adds to the error one frame of its backtrace: the source file and line of the module that cover
// the bytecode address, column 1. A module without positions adds nothing. When the frame cannot
// be added the error is dropped: released, and null.
void KwScriptUnwindError(KwErrorRef& x_error, KwScriptModuleRef module, uindex_t address);
}
