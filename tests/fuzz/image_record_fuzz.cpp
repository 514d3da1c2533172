// Fuzz target: an image record read from arbitrary bytes (the first picks the file version) fails
// cleanly, or loads an image whose stored picture decodes or fails cleanly and whose record reads
// back; from the second save on the bytes stay the same.
#include "base/name-constants.h"
#include "control-record-fuzz.h"
#include "images/image.h"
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
    FuzzControlRecord<KwImage>(data, size, [](KwImage& image) {
        // A stored picture (never a file the name might point at) is decoded as it is shown.
        KwImageBitmap* shown = nullptr;
        KwRectangle r = image.getRect();
        if (!image.getFlag(kKwImageFlagFile) && uint64_t(r.width) * r.height <= 1u << 16 &&
            image.lockBitmap(shown, false, true))
            image.unlockBitmap(shown);
    });
    return 0;
}
