// Memory file handles: a growable owned buffer, a borrowed read-only buffer, a mapped file's view.
#pragma once

#include "system/file-handle.h"

// The data is owned when the capacity is not 0; a borrowed buffer (data with capacity 0) is
// read-only.
// The length never passes an owned capacity. Reads and writes in place cover the whole buffer,
// except that writes take the call while the handle is exhausted, so that they clear it.
class KwMemoryFileHandle : public KwFileHandle {
  public:
    KwMemoryFileHandle(uint8_t* data, uint32_t length, uint32_t capacity)
        : KwFileHandle(data, length), m_capacity(capacity) {
        m_write_limit = capacity;
    }

    void close() override;
    bool isExhausted() override { return m_exhausted; }
    bool read(void* buffer, uint32_t length, uint32_t& r_count) override;
    bool write(const void* buffer, uint32_t length) override;
    bool seek(int64_t offset, int32_t origin) override;
    bool truncate() override;
    bool sync() override { return true; }
    bool flush() override { return true; }
    bool putBack(uint8_t byte) override;
    int64_t tell() override { return m_position; }
    void* getHandle() override { return m_data; }
    int64_t getSize() override { return m_length; }
    bool takeBuffer(void*& r_data, uint32_t& r_length) override;

    uint32_t getCapacity() const { return m_capacity; }

  protected:
    bool isBorrowed() const { return m_data != nullptr && m_capacity == 0; }
    void setExhausted(bool exhausted) {
        m_exhausted = exhausted;
        m_write_limit = exhausted ? 0 : m_capacity;
    }

    uint32_t m_capacity;
    bool m_exhausted = false;
};
