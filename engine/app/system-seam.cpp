// The application shell's defaults for the clock, alarm, poll and sockets: the system interface's.
#include "app/system-seam.h"

#include "system/sockets.h"
#include "system/system-interface.h"

#include <algorithm>
#include <cmath>
#include <ctime>

static double CurrentTime() {
    if (Kwsysteminterface != nullptr)
        return Kwsysteminterface->getCurrentTime();
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

static void SetAlarm(double seconds) {
    if (Kwsysteminterface != nullptr)
        Kwsysteminterface->setAlarm(seconds);
}

static bool PollDescriptor(double timeout, int descriptor) {
    if (Kwsysteminterface != nullptr)
        return Kwsysteminterface->pollSockets(timeout, descriptor);
    return KwSocketsPoll(timeout, descriptor);
}

static constexpr KwRuntimeSystem kDefaults = {CurrentTime, SetAlarm, PollDescriptor,
                                              KwSocketsHandleTimeouts, KwSocketsCount};

KwRuntimeSystem Kwruntimesystem = kDefaults;

void KwRuntimeSystemReset() {
    Kwruntimesystem = kDefaults;
}
