// What the system layer's files share: streams over runtime-library streams and error throwing.
#pragma once

#include "foundation-file.h"
#include "foundation-stream.h"
#include "foundation-system.h"

#include <cstdio>

// A stream over a runtime-library stream. Standard streams are borrowed (the process keeps them
// open) and write at the end; file streams own their stream and write at the current position.
struct KwSStdioStreamState {
    FILE* file;
    bool owns_file;
    bool writes_at_end;
    bool last_was_write; // the runtime library needs a seek between reading and writing
};

bool KwSStdioStreamCreate(FILE* file, bool owns_file, bool writes_at_end, KwStreamRef& r_stream);

// The stream error types (made by KwSInitialize) and throwing them.
bool KwSStreamErrorsInitialize();
void KwSStreamErrorsFinalize();
bool KwSFileErrorsInitialize();
void KwSFileErrorsFinalize();
// "description" (the error number's text, "Unknown error" for 0) and "error_code" fill the
// message template. Always false.
bool KwSThrowStreamIOError(const char* message, int error_number);
bool KwSThrowStreamEndOfFile();
// As above, with "path" (and "temp_path" when given) for the template.
bool KwSThrowFileIOError(const char* message, KwStringRef path, int error_number,
                         KwStringRef temp_path = nullptr);
bool KwSThrowInvalidPath(KwStringRef path);
// Creates a named error type from C strings.
bool KwSErrorTypeCreate(const char* id, const char* domain, const char* message,
                        KwTypeInfoRef& r_type);
void KwSStandardStreamsClear(); // releases the cached standard streams
void KwSCommandLineClear();     // releases the arguments, the name and the file name

// The path's native (UTF-8, NUL-terminated) form for the system calls, or the invalid-path error
// with the path. The caller frees the result with KwMemoryDeallocate.
bool KwSFilePathToNative(KwStringRef path, char*& r_native);

// Holds a native path for the length of one operation.
struct KwSNativePath {
    char* text = nullptr;
    ~KwSNativePath();
    bool Make(KwStringRef path) { return KwSFilePathToNative(path, text); }
};

// Fills the buffer from the system's cryptographic generator: null, or the text of the failure.
const char* KwSSystemRandomFill(uint8_t* bytes, size_t count);
