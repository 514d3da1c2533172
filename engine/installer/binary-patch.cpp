// Binary patches: a bsdiff-style delta without compression, applied in memory.
#include "installer/binary-patch.h"

#include "system/file-handle.h"

#include <cstring>
#include <memory>

namespace {

struct FreeBlock {
    void operator()(void* block) const { KwMemoryDeallocate(block); }
};
using Block = std::unique_ptr<uint8_t, FreeBlock>;

bool AllocateZeroed(uint64_t size, Block& r_block) {
    void* block;
    if (size > UINT32_MAX || !KwMemoryAllocate(size_t(size > 0 ? size : 1), block))
        return false;
    memset(block, 0, size_t(size));
    r_block.reset(static_cast<uint8_t*>(block));
    return true;
}

} // namespace

bool KwPatchMemoryStream::readUInt32(uint32_t& r_value) {
    uint8_t bytes[4];
    if (!read(bytes, 4))
        return false;
    r_value = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
              bytes[3];
    return true;
}

bool KwPatchMemoryStream::read(uint8_t* r_bytes, uint32_t count) {
    if (count > m_size - m_position)
        return false;
    memcpy(r_bytes, m_data + m_position, count);
    m_position += count;
    return true;
}

bool KwPatchFileOutput::write(const uint8_t* bytes, uint32_t count) {
    return m_handle->write(bytes, count);
}

bool KwPatchFileOutput::rewind() { return m_handle->seek(0, kKwFileSeekFromStart); }

bool KwPatchFileOutput::writeInt32(int32_t value) {
    uint32_t word = uint32_t(value);
    uint8_t bytes[4] = {uint8_t(word >> 24), uint8_t(word >> 16), uint8_t(word >> 8),
                        uint8_t(word)};
    return write(bytes, 4);
}

bool KwBinaryPatchApply(KwPatchInput& patch, KwPatchOldInput& old, KwPatchOutput& output) {
    uint32_t words[4];
    for (uint32_t& word : words)
        if (!patch.readUInt32(word))
            return false;
    int64_t control_size = int32_t(words[0]), diff_size = int32_t(words[1]);
    int64_t extra_size = int32_t(words[2]), new_size = int32_t(words[3]);
    if (control_size < 0 || diff_size < 0 || extra_size < 0 || new_size < 0)
        return false;
    // Every new byte comes from the diff or the extra block, and every block must be in the
    // patch: refused before anything is allocated for it.
    if (new_size > diff_size + extra_size ||
        uint64_t(control_size / 4 * 4 + diff_size + extra_size) > patch.remaining())
        return false;
    int64_t old_size = old.size();
    uint64_t control_count = uint64_t(control_size) / 4;
    Block old_bytes, new_bytes, control, diff, extra;
    if (!AllocateZeroed(uint64_t(old_size), old_bytes) ||
        !AllocateZeroed(uint64_t(new_size), new_bytes) ||
        !AllocateZeroed(control_count * 4, control) ||
        !AllocateZeroed(uint64_t(diff_size), diff) || !AllocateZeroed(uint64_t(extra_size), extra))
        return false;
    if (!old.read(old_bytes.get(), uint32_t(old_size)))
        return false;
    uint32_t* control_words = reinterpret_cast<uint32_t*>(control.get());
    for (uint64_t index = 0; index < control_count; index++)
        if (!patch.readUInt32(control_words[index]))
            return false;
    if (!patch.read(diff.get(), uint32_t(diff_size)) ||
        !patch.read(extra.get(), uint32_t(extra_size)))
        return false;

    int64_t new_position = 0, old_position = 0, diff_position = 0, extra_position = 0;
    uint64_t next_word = 0;
    while (new_position < new_size) {
        if (control_count - next_word < 3)
            return false;
        int64_t copy = int32_t(control_words[next_word]);
        int64_t insert = int32_t(control_words[next_word + 1]);
        int64_t step = int32_t(control_words[next_word + 2]);
        next_word += 3;
        if (copy < 0 || insert < 0)
            return false;
        if (new_position + copy > new_size || diff_position + copy > diff_size)
            return false;
        uint8_t* target = new_bytes.get() + new_position;
        memcpy(target, diff.get() + diff_position, size_t(copy));
        for (int64_t j = 0; j < copy; j++) {
            int64_t old_index = old_position + j;
            if (old_index >= 0 && old_index < old_size)
                target[j] = uint8_t(target[j] + old_bytes.get()[old_index]);
        }
        old_position += copy;
        new_position += copy;
        diff_position += copy;
        if (new_position + insert > new_size || extra_position + insert > extra_size)
            return false;
        memcpy(new_bytes.get() + new_position, extra.get() + extra_position, size_t(insert));
        new_position += insert;
        extra_position += insert;
        old_position += step;
    }
    return output.write(new_bytes.get(), uint32_t(new_size));
}
