// The system layer: its start and stop, the command line, random bytes and the standard streams.
#pragma once

#include "foundation-types.h"

extern "C" {

// Run by the program after KwInitialize (and KwSFinalize before KwFinalize): the command-line
// state, the file error types and the standard-stream cache live between the two.
bool KwSInitialize();
void KwSFinalize();

// The name is the first argument, the arguments the rest (UTF-8 each). Before any capture the
// arguments read as the empty list and the name as the empty string.
bool KwSCommandLineCapture(uindex_t argument_count, const char* const* arguments);
// The same from one NUL-terminated UTF-16 command line, split by the Windows shell's rules.
bool KwSCommandLineCaptureWindows(const unichar_t* command_line);
bool KwSCommandLineGetArguments(KwProperListRef& r_arguments);
bool KwSCommandLineSetArguments(KwProperListRef arguments);
bool KwSCommandLineGetName(KwStringRef& r_name);
bool KwSCommandLineSetName(KwStringRef name);
// Kept for callers; nothing in the system layer sets it.
bool KwSCommandLineGetFilename(KwStringRef& r_filename);
bool KwSCommandLineSetFilename(KwStringRef filename);

// Cryptographically random bytes, and a real in [0, 1) made from them (NaN when they fail).
bool KwSRandomData(uindex_t count, KwDataRef& r_data);
double KwSRandomReal();

// The process's standard streams, unbuffered, one cached stream each (with a new reference).
// Failures throw "com.orvane.stream.IOError" or "com.orvane.stream.EndOfFileError".
bool KwSStreamGetStandardOutput(KwStreamRef& r_stream);
bool KwSStreamGetStandardInput(KwStreamRef& r_stream);
bool KwSStreamGetStandardError(KwStreamRef& r_stream);
}
