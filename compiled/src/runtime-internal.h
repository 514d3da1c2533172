// What the start-up of the virtual machine shares between its files and with the tests.
#pragma once

#include "compiled-runtime.h"

// The run-time error types, created in their order; releasing empties their slots.
bool KwScriptCreateRuntimeErrorTypes();
void KwScriptReleaseRuntimeErrorTypes();

// Writes the "__builtin__" module file with the module builder.
bool KwScriptWriteBuiltinModule(KwStreamRef stream);

// Writes the images of the built-in table's rows (the table is empty until then), and frees them.
bool KwScriptWriteBuiltinModuleImages();
void KwScriptReleaseBuiltinModuleImages();

// After KwScriptDeferBuiltinModule, the first use of the module list (a lookup, a module loaded)
// makes the error types and writes and loads the built-in images and "__builtin__" here first;
// false with the error pending when they cannot be loaded. At once true otherwise.
bool KwScriptLoadDeferredBuiltinModules();

// Loads module images in order into a new array of one reference each (freed with
// KwMemoryDeleteArray). On failure nothing stays loaded and the error is pending.
bool KwScriptLoadModuleImages(uint32_t count, const KwScriptBuiltinModule* const* images,
                              KwScriptModule**& r_modules);

// Frees the blocks of ended frames that the interpreter keeps for the next ones, and the numbers
// their registers left.
void KwScriptReleaseKeptFrames();
