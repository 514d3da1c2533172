// Libraries of the callback-table interface: handlers described by C strings, and the table of
// engine callbacks they are given.
#pragma once

#include "externals/external.h"

// The library object of a module that exports "getXtable"; null when memory runs out.
KwExternal* KwExternalV0Create(void* module);

// The callback table handed to every such library (58 words, the last null).
using KwExternalCallbackTable = void* const*;
KwExternalCallbackTable KwExternalV0Callbacks();
// The strings callbacks put in the pool of the running handler call; freed when the call returns.
// False outside a call, when there is no pool.
bool KwExternalV0PoolString(char* string);
