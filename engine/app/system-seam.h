// What the application shell asks of the system layer: the clock, alarm, poll and sockets.
#pragma once

#include <cstdint>

// The defaults go to the system interface while it exists (before it starts and after it stops:
// the real-time clock, no alarm and a poll of the wake descriptor alone); the socket time-outs
// and count are the socket table's. Tests put doubles in the slots.
struct KwRuntimeSystem {
    // Seconds since 1970.
    double (*currentTime)();
    // Wakes the engine after the time; 0 cancels.
    void (*setAlarm)(double seconds);
    // Sleeps up to timeout seconds (0 only looks); true when descriptor became readable or a
    // socket needs attention.
    bool (*pollSockets)(double timeout, int descriptor);
    // Processes socket time-outs due at now; lowers r_next to the next time-out when earlier.
    void (*handleSocketTimeouts)(double now, double& r_next);
    // The number of open sockets: the engine does not quit while one is open.
    uint32_t (*countOpenSockets)();
};

extern KwRuntimeSystem Kwruntimesystem;

// Puts the default slots back.
void KwRuntimeSystemReset();
