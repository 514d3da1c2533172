// File handles over Win32 handles: files, devices, pipes, serial ports and the standard streams.
#pragma once

#include "foundation.h"
#include "system/file-handle.h"

// A handle over an open system handle, which it owns. Pipe reads never block: they take what is
// waiting. A handle marked as standard input accepts writes and ignores them.
KwFileHandle* KwWindowsFileHandleCreate(void* handle, bool is_pipe, bool is_standard_input);

// Applies the settings string of "serialcontrolstring" to an open COM device (the system's
// device-control-string syntax) and makes reads return at once with what has arrived, and writes
// give up after 2000 ms. On failure the system error is saved, the result names the step
// ("SetCommState error", "SetCommTimeouts error") and false comes back.
bool KwSerialPortConfigure(void* handle, KwStringRef settings);
