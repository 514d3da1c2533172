// File handles over POSIX descriptors: files, devices, pipes and the standard streams.
#include "system/file-handle.h"
#include "system/host-file-handle.h"
#include "system/system-interface.h"

#include <cerrno>
#include <new>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// File reads go to the system in pieces of at most this many bytes.
constexpr uint32_t kReadPieceSize = 4 * 1024 * 1024;

class KwPosixFileHandle : public KwHostFileHandle {
  public:
    KwPosixFileHandle(int descriptor, bool is_pipe, bool is_standard_input)
        : KwHostFileHandle(is_pipe, is_standard_input), m_descriptor(descriptor) {}

    void close() override {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        delete this;
    }
    bool truncate() override {
        off_t position = lseek(m_descriptor, 0, SEEK_CUR);
        return position >= 0 && ftruncate(m_descriptor, position) == 0;
    }
    bool sync() override {
        off_t position = lseek(m_descriptor, 0, SEEK_CUR);
        return position >= 0 && lseek(m_descriptor, position, SEEK_SET) == position;
    }
    bool flush() override {
        // Pipes, terminals and sockets have no buffers of the system to push.
        return fsync(m_descriptor) == 0 || errno == EINVAL || errno == EROFS;
    }
    int64_t tell() override { return lseek(m_descriptor, 0, SEEK_CUR); }
    void* getHandle() override { return reinterpret_cast<void*>(intptr_t(m_descriptor)); }
    int64_t getSize() override {
        struct stat status;
        return fstat(m_descriptor, &status) == 0 ? int64_t(status.st_size) : 0;
    }

  private:
    bool isOpen() override { return m_descriptor >= 0; }
    bool readPipe(uint8_t* buffer, uint32_t length, uint32_t& x_count) override;
    bool readFile(uint8_t* buffer, uint32_t length, uint32_t& x_count) override;
    bool writeAll(const uint8_t* bytes, uint32_t length) override;
    bool moveTo(int64_t offset, int32_t origin) override;

    int m_descriptor;
};

// Takes only what is waiting, so that a read never blocks. A pipe whose writer has gone and
// which holds nothing more is exhausted. A standard stream may be a device that cannot tell what
// is waiting (the null device): once it polls readable, one read of it does not block either.
bool KwPosixFileHandle::readPipe(uint8_t* buffer, uint32_t length, uint32_t& x_count) {
    struct pollfd ready = {m_descriptor, POLLIN, 0};
    if (poll(&ready, 1, 0) < 0) {
        KwSystemSaveErrno(errno);
        return false;
    }
    int waiting = 0;
    if (ready.revents != 0 && ioctl(m_descriptor, FIONREAD, &waiting) < 0) {
        if (errno != ENOTTY && errno != EINVAL) {
            KwSystemSaveErrno(errno);
            return false;
        }
        waiting = (ready.revents & POLLIN) != 0 ? INT32_MAX : 0;
    }
    if (waiting == 0) {
        bool ended = (ready.revents & (POLLHUP | POLLIN | POLLERR)) != 0;
        if (ended && x_count == 0) {
            m_exhausted = true;
            return false;
        }
        return true;
    }
    uint32_t wanted = length - x_count;
    if (uint32_t(waiting) < wanted)
        wanted = uint32_t(waiting);
    ssize_t got = ::read(m_descriptor, buffer + x_count, wanted);
    if (got < 0) {
        KwSystemSaveErrno(errno);
        return false;
    }
    if (got == 0 && x_count == 0 && wanted > 0) {
        m_exhausted = true; // readable with nothing to give: the end
        return false;
    }
    x_count += uint32_t(got);
    return true;
}

bool KwPosixFileHandle::readFile(uint8_t* buffer, uint32_t length, uint32_t& x_count) {
    while (x_count < length) {
        uint32_t wanted = length - x_count;
        ssize_t got = ::read(m_descriptor, buffer + x_count,
                             wanted < kReadPieceSize ? wanted : kReadPieceSize);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            KwSystemSaveErrno(errno);
            return false;
        }
        if (got == 0) {
            m_exhausted = true;
            return true;
        }
        x_count += uint32_t(got);
    }
    m_exhausted = false;
    return true;
}

// A short write of the system is continued, not reported.
bool KwPosixFileHandle::writeAll(const uint8_t* bytes, uint32_t length) {
    while (length > 0) {
        ssize_t written = ::write(m_descriptor, bytes, length);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            KwSystemSaveErrno(errno);
            return false;
        }
        bytes += written;
        length -= uint32_t(written);
    }
    return true;
}

bool KwPosixFileHandle::moveTo(int64_t offset, int32_t origin) {
    int whence = origin == kKwFileSeekFromStart     ? SEEK_SET
                 : origin == kKwFileSeekFromCurrent ? SEEK_CUR
                                                    : SEEK_END;
    return lseek(m_descriptor, off_t(offset), whence) >= 0;
}

} // namespace

const int kKwClosedHandleError = EBADF;

KwFileHandle* KwPosixFileHandleCreate(int descriptor, bool is_pipe, bool is_standard_input) {
    return new (std::nothrow) KwPosixFileHandle(descriptor, is_pipe, is_standard_input);
}

void KwMappedViewRelease(void* view, uint32_t length) {
    munmap(view, length);
}
