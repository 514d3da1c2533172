// The Files module's existence tests: there is a file, a folder, a process.
#pragma once

#include "foundation.h"

class KwExecContext;

// A file (not a folder) or a folder at the path, relative paths taken from the current folder;
// false for an empty path. Disk access must be allowed (679).
void KwFilesEvalThereIsAFile(KwExecContext& ctxt, KwStringRef path, bool& r_result);
void KwFilesEvalThereIsNotAFile(KwExecContext& ctxt, KwStringRef path, bool& r_result);
void KwFilesEvalThereIsAFolder(KwExecContext& ctxt, KwStringRef path, bool& r_result);
void KwFilesEvalThereIsNotAFolder(KwExecContext& ctxt, KwStringRef path, bool& r_result);
// A process of that name among those the scripts opened and that still run; process access
// must be allowed (681).
void KwFilesEvalThereIsAProcess(KwExecContext& ctxt, KwStringRef name, bool& r_result);
void KwFilesEvalThereIsNotAProcess(KwExecContext& ctxt, KwStringRef name, bool& r_result);
