// The installer start-up: finds the project capsule, streams it through the capsule reader and
// hands its stacks and start-up script to the stacks subsystem.
#include "installer/installer-startup.h"

#include "base/script-run-globals.h"
#include "base/startup-globals.h"
#include "installer/capsule-reader.h"
#include "installer/executable-section.h"
#include "installer/installer-stacks.h"
#include "system/file-handle.h"
#include "system/file-io.h"
#include "system/system-interface.h"

#include <cstring>

KwInstallerStacks* Kwinstallerstacks = nullptr;

namespace {

const char* const kCorrupted = "installer corrupted";
const char* const kBadPrologue = "failed to read project prologue";
const char* const kBadChecksum = "failed to read project checksum";
const char* const kChecksumMismatch = "project checksum mismatch";
const char* const kBadStack = "failed to read project stack";
const char* const kBadAuxiliaryStack = "failed to read auxillary stack";
const char* const kBadStartupScript = "failed to read startup script";
const char* const kUnknownSection = "unrecognized section encountered";
const char* const kDataAfterEnd = "unexpected data encountered";

constexpr uint32_t kFileCapsuleBit = 0x80000000;
// A length word must leave room for more than a length word and the shortest capsule.
constexpr uint32_t kLargestCorruptLengthWord = 16;
constexpr uint32_t kPrologueSize = 8;
constexpr uint32_t kDigestSize = 16;
constexpr uint32_t kReadStep = 4096;

struct StartupContext {
    KwStringRef engine_path;
    bool end_seen = false;
    bool has_main_stack = false;
    bool message_set = false;
};

bool Fail(StartupContext& x_context, const char* message) {
    KwResultSetText(message);
    x_context.message_set = true;
    return false;
}

bool ReadExactly(KwFileHandle* section, void* buffer, uint32_t count) {
    return KwS_readfixedbycall(buffer, count, section) == kKwIOStatusNormal;
}

// The start-up script's text: the section's bytes up to the first zero byte, never past the
// section. Read in steps, so a length that the data does not bear out costs no large block.
bool ReadStartupScript(KwFileHandle* section, uint32_t length, KwStringRef& r_script) {
    char_t* text = nullptr;
    uint32_t fill = 0;
    bool read = true;
    while (read && fill < length) {
        uint32_t step = length - fill < kReadStep ? length - fill : kReadStep;
        void* grown = nullptr;
        read = KwMemoryReallocate(text, fill + step, grown);
        if (read) {
            text = static_cast<char_t*>(grown);
            read = ReadExactly(section, text + fill, step);
            fill += step;
        }
    }
    const void* zero = fill > 0 ? std::memchr(text, 0, fill) : nullptr;
    uint32_t count = zero != nullptr ? uint32_t(static_cast<const char_t*>(zero) - text) : fill;
    bool made = read && KwStringCreateWithNativeChars(text, count, r_script);
    KwMemoryDeallocate(text);
    return made;
}

bool LoadStack(StartupContext& x_context, uint32_t type, uint32_t length, KwFileHandle* section) {
    KwInstallerStacks* stacks = Kwinstallerstacks;
    bool loaded = false;
    switch (type) {
    case kKwCapsuleSectionMainStack:
        loaded = stacks != nullptr && stacks->loadMainStack(section, x_context.engine_path);
        break;
    case kKwCapsuleSectionMainScriptOnlyStack:
        loaded = stacks != nullptr &&
                 stacks->loadMainScriptOnlyStack(section, length, x_context.engine_path);
        break;
    case kKwCapsuleSectionAuxiliaryStack:
        loaded = stacks != nullptr && stacks->loadAuxiliaryStack(section);
        break;
    default:
        loaded = stacks != nullptr && stacks->loadAuxiliaryScriptOnlyStack(section, length);
        break;
    }
    bool is_main =
        type == kKwCapsuleSectionMainStack || type == kKwCapsuleSectionMainScriptOnlyStack;
    if (!loaded)
        return Fail(x_context, is_main ? kBadStack : kBadAuxiliaryStack);
    x_context.has_main_stack |= is_main;
    return true;
}

bool HandleSection(void* context, const uint8_t digest[16], uint32_t type, uint32_t length,
                   KwFileHandle* section) {
    StartupContext& startup = *static_cast<StartupContext*>(context);
    if (startup.end_seen)
        return Fail(startup, kDataAfterEnd);
    switch (type) {
    case kKwCapsuleSectionEnd:
        startup.end_seen = true;
        return true;
    case kKwCapsuleSectionPrologue: {
        uint8_t prologue[kPrologueSize];
        return ReadExactly(section, prologue, kPrologueSize) || Fail(startup, kBadPrologue);
    }
    case kKwCapsuleSectionChecksum: {
        uint8_t stored[kDigestSize];
        if (!ReadExactly(section, stored, kDigestSize))
            return Fail(startup, kBadChecksum);
        return std::memcmp(stored, digest, kDigestSize) == 0 || Fail(startup, kChecksumMismatch);
    }
    case kKwCapsuleSectionMainStack:
    case kKwCapsuleSectionMainScriptOnlyStack:
    case kKwCapsuleSectionAuxiliaryStack:
    case kKwCapsuleSectionAuxiliaryScriptOnlyStack:
        return LoadStack(startup, type, length, section);
    case kKwCapsuleSectionStartupScript: {
        // Without a main stack the script has no context to run in.
        KwStringRef script = nullptr;
        if (!startup.has_main_stack || !ReadStartupScript(section, length, script))
            return Fail(startup, kBadStartupScript);
        Kwinstallerstacks->runStartupScript(script);
        KwValueRelease(script);
        return true;
    }
    default:
        return Fail(startup, kUnknownSection);
    }
}

uint32_t ReadLittleEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 |
           uint32_t(bytes[3]) << 24;
}

bool QueueCapsule(KwCapsuleReader* reader, const uint8_t* section, uint32_t length_word,
                  KwStringRef engine_path) {
    if ((length_word & kFileCapsuleBit) == 0)
        return KwCapsuleReaderAddMemory(reader, section + 4, length_word - 4, true);
    KwStringRef path = nullptr;
    if (!KwStringFormat(path, "%@.dat", engine_path))
        return false;
    bool queued = KwCapsuleReaderAddFile(reader, path, 0, true);
    KwValueRelease(path);
    return queued;
}

uint32_t Corrupted() {
    KwResultSetText(kCorrupted);
    return 2;
}

// The engine path up to its last "/" as a native C string; empty when it has none.
char* EngineFolder(KwStringRef engine_path) {
    char* path = nullptr;
    if (engine_path == nullptr || !KwStringConvertToCString(engine_path, path))
        return nullptr;
    char* slash = std::strrchr(path, '/');
    *(slash != nullptr ? slash : path) = '\0';
    return path;
}

} // namespace

uint32_t KwInstallerReadCapsule(const uint8_t* section, uint32_t section_size,
                                KwStringRef engine_path) {
    if (section == nullptr || section_size < 4)
        return Corrupted();
    uint32_t length_word = ReadLittleEndian32(section);
    if (length_word <= kLargestCorruptLengthWord)
        return Corrupted();
    // An embedded stream must lie within the section that carries it.
    if ((length_word & kFileCapsuleBit) == 0 && length_word > section_size)
        return Corrupted();
    StartupContext context;
    context.engine_path = engine_path;
    KwCapsuleReader* reader = nullptr;
    if (!KwCapsuleReaderCreate(HandleSection, &context, reader))
        return Corrupted();
    bool read =
        QueueCapsule(reader, section, length_word, engine_path) && KwCapsuleReaderProcess(reader);
    KwCapsuleReaderDestroy(reader);
    // A capsule that reads cleanly but holds no main stack (an empty one among them) has nothing
    // to start: it is no sound capsule either.
    if (read)
        return context.has_main_stack ? 0 : Corrupted();
    if (!context.message_set)
        KwResultSetText(kCorrupted);
    return 2;
}

uint32_t KwInstallerStartup() {
    KwStringRef engine_path = Kwexecutablepath;
    if (engine_path == nullptr)
        return Corrupted();
    char* startup_folder = KwInstallerStartupFolder();
    char* engine_folder = EngineFolder(engine_path);
    if (Kwinstallerstacks != nullptr)
        Kwinstallerstacks->prepare(startup_folder != nullptr ? startup_folder : "",
                                   engine_folder != nullptr ? engine_folder : "");
    KwMemoryDeallocate(startup_folder);
    KwMemoryDeallocate(engine_folder);
    uint32_t section_size = 0;
    const uint8_t* section = KwInstallerFindSection(".project", section_size);
    uint32_t status = KwInstallerReadCapsule(section, section_size, engine_path);
    if (status == 0 && Kwinstallerstacks != nullptr)
        Kwinstallerstacks->open();
    return status;
}

char* KwInstallerStartupFolder() {
    KwStringRef folder = nullptr;
    if (Kwsysteminterface == nullptr || !Kwsysteminterface->getCurrentFolder(folder))
        return nullptr;
    char* text = nullptr;
    bool usable = KwStringGetLength(folder) > 0 && KwStringCanBeNative(folder) &&
                  KwStringConvertToCString(folder, text);
    KwValueRelease(folder);
    return usable ? text : nullptr;
}
