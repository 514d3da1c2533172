// The memory file handle: a borrowed read-only buffer or an owned one that grows in 4 KB steps.
#include "system/file-handle.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The bytes are neither copied nor owned: a capacity of 0 is what keeps close() from freeing them.
// A null pointer forces the length to 0, so reads find no data.
KwMemoryFileHandle::KwMemoryFileHandle(const void* bytes, uint32_t length)
    : m_data(static_cast<uint8_t*>(const_cast<void*>(bytes))),
      m_length(bytes != nullptr ? length : 0), m_capacity(0) {}

KwMemoryFileHandle::KwMemoryFileHandle() : m_data(nullptr), m_length(0), m_capacity(0) {}

void KwMemoryFileHandle::close() {
    if (m_capacity != 0)
        free(m_data);
    delete this;
}

// A short read still succeeds. With 10 bytes held and the position at 8, asking for 5 copies 2 and
// marks the handle exhausted, while asking for exactly 2 does not.
bool KwMemoryFileHandle::read(void* buffer, uint32_t length, uint32_t& r_count) {
    uint32_t count = std::min(length, m_length - m_position);
    if (count != 0)
        memcpy(buffer, m_data + m_position, count);
    m_position += count;
    m_exhausted = count < length;
    r_count = count;
    return true;
}

bool KwMemoryFileHandle::write(const void* buffer, uint32_t length) {
    if (isBorrowed())
        return false;
    // Summed in 64 bits, since position plus length could wrap in 32.
    uint64_t end = uint64_t(m_position) + length;
    if (end > m_capacity) {
        // Rounds up to a 4096 multiple strictly above the end: 4095 gives 4096, but 4096 gives
        // 8192.
        uint64_t capacity = (end + 4096) & ~uint64_t(4095);
        if (capacity > UINT32_MAX)
            return false;
        void* grown = realloc(m_data, size_t(capacity));
        if (grown == nullptr)
            return false; // the old buffer and its contents stay
        m_data = static_cast<uint8_t*>(grown);
        m_capacity = uint32_t(capacity);
    }
    if (length != 0)
        memcpy(m_data + m_position, buffer, length);
    m_position = uint32_t(end);
    // Overwriting earlier bytes must not shorten the data.
    m_length = std::max(m_length, m_position);
    m_exhausted = false;
    return true;
}

bool KwMemoryFileHandle::seek(int64_t offset, int32_t origin) {
    int64_t base = origin == kKwFileSeekFromStart     ? 0
                   : origin == kKwFileSeekFromCurrent ? m_position
                                                      : m_length;
    int64_t target = base + offset;
    // The end itself is allowed but nothing past it, which keeps the subtraction in read() from
    // wrapping and writes from leaving gaps.
    if (target < 0 || target > m_length)
        return false;
    m_position = uint32_t(target);
    m_exhausted = false;
    return true;
}

bool KwMemoryFileHandle::truncate() {
    if (isBorrowed())
        return false;
    m_length = m_position;
    return true;
}

bool KwMemoryFileHandle::putBack(uint8_t) {
    if (m_position == 0)
        return false;
    m_position -= 1; // the byte is still in the buffer
    return true;
}

bool KwMemoryFileHandle::takeBuffer(void*& r_buffer, size_t& r_length) {
    if (m_data == nullptr || isBorrowed())
        return false;
    void* buffer = nullptr;
    // Zero length is handled apart because realloc to size 0 has no dependable result.
    if (m_length != 0) {
        buffer = realloc(m_data, m_length);
        if (buffer == nullptr)
            buffer = m_data; // cannot shrink: hand out the larger block
    } else {
        free(m_data);
    }
    r_buffer = buffer;
    r_length = m_length;
    // Ownership has passed to the caller; with the capacity back at 0, close() will not free the
    // buffer again.
    m_data = nullptr;
    m_position = m_length = m_capacity = 0;
    m_exhausted = false;
    return buffer != nullptr;
}
