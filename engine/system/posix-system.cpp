// The POSIX system: the clocks and the alarm timer, start-up, the machine and the environment.
#include "system/host-system.h"
#include "system/utf8-strings.h"
#include "system/registry-unsupported.h"
#include "system/system-settings.h"
#include "system/utf8-strings.h"

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <sys/utsname.h>
#include <unistd.h>

const char* const KwHostSystem::kDefaultShellCommand = "/bin/sh";

bool KwHostSystem::startPreciseTimer() {
    struct timespec resolution;
    return clock_getres(CLOCK_MONOTONIC, &resolution) == 0 && resolution.tv_sec == 0 &&
           resolution.tv_nsec <= 1000000;
}

// A write to a pipe whose reader has gone fails with EPIPE instead of ending the engine.
bool KwHostSystem::initializeHost() {
    signal(SIGPIPE, SIG_IGN);
    return true;
}

void KwHostSystem::finalizeHost() {}

int64_t KwHostSystem::readTickCount() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

int64_t KwHostSystem::readWallClockMilliseconds() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Runs on a notification thread of its own: it only raises the flag.
static void AlarmExpired(union sigval flag) {
    static_cast<std::atomic<bool>*>(flag.sival_ptr)->store(true);
}

bool KwHostSystem::startAlarmTimer(int64_t period) {
    struct sigevent event = {};
    event.sigev_notify = SIGEV_THREAD;
    event.sigev_notify_function = AlarmExpired;
    event.sigev_value.sival_ptr = &Kwalarmraised;
    if (timer_create(CLOCK_MONOTONIC, &event, &m_alarm_timer) != 0)
        return false;
    struct timespec interval = {time_t(period / 1000), long(period % 1000) * 1000000};
    struct itimerspec schedule = {interval, interval};
    if (timer_settime(m_alarm_timer, 0, &schedule, nullptr) == 0)
        return true;
    timer_delete(m_alarm_timer);
    return false;
}

void KwHostSystem::stopAlarmTimer() {
    timer_delete(m_alarm_timer);
}

void KwHostSystem::sleep(double seconds) {
    int64_t milliseconds = int64_t(seconds * 1000);
    if (milliseconds <= 0)
        return;
    struct timespec rest = {time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

bool KwHostSystem::getVersion(KwStringRef& r_text) {
    struct utsname system;
    if (uname(&system) != 0)
        return false;
    int major = 0, minor = 0;
    sscanf(system.release, "%d.%d", &major, &minor);
    return KwStringFormat(r_text, "%s %d.%d", system.sysname, major, minor);
}

bool KwHostSystem::getMachine(KwStringRef& r_text) {
    struct utsname system;
    return uname(&system) == 0 && KwStringCreateWithSystemText(system.machine, r_text);
}

bool KwHostSystem::getAddress(KwStringRef& r_text) {
    char host[65] = {};
    KwStringRef command;
    if (gethostname(host, sizeof host - 1) != 0 || !KwSCommandLineGetName(command))
        return KwStringCreateWithCString("unknown", r_text);
    bool made = KwStringFormat(r_text, "%s:%@", host, command);
    KwValueRelease(command);
    return made;
}

uint32_t KwHostSystem::getProcessId() {
    return uint32_t(getpid());
}

bool KwHostSystem::setEnv(KwStringRef name, KwStringRef value) {
    KwSystemCString native_name(name);
    if (!native_name)
        return false;
    if (value == nullptr)
        return unsetenv(native_name.c_str()) == 0;
    KwSystemCString native_value(value);
    return native_value && setenv(native_name.c_str(), native_value.c_str(), 1) == 0;
}

// A name with "=" is no variable's: the C library would match it against the start of another
// variable's value.
bool KwHostSystem::getEnv(KwStringRef name, KwStringRef& r_value) {
    KwSystemCString native_name(name);
    const char* value = native_name && strchr(native_name.c_str(), '=') == nullptr
                            ? getenv(native_name.c_str())
                            : nullptr;
    if (value == nullptr || value[0] == '\0')
        return false;
    return KwStringCreateWithSystemText(value, r_value);
}

uint32_t KwHostSystem::getSystemError() {
    return uint32_t(errno);
}

bool KwHostSystem::isInteractive(int descriptor) {
    return isatty(descriptor) == 1;
}

// The name servers of the resolver's configuration, one per line.
bool KwHostSystem::getDNSServers(KwStringRef& r_list) {
    KwStringRef list;
    if (!KwStringCreateMutable(0, list))
        return false;
    if (FILE* configuration = fopen("/etc/resolv.conf", "re")) {
        char line[512], server[256];
        while (fgets(line, sizeof line, configuration) != nullptr) {
            if (sscanf(line, " nameserver %255s", server) != 1)
                continue;
            if (!KwStringAppendFormat(list, KwStringIsEmpty(list) ? "%s" : "\n%s", server)) {
                fclose(configuration);
                KwValueRelease(list);
                return false;
            }
        }
        fclose(configuration);
    }
    return KwStringCopyAndRelease(list, r_list);
}

// No window system is reached from here: the message goes to standard error.
void KwHostSystem::showMessageBox(KwStringRef title, KwStringRef message) {
    KwSystemCString native_title(title), native_message(message);
    fprintf(stderr, "%s: %s\n", native_title ? native_title.c_str() : "",
            native_message ? native_message.c_str() : "");
}

// The multimedia command strings do not exist here.
bool KwHostSystem::mediaCommand(KwStringRef, KwStringRef& r_reply, bool& r_failed) {
    r_failed = true;
    return KwSystemNotSupported(r_reply);
}

// No script language registers itself with this system.
bool KwHostSystem::listAlternateLanguages(KwStringRef& r_list) {
    r_list = KwValueRetain(kKwEmptyString);
    return true;
}
