// The stream module: the standard output and error streams, and writing to streams.
#include "library-modules.h"

namespace {

// Hands out the standard output and error streams and writes data to a stream. The two getters
// pass the caller's out parameter straight to the runtime, which fills it in. Writing takes the
// bytes and their length from the data value, once the destination is known to accept output.
constexpr KwScriptImageType kTypes[] = {
    {"Stream", "foreign KwStreamTypeInfo"},
};

constexpr KwScriptImageHandler kHandlers[] = {
    {"KwStreamExecGetStandardOutput", "(out Stdout Stream)"},
    {"KwStreamExecGetStandardError", "(out Stdout Stream)"},
    {"KwStreamExecWriteToStream", "(in Buffer Data, in Destination Stream)"},
};

constexpr KwScriptImageSyntax kSyntax[] = {
    {"DefaultOutputStream", "KwStreamExecGetStandardOutput"},
    {"DefaultErrorStream", "KwStreamExecGetStandardError"},
    {"WriteToStream", "KwStreamExecWriteToStream"},
};

} // namespace

extern "C" {

const KwScriptModuleImage kKwStreamModuleImage = {"com.orvane.stream", kTypes, kHandlers, {},
                                                  kSyntax};

void KwStreamExecGetStandardOutput(KwStreamRef& r_stream) {
    KwSStreamGetStandardOutput(r_stream);
}
void KwStreamExecGetStandardError(KwStreamRef& r_stream) { KwSStreamGetStandardError(r_stream); }

void KwStreamExecWriteToStream(KwDataRef buffer, KwStreamRef destination) {
    // Tested first so that a read-only stream raises a script error and no write is attempted.
    if (!KwStreamIsWritable(destination))
        KwLibraryThrow("stream is not writable");
    else
        KwStreamWrite(destination, KwDataGetBytePtr(buffer), KwDataGetLength(buffer));
}
}
