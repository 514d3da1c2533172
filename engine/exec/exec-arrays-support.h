// What the Arrays module's files share: handing a built array to the caller.
#pragma once

#include "foundation.h"

class KwExecContext;

// The array into r_result when it was built; otherwise it is released (when made at all) and
// the status becomes the error.
void KwArraysHandOver(KwExecContext& ctxt, bool built, KwArrayRef array, KwArrayRef& r_result);
