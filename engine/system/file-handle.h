// File handles: the engine's open streams of bytes over files, pipes, memory and callbacks.
#pragma once

#include <cstdint>
#include <cstring>

// Seek origins of KwFileHandle::seek; any negative origin counts from the end.
enum KwFileSeekOrigin : int32_t {
    kKwFileSeekFromEnd = -1,
    kKwFileSeekFromCurrent = 0,
    kKwFileSeekFromStart = 1,
};

// IO status codes of the callbacks and of the KwS_ file functions.
enum KwIOStatus : uint32_t {
    kKwIOStatusNormal = 0,
    kKwIOStatusError = 2,
    kKwIOStatusEndOfData = 3,
};

// An open stream of bytes. A handle is used by one thread at a time; close() frees the object.
// Offsets are 64-bit; a boolean result is true for success.
class KwFileHandle {
  public:
    // The inline transfers of the many small reads and writes of record streams: done in place,
    // with no call, when the handle keeps its bytes in memory and holds them (or has room); false,
    // with nothing done, when the caller must take read() or write(). A count of 0 is never done in
    // place.
    bool readInPlace(void* buffer, uint32_t count) {
        if (count == 0 || uint64_t(m_position) + count > m_length)
            return false;
        memcpy(buffer, m_data + m_position, count);
        m_position += count;
        return true;
    }
    bool writeInPlace(const void* buffer, uint32_t count) {
        uint8_t* room = reserveInPlace(count);
        if (room == nullptr)
            return false;
        memcpy(room, buffer, count);
        return true;
    }
    // Room for the next count bytes, passed over for the caller to fill at once; null (and nothing
    // passed) as for writeInPlace.
    uint8_t* reserveInPlace(uint32_t count) {
        if (count == 0 || uint64_t(m_position) + count > m_write_limit)
            return nullptr;
        uint8_t* room = m_data + m_position;
        m_position += count;
        if (m_position > m_length)
            m_length = m_position;
        return room;
    }
    // The next count bytes in place, passed over; null (and nothing passed) as for readInPlace.
    // They stay valid until the handle is next written, moved or closed.
    const uint8_t* passInPlace(uint32_t count) {
        if (count == 0 || uint64_t(m_position) + count > m_length)
            return nullptr;
        const uint8_t* bytes = m_data + m_position;
        m_position += count;
        return bytes;
    }

    virtual void close() = 0;
    // True after a read met the end of the data.
    virtual bool isExhausted() = 0;
    virtual bool read(void* buffer, uint32_t length, uint32_t& r_count) = 0;
    virtual bool write(const void* buffer, uint32_t length) = 0;
    virtual bool seek(int64_t offset, int32_t origin) = 0;
    // Cuts the data at the current position.
    virtual bool truncate() = 0;
    // Makes the position consistent with the underlying stream.
    virtual bool sync() = 0;
    virtual bool flush() = 0;
    // Un-reads one byte.
    virtual bool putBack(uint8_t byte) = 0;
    virtual int64_t tell() = 0;
    // The system descriptor (as an integer) or the data pointer, by kind.
    virtual void* getHandle() = 0;
    virtual int64_t getSize() = 0;
    // Hands the data buffer out (memory handles only): the caller frees it with KwMemoryDeallocate.
    virtual bool takeBuffer(void*& r_data, uint32_t& r_length) = 0;

  protected:
    KwFileHandle() = default;
    KwFileHandle(uint8_t* data, uint32_t length) : m_data(data), m_length(length) {}
    virtual ~KwFileHandle() = default;

    // The bytes of a handle that keeps them in memory (the others leave all of this 0): the
    // position never passes the length, and writes in place stay below the write limit, which is
    // 0 while every write must take the call.
    uint8_t* m_data = nullptr;
    uint32_t m_position = 0;
    uint32_t m_length = 0;
    uint32_t m_write_limit = 0;
};

// The callbacks of a callback handle; each gets the handle's context first.
struct KwFileCallbacks {
    KwIOStatus (*read)(void* context, void* buffer, uint32_t length, uint32_t& r_count);
    int64_t (*tell)(void* context);
    KwIOStatus (*seekFromStart)(void* context, int64_t offset);
    KwIOStatus (*seekRelative)(void* context, int64_t offset);
};

// A handle over an open descriptor, which it owns. Pipe reads never block: they take what is
// waiting. A handle marked as standard input accepts writes and ignores them.
KwFileHandle* KwPosixFileHandleCreate(int descriptor, bool is_pipe, bool is_standard_input);
// A read-only handle over bytes that the caller keeps alive and unchanged while it is open.
KwFileHandle* KwMemoryFileHandleCreateBorrowed(const void* data, uint32_t length);
// An empty, growable handle that owns its buffer.
KwFileHandle* KwMemoryFileHandleCreateEmpty();
// A read-only handle over a read-only mapping of length bytes, which it unmaps on close.
KwFileHandle* KwMappedFileHandleCreate(void* view, uint32_t length);
// Unmaps a view that a mapped-file handle was given (the host's munmap or UnmapViewOfFile).
void KwMappedViewRelease(void* view, uint32_t length);
// Reads and seeks go to the callbacks (the table outlives the handle); nothing can be written.
KwFileHandle* KwCallbackFileHandleCreate(const KwFileCallbacks* callbacks, void* context);
