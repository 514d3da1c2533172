// What running script asks of the application shell: the abort key, and the pass and ran flags.
#pragma once

#include <atomic>

#include "base/display-services.h"
#include "base/script-run-globals.h"

// Set when a handler ends by passing its message; read when pending messages are sent.
extern bool Kwpassflag;
// Set whenever a handler starts: cleared before a delayed message is delivered, it tells a
// message that no handler took from one whose handlers all passed.
extern bool Kwhandlerran;

// Raised by the system's periodic alarm (on a timer's own thread) and taken by the display when
// it looks at the keyboard, so that long handlers see the abort key. Process-wide: a timer's
// callback already started when the alarm is stopped may still write it.
extern std::atomic<bool> Kwalarmraised;

// The display connection's abort-key test: true when the key was pressed since the last test;
// never without a display. Inline: loops ask it on every pass.
// Until the system's alarm rings or the run is abandoned, the display has nothing to look at:
// the test is then a poll of the two flags.
inline bool KwAbortKeyPressed() {
    if (!Kwabortflag && !Kwalarmraised.load(std::memory_order_relaxed))
        return false;
    return Kwdisplayservices.abortKeyPressed != nullptr && Kwdisplayservices.abortKeyPressed();
}
