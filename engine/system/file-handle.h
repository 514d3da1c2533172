// Open byte streams of the system layer: the abstract file handle and the memory handle.
#pragma once

#include <cstddef>
#include <cstdint>

// Seek origins of KwFileHandle::seek.
enum KwFileSeekOrigin : int32_t {
    kKwFileSeekFromEnd = -1,
    kKwFileSeekFromCurrent = 0,
    kKwFileSeekFromStart = 1,
};

// An open stream of bytes. Offsets are 64-bit; a boolean result is true for success. close()
// releases the stream's resources and frees the handle itself.
class KwFileHandle {
  public:
    virtual void close() = 0;
    virtual bool isExhausted() = 0; // a read met the end of the data
    virtual bool read(void* buffer, uint32_t length, uint32_t& r_count) = 0; // up to length bytes
    virtual bool write(const void* buffer, uint32_t length) = 0;
    virtual bool seek(int64_t offset, int32_t origin) = 0;
    virtual bool truncate() = 0; // cuts the data at the current position
    virtual bool sync() = 0;
    virtual bool flush() = 0;
    virtual bool putBack(uint8_t byte) = 0; // un-reads one byte
    virtual int64_t tell() = 0;
    virtual void* getHandle() = 0;
    virtual int64_t getSize() = 0;
    virtual bool takeBuffer(void*& r_buffer, size_t& r_length) = 0; // memory handles only

  protected:
    virtual ~KwFileHandle() = default; // handles are freed by close()
};

// A growable buffer the handle owns, or a borrowed read-only one (capacity 0).
// Invariant: position <= length <= capacity, unless borrowed.
class KwMemoryFileHandle final : public KwFileHandle {
  public:
    // Over the caller's bytes, which must outlive the handle; they are never written.
    KwMemoryFileHandle(const void* bytes, uint32_t length);
    KwMemoryFileHandle(); // empty and writable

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
    bool takeBuffer(void*& r_buffer, size_t& r_length) override;

  private:
    bool isBorrowed() const { return m_data != nullptr && m_capacity == 0; }

    uint8_t* m_data;
    uint32_t m_position = 0;
    uint32_t m_length;
    uint32_t m_capacity; // 0 with data present: borrowed
    bool m_exhausted = false;
};
