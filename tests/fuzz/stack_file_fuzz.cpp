// Fuzz target: whole binary stack files. Any input is refused with a message or loads; what
// loads is written again at the file's version and at 8100, and each of those files loads too.
#include "foundation.h"
#include "fuzz-support.h"
#include "runtime/name-constants.h"
#include "runtime/script-error-globals.h"
#include "stacks/font-table.h"
#include "stacks/stack-file.h"
#include "stacks/stack.h"

#include <cstdlib>
#include <vector>

// The stack read from the bytes, or null; a refusal always says why.
static KwStack* ReadStack(const uint8_t* data, size_t size) {
    KwFileHandle* input = KwS_openmemoryread(data, uint32_t(size));
    KwStack* stack = nullptr;
    const char* message = nullptr;
    KwIOStatus status = KwDispatcherReadFile(nullptr, input, nullptr, stack, message);
    FuzzRequire(KwS_tell(input) <= int64_t(size));
    KwS_close(input);
    FuzzRequire(status == kKwIOStatusNormal ? message == nullptr
                                            : message != nullptr && stack == nullptr);
    return stack;
}

static std::vector<uint8_t> WrittenFile(KwStack* stack, uint32_t version) {
    KwFileHandle* output = KwS_openmemorywrite();
    FuzzRequire(KwStackFileWrite(stack, output, version) == kKwIOStatusNormal);
    void* bytes = nullptr;
    uint32_t length = 0;
    FuzzRequire(KwS_closetakingbuffer(output, bytes, length) == kKwIOStatusNormal);
    std::vector<uint8_t> file(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + length);
    free(bytes);
    return file;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_initialized = [] {
        FuzzStartFoundation();
        KwInitializeNames();
        KwScriptErrorListsCreate();
        return true;
    }();
    (void)s_initialized;
    KwStack* stack = ReadStack(data, size);
    if (stack != nullptr) {
        for (uint32_t version : {2400u, 7000u, 8100u}) {
            std::vector<uint8_t> file = WrittenFile(stack, version);
            KwStack* again = ReadStack(file.data(), file.size());
            FuzzRequire(again != nullptr);
            delete again;
        }
        delete stack;
    }
    KwLogicalFontTableClear();
    Kwexecutionerrors.clear();
    FuzzDropPendingError();
    return 0;
}
