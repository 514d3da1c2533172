// Fuzz target: arbitrary bytes as a hand-over a second instance sent: they are refused, or decode
// to arguments that encode back to the same bytes.
#include "fuzz-support.h"
#include "platform/x11/relaunch.h"

#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> arguments;
    if (!KwRelaunchDecodeHandOver(data, size, arguments))
        return 0;
    size_t payload = 0;
    for (const std::string& argument : arguments)
        payload += argument.size() + 1;
    FuzzRequire(payload <= kKwRelaunchMaxCommandLineBytes + 1);
    // A payload without its last NUL decodes like one with it: compare up to that NUL.
    std::string again = KwRelaunchEncodeHandOver(arguments);
    size_t compared = std::min(size, again.size()) - kKwRelaunchHeaderSize;
    FuzzRequire(std::memcmp(again.data() + kKwRelaunchHeaderSize, data + kKwRelaunchHeaderSize,
                            compared) == 0);
    return 0;
}
