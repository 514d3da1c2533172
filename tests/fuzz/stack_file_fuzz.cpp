// Fuzz target: whole stack files. A binary file is refused with a message or loads; what loads
// is written again at 2400, 7000 and 8100, and each of those files loads too. Bytes that are no
// binary file are read as a script-only stack, which either is one or is not.
#include "base/name-constants.h"
#include "base/script-error-globals.h"
#include "foundation.h"
#include "fuzz-engine-support.h"
#include "objects/font-table.h"
#include "stacks/script-only-stack.h"
#include "stacks/stack-file.h"
#include "stacks/stack.h"

#include <cstdlib>
#include <vector>

// The stack read from the bytes, or null; a refusal always says why. r_binary tells whether
// the bytes were a binary stack file at all.
static KwStack* ReadStack(const uint8_t* data, size_t size, bool& r_binary) {
    KwFileHandle* input = KwS_openmemoryread(data, uint32_t(size));
    KwStack* stack = nullptr;
    const char* message = nullptr;
    KwIOStatus status = KwDispatcherReadFile(nullptr, input, nullptr, stack, message);
    FuzzRequire(KwS_tell(input) <= int64_t(size));
    KwS_close(input);
    FuzzRequire(status == kKwIOStatusNormal ? message == nullptr
                                            : message != nullptr && stack == nullptr);
    r_binary = status != kKwIOStatusNormal || stack != nullptr;
    return stack;
}

// A script-only stack has a name, and its script is the rest of the text.
static void ReadScriptOnlyStack(const uint8_t* data, size_t size) {
    KwStack* stack = nullptr;
    KwIOStatus status =
        KwDispatcherReadScriptOnlyStack(kKwEmptyString, data, uint32_t(size), nullptr, stack);
    FuzzRequire(status == kKwIOStatusNormal || stack == nullptr);
    if (stack == nullptr)
        return;
    FuzzRequire(stack->getName() != nullptr && stack->getScript() != nullptr);
    delete stack;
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
        FuzzStartEngine();
        KwInitializeNames();
        KwScriptErrorListsCreate();
        return true;
    }();
    (void)s_initialized;
    bool binary = false;
    KwStack* stack = ReadStack(data, size, binary);
    if (!binary)
        ReadScriptOnlyStack(data, size);
    if (stack != nullptr) {
        for (uint32_t version : {2400u, 7000u, 8100u}) {
            std::vector<uint8_t> file = WrittenFile(stack, version);
            bool again_binary = false;
            KwStack* again = ReadStack(file.data(), file.size(), again_binary);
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
