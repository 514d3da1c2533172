// The import entries: a HyperCard file read and converted, its log kept as the hcImportStat, and
// the status stack shown when the log holds more than its first line.
#include "controls/hc-conversion.h"

#include "base/engine-settings.h"
#include "base/exec-errors.h"
#include "base/name-constants.h"
#include "base/script-run-globals.h"
#include "controls/hc-conversion-internal.h"
#include "exec/exec-context.h"
#include "objects/object-globals.h"
#include "stacks/stack.h"
#include "system/file-io.h"
#include "system/system-files.h"

#include <vector>

namespace {

// The most that is read of a file's head to identify it; a shorter file is judged by the bytes it
// gave.
constexpr size_t kIdentifyBytes = 2048;
constexpr int32_t kModelessMode = 3;

std::string NativeText(KwStringRef text) {
    std::string native(KwStringGetLength(text), '\0');
    KwStringGetNativeChars(text, 0, uindex_t(native.size()),
                           reinterpret_cast<char_t*>(native.data()));
    return native;
}

// The log becomes the global that scripts read, and replace, as the hcImportStat.
void PublishLog() {
    const std::string& log = KwHcLogText();
    KwStringRef text = nullptr;
    if (!KwStringCreateWithNativeChars(reinterpret_cast<const char_t*>(log.data()),
                                       uindex_t(log.size()), text))
        return;
    // The old log is let go only once the new string exists, so a failed creation leaves the last
    // published log in place. The global then owns the new string, which is why it is not released
    // here.
    if (Kwhcimportstat != nullptr)
        KwValueRelease(Kwhcimportstat);
    Kwhcimportstat = text;
}

// Opens the new stack and then the status stack beside the default stack, when that one exists.
void ShowLog(KwStack* stack) {
    auto* from = KwDefaultStack();
    KwStack* status = from != nullptr && KwN_HyperCardImportStatus != nullptr
                          ? from->findStackByName(KwN_HyperCardImportStatus)
                          : nullptr;
    // Without the status stack nothing is opened here, not even the new stack.
    if (status == nullptr)
        return;
    // A failed import has no stack, but its log is still shown.
    if (stack != nullptr)
        stack->open();
    status->openInWindow(from->getRect(), kModelessMode, nullptr);
}

} // namespace

KwIOStatus KwHyperCardImportStack(KwStringRef path, KwFileHandle* handle, KwStack*& r_stack) {
    r_stack = nullptr;
    // KwHcNewId counts on from this value, so it is reset before the file is read, not after.
    KwHcMaxId = 0;
    KwHcLogClear();
    KwHcReader reader;
    reader.stack_name = NativeText(path);
    KwHcLog("Loading stack %s...", reader.stack_name.c_str());
    // Measured after the loading line, so that growth beyond it means something was reported.
    size_t first_line = KwHcLogText().size();
    KwIOStatus status = KwHcReaderRead(reader, handle);
    if (status == kKwIOStatusNormal && (r_stack = KwHcBuildStack(reader)) == nullptr)
        status = kKwIOStatusError;
    // Done for a failed import too, and before the status stack opens, so that its scripts find
    // the log of this import.
    PublishLog();
    if (!Kwlockerrordialogs && KwHcLogText().size() > first_line)
        ShowLog(r_stack);
    return status;
}

KwIOStatus KwHcLoadOtherFile(KwStringRef path, KwFileHandle* handle, KwStack*& r_stack) {
    r_stack = nullptr;
    std::vector<uint8_t> head(kIdentifyBytes);
    uint32_t got = 0;
    // A read error refuses the file, but a short read does not: the test gets the count of bytes
    // read. The rewind lets the reader start at the file's first byte.
    if (KwS_readsome(head.data(), uint32_t(head.size()), got, handle) == kKwIOStatusError ||
        KwS_seek_set(handle, 0) != kKwIOStatusNormal || !KwHcIsStack(head.data(), got))
        return kKwIOStatusError;
    return KwHyperCardImportStack(path, handle, r_stack);
}

void KwLegacyExecImportHypercardStack(KwExecContext& ctxt, KwStringRef path) {
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    KwFileHandle* handle = KwS_open(path, kKwFileOpenRead, false, false, 0);
    if (handle == nullptr) {
        ctxt.throwError(kKwExecErrorImportOpen);
        return;
    }
    KwStack* stack = nullptr;
    KwIOStatus status = KwHyperCardImportStack(path, handle, stack);
    // Closed before the status is looked at, so that success and failure both release the file.
    handle->close();
    if (status != kKwIOStatusNormal) {
        ctxt.throwError(kKwExecErrorImportRead);
        return;
    }
    if (stack != nullptr)
        stack->open();
}
