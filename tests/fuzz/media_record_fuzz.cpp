// Fuzz target: an audio clip, video clip or EPS record (the first byte picks which, the second the
// file version) read from arbitrary bytes fails cleanly, or loads one whose record reads back.
#include "base/name-constants.h"
#include "control-record-fuzz.h"
#include "controls/audio-clip.h"
#include "controls/eps.h"
#include "controls/video-clip.h"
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
    if (size < 1)
        return 0;
    switch (data[0] % 3) {
    case 0:
        FuzzControlRecord<KwAudioClip>(data + 1, size - 1, [](KwAudioClip&) {});
        break;
    case 1:
        FuzzControlRecord<KwVideoClip>(data + 1, size - 1, [](KwVideoClip&) {});
        break;
    default:
        FuzzControlRecord<KwEps>(data + 1, size - 1, [](KwEps&) {});
        break;
    }
    return 0;
}
