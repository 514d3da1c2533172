// The wake event as an eventfd, which the wait polls beside its sockets.
#include "system/wake-event.h"

#include <sys/eventfd.h>
#include <unistd.h>

bool KwWakeEvent::open() {
    m_waitable = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    return m_waitable >= 0;
}

void KwWakeEvent::close() {
    if (m_waitable >= 0)
        ::close(m_waitable);
    m_waitable = -1;
}

void KwWakeEvent::set() {
    uint64_t one = 1;
    if (m_waitable >= 0)
        (void)!write(m_waitable, &one, sizeof one);
}

void KwWakeEvent::drain() {
    uint64_t count;
    if (m_waitable >= 0)
        (void)!read(m_waitable, &count, sizeof count);
}
