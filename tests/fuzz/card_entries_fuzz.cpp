// Fuzz target: a card's entry records read from arbitrary bytes fail cleanly, or stop before the
// first other tag and write back exactly the bytes they consumed.
#include "base/name-constants.h"
#include "fuzz-engine-support.h"
#include "objects/object-pool.h"
#include "stacks/card.h"
#include "system/io-primitives.h"

#include <cstring>

static bool StartEngine() {
    FuzzStartEngine();
    KwInitializeNames();
    return KwObjectPoolInitialize();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started = StartEngine();
    FuzzRequire(s_started);
    KwFileHandle* input = KwS_openmemoryread(data, uint32_t(size));
    KwCard card;
    bool loaded = card.loadEntries(input) == kKwIOStatusNormal;
    int64_t consumed = KwS_tell(input);
    if (loaded)
        FuzzRequire(consumed < int64_t(size) && data[consumed] != KwObjectPointer::kRecordTag &&
                    (consumed == 0) == (card.getEntries() == nullptr));
    // A memory handle gives no buffer when nothing was written: only entries are written back.
    if (loaded && card.getEntries() != nullptr) {
        KwFileHandle* output = KwS_openmemorywrite();
        FuzzRequire(card.saveEntries(output) == kKwIOStatusNormal);
        void* bytes = nullptr;
        uint32_t length = 0;
        FuzzRequire(KwS_closetakingbuffer(output, bytes, length) == kKwIOStatusNormal);
        FuzzRequire(length == consumed && memcmp(bytes, data, length) == 0);
        free(bytes);
    }
    KwS_close(input);
    FuzzDropPendingError();
    return 0;
}
