// Adding a stack read from a file to the dispatcher's main stacks.
#pragma once

#include "foundation.h"

class KwStack;

// The new stack joins the main stacks unless one of its name (caseless) is there already: then
// the new stack is deleted, and the existing one is the result when it came from the same path
// (caseless); from another file, the default stack's current card is sent "reloadStack" with the
// name and the path, and the result is whichever main stack has the name afterwards (null when
// none). Lent in, lent out: the dispatcher keeps the stacks it lists.
KwStack* KwDispatcherAppendMainStack(KwStack* stack, KwStringRef path);
