// The Files module's resource functions (copyResource, deleteResource, getResource,
// getResources, setResource). Resource forks belong to a system that neither host is, so once
// their operands are read each function goes through secure mode's disk check (679) and then
// reports "not supported" in the result with an empty answer.
#pragma once

#include "foundation.h"

class KwExecContext;

void KwFilesEvalResourceOperation(KwExecContext& ctxt, KwStringRef& r_answer);
