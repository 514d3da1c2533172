// Running a script handler by name: the one routine that calls of script handlers go through.
#pragma once

#include <cstdint>

#include "foundation.h"

class KwExecContext;
class KwHandler;
class KwParameter;

// Binds the parameters and runs the handler of that name (x_handler caches the one resolved),
// privately or along the message path, leaving the completion status and the result in the
// context. library_flags: the call's library mark. Declared here for the calls to link against
// once it is built; nothing defines it yet, so its callers must not be linked in before then.
void KwExecuteHandlerCall(KwExecContext& ctxt, uint32_t library_flags, KwHandler*& x_handler,
                          KwParameter* parameters, KwNameRef name, uint32_t line, uint32_t column,
                          bool is_function);
