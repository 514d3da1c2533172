// Single-instance relaunch on Windows: lock files in the user's local application-data folder,
// and the hand-over of the command line as WM_COPYDATA to the first instance's hidden window.
// A hand-over is heard only when it carries the proof written in this instance's lock file (which
// only its user can read) and a ticket it can claim; nothing in a lock file or a message is used
// as a window or a process without being checked to be the instance it claims.
#pragma once

#include "foundation.h"

#include <windows.h>

#include <string>

// Start-up's hand-over: this process's command line to a running instance of the same program
// and application name; true when one took it (this process then quits). Otherwise this process
// holds its own lock file until it ends. A first instance that does not answer within the
// relaunch time-out is passed over, and the start goes on alone.
bool KwWin32RelaunchToRunningInstance(KwStringRef application_name);

// The hidden window's WM_COPYDATA: 0 for a message not marked as a hand-over, one without this
// instance's proof, one whose ticket is gone (its sender gave up) or a command line too long,
// and then nothing runs; else the first instance's answer (1 background, 2 raised).
LRESULT KwWin32ReceiveRelaunch(const COPYDATASTRUCT* data);
// The lock file this process holds as a first instance, empty while it holds none.
const std::wstring& KwWin32RelaunchLockPath();
