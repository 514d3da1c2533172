// Binary stack files at the dispatcher: reading a whole file, loading a file of either stack
// form, and saving a stack with its version chosen and the old file kept until the new one is whole.
#include "stacks/stack-file.h"

#include "base/mode-hooks.h"
#include "base/script-run-globals.h"
#include "base/stack-services.h"
#include "objects/font-table.h"
#include "objects/object-record.h"
#include "script/variable.h"
#include "stacks/script-only-stack.h"
#include "stacks/stack-file-header.h"
#include "stacks/stack.h"
#include "system/file-io.h"
#include "system/file-replacement.h"
#include "system/io-primitives.h"
#include "system/system-interface.h"

#include <vector>

namespace {

constexpr uint8_t kNativeCharset = 0;
constexpr uint8_t kPrologueMark = 2;
constexpr uint8_t kEndOfFile = 0;
constexpr uint32_t kUnicodeVersion = 7000;
constexpr uint32_t kNewestVersion = kKwStackFileNewestVersion;

const char kCorrupted[] = "stack is corrupted, check for ~ backup file";
const char kWriteFailed[] = "Error writing stack (disk full?)";

// The prologue after the header: the character set, a mark, and an empty counted string.
KwIOStatus ReadPrologue(KwFileHandle* handle) {
    uint8_t charset, mark;
    KwIOStatus status = KwIOReadUInt8(charset, handle);
    if (status == kKwIOStatusNormal)
        status = KwIOReadUInt8(mark, handle);
    // Null from the start, so the deallocation below also holds when an earlier read failed and no
    // string was read.
    uint8_t* unused = nullptr;
    uint32_t length = 0;
    if (status == kKwIOStatusNormal)
        status = KwIOReadCountedBytes(unused, length, handle, 2, true, false);
    KwMemoryDeallocate(unused);
    // Set only once the whole prologue has been read, and before KwDispatcherReadFile loads the
    // records.
    if (status == kKwIOStatusNormal)
        Kwmacromanfile = charset != kNativeCharset;
    return status;
}

KwIOStatus WriteHeaderAndPrologue(KwFileHandle* handle, uint32_t version) {
    uint8_t header[kKwStackFileTextHeaderSize];
    uint32_t size = 0;
    KwStackFileHeaderForVersion(version, header, size);
    // This must mirror ReadPrologue: character set, mark, then two zero bytes as the count of the
    // empty string.
    const uint8_t prologue[] = {kNativeCharset, kPrologueMark, 0, 0};
    KwIOStatus status = KwIOWriteBytes(header, size, handle);
    return status != kKwIOStatusNormal ? status : KwIOWriteBytes(prologue, sizeof prologue, handle);
}

KwIOStatus Failure(const char* reason) {
    KwResultSetText(reason);
    return kKwIOStatusError;
}

bool ResultIsEmpty() {
    return Kwresult == nullptr || Kwresult->isUnset() || Kwresult->isEmpty();
}

// Reads the whole file from the handle's start.
bool ReadWholeFile(KwFileHandle* handle, std::vector<uint8_t>& r_bytes) {
    // Earlier attempts have moved the handle, hence the seek to the start. Sizes beyond 32 bits
    // are refused because the read takes a uint32_t count, and an empty file succeeds without a
    // read.
    int64_t size = KwS_fsize(handle);
    if (size < 0 || size > int64_t(UINT32_MAX) || KwS_seek_set(handle, 0) != kKwIOStatusNormal)
        return false;
    r_bytes.resize(size_t(size));
    return size == 0 || KwS_readfixed(r_bytes.data(), uint32_t(size), handle) == kKwIOStatusNormal;
}

void AppendMainStack(KwStringRef path, KwStack*& x_stack) {
    if (Kwstackfilehooks.appendMainStack != nullptr)
        Kwstackfilehooks.appendMainStack(path, x_stack);
}

} // namespace

// There are three outcomes: normal with a stack, normal with r_stack null when the file is not in
// binary form, and an error with the reason in r_message. The reason is only handed back;
// KwDispatcherLoadFile puts it in the result.
KwIOStatus KwDispatcherReadFile(KwStringRef path, KwFileHandle* handle, KwObject* owner,
                                KwStack*& r_stack, const char*& r_message) {
    r_stack = nullptr;
    r_message = nullptr;
    uint32_t version;
    if (KwDispatcherReadHeader(handle, version) != kKwIOStatusNormal)
        return kKwIOStatusNormal; // no binary stack file: the caller tries the other forms
    if (version > kNewestVersion) {
        r_message = "stack was produced by a newer version";
        return kKwIOStatusError;
    }
    Kwbehaviorsloaded = false;
    if (ReadPrologue(handle) != kKwIOStatusNormal) {
        r_message = kCorrupted;
        return kKwIOStatusError;
    }
    KwStack* stack = nullptr;
    if (!Kwmodehooks.createStack(stack)) {
        r_message = "couldn't create stack";
        return kKwIOStatusError;
    }
    if (owner == nullptr && Kwstackfilehooks.defaultOwner != nullptr)
        owner = Kwstackfilehooks.defaultOwner();
    // Owner and file name are in place before the records load, so the loading code can already
    // rely on them.
    stack->setOwner(owner);
    stack->assignFileName(path);
    uint8_t tag = 0, end = 0xFF;
    bool loaded = KwIOReadUInt8(tag, handle) == kKwIOStatusNormal &&
                  stack->loadRecord(handle, version, tag) == kKwIOStatusNormal;
    if (loaded) {
        stack->markSharedGroups();
        // The order is that of the file: the main stack's record, its substacks, then one
        // kEndOfFile byte. Any other byte there counts as corruption, even when all the records
        // loaded.
        loaded = stack->loadSubstacks(handle, version) == kKwIOStatusNormal &&
                 KwIOReadUInt8(end, handle) == kKwIOStatusNormal && end == kEndOfFile;
    }
    if (!loaded) {
        // Deleted directly, without deleteObject: the stack has not been handed to the caller or
        // to the main-stack hook yet.
        delete stack;
        r_message = kCorrupted;
        return kKwIOStatusError;
    }
    r_stack = stack;
    return kKwIOStatusNormal;
}

// Tries the binary form, then the script-only form, then the loadOtherFile hook. A reader that
// does not know the form returns normal and leaves the stack null, which sends control to the next
// one; an error stops the chain at once.
KwIOStatus KwDispatcherLoadFile(KwStringRef path, KwFileHandle* handle, KwStack*& r_stack) {
    r_stack = nullptr;
    KwResultClear();
    const char* message = nullptr;
    KwStack* stack = nullptr;
    if (KwDispatcherReadFile(path, handle, nullptr, stack, message) != kKwIOStatusNormal)
        return Failure(message);
    if (stack == nullptr) {
        std::vector<uint8_t> bytes;
        KwObject* owner =
            Kwstackfilehooks.defaultOwner != nullptr ? Kwstackfilehooks.defaultOwner() : nullptr;
        if (!ReadWholeFile(handle, bytes) ||
            KwDispatcherReadScriptOnlyStack(path, bytes.data(), uint32_t(bytes.size()), owner,
                                            stack) != kKwIOStatusNormal)
            return Failure("failed to load script only stack");
    }
    if (stack == nullptr) {
        // The script-only attempt has read the file to its end, so the hook gets the handle back
        // at the start. The hook fills r_stack itself, and its stack does not pass through
        // AppendMainStack.
        if (KwS_seek_set(handle, 0) != kKwIOStatusNormal ||
            Kwstackfilehooks.loadOtherFile == nullptr ||
            Kwstackfilehooks.loadOtherFile(path, handle, r_stack) != kKwIOStatusNormal)
            return Failure("file is not a stack");
        return kKwIOStatusNormal;
    }
    AppendMainStack(path, stack);
    r_stack = stack;
    return kKwIOStatusNormal;
}

KwIOStatus KwDispatcherLoadStackFromString(KwStringRef image, KwStack*& r_stack) {
    r_stack = nullptr;
    // The handle is opened on this buffer, so the buffer has to live until the handle is closed
    // below.
    std::vector<char_t> bytes(KwStringGetLength(image));
    KwStringGetNativeChars(image, 0, uindex_t(bytes.size()), bytes.data());
    KwFileHandle* handle = KwS_openmemoryread(bytes.data(), uint32_t(bytes.size()));
    if (handle == nullptr)
        return kKwIOStatusError;
    KwIOStatus status = KwDispatcherLoadFile(kKwEmptyString, handle, r_stack);
    handle->close();
    KwLogicalFontTableClear();
    return status;
}

// A negative request means no preference: 7000, or 8100 when the stack needs more than 7000. A
// request above 7000 is lowered to 7000 when nothing in the stack needs it, so 8000 becomes 7000.
// Requests up to 7000 stand even if the stack needs more: 5500 stays 5500.
uint32_t KwDispatcherChooseFileVersion(KwStack* stack, int32_t requested) {
    bool needs_newer = stack->getRequiredFileVersion() > kUnicodeVersion;
    if (requested < 0)
        return needs_newer ? kNewestVersion : kUnicodeVersion;
    if (uint32_t(requested) > kUnicodeVersion && !needs_newer)
        return kUnicodeVersion;
    return uint32_t(requested);
}

KwIOStatus KwDispatcherSaveFile(KwStack* stack, KwStringRef path, int32_t version) {
    // Script-only stacks are saved as such, and the requested version plays no part.
    if ((stack->getStackBits() & kKwStackBitScriptOnly) != 0)
        return KwDispatcherSaveScriptOnlyStack(stack, path);
    KwIOStatus status =
        KwDispatcherSaveStack(stack, path, KwDispatcherChooseFileVersion(stack, version));
    KwLogicalFontTableClear();
    return status;
}

KwIOStatus KwStackFileWrite(KwStack* stack, KwFileHandle* handle, uint32_t version) {
    KwIOStatus status = WriteHeaderAndPrologue(handle, version);
    if (status != kKwIOStatusNormal)
        return status;
    Kwsaveoffset = KwPoint{0, 0};
    status = stack->saveRecord(handle, version);
    // This closing byte is the one KwDispatcherReadFile insists on after the substacks.
    return status != kKwIOStatusNormal ? status : KwIOWriteUInt8(kEndOfFile, handle);
}

KwIOStatus KwDispatcherSaveStack(KwStack* stack, KwStringRef path, uint32_t version) {
    // The hook's answer is zero for permission; any other value refuses the save.
    if (Kwmodehooks.canSaveStack(stack) != 0)
        return kKwIOStatusError; // the mode layer has said why
    // With no path given the stack goes back to its own file; a stack that has never had one
    // cannot be saved this way.
    if (KwStringIsEmpty(path))
        path = stack->getFileName();
    if (KwStringIsEmpty(path))
        return Failure("stack does not have a filename");
    if (Kwsysteminterface != nullptr &&
        (Kwsysteminterface->folderExists(path) || Kwsysteminterface->isReadOnly(path)))
        return Failure("can't open stack file, no permission");

    // The new file is written beside the old one, which keeps its name until the new one is
    // whole on disk; "<path>~" names the old file while the new one takes its place.
    KwFileReplacement replacement;
    if (!replacement.begin(path))
        return Failure("can't open stack file");
    // The records are many small writes: they go to memory, and the file takes the whole.
    KwResultClear();
    KwFileHandle* contents = KwS_openmemorywrite();
    KwIOStatus status =
        contents != nullptr ? KwStackFileWrite(stack, contents, version) : kKwIOStatusError;
    void* bytes = nullptr;
    uint32_t length = 0;
    // The handle is closed even after a failed write, since closing is also what hands over the
    // buffer that is freed below. A failed close turns the save into an error, so incomplete
    // contents do not reach the file.
    if (contents != nullptr && KwS_closetakingbuffer(contents, bytes, length) != kKwIOStatusNormal)
        status = kKwIOStatusError;
    if (status == kKwIOStatusNormal)
        status = KwS_write(bytes, 1, length, replacement.handle());
    KwMemoryDeallocate(bytes);
    // The result was cleared before writing, so text in it now comes from the saving itself and
    // says more than the general message, which is used only when there is none.
    if (status != kKwIOStatusNormal)
        return ResultIsEmpty() ? Failure(kWriteFailed) : kKwIOStatusError;
    switch (replacement.commit()) {
    case KwFileReplacement::Outcome::kReplaced:
        break;
    case KwFileReplacement::Outcome::kBackupFailed:
        return Failure("can't open stack backup file");
    case KwFileReplacement::Outcome::kWriteFailed:
    case KwFileReplacement::Outcome::kRenameFailed:
        return Failure(kWriteFailed);
    }
    // The stack takes the path as its file name only after the commit, so a failed save under a
    // new name leaves the old name in force.
    stack->assignFileName(path);
    return kKwIOStatusNormal;
}
