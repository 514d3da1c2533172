// The Windows system: start-up, time and the alarm, the machine, the environment and the
// multimedia command strings.
#include "system/win32-system.h"
#include "base/engine-settings.h"
#include "system/registry-unsupported.h"
#include "system/socket-calls.h"
#include "system/sockets.h"
#include "system/system-settings.h"
#include "system/win32-strings.h"

#include <clocale>
#include <csignal>
#include <io.h>
#include <new>
#include <string>
#include <windows.h>
// After windows.h, whose types they use:
#include <mmsystem.h>
#include <objbase.h>

namespace {
// Seconds between 1601 (the system's file times) and 1970, in 100 ns units.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ULL;
} // namespace

KwSystemInterface* KwSystemInterfaceCreate() {
    return new (std::nothrow) KwWindowsSystem;
}

static KwWindowsSystem* WindowsSystem() {
    return static_cast<KwWindowsSystem*>(Kwsysteminterface);
}

double KwSystemGetCachedTime() {
    return Kwsysteminterface != nullptr ? WindowsSystem()->getCachedTime() : 0;
}

bool KwSystemTakeAlarm() {
    return Kwsysteminterface != nullptr && WindowsSystem()->takeAlarm();
}

void* KwWindowsSystem::queryInterface(uint32_t id) {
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

// The version the system reports of itself; GetVersionEx answers what the program's manifest
// claims, the system library the truth.
static uint32_t SystemVersionWord() {
    using GetVersionCall = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    HMODULE system = GetModuleHandleW(L"ntdll.dll");
    auto get_version = system != nullptr ? reinterpret_cast<GetVersionCall>(reinterpret_cast<void*>(
                                               GetProcAddress(system, "RtlGetVersion")))
                                         : nullptr;
    if (get_version == nullptr || get_version(&info) != 0)
        return 0;
    return (info.dwMajorVersion & 0xFF) << 8 | (info.dwMinorVersion & 0xFF);
}

bool KwWindowsSystem::initialize() {
    Kwstdinhandle = openStdStream(kKwStandardInput, kKwFileOpenRead);
    Kwstdouthandle = openStdStream(kKwStandardOutput, kKwFileOpenWrite);
    Kwstderrhandle = openStdStream(kKwStandardError, kKwFileOpenWrite);
    // Character classes and collation follow the user; numbers stay in the "C" form.
    setlocale(LC_CTYPE, "");
    setlocale(LC_COLLATE, "");
    getCurrentTime();
    if (timeBeginPeriod(1) == TIMERR_NOERROR)
        resetTimeBase();
    else
        m_no_precise_timer = true;
    if (Kwserialcontrolstring == nullptr &&
        !SetSetting(Kwserialcontrolstring, "baud=9600 parity=N data=8 stop=1"))
        return false;
    if (!SetSetting(Kwshellcommand, "cmd.exe"))
        return false;
    m_version = SystemVersionWord();
    if (m_version >= 0x0500) {
        Kwtooltipfont = m_version >= 0x0600 ? "Segoe UI" : "Tahoma";
        Kwtooltipsize = 11;
    }
    m_com_initialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    signal(SIGFPE, SIG_IGN);
    // Without it no socket works; every socket operation tries it again and fails alone.
    KwSNetStart();
    return true;
}

void KwWindowsSystem::finalize() {
    setAlarm(0);
    KwSNetStop();
    if (!m_no_precise_timer)
        timeEndPeriod(1);
    if (m_com_initialized)
        CoUninitialize();
    m_com_initialized = false;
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

KwWindowsSystem::~KwWindowsSystem() {
    if (m_alarm_timer != 0)
        timeKillEvent(m_alarm_timer);
}

double KwWindowsSystem::readWallClock() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t ticks = uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime;
    uint64_t milliseconds = (ticks - kFileTimeOf1970) / 10000;
    m_base_seconds = double(milliseconds / 1000) + double(milliseconds % 1000) / 1000;
    return m_base_seconds;
}

// The tick count once the time base is set, so that a wall clock set back never makes the
// engine's time go back; a tick count that wrapped moves the base with it.
double KwWindowsSystem::getCurrentTime() {
    if (m_has_tick_base) {
        uint32_t ticks = timeGetTime();
        if (ticks >= m_tick_base) {
            m_cached_time = m_base_seconds + double(uint32_t(ticks - m_tick_base)) / 1000;
            return m_cached_time;
        }
        m_tick_base = ticks;
    }
    return readWallClock();
}

void KwWindowsSystem::resetTimeBase() {
    if (m_no_precise_timer)
        return;
    m_has_tick_base = false;
    readWallClock();
    m_tick_base = timeGetTime();
    m_has_tick_base = true;
}

// Runs on the multimedia timer's thread: it only raises the flag.
static void CALLBACK AlarmExpired(UINT, UINT, DWORD_PTR system, DWORD_PTR, DWORD_PTR) {
    reinterpret_cast<std::atomic<bool>*>(system)->store(true);
}

void KwWindowsSystem::setAlarm(double seconds) {
    if (Kwnoui)
        return;
    if (seconds == 0) {
        if (m_alarm_timer != 0)
            timeKillEvent(m_alarm_timer);
        m_alarm_timer = 0;
        return;
    }
    int64_t period = int64_t(seconds * 1000);
    if (m_alarm_timer != 0 || period <= 0 || period > INT32_MAX)
        return; // a running alarm keeps its period
    m_alarm_timer = timeSetEvent(UINT(period), 100, AlarmExpired,
                                 reinterpret_cast<DWORD_PTR>(&s_alarm), TIME_PERIODIC);
}

void KwWindowsSystem::sleep(double seconds) {
    int64_t milliseconds = int64_t(seconds * 1000);
    if (milliseconds > 0)
        Sleep(DWORD(milliseconds > INT32_MAX ? INT32_MAX : milliseconds));
}

bool KwWindowsSystem::getVersion(KwStringRef& r_text) {
    return KwStringFormat(r_text, "NT %d.%d", int(m_version >> 8), int(m_version & 0xFF));
}

bool KwWindowsSystem::getMachine(KwStringRef& r_text) {
    return KwStringCreateWithCString("x86", r_text);
}

KwNameRef KwWindowsSystem::getProcessor() {
    KwNameRef name;
    return KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>("x86"), 3, name) ? name
                                                                                        : nullptr;
}

bool KwWindowsSystem::getAddress(KwStringRef& r_text) {
    wchar_t host[65] = {};
    DWORD size = 64;
    KwStringRef host_name = nullptr, command = nullptr;
    bool made = GetComputerNameExW(ComputerNameDnsHostname, host, &size) &&
                KwStringCreateWithSystemWide(host, host_name) && KwSCommandLineGetName(command) &&
                KwStringFormat(r_text, "%@:%@", host_name, command);
    for (KwStringRef part : {host_name, command})
        if (part != nullptr)
            KwValueRelease(part);
    return made || KwStringCreateWithCString("unknown", r_text);
}

uint32_t KwWindowsSystem::getProcessId() {
    return uint32_t(GetCurrentProcessId());
}

bool KwWindowsSystem::setEnv(KwStringRef name, KwStringRef value) {
    KwSystemWideString native_name(name);
    if (!native_name)
        return false;
    if (value == nullptr)
        return SetEnvironmentVariableW(native_name.c_str(), nullptr) != 0;
    KwSystemWideString native_value(value);
    return native_value && SetEnvironmentVariableW(native_name.c_str(), native_value.c_str()) != 0;
}

// An absent variable and one set to the empty string both answer false. A name with "=" names
// no variable.
bool KwWindowsSystem::getEnv(KwStringRef name, KwStringRef& r_value) {
    KwSystemWideString native_name(name);
    if (!native_name || wcschr(native_name.c_str(), L'=') != nullptr)
        return false;
    // An empty value also reads as size 0, with no error set.
    SetLastError(ERROR_SUCCESS);
    DWORD size = GetEnvironmentVariableW(native_name.c_str(), nullptr, 0);
    if (size == 0) {
        DWORD error = GetLastError();
        if (error == ERROR_ENVVAR_NOT_FOUND || error == ERROR_SUCCESS)
            return false;
        r_value = KwValueRetain(kKwEmptyString);
        return true;
    }
    std::wstring value(size, L'\0');
    DWORD count = GetEnvironmentVariableW(native_name.c_str(), value.data(), size);
    if (count == 0 || count >= size)
        return false;
    return KwStringCreateWithSystemWideChars(value.data(), count, r_value);
}

uint32_t KwWindowsSystem::getSystemError() {
    return uint32_t(GetLastError());
}

bool KwWindowsSystem::isInteractive(int descriptor) {
    return _isatty(descriptor) != 0;
}

// The sockets, the look-ups and the extra descriptor (the engine's wake event, its handle as the
// wake event gives it) wake the wait; otherwise the time-out passes.
bool KwWindowsSystem::pollSockets(double timeout, int descriptor) {
    return KwSocketsPoll(timeout, descriptor);
}

// Alternate script languages are hosted by the display connection; without one there are none.
void KwWindowsSystem::runAlternateLanguage(KwStringRef, KwStringRef) {
    KwSystemSetResultText("alternate language not found");
}

bool KwWindowsSystem::listAlternateLanguages(KwStringRef& r_list) {
    r_list = KwValueRetain(kKwEmptyString);
    return true;
}

void KwWindowsSystem::showMessageBox(KwStringRef title, KwStringRef message) {
    KwSystemWideString native_title(title), native_message(message);
    MessageBoxW(nullptr, native_message ? native_message.c_str() : L"",
                native_title ? native_title.c_str() : L"", MB_OK);
}

// The reply (at most 255 characters) or the system's text for the error.
bool KwWindowsSystem::mediaCommand(KwStringRef command, KwStringRef& r_reply, bool& r_failed) {
    KwSystemWideString native(command);
    wchar_t reply[256] = {};
    MCIERROR error = native ? mciSendStringW(native.c_str(), reply, 256, nullptr)
                            : MCIERROR(MCIERR_INVALID_DEVICE_NAME);
    r_failed = error != 0;
    if (r_failed && !mciGetErrorStringW(error, reply, 256))
        reply[0] = L'\0';
    return KwStringCreateWithSystemWide(reply, r_reply);
}

// The registry is not reached from this build yet.
bool KwWindowsSystem::queryRegistry(KwStringRef, KwValueRef& r_value, KwStringRef& r_type,
                                    KwStringRef& r_error) {
    return KwRegistryQueryNotSupported(r_value, r_type, r_error);
}

bool KwWindowsSystem::setRegistry(KwStringRef, KwValueRef, KwStringRef, KwStringRef& r_error) {
    return KwRegistryChangeNotSupported(r_error);
}

bool KwWindowsSystem::deleteRegistry(KwStringRef, KwStringRef& r_error) {
    return KwRegistryChangeNotSupported(r_error);
}

bool KwWindowsSystem::listRegistry(KwStringRef, KwStringRef& r_list, KwStringRef& r_error) {
    return KwRegistryListNotSupported(r_list, r_error);
}
