// The part of the hosts' file handles that calls no system.
#include "system/host-file-handle.h"
#include "system/system-interface.h"

bool KwHostFileHandle::read(void* buffer, uint32_t length, uint32_t& r_count) {
    r_count = 0;
    if (!isOpen()) {
        KwSystemSaveErrno(kKwClosedHandleError);
        return false;
    }
    uint8_t* bytes = static_cast<uint8_t*>(buffer);
    if (m_put_back >= 0 && length > 0) {
        bytes[0] = uint8_t(m_put_back);
        m_put_back = -1;
        r_count = 1;
    }
    return m_is_pipe ? readPipe(bytes, length, r_count) : readFile(bytes, length, r_count);
}

bool KwHostFileHandle::write(const void* buffer, uint32_t length) {
    if (m_is_standard_input)
        return true;
    return isOpen() && writeAll(static_cast<const uint8_t*>(buffer), length);
}

// A byte put back belongs to the old position, so a move forgets it.
bool KwHostFileHandle::seek(int64_t offset, int32_t origin) {
    if (!moveTo(offset, origin))
        return false;
    m_put_back = -1;
    return true;
}

bool KwHostFileHandle::putBack(uint8_t byte) {
    if (m_put_back >= 0)
        return false;
    m_put_back = byte;
    return true;
}
