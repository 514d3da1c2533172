// What the HyperCard reader's files share: a bounded big-endian view of the file's bytes and the
// resource fork's reader.
#pragma once

#include "stacks/hc-reader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Fields at fixed offsets read as zero past the end of the view, as a short record holds nothing
// there; walks over lists check `has` first and refuse what does not fit.
struct KwHcBytes {
    const uint8_t* data = nullptr;
    size_t size = 0;

    bool has(size_t at, size_t count) const { return at <= size && count <= size - at; }
    uint8_t u8(size_t at) const { return at < size ? data[at] : 0; }
    uint16_t u16(size_t at) const { return uint16_t(u8(at) << 8 | u8(at + 1)); }
    int16_t i16(size_t at) const { return int16_t(u16(at)); }
    uint32_t u32(size_t at) const { return uint32_t(u16(at)) << 16 | u16(at + 2); }
    KwHcBytes from(size_t at, size_t count) const {
        return has(at, count) ? KwHcBytes{data + at, count} : KwHcBytes{};
    }
    // The index of the first zero byte at or after `at`, or the size when there is none.
    size_t zeroFrom(size_t at) const {
        if (at >= size)
            return size;
        const void* zero = memchr(data + at, 0, size - at);
        return zero ? size_t(static_cast<const uint8_t*>(zero) - data) : size;
    }
};

// The four characters of a block or resource type as the big-endian word the file holds.
constexpr uint32_t KwHcType(const char (&name)[5]) {
    return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
           uint32_t(uint8_t(name[2])) << 8 | uint8_t(name[3]);
}

// Reads the icons, cursors and sounds of a resource fork into the reader; false, with a line in
// the log, when the fork's map or a resource does not fit in it.
bool KwHcReadResourceFork(KwHcReader& reader, KwHcBytes fork);
