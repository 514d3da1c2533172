// Fuzz target: arbitrary bytes as a payload archive or as a binary patch must fail cleanly.
// The first byte chooses: even, the rest is an archive; odd, the next two bytes (big-endian)
// give the patch's length and the remainder is the old data.
#include "foundation.h"
#include "installer/binary-patch.h"
#include "installer/payload-archive.h"

#include <cstdlib>
#include <cstring>

namespace {

class DiscardedOutput final : public KwPatchOutput {
  public:
    bool write(const uint8_t*, uint32_t count) override {
        written += count;
        return true;
    }
    bool rewind() override { return true; }
    bool writeInt32(int32_t) override { return true; }
    uint64_t written = 0;
};

// No piece may reach past the item's declared size.
bool CountBytes(void* context, const uint8_t*, uint32_t count, uint32_t offset, uint32_t total) {
    if (uint64_t(offset) + count > total)
        std::abort();
    *static_cast<uint64_t*>(context) += count;
    return true;
}

void FuzzArchive(const uint8_t* data, uint32_t size) {
    KwPayloadArchive* archive = nullptr;
    if (!KwPayloadArchiveOpen(data, size, archive))
        return;
    for (uint32_t index = 0; index < archive->entry_count; index++) {
        KwStringRef name = archive->entries[index].name;
        uint8_t* bytes = nullptr;
        uint32_t length = 0;
        if (KwPayloadArchiveExtractToMemory(archive, name, bytes, length)) {
            KwPayloadItemInfo info;
            if (!KwPayloadArchiveDescribe(archive, name, info) || length != info.uncompressed_size)
                std::abort(); // the block is exactly the declared size
            KwMemoryDeallocate(bytes);
        }
        uint64_t streamed = 0;
        KwPayloadArchiveExtract(archive, name, CountBytes, &streamed);
    }
    KwPayloadArchiveClose(archive);
}

void FuzzPatch(const uint8_t* data, uint32_t size) {
    if (size < 2)
        return;
    uint32_t patch_size = uint32_t(data[0]) << 8 | data[1];
    data += 2;
    size -= 2;
    if (patch_size > size)
        patch_size = size;
    KwPatchMemoryStream patch(data, patch_size), old(data + patch_size, size - patch_size);
    DiscardedOutput output;
    KwBinaryPatchApply(patch, old, output);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool s_initialized = KwInitialize();
    if (!s_initialized)
        std::abort();
    if (size == 0 || size > 1 << 20)
        return 0;
    if (data[0] % 2 == 0)
        FuzzArchive(data + 1, uint32_t(size - 1));
    else
        FuzzPatch(data + 1, uint32_t(size - 1));
    return 0;
}
