// Memory file handles: reads and writes over a buffer in memory, and the mapped file's view.
#include "system/memory-file-handle.h"

#include "foundation.h"

#include <cstring>
#include <new>

// Owned buffers grow in whole steps of this many bytes, with at least one step to spare, and at
// least double, so that a long run of writes copies each byte a bounded number of times.
static constexpr uint32_t kGrowthStep = 4096;
static constexpr uint64_t kMostCapacity = UINT32_MAX / kGrowthStep * kGrowthStep;

// The capacity that holds end bytes, or 0 when no buffer of this kind can.
static uint64_t GrownCapacity(uint64_t capacity, uint64_t end) {
    uint64_t stepped = (end + kGrowthStep) / kGrowthStep * kGrowthStep;
    uint64_t doubled = capacity * 2 < kMostCapacity ? capacity * 2 : kMostCapacity;
    uint64_t grown = stepped > doubled ? stepped : doubled;
    return end <= kMostCapacity ? (grown < kMostCapacity ? grown : kMostCapacity) : 0;
}

void KwMemoryFileHandle::close() {
    if (!isBorrowed())
        KwMemoryDeallocate(m_data);
    delete this;
}

bool KwMemoryFileHandle::read(void* buffer, uint32_t length, uint32_t& r_count) {
    uint32_t available = m_length - m_position;
    uint32_t count = length < available ? length : available;
    if (count > 0)
        memcpy(buffer, m_data + m_position, count);
    m_position += count;
    setExhausted(count < length);
    r_count = count;
    return true;
}

bool KwMemoryFileHandle::write(const void* buffer, uint32_t length) {
    if (isBorrowed())
        return false;
    uint64_t end = uint64_t(m_position) + length;
    if (end > m_capacity) {
        uint64_t capacity = GrownCapacity(m_capacity, end);
        void* grown;
        if (capacity == 0 || !KwMemoryReallocate(m_data, size_t(capacity), grown))
            return false; // the buffer and its contents stay as they were
        m_data = static_cast<uint8_t*>(grown);
        m_capacity = uint32_t(capacity);
    }
    if (length > 0)
        memcpy(m_data + m_position, buffer, length);
    m_position = uint32_t(end);
    if (m_position > m_length)
        m_length = m_position;
    setExhausted(false);
    return true;
}

bool KwMemoryFileHandle::seek(int64_t offset, int32_t origin) {
    int64_t base = origin == kKwFileSeekFromStart     ? 0
                   : origin == kKwFileSeekFromCurrent ? int64_t(m_position)
                                                      : int64_t(m_length);
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target) || target < 0 || target > int64_t(m_length))
        return false;
    m_position = uint32_t(target);
    setExhausted(false);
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
    m_position -= 1;
    return true;
}

bool KwMemoryFileHandle::takeBuffer(void*& r_data, uint32_t& r_length) {
    if (m_data == nullptr || isBorrowed())
        return false; // no buffer results
    void* shrunk = m_data;
    if (m_length > 0 && !KwMemoryReallocate(m_data, m_length, shrunk))
        return false;
    r_data = shrunk;
    r_length = m_length;
    m_data = nullptr;
    m_position = m_length = m_capacity = m_write_limit = 0;
    return true;
}

KwFileHandle* KwMemoryFileHandleCreateBorrowed(const void* data, uint32_t length) {
    // Never written through: a borrowed buffer refuses writes and truncation.
    return new (std::nothrow)
        KwMemoryFileHandle(static_cast<uint8_t*>(const_cast<void*>(data)), length, 0);
}

KwFileHandle* KwMemoryFileHandleCreateEmpty() {
    return new (std::nothrow) KwMemoryFileHandle(nullptr, 0, 0);
}

namespace {
// The view of a read-only mapping, borrowed by the memory handle and unmapped on close.
class KwMappedFileHandle : public KwMemoryFileHandle {
  public:
    KwMappedFileHandle(void* view, uint32_t length)
        : KwMemoryFileHandle(static_cast<uint8_t*>(view), length, 0) {}
    void close() override {
        KwMappedViewRelease(m_data, m_length);
        delete this;
    }
};
} // namespace

KwFileHandle* KwMappedFileHandleCreate(void* view, uint32_t length) {
    return new (std::nothrow) KwMappedFileHandle(view, length);
}
