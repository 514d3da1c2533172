// Fuzz target: a scrollbar record read from arbitrary bytes (the first picks the file version)
// fails cleanly, or loads a scrollbar whose record reads back; from the second save on the bytes
// stay the same, and its thumb geometry is computed without fault.
#include "base/name-constants.h"
#include "control-record-fuzz.h"
#include "controls/scrollbar.h"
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
    FuzzControlRecord<KwScrollbar>(data, size, [](KwScrollbar& scrollbar) {
        scrollbar.updateOrientation();
        scrollbar.computeThumbRect(scrollbar.thumb_position_);
    });
    return 0;
}
