// What a socket's bytes pass through once it is secured: the socket table reads, writes, waits
// and closes through it instead of the plain system calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Owned by its socket, which deletes it when it closes. Every operation is non-blocking, as the
// socket's descriptor is.
class KwSocketTransport {
  public:
    virtual ~KwSocketTransport() = default;
    // Bytes into the buffer as recv answers them: a count, 0 at the end of the stream, or -1 with
    // r_error empty when nothing can be read now; -1 with r_error set when the transport failed.
    virtual int64_t receive(char* buffer, size_t size, std::string& r_error) = 0;
    // As send: a count, 0 when nothing can be written now, or -1 with r_error set.
    virtual int64_t send(const char* bytes, size_t count, std::string& r_error) = 0;
    // Which readiness of the descriptor lets the transport go on, when the caller is about to wait
    // to read (false) or to write (true): a handshake may need the other one.
    virtual bool waitsToWrite(bool for_write) const = 0;
};
