// Fuzz target: arbitrary bytes as a project capsule stream must fail cleanly. Each input is read
// three ways: as one final block, in pieces before the final input, and by the installer start-up
// from an embedded ".project" section, with stacks that read what they are given.
#include "fuzz-engine-support.h"
#include "installer/capsule-reader.h"
#include "installer/installer-stacks.h"
#include "installer/installer-startup.h"
#include "system/file-handle.h"

#include <string>

namespace {

constexpr uint32_t kPiece = 7;

// Reads the stream to its end, stepping back one byte now and then as a stack reader does (never
// after a read that gave only the byte put back, which would go round for ever).
uint64_t Drain(KwFileHandle* stream, uint32_t limit) {
    uint8_t buffer[509];
    uint64_t total = 0;
    uint32_t got = 0;
    while (total < limit && stream->read(buffer, sizeof buffer, got) && got > 0) {
        total += got;
        if (got > 1 && total % 3 == 0 && stream->seek(-1, kKwFileSeekFromCurrent))
            total--;
    }
    return total;
}

bool DrainSection(void*, const uint8_t*, uint32_t, uint32_t length, KwFileHandle* stream) {
    FuzzRequire(Drain(stream, length) <= length); // never past the section
    return true;
}

class DrainingStacks final : public KwInstallerStacks {
  public:
    void prepare(const char*, const char*) override {}
    bool loadMainStack(KwFileHandle* section, KwStringRef) override {
        Drain(section, 0xFFFFFFFF);
        return true;
    }
    bool loadMainScriptOnlyStack(KwFileHandle* section, uint32_t length, KwStringRef) override {
        return Drain(section, length) == length;
    }
    bool loadAuxiliaryStack(KwFileHandle* section) override {
        Drain(section, 0xFFFFFFFF);
        return true;
    }
    bool loadAuxiliaryScriptOnlyStack(KwFileHandle* section, uint32_t length) override {
        return Drain(section, length) == length;
    }
    void runStartupScript(KwStringRef) override {}
    void open() override {}
};

void ReadWhole(const uint8_t* data, uint32_t size) {
    KwCapsuleReader* reader = nullptr;
    FuzzRequire(KwCapsuleReaderCreate(DrainSection, nullptr, reader));
    if (KwCapsuleReaderAddMemory(reader, data, size, true))
        KwCapsuleReaderProcess(reader);
    KwCapsuleReaderDestroy(reader);
}

void ReadInPieces(const uint8_t* data, uint32_t size) {
    KwCapsuleReader* reader = nullptr;
    FuzzRequire(KwCapsuleReaderCreate(DrainSection, nullptr, reader));
    bool going = true;
    for (uint32_t at = 0; going && at < size; at += kPiece) {
        uint32_t count = size - at < kPiece ? size - at : kPiece;
        going = KwCapsuleReaderAddCopy(reader, data + at, count, false) &&
                KwCapsuleReaderProcess(reader);
    }
    if (going && KwCapsuleReaderAddMemory(reader, nullptr, 0, true))
        KwCapsuleReaderProcess(reader);
    KwCapsuleReaderDestroy(reader);
}

void ReadAtStartup(const uint8_t* data, uint32_t size) {
    std::string section(4, '\0');
    uint32_t word = size + 4;
    for (int i = 0; i < 4; i++)
        section[i] = char(word >> (8 * i));
    section.append(reinterpret_cast<const char*>(data), size);
    DrainingStacks stacks;
    KwInstallerStacks* engine_loader = Kwinstallerstacks;
    Kwinstallerstacks = &stacks;
    uint32_t status = KwInstallerReadCapsule(reinterpret_cast<const uint8_t*>(section.data()),
                                             uint32_t(section.size()), nullptr);
    FuzzRequire(status == 0 || status == 2);
    Kwinstallerstacks = engine_loader;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzStartEngine();
    if (size > 1 << 20)
        return 0;
    ReadWhole(data, uint32_t(size));
    ReadInPieces(data, uint32_t(size));
    ReadAtStartup(data, uint32_t(size));
    FuzzDropPendingError();
    return 0;
}
