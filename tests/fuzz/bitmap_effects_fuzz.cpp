// Fuzz target: a block of bitmap effects read from arbitrary bytes fails cleanly, or loads effects
// that write a block of the length they claim, which reads back as the same effects.
#include "exec/bitmap-effects.h"
#include "fuzz-engine-support.h"
#include "system/object-stream.h"

#include <cstdlib>
#include <cstring>

namespace {

// The record written to memory; false when the save fails.
bool Written(const KwBitmapEffects* effects, void*& r_bytes, uint32_t& r_length) {
    KwFileHandle* output = KwS_openmemorywrite();
    KwIOStatus status;
    {
        KwObjectOutputStream stream(output);
        status = KwBitmapEffectsSave(effects, stream);
        if (status == kKwIOStatusNormal)
            status = stream.flush(true);
    }
    r_bytes = nullptr;
    r_length = 0;
    return KwS_closetakingbuffer(output, r_bytes, r_length) == kKwIOStatusNormal &&
           status == kKwIOStatusNormal;
}

KwIOStatus Loaded(const void* bytes, uint32_t length, KwBitmapEffects*& x_effects) {
    KwFileHandle* input = KwS_openmemoryread(bytes, length);
    KwIOStatus status;
    {
        KwObjectInputStream stream(input, length, true);
        status = KwBitmapEffectsLoad(x_effects, stream);
    }
    KwS_close(input);
    return status;
}

bool SameEffects(const KwBitmapEffects* a, const KwBitmapEffects* b) {
    if (a == nullptr || b == nullptr)
        return a == b;
    if (a->mask != b->mask)
        return false;
    for (uint32_t kind = 0; kind < kKwBitmapEffectKindCount; kind++)
        if ((a->mask & (1u << kind)) != 0 && !(a->effects[kind] == b->effects[kind]))
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    KwBitmapEffects* effects = nullptr;
    if (Loaded(data, uint32_t(size), effects) == kKwIOStatusNormal && effects != nullptr) {
        void* bytes;
        uint32_t length;
        FuzzRequire(Written(effects, bytes, length));
        FuzzRequire(length == KwBitmapEffectsSavedSize(effects));
        KwBitmapEffects* again = nullptr;
        FuzzRequire(Loaded(bytes, length, again) == kKwIOStatusNormal);
        FuzzRequire(SameEffects(effects, again));
        free(bytes);
        KwBitmapEffectsFree(again);
    }
    KwBitmapEffectsFree(effects);
    FuzzDropPendingError();
    return 0;
}
