// The Engine module's target functions: the object the current message was sent to.
#pragma once

#include "foundation.h"

class KwExecContext;

// The target's name, or empty when the message has no live target.
bool KwEngineEvalTarget(KwExecContext& ctxt, KwStringRef& r_value);
// The same, but a field target gives its text.
bool KwEngineEvalTargetContents(KwExecContext& ctxt, KwStringRef& r_value);
