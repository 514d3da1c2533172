// Fuzz target: arbitrary bytes as the UTF-16 command line a second instance handed over: every
// argument it splits into is there, holds something, and has only forward slashes. The same bytes
// as a whole hand-over packet are refused or encode back to themselves.
#include "fuzz-engine-support.h"
#include "platform/instance-relaunch.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    std::vector<unichar_t> units(size / 2);
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = unichar_t(data[2 * i] | data[2 * i + 1] << 8);
    for (const std::string& argument : KwRelaunchSplitCommandLine(units.data(), units.size()))
        FuzzRequire(!argument.empty() && argument.find('\\') == std::string::npos);
    KwRelaunchToken proof, ticket;
    std::vector<unichar_t> line;
    if (KwRelaunchDecodePacket(data, size, proof, ticket, line)) {
        std::string again = KwRelaunchEncodePacket(proof, ticket, line.data(), line.size());
        FuzzRequire(again.size() == size && std::memcmp(again.data(), data, size) == 0);
    }
    return 0;
}
