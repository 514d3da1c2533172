// The Windows system: the clocks and the alarm timer, start-up, the machine, the environment and
// the multimedia command strings.
#include "base/engine-settings.h"
#include "system/host-system.h"
#include "system/socket-calls.h"
#include "system/system-settings.h"
#include "system/win32-strings.h"

#include <csignal>
#include <io.h>
#include <string>
#include <windows.h>
// After windows.h, whose types they use:
#include <mmsystem.h>
#include <objbase.h>

namespace {
// Seconds between 1601 (the system's file times) and 1970, in 100 ns units.
constexpr uint64_t kFileTimeOf1970 = 116444736000000000ULL;
} // namespace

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

const char* const KwHostSystem::kDefaultShellCommand = "cmd.exe";

bool KwHostSystem::startPreciseTimer() {
    return timeBeginPeriod(1) == TIMERR_NOERROR;
}

bool KwHostSystem::initializeHost() {
    readProxySetting();
    m_version = SystemVersionWord();
    if (m_version >= 0x0500) {
        Kwtooltipfont = m_version >= 0x0600 ? "Segoe UI" : "Tahoma";
        Kwtooltipsize = 11;
    }
    // OLE, for the clipboard and drags, over COM in a single-threaded apartment.
    m_com_initialized = SUCCEEDED(OleInitialize(nullptr));
    signal(SIGFPE, SIG_IGN);
    // Without it no socket works; every socket operation tries it again and fails alone.
    KwSNetStart();
    return true;
}

void KwHostSystem::finalizeHost() {
    KwSNetStop();
    if (!m_no_precise_timer)
        timeEndPeriod(1);
    if (m_com_initialized)
        OleUninitialize();
    m_com_initialized = false;
}

// The multimedia timer's milliseconds, which wrap after 49 days.
int64_t KwHostSystem::readTickCount() {
    return int64_t(timeGetTime());
}

int64_t KwHostSystem::readWallClockMilliseconds() {
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    uint64_t ticks = uint64_t(now.dwHighDateTime) << 32 | now.dwLowDateTime;
    return int64_t((ticks - kFileTimeOf1970) / 10000);
}

// Runs on the multimedia timer's thread: it only raises the flag.
static void CALLBACK AlarmExpired(UINT, UINT, DWORD_PTR flag, DWORD_PTR, DWORD_PTR) {
    reinterpret_cast<std::atomic<bool>*>(flag)->store(true);
}

bool KwHostSystem::startAlarmTimer(int64_t period) {
    if (period > INT32_MAX)
        return false;
    m_alarm_timer = timeSetEvent(UINT(period), 100, AlarmExpired,
                                 reinterpret_cast<DWORD_PTR>(&Kwalarmraised), TIME_PERIODIC);
    return m_alarm_timer != 0;
}

void KwHostSystem::stopAlarmTimer() {
    timeKillEvent(m_alarm_timer);
    m_alarm_timer = 0;
}

void KwHostSystem::sleep(double seconds) {
    int64_t milliseconds = int64_t(seconds * 1000);
    if (milliseconds > 0)
        Sleep(DWORD(milliseconds > INT32_MAX ? INT32_MAX : milliseconds));
}

bool KwHostSystem::getVersion(KwStringRef& r_text) {
    return KwStringFormat(r_text, "NT %d.%d", int(m_version >> 8), int(m_version & 0xFF));
}

bool KwHostSystem::getMachine(KwStringRef& r_text) {
    return KwStringCreateWithCString("x86", r_text);
}

bool KwHostSystem::getAddress(KwStringRef& r_text) {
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

uint32_t KwHostSystem::getProcessId() {
    return uint32_t(GetCurrentProcessId());
}

bool KwHostSystem::setEnv(KwStringRef name, KwStringRef value) {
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
bool KwHostSystem::getEnv(KwStringRef name, KwStringRef& r_value) {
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

uint32_t KwHostSystem::getSystemError() {
    return uint32_t(GetLastError());
}

bool KwHostSystem::isInteractive(int descriptor) {
    return _isatty(descriptor) != 0;
}

void KwHostSystem::showMessageBox(KwStringRef title, KwStringRef message) {
    KwSystemWideString native_title(title), native_message(message);
    MessageBoxW(nullptr, native_message ? native_message.c_str() : L"",
                native_title ? native_title.c_str() : L"", MB_OK);
}

// The reply (at most 255 characters) or the system's text for the error.
bool KwHostSystem::mediaCommand(KwStringRef command, KwStringRef& r_reply, bool& r_failed) {
    KwSystemWideString native(command);
    wchar_t reply[256] = {};
    MCIERROR error = native ? mciSendStringW(native.c_str(), reply, 256, nullptr)
                            : MCIERROR(MCIERR_INVALID_DEVICE_NAME);
    r_failed = error != 0;
    if (r_failed && !mciGetErrorStringW(error, reply, 256))
        reply[0] = L'\0';
    return KwStringCreateWithSystemWide(reply, r_reply);
}
