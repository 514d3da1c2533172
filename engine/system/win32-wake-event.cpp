// The wake event as a manual-reset event object; its handle, a 32-bit value in this build, is
// what the wait waits on.
#include "system/wake-event.h"

#include <windows.h>

static HANDLE HandleOf(int waitable) {
    return reinterpret_cast<HANDLE>(intptr_t(waitable));
}

bool KwWakeEvent::open() {
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr)
        return false;
    m_waitable = int(reinterpret_cast<intptr_t>(event));
    return true;
}

void KwWakeEvent::close() {
    if (m_waitable != -1)
        CloseHandle(HandleOf(m_waitable));
    m_waitable = -1;
}

void KwWakeEvent::set() {
    if (m_waitable != -1)
        SetEvent(HandleOf(m_waitable));
}

void KwWakeEvent::drain() {
    if (m_waitable != -1)
        ResetEvent(HandleOf(m_waitable));
}
