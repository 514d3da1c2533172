// The part of the hosts' file handles that calls no system: the byte put back, the end of the
// data and the writes a standard input ignores.
#pragma once

#include "system/file-handle.h"

// The base of each host's handle over an open file, device or pipe. A read gives the byte put
// back first and then goes to the pipe's or the file's read; a move forgets that byte; a handle
// marked as standard input accepts writes and ignores them.
class KwHostFileHandle : public KwFileHandle {
  public:
    bool isExhausted() override { return m_exhausted; }
    bool read(void* buffer, uint32_t length, uint32_t& r_count) override;
    bool write(const void* buffer, uint32_t length) override;
    bool seek(int64_t offset, int32_t origin) override;
    bool putBack(uint8_t byte) override;
    bool takeBuffer(void*&, uint32_t&) override { return false; }

  protected:
    KwHostFileHandle(bool is_pipe, bool is_standard_input)
        : m_is_pipe(is_pipe), m_is_standard_input(is_standard_input) {}

    // The host's calls. The reads add to x_count, which may already hold the byte put back: a
    // pipe's takes only what is waiting and never blocks, a file's goes on to length or the end;
    // both set m_exhausted at the end. A write is of all the bytes or fails.
    virtual bool isOpen() = 0;
    virtual bool readPipe(uint8_t* buffer, uint32_t length, uint32_t& x_count) = 0;
    virtual bool readFile(uint8_t* buffer, uint32_t length, uint32_t& x_count) = 0;
    virtual bool writeAll(const uint8_t* bytes, uint32_t length) = 0;
    virtual bool moveTo(int64_t offset, int32_t origin) = 0;

    bool m_exhausted = false;

  private:
    int m_put_back = -1; // the un-read byte, -1 when none
    bool m_is_pipe;
    bool m_is_standard_input;
};

// The system's error code for a read of a handle that is not open (each host defines it).
extern const int kKwClosedHandleError;
