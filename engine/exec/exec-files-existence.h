// The Files module's test for a process (there is a file and a folder: exec/exec-files.h).
#pragma once

#include "foundation.h"

class KwExecContext;

// A process of that name among those the scripts opened and that still run; process access
// must be allowed (681).
void KwFilesEvalThereIsAProcess(KwExecContext& ctxt, KwStringRef name, bool& r_result);
void KwFilesEvalThereIsNotAProcess(KwExecContext& ctxt, KwStringRef name, bool& r_result);
