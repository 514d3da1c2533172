// What the Strings module's files share: the context's comparison options as a string option.
#pragma once

#include "foundation.h"

class KwExecContext;

KwStringOptions KwStringsOptionsOf(const KwExecContext& ctxt);
