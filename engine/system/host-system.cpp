// The host's system: the members every host shares (start-up and close-down, the time base, the
// alarm's rule, copies and backups of files, the process rows, and what no host supports yet).
#include "system/host-system.h"

#include "base/display-services.h"
#include "base/script-environment.h"
#include "system/host-names.h"
#include "system/process-table.h"
#include "system/sockets.h"
#include "system/system-settings.h"

#include <clocale>
#include <new>

KwSystemInterface* KwSystemInterfaceCreate() {
    return new (std::nothrow) KwHostSystem;
}

static KwHostSystem* HostSystem() {
    return static_cast<KwHostSystem*>(Kwsysteminterface);
}

double KwSystemGetCachedTime() {
    return Kwsysteminterface != nullptr ? HostSystem()->getCachedTime() : 0;
}

bool KwSystemTakeAlarm() {
    return Kwsysteminterface != nullptr && HostSystem()->takeAlarm();
}

void* KwHostSystem::queryInterface(uint32_t id) {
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

bool KwHostSystem::initialize() {
    Kwstdinhandle = openStdStream(kKwStandardInput, kKwFileOpenRead);
    Kwstdouthandle = openStdStream(kKwStandardOutput, kKwFileOpenWrite);
    Kwstderrhandle = openStdStream(kKwStandardError, kKwFileOpenWrite);
    // Character classes and collation follow the user; numbers stay in the "C" form. In a UTF-8
    // locale the no-break space is no single byte, so the white-space class never holds it.
    setlocale(LC_CTYPE, "");
    setlocale(LC_COLLATE, "");
    getCurrentTime();
    if (startPreciseTimer())
        resetTimeBase();
    else
        m_no_precise_timer = true;
    if (Kwserialcontrolstring == nullptr &&
        !SetSetting(Kwserialcontrolstring, "baud=9600 parity=N data=8 stop=1"))
        return false;
    return SetSetting(Kwshellcommand, kDefaultShellCommand) && initializeHost();
}

void KwHostSystem::finalize() {
    setAlarm(0);
    KwSHostLookupsFinalize();
    finalizeHost();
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

KwHostSystem::~KwHostSystem() {
    if (m_alarm_running)
        stopAlarmTimer();
}

double KwHostSystem::readWallClock() {
    int64_t milliseconds = readWallClockMilliseconds();
    m_base_seconds = double(milliseconds / 1000) + double(milliseconds % 1000) / 1000;
    return m_base_seconds;
}

// The tick count once the time base is set, so that a wall clock set back never makes the
// engine's time go back; a tick count that wrapped moves the base with it.
double KwHostSystem::getCurrentTime() {
    if (m_has_tick_base) {
        int64_t ticks = readTickCount();
        if (ticks >= m_tick_base) {
            m_cached_time = m_base_seconds + double(ticks - m_tick_base) / 1000;
            return m_cached_time;
        }
        m_tick_base = ticks;
    }
    return readWallClock();
}

void KwHostSystem::resetTimeBase() {
    if (m_no_precise_timer)
        return;
    m_has_tick_base = false;
    readWallClock();
    m_tick_base = readTickCount();
    m_has_tick_base = true;
}

void KwHostSystem::setAlarm(double seconds) {
    if (Kwnoui)
        return;
    if (seconds == 0) {
        if (m_alarm_running)
            stopAlarmTimer();
        m_alarm_running = false;
        return;
    }
    int64_t period = int64_t(seconds * 1000);
    if (m_alarm_running || period <= 0)
        return; // a running alarm keeps its period
    m_alarm_running = startAlarmTimer(period);
}

KwNameRef KwHostSystem::getProcessor() {
    KwStringRef machine;
    KwNameRef name;
    if (!getMachine(machine) || !KwNameCreateAndRelease(machine, name))
        return nullptr;
    return name;
}

bool KwHostSystem::getDriverNames(KwStringRef& r_text) {
    r_text = KwValueRetain(kKwEmptyString);
    return true;
}

KwFileHandle* KwHostSystem::openFile(KwStringRef path, uint32_t mode) {
    return openFileOrDevice(path, mode, false);
}

KwFileHandle* KwHostSystem::openDevice(KwStringRef path, uint32_t mode) {
    return openFileOrDevice(path, mode, true);
}

bool KwHostSystem::resolveNativePath(KwStringRef path, KwStringRef& r_resolved) {
    return resolvePath(path, r_resolved);
}

bool KwHostSystem::backupFile(KwStringRef from, KwStringRef to) {
    return renameFileOrFolder(from, to);
}

bool KwHostSystem::unbackupFile(KwStringRef from, KwStringRef to) {
    KwStringRef resolved_from = nullptr, resolved_to = nullptr;
    bool renamed = resolvePath(from, resolved_from) && resolvePath(to, resolved_to) &&
                   renameFileOrFolder(resolved_from, resolved_to);
    if (resolved_from != nullptr)
        KwValueRelease(resolved_from);
    if (resolved_to != nullptr)
        KwValueRelease(resolved_to);
    return renamed;
}

void KwHostSystem::closeProcess(uint32_t index) {
    if (index >= KwOpenProcesses.size())
        return;
    KwProcessRow& row = KwOpenProcesses[index];
    for (KwFileHandle** pipe : {&row.reader, &row.writer}) {
        if (*pipe != nullptr)
            (*pipe)->close();
        *pipe = nullptr;
    }
    row.read_ahead.clear();
    row.mode = kKwOpenModeNeither;
}

// The sockets, the look-ups and the extra descriptor wake the wait; otherwise the time-out
// passes. The descriptor is the engine's wake event (its handle as a number on Windows), which
// other threads set to hand work in, so it is watched with or without a user interface.
bool KwHostSystem::pollSockets(double timeout, int descriptor) {
    return KwSocketsPoll(timeout, descriptor);
}

// Alternate script languages are hosted by the display connection; without one there are none.
bool KwHostSystem::runAlternateLanguage(KwStringRef script, KwStringRef language,
                                        KwStringRef& r_answer) {
    r_answer = nullptr;
    KwScriptEnvironment* environment = Kwdisplayservices.createScriptEnvironment != nullptr
                                           ? Kwdisplayservices.createScriptEnvironment(language)
                                           : nullptr;
    if (environment == nullptr) {
        KwSystemSetResultText("alternate language not found");
        return false;
    }
    char* text = nullptr;
    bool ran = KwStringConvertToUTF8String(script, text) && environment->run(text, r_answer);
    KwMemoryDeallocate(text);
    environment->release();
    KwSystemSetResultText(ran ? "" : "execution error");
    return ran;
}
