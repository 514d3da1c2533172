// What the Windows system printer tells beyond every printer's settings: a context of its
// device, for reading what the device offers.
#pragma once

#include <windows.h>

class KwPrinter;

// An information context of the printer's chosen device (for asking, not drawing: its faces,
// its resolution); null for a printer that is not the spooler's or that has no device. The
// caller deletes it (DeleteDC).
HDC KwWin32PrinterInformationContext(KwPrinter& printer);
