// The table of open processes: child processes started by scripts, with their pipes.
#pragma once

#include "foundation.h"
#include "system/open-file-table.h"

#include <sys/types.h>
#include <vector>

// A row of the open-file shape (the mode a KwOpenMode, the text encoding chosen by the script for
// its reads and writes; the reader the child's output and error, the writer its input, each
// owned, or null) and the process. A row lives from a successful start until it is pruned:
// reaping clears its id (the exit code stays) once the process has ended and its output has been
// read.
struct KwProcessRow : KwOpenFileRow {
    pid_t pid; // 0 once reaped
    int32_t exit_code;
};

// Rows in the order they were started; the script layer finds them by name.
extern std::vector<KwProcessRow> KwOpenProcesses;

// True when the child's output pipe holds bytes not yet read.
bool KwProcessReaderHasOutput(KwFileHandle* reader);
// Reaps ended processes, then removes every row whose process is gone and whose output is read
// (or not kept), the bytes a read took ahead included, closing its pipes.
void KwOpenProcessesPrune();
// Prunes first; then the last row of that name.
bool KwOpenProcessesFind(KwNameRef name, uint32_t& r_index);
