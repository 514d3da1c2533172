// Fuzz target: a gradient record read from arbitrary bytes fails cleanly, or loads a gradient that
// writes back exactly the bytes it was read from.
#include "fuzz-engine-support.h"
#include "render/gradient-fill.h"
#include "system/object-stream.h"

#include <cstdlib>
#include <cstring>

// Loads a gradient from the input, and only if that succeeds saves it to memory and compares the
// two byte for byte; a rejected input skips straight to cleanup.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    KwGradientFill* gradient = KwGradientFillCreate({0, 0, 100, 100});
    FuzzRequire(gradient != nullptr);
    KwFileHandle* input = KwS_openmemoryread(data, uint32_t(size));
    KwIOStatus status;
    {
        KwObjectInputStream stream(input, uint32_t(size), true);
        status = KwGradientFillLoad(*gradient, stream);
    }
    KwS_close(input);
    if (status == kKwIOStatusNormal) {
        // Trailing input is allowed: a 40-byte record in 64 bytes passes, and this bound keeps the
        // later memcmp inside data.
        FuzzRequire(KwGradientFillRecordSize(*gradient) <= size);
        KwFileHandle* output = KwS_openmemorywrite();
        {
            KwObjectOutputStream stream(output);
            FuzzRequire(KwGradientFillSave(*gradient, stream) == kKwIOStatusNormal);
            FuzzRequire(stream.flush(true) == kKwIOStatusNormal);
        }
        void* bytes = nullptr;
        uint32_t length = 0;
        FuzzRequire(KwS_closetakingbuffer(output, bytes, length) == kKwIOStatusNormal);
        // The length test comes first, so memcmp runs only when both buffers hold that many bytes.
        FuzzRequire(length == KwGradientFillRecordSize(*gradient) &&
                    memcmp(bytes, data, length) == 0);
        free(bytes);
    }
    KwGradientFillFree(gradient);
    // A rejected load also reaches this point, so its error isn't left for the next input.
    FuzzDropPendingError();
    return 0;
}
