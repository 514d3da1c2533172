// The application shell's defaults for the clock, alarm, poll and sockets: the system interface's.
#include "app/system-seam.h"

#include "system/system-interface.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <poll.h>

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
    pollfd entry{descriptor, POLLIN, 0};
    // At most a day, as the system interface sleeps: a longer span (or an endless one) does not
    // fit the time span and would end the poll at once.
    double seconds = timeout > 0 ? std::min(timeout, 86400.0) : 0;
    timespec span{time_t(seconds), long(std::fmod(seconds, 1.0) * 1e9)};
    int ready = ppoll(descriptor >= 0 ? &entry : nullptr, descriptor >= 0 ? 1 : 0, &span, nullptr);
    return ready > 0;
}

static void NoSocketTimeouts(double, double&) {}

static uint32_t NoSockets() {
    return 0;
}

static constexpr KwRuntimeSystem kDefaults = {CurrentTime, SetAlarm, PollDescriptor,
                                              NoSocketTimeouts, NoSockets};

KwRuntimeSystem Kwruntimesystem = kDefaults;

void KwRuntimeSystemReset() {
    Kwruntimesystem = kDefaults;
}
