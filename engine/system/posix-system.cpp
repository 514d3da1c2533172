// The POSIX system: start-up, time and the alarm, the machine, the environment and the extensions.
#include "system/posix-system.h"
#include "system/registry-unsupported.h"
#include "system/sockets.h"
#include "system/system-settings.h"
#include "system/utf8-strings.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <poll.h>
#include <sys/utsname.h>
#include <unistd.h>

KwSystemInterface* KwSystemInterfaceCreate() {
    return new (std::nothrow) KwPosixSystem;
}

static KwPosixSystem* PosixSystem() {
    return static_cast<KwPosixSystem*>(Kwsysteminterface);
}

double KwSystemGetCachedTime() {
    return Kwsysteminterface != nullptr ? PosixSystem()->getCachedTime() : 0;
}

bool KwSystemTakeAlarm() {
    return Kwsysteminterface != nullptr && PosixSystem()->takeAlarm();
}

void* KwPosixSystem::queryInterface(uint32_t id) {
    if (id == kKwSystemWindowsExtensions)
        return static_cast<KwWindowsSystemExtensions*>(this);
    return nullptr;
}

// Replaces a global string setting by a copy of the literal.
static bool SetSetting(KwStringRef& x_setting, const char* text) {
    KwStringRef value;
    if (!KwStringCreateWithCString(text, value))
        return false;
    if (x_setting != nullptr)
        KwValueRelease(x_setting);
    x_setting = value;
    return true;
}

bool KwPosixSystem::initialize() {
    Kwstdinhandle = openStdStream(kKwStandardInput, kKwFileOpenRead);
    Kwstdouthandle = openStdStream(kKwStandardOutput, kKwFileOpenWrite);
    Kwstderrhandle = openStdStream(kKwStandardError, kKwFileOpenWrite);
    // Character classes and collation follow the user; in the user's UTF-8 locale the no-break
    // space is no single byte, so the white-space class never holds it.
    setlocale(LC_CTYPE, "");
    setlocale(LC_COLLATE, "");
    getCurrentTime();
    struct timespec resolution;
    if (clock_getres(CLOCK_MONOTONIC, &resolution) == 0 && resolution.tv_sec == 0 &&
        resolution.tv_nsec <= 1000000)
        resetTimeBase();
    else
        m_no_precise_timer = true;
    // A write to a pipe whose reader has gone fails with EPIPE instead of ending the engine.
    signal(SIGPIPE, SIG_IGN);
    if (Kwserialcontrolstring == nullptr &&
        !SetSetting(Kwserialcontrolstring, "baud=9600 parity=N data=8 stop=1"))
        return false;
    return SetSetting(Kwshellcommand, "/bin/sh");
}

void KwPosixSystem::finalize() {
    setAlarm(0);
    for (KwStringRef* setting : {&Kwshellcommand, &Kwserialcontrolstring}) {
        if (*setting != nullptr)
            KwValueRelease(*setting);
        *setting = nullptr;
    }
    for (KwFileHandle** stream : {&Kwstdinhandle, &Kwstdouthandle, &Kwstderrhandle}) {
        if (*stream != nullptr)
            (*stream)->close();
        *stream = nullptr;
    }
}

KwPosixSystem::~KwPosixSystem() {
    if (m_alarm_running)
        timer_delete(m_alarm_timer);
}

static int64_t MonotonicMilliseconds() {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

double KwPosixSystem::readWallClock() {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    m_base_seconds = double(now.tv_sec) + double(now.tv_nsec / 1000000) / 1000;
    return m_base_seconds;
}

// One clock reading either way: the monotonic clock once the time base is set, so that a wall
// clock set back never makes the engine's time go back.
double KwPosixSystem::getCurrentTime() {
    if (m_tick_base < 0)
        return readWallClock();
    m_cached_time = m_base_seconds + double(MonotonicMilliseconds() - m_tick_base) / 1000;
    return m_cached_time;
}

void KwPosixSystem::resetTimeBase() {
    if (m_no_precise_timer)
        return;
    m_tick_base = -1;
    readWallClock();
    m_tick_base = MonotonicMilliseconds();
}

void KwPosixSystem::alarmExpired(union sigval) {
    s_alarm.store(true);
}

void KwPosixSystem::setAlarm(double seconds) {
    if (Kwnoui)
        return;
    if (seconds == 0) {
        if (m_alarm_running)
            timer_delete(m_alarm_timer);
        m_alarm_running = false;
        return;
    }
    int64_t period = int64_t(seconds * 1000);
    if (m_alarm_running || period <= 0)
        return; // a running alarm keeps its period
    struct sigevent event = {};
    event.sigev_notify = SIGEV_THREAD;
    event.sigev_notify_function = alarmExpired;
    if (timer_create(CLOCK_MONOTONIC, &event, &m_alarm_timer) != 0)
        return;
    struct timespec interval = {time_t(period / 1000), long(period % 1000) * 1000000};
    struct itimerspec schedule = {interval, interval};
    if (timer_settime(m_alarm_timer, 0, &schedule, nullptr) != 0) {
        timer_delete(m_alarm_timer);
        return;
    }
    m_alarm_running = true;
}

void KwPosixSystem::sleep(double seconds) {
    int64_t milliseconds = int64_t(seconds * 1000);
    if (milliseconds <= 0)
        return;
    struct timespec rest = {time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

bool KwPosixSystem::getVersion(KwStringRef& r_text) {
    struct utsname system;
    if (uname(&system) != 0)
        return false;
    int major = 0, minor = 0;
    sscanf(system.release, "%d.%d", &major, &minor);
    return KwStringFormat(r_text, "%s %d.%d", system.sysname, major, minor);
}

bool KwPosixSystem::getMachine(KwStringRef& r_text) {
    struct utsname system;
    return uname(&system) == 0 && KwStringCreateWithSystemText(system.machine, r_text);
}

KwNameRef KwPosixSystem::getProcessor() {
    KwStringRef machine;
    KwNameRef name;
    if (!getMachine(machine) || !KwNameCreateAndRelease(machine, name))
        return nullptr;
    return name;
}

bool KwPosixSystem::getAddress(KwStringRef& r_text) {
    char host[65] = {};
    KwStringRef command;
    if (gethostname(host, sizeof host - 1) != 0 || !KwSCommandLineGetName(command))
        return KwStringCreateWithCString("unknown", r_text);
    bool made = KwStringFormat(r_text, "%s:%@", host, command);
    KwValueRelease(command);
    return made;
}

uint32_t KwPosixSystem::getProcessId() {
    return uint32_t(getpid());
}

bool KwPosixSystem::setEnv(KwStringRef name, KwStringRef value) {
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
bool KwPosixSystem::getEnv(KwStringRef name, KwStringRef& r_value) {
    KwSystemCString native_name(name);
    const char* value = native_name && strchr(native_name.c_str(), '=') == nullptr
                            ? getenv(native_name.c_str())
                            : nullptr;
    if (value == nullptr || value[0] == '\0')
        return false;
    return KwStringCreateWithSystemText(value, r_value);
}

uint32_t KwPosixSystem::getSystemError() {
    return uint32_t(errno);
}

bool KwPosixSystem::isInteractive(int descriptor) {
    return isatty(descriptor) == 1;
}

// The sockets, the look-ups and the extra descriptor wake the wait; otherwise the time-out
// passes. The descriptor is the engine's wake event, which other threads set to hand work in, so
// it is watched with or without a user interface.
bool KwPosixSystem::pollSockets(double timeout, int descriptor) {
    return KwSocketsPoll(timeout, descriptor);
}

void KwPosixSystem::runAlternateLanguage(KwStringRef, KwStringRef) {
    KwSystemSetResultText("alternate language not found"); // no script languages to host here
}

bool KwPosixSystem::listAlternateLanguages(KwStringRef& r_list) {
    r_list = KwValueRetain(kKwEmptyString);
    return true;
}

// The name servers of the resolver's configuration, one per line.
bool KwPosixSystem::getDNSServers(KwStringRef& r_list) {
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
void KwPosixSystem::showMessageBox(KwStringRef title, KwStringRef message) {
    KwSystemCString native_title(title), native_message(message);
    fprintf(stderr, "%s: %s\n", native_title ? native_title.c_str() : "",
            native_message ? native_message.c_str() : "");
}

// The extension interface: the multimedia command strings and the registry do not exist here.
bool KwPosixSystem::mediaCommand(KwStringRef, KwStringRef& r_reply, bool& r_failed) {
    r_failed = true;
    return KwSystemNotSupported(r_reply);
}

bool KwPosixSystem::queryRegistry(KwStringRef, KwValueRef& r_value, KwStringRef& r_type,
                                  KwStringRef& r_error) {
    return KwRegistryQueryNotSupported(r_value, r_type, r_error);
}

bool KwPosixSystem::setRegistry(KwStringRef, KwValueRef, KwStringRef, KwStringRef& r_error) {
    return KwRegistryChangeNotSupported(r_error);
}

bool KwPosixSystem::deleteRegistry(KwStringRef, KwStringRef& r_error) {
    return KwRegistryChangeNotSupported(r_error);
}

bool KwPosixSystem::listRegistry(KwStringRef, KwStringRef& r_list, KwStringRef& r_error) {
    return KwRegistryListNotSupported(r_list, r_error);
}
