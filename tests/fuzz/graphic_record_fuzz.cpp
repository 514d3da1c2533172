// Fuzz target: a graphic record read from arbitrary bytes (the first picks the file version) fails
// cleanly, or loads a graphic whose record reads back; from the second save on the bytes stay the
// same (the first may still normalise, as the common object record does).
#include "controls/graphic.h"
#include "fuzz-engine-support.h"
#include "object-record-support.h"
#include "objects/object-pool.h"
#include "base/name-constants.h"

#include <cstring>
#include <iterator>
#include <vector>

namespace {
bool StartEngine() {
    FuzzStartEngine();
    KwInitializeNames();
    return KwObjectPoolInitialize();
}

// The record without its tag, then a byte that ends the custom property sets.
std::vector<uint8_t> Written(KwGraphic& graphic, uint32_t version) {
    KwFileHandle* output = KwS_openmemorywrite();
    bool saved = graphic.save(output, 0, false, version) == kKwIOStatusNormal &&
                 KwIOWriteUInt8(0, output) == kKwIOStatusNormal;
    void* bytes = nullptr;
    uint32_t length = 0;
    FuzzRequire(KwS_closetakingbuffer(output, bytes, length) == kKwIOStatusNormal && saved &&
                length > 1);
    std::vector<uint8_t> record(static_cast<uint8_t*>(bytes) + 1, static_cast<uint8_t*>(bytes) + length);
    free(bytes);
    return record;
}

bool Read(const uint8_t* data, size_t size, KwGraphic& graphic, uint32_t version) {
    KwFileHandle* input = KwS_openmemoryread(data, uint32_t(size));
    bool loaded = graphic.load(input, version) == kKwIOStatusNormal;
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
    KwGraphic graphic;
    if (Read(data + 1, size - 1, graphic, version)) {
        // Custom property sets have their own target; arrays need not list their keys in order.
        FuzzRequire(graphic.setCustomPropertySetNames(kKwEmptyString) &&
                    graphic.setCustomProperties(kKwEmptyName, kKwEmptyString));
        std::vector<uint8_t> first = Written(graphic, version);
        KwGraphic copy;
        FuzzRequire(Read(first.data(), first.size(), copy, version));
        std::vector<uint8_t> second = Written(copy, version);
        KwGraphic third;
        FuzzRequire(Read(second.data(), second.size(), third, version));
        FuzzRequire(Written(third, version) == second);
    }
    FuzzDropPendingError();
    return 0;
}
