// An event that another thread sets to wake the engine's wait: an eventfd here, an event object
// on Windows. Setting it twice before a wait wakes the wait once.
#pragma once

#include <cstdint>

class KwWakeEvent {
  public:
    bool open();
    void close();
    void set();
    // Clears the event after the wait has seen it.
    void drain();
    // What the wait waits on (the descriptor, or the event's handle as a number); -1 when closed.
    int waitable() const { return m_waitable; }

  private:
    int m_waitable = -1;
};
