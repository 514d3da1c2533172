// What a shell command's run does alike on every host.
#include "system/shell-run.h"
#include "base/display-services.h"
#include "base/run-hooks.h"
#include "base/script-error-globals.h"
#include "system/file-handle.h"

bool KwShellWaitIsAborted() {
    bool quitting = Kwdisplayservices.wait != nullptr && Kwdisplayservices.wait(0, true, false);
    return quitting || KwAbortKeyPressed();
}

bool KwShellOutputTake(KwFileHandle* collected, bool complete, KwStringRef command,
                       KwDataRef& r_data) {
    void* bytes = nullptr;
    uint32_t length = 0;
    bool taken = complete && (collected->takeBuffer(bytes, length) || collected->getSize() == 0);
    if (collected != nullptr)
        collected->close();
    if (!taken) {
        Kwexecutionerrors.add(kKwShellAborted, 0, 0, command);
        return false;
    }
    if (bytes == nullptr)
        return KwDataCreateWithBytes(nullptr, 0, r_data);
    if (KwDataCreateWithBytesAndRelease(static_cast<uint8_t*>(bytes), length, r_data))
        return true;
    KwMemoryDeallocate(bytes);
    return false;
}
