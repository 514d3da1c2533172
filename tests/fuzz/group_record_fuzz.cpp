// Fuzz target: a group record read from arbitrary bytes (with stand-in control records) fails
// cleanly, or loads a group whose record, written and read again, writes back the
// same bytes.
#include "../engine/stacks/group_record_standin.h"
#include "fuzz-support.h"
#include "objects/object-pool.h"
#include "runtime/name-constants.h"

#include <cstring>

namespace {
constexpr uint32_t kVersion = 8100;

bool StartEngine() {
    FuzzStartFoundation();
    KwInitializeNames();
    InstallRecordStandins();
    return KwObjectPoolInitialize();
}

// The group's record written to memory; false when the save fails.
bool Written(KwGroup& group, void*& r_bytes, uint32_t& r_length) {
    KwFileHandle* output = KwS_openmemorywrite();
    bool saved = group.save(output, 0, false, kVersion) == kKwIOStatusNormal;
    r_bytes = nullptr;
    r_length = 0;
    return KwS_closetakingbuffer(output, r_bytes, r_length) == kKwIOStatusNormal && saved;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_started = StartEngine();
    FuzzRequire(s_started);
    KwFileHandle* input = KwS_openmemoryread(data, uint32_t(size));
    KwGroup group;
    bool loaded = group.load(input, kVersion) == kKwIOStatusNormal;
    KwS_close(input);
    if (loaded) {
        void* first = nullptr;
        uint32_t first_length = 0;
        FuzzRequire(Written(group, first, first_length));
        KwFileHandle* again = KwS_openmemoryread(static_cast<uint8_t*>(first) + 1, first_length - 1);
        KwGroup reread;
        FuzzRequire(reread.load(again, kVersion) == kKwIOStatusNormal);
        KwS_close(again);
        void* second = nullptr;
        uint32_t second_length = 0;
        FuzzRequire(Written(reread, second, second_length));
        FuzzRequire(first_length == second_length && memcmp(first, second, first_length) == 0);
        free(first);
        free(second);
    }
    FuzzDropPendingError();
    return 0;
}
