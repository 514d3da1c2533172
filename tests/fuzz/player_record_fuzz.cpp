// Fuzz target: a player record read from arbitrary bytes (the first picks the file version) fails
// cleanly, or loads a player whose record reads back; from the second save on the bytes stay the
// same (the first may still normalise, as the common object record does).
#include "base/name-constants.h"
#include "control-record-fuzz.h"
#include "controls/player.h"
#include "objects/object-pool.h"

namespace {
bool StartEngine() {
    FuzzStartEngine();
    KwInitializeNames();
    return KwObjectPoolInitialize();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started = StartEngine();
    FuzzRequire(s_started);
    FuzzControlRecord<KwPlayer>(data, size, [](KwPlayer&) {});
    return 0;
}
