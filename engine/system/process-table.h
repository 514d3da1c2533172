// The table of open processes: child processes started by scripts, with their pipes.
#pragma once

#include "foundation.h"

#include <sys/types.h>
#include <vector>

class KwFileHandle;

// Script open modes of a process.
enum KwProcessMode : uint32_t {
    kKwProcessModeAppend = 0,
    kKwProcessModeNeutral = 1,
    kKwProcessModeRead = 3,
    kKwProcessModeWrite = 4,
    kKwProcessModeUpdate = 5,
};

// A row lives from a successful start until it is pruned: reaping clears its id (the exit code
// stays) once the process has ended and its output has been read.
struct KwProcessRow {
    KwNameRef name;         // one reference held
    uint32_t mode;
    uint32_t text_encoding; // chosen by the script for its reads and writes
    KwFileHandle* reader;   // the child's output (and error), or null
    KwFileHandle* writer;   // the child's input, or null
    pid_t pid;              // 0 once reaped
    int32_t exit_code;
};

// Rows in the order they were started; the script layer finds them by name.
extern std::vector<KwProcessRow> KwOpenProcesses;

// True when the child's output pipe holds bytes not yet read.
bool KwProcessReaderHasOutput(KwFileHandle* reader);
// Reaps ended processes, then removes every row whose process is gone and whose output is read
// (or not kept), closing its pipes.
void KwOpenProcessesPrune();
// Prunes first; then the last row of that name.
bool KwOpenProcessesFind(KwNameRef name, uint32_t& r_index);
