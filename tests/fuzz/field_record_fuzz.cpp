// Fuzz target: a field record read from arbitrary bytes (the first picks the file version) fails
// cleanly, or loads a field with its per-card text whose record reads back; from the second save
// on the bytes stay the same (the first may still normalise: repaired block ranges, fonts taken
// from the font table, the common object record).
#include "base/name-constants.h"
#include "fuzz-engine-support.h"
#include "object-record-support.h"
#include "objects/object-pool.h"
#include "text/field.h"

#include <cstring>
#include <iterator>
#include <vector>

namespace {
bool StartEngine() {
    FuzzStartEngine();
    KwInitializeNames();
    return KwObjectPoolInitialize();
}

// The record without its tag, then a byte that ends it; false when the save refuses the text
// (an old version's counts cannot hold it).
bool Written(KwField& field, uint32_t version, std::vector<uint8_t>& r_record) {
    KwFileHandle* output = KwS_openmemorywrite();
    bool saved = field.save(output, 0, false, version) == kKwIOStatusNormal &&
                 KwIOWriteUInt8(0, output) == kKwIOStatusNormal;
    void* bytes = nullptr;
    uint32_t length = 0;
    FuzzRequire(KwS_closetakingbuffer(output, bytes, length) == kKwIOStatusNormal);
    if (saved)
        r_record.assign(static_cast<uint8_t*>(bytes) + 1, static_cast<uint8_t*>(bytes) + length);
    free(bytes);
    return saved;
}

bool Read(const uint8_t* data, size_t size, KwField& field, uint32_t version) {
    KwFileHandle* input = KwS_openmemoryread(data, uint32_t(size));
    bool loaded = field.load(input, version) == kKwIOStatusNormal;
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
    KwField field;
    std::vector<uint8_t> first;
    if (Read(data + 1, size - 1, field, version) && Written(field, version, first)) {
        KwField copy;
        std::vector<uint8_t> second, third;
        FuzzRequire(Read(first.data(), first.size(), copy, version) &&
                    Written(copy, version, second));
        KwField again;
        FuzzRequire(Read(second.data(), second.size(), again, version) &&
                    Written(again, version, third) && third == second);
    }
    FuzzDropPendingError();
    return 0;
}
