// Fuzz target: reading arbitrary bytes as a module pickle must fail cleanly or round-trip.
#include "foundation.h"
#include "foundation-stream.h"

#include <cstdlib>
#include <cstring>

static void DropPendingError() {
    KwErrorRef error;
    if (KwErrorCatch(error))
        KwValueRelease(error);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_initialized = KwInitialize();
    if (!s_initialized)
        std::abort();

    KwStreamRef input;
    if (!KwMemoryInputStreamCreate(data, size, input))
        std::abort();
    KwScriptModule module;
    std::memset(&module, 0, sizeof module);
    if (KwPickleRead(input, &kKwScriptModulePickleInfo, &module)) {
        KwStreamRef output;
        if (KwMemoryOutputStreamCreate(output)) {
            KwPickleWrite(output, &kKwScriptModulePickleInfo, &module);
            KwValueRelease(output);
        }
        KwPickleRelease(&kKwScriptModulePickleInfo, &module);
    }
    // Released or failed, the record holds no member that points anywhere or counts anything.
    static const KwScriptModule kEmpty = {};
    size_t first = offsetof(KwScriptModule, name), end = offsetof(KwScriptModule, runtime_state);
    if (std::memcmp(reinterpret_cast<const char*>(&module) + first, reinterpret_cast<const char*>(&kEmpty) + first,
                    end - first) != 0)
        std::abort();
    DropPendingError();
    KwValueRelease(input);
    return 0;
}
