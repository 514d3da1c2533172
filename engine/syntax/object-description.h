// Object references written as text ("button 1 of card 2", a long id), resolved to their object.
#pragma once

#include "foundation.h"
#include "syntax/chunk.h"

class KwExecContext;

// The object the text names as a chunk expression, read in the context without reporting an
// error; with whole, nothing may follow the reference. The context's status is as it was.
bool KwInterfaceResolveObjectDescription(KwExecContext& ctxt, KwStringRef text, bool whole,
                                         KwObjectAndPart& r_object);
