// What a shell command's run does alike on every host: its errors, the wait while it is silent
// and the end of its collected output.
#pragma once

#include "foundation.h"

class KwFileHandle;

// Execution errors of the shell, with the command as hint.
constexpr uint16_t kKwShellAborted = 538;
constexpr uint16_t kKwShellNotStarted = 539;

// The pause while the command is silent: the display connection's wait handles events, so that a
// command that never ends can still be stopped. True when the person quits or presses the abort
// key.
bool KwShellWaitIsAborted();

// The output collected into the memory handle (closed here) as data. False, with the aborted
// error naming the command, when the collection was cut short (complete false) or its bytes
// cannot be taken.
bool KwShellOutputTake(KwFileHandle* collected, bool complete, KwStringRef command,
                       KwDataRef& r_data);
