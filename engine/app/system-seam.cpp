// The application shell's defaults for the clock, alarm, poll and sockets: the system interface's.
#include "app/system-seam.h"

#include "system/sockets.h"
#include "system/system-interface.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>

static double CurrentTime() {
    if (Kwsysteminterface != nullptr)
        return Kwsysteminterface->getCurrentTime();
    // The standard library's clock, the same on every host.
    auto since_1970 = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since_1970).count();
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
