// Fuzz target: arbitrary bytes read as a module pickle fail cleanly, or round-trip.
#include "foundation-stream.h"
#include "fuzz-support.h"

#include <cstddef>
#include <cstring>
#include <vector>

// Reads a module from the bytes; false (the record left empty) when they are no pickle.
static bool ReadModule(const void* bytes, size_t size, KwScriptModule& r_module) {
    KwStreamRef input;
    FuzzRequire(KwMemoryInputStreamCreate(bytes, uindex_t(size), input));
    std::memset(&r_module, 0, sizeof r_module);
    bool read = KwPickleRead(input, &kKwScriptModulePickleInfo, &r_module);
    KwValueRelease(input);
    // Released or failed, the record holds no member that points anywhere or counts anything.
    if (!read) {
        static const KwScriptModule kEmpty = {};
        size_t first = offsetof(KwScriptModule, name),
               end = offsetof(KwScriptModule, runtime_state);
        FuzzRequire(std::memcmp(reinterpret_cast<const char*>(&r_module) + first,
                                reinterpret_cast<const char*>(&kEmpty) + first, end - first) == 0);
    }
    return read;
}

static std::vector<uint8_t> WriteModule(const KwScriptModule& module) {
    KwStreamRef output;
    FuzzRequire(KwMemoryOutputStreamCreate(output));
    FuzzRequire(KwPickleWrite(output, &kKwScriptModulePickleInfo, &module));
    void* bytes;
    uindex_t count;
    FuzzRequire(KwMemoryOutputStreamFinish(output, bytes, count));
    KwValueRelease(output);
    std::vector<uint8_t> written(static_cast<uint8_t*>(bytes),
                                 static_cast<uint8_t*>(bytes) + count);
    KwMemoryDeallocate(bytes);
    return written;
}

// The module's bytes with every value written as null: two modules equal there, and value for
// value, are equal (a value's bytes may differ: a real zero reads back as the integer zero).
static std::vector<uint8_t> WriteWithoutValues(KwScriptModule& module) {
    std::vector<KwValueRef> values(module.values, module.values + module.value_count);
    for (uint32_t i = 0; i < module.value_count; i++)
        module.values[i] = kKwNull;
    std::vector<uint8_t> written = WriteModule(module);
    for (uint32_t i = 0; i < module.value_count; i++)
        module.values[i] = values[i];
    return written;
}

static bool ModulesAreEqual(KwScriptModule& left, KwScriptModule& right) {
    if (left.value_count != right.value_count ||
        WriteWithoutValues(left) != WriteWithoutValues(right))
        return false;
    for (uint32_t i = 0; i < left.value_count; i++)
        if (!FuzzValuesAreEqual(left.values[i], right.values[i]))
            return false;
    return true;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartFoundation();
    KwScriptModule module;
    if (ReadModule(data, size, module)) {
        // What was read writes bytes that read back equal.
        std::vector<uint8_t> written = WriteModule(module);
        KwScriptModule again;
        FuzzRequire(ReadModule(written.data(), written.size(), again));
        FuzzRequire(ModulesAreEqual(module, again));
        KwPickleRelease(&kKwScriptModulePickleInfo, &again);
        KwPickleRelease(&kKwScriptModulePickleInfo, &module);
    }
    FuzzDropPendingError();
    return 0;
}
