// Fuzz target: an image record read from arbitrary bytes (the first picks the file version) fails
// cleanly, or loads an image whose stored picture decodes or fails cleanly and whose record reads
// back; from the second save on the bytes stay the same (the first may still normalise, as the
// common object record does).
#include "base/name-constants.h"
#include "fuzz-engine-support.h"
#include "images/image.h"
#include "object-record-support.h"
#include "objects/object-pool.h"

#include <iterator>
#include <vector>

namespace {
bool StartEngine() {
    FuzzStartEngine();
    KwInitializeNames();
    return KwObjectPoolInitialize();
}

// The record without its tag, then a byte that ends the custom property sets.
std::vector<uint8_t> Written(KwImage& image, uint32_t version) {
    KwFileHandle* output = KwS_openmemorywrite();
    bool saved = image.save(output, 0, false, version) == kKwIOStatusNormal &&
                 KwIOWriteUInt8(0, output) == kKwIOStatusNormal;
    void* bytes = nullptr;
    uint32_t length = 0;
    FuzzRequire(KwS_closetakingbuffer(output, bytes, length) == kKwIOStatusNormal && saved && length > 1);
    std::vector<uint8_t> record(static_cast<uint8_t*>(bytes) + 1, static_cast<uint8_t*>(bytes) + length);
    free(bytes);
    return record;
}

bool Read(const uint8_t* data, size_t size, KwImage& image, uint32_t version) {
    KwFileHandle* input = KwS_openmemoryread(data, uint32_t(size));
    bool loaded = image.load(input, version) == kKwIOStatusNormal;
    KwS_close(input);
    return loaded;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started = StartEngine();
    FuzzRequire(s_started);
    if (size < 1)
        return 0;
    uint32_t version = kFuzzRecordVersions[data[0] % std::size(kFuzzRecordVersions)];
    KwImage image;
    if (Read(data + 1, size - 1, image, version)) {
        // A stored picture (never a file the name might point at) is decoded as it is shown.
        KwImageBitmap* shown = nullptr;
        KwRectangle r = image.getRect();
        if (!image.getFlag(kKwImageFlagFile) && uint64_t(r.width) * r.height <= 1u << 16 &&
            image.lockBitmap(shown, false, true))
            image.unlockBitmap(shown);
        FuzzRequire(image.setCustomPropertySetNames(kKwEmptyString) &&
                    image.setCustomProperties(kKwEmptyName, kKwEmptyString));
        std::vector<uint8_t> first = Written(image, version);
        KwImage copy;
        FuzzRequire(Read(first.data(), first.size(), copy, version));
        std::vector<uint8_t> second = Written(copy, version);
        KwImage third;
        FuzzRequire(Read(second.data(), second.size(), third, version));
        FuzzRequire(Written(third, version) == second);
    }
    FuzzDropPendingError();
    return 0;
}
