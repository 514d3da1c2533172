// The host's system: the system interface and its extension interface over the system it runs on.
#pragma once

#include "base/run-hooks.h"
#include "system/code-page-text.h"
#include "system/system-interface.h"

#include <atomic>
#include <cstdint>
#include <ctime>

// The one implementation of the system interface. Its portable members (start-up, the time base,
// the alarm's rule, what no host supports) are in host-system.cpp; each member that calls the
// system is in the host's own files ("posix-", "win32-"). On this host engine paths are POSIX
// paths, so the native form of a path is the path itself; on Windows native paths use "\" and may
// carry the long-path prefix, and every call goes to the W functions in UTF-16.
class KwHostSystem : public KwSystemInterface, public KwWindowsSystemExtensions {
  public:
    void* queryInterface(uint32_t id) override;
    bool initialize() override;
    void finalize() override;
    void reserved(KwValueRef) override {}
    double getCurrentTime() override;
    bool getVersion(KwStringRef& r_text) override;
    bool getMachine(KwStringRef& r_text) override;
    KwNameRef getProcessor() override;
    bool getAddress(KwStringRef& r_text) override;
    uint32_t getProcessId() override;
    void setAlarm(double seconds) override;
    void sleep(double seconds) override;
    bool setEnv(KwStringRef name, KwStringRef value) override;
    bool getEnv(KwStringRef name, KwStringRef& r_value) override;
    bool createFolder(KwStringRef path) override;
    bool deleteFolder(KwStringRef path) override;
    bool deleteFile(KwStringRef path) override;
    bool renameFileOrFolder(KwStringRef from, KwStringRef to) override;
    bool backupFile(KwStringRef from, KwStringRef to) override;
    bool unbackupFile(KwStringRef from, KwStringRef to) override;
    bool createAlias(KwStringRef target, KwStringRef alias) override;
    bool resolveAlias(KwStringRef alias, KwStringRef& r_target) override;
    bool getCurrentFolder(KwStringRef& r_path) override;
    bool setCurrentFolder(KwStringRef path) override;
    bool getSpecialFolder(KwStringRef name, KwStringRef& r_path) override;
    double getFreeDiskSpace() override;
    bool getDriverNames(KwStringRef& r_text) override;
    bool getDrives(KwStringRef& r_text) override;
    bool fileExists(KwStringRef path) override;
    bool folderExists(KwStringRef path) override;
    bool isReadOnly(KwStringRef path) override;
    bool changePermissions(KwStringRef path, uint32_t mode) override;
    uint32_t setUmask(uint32_t mask) override;
    KwFileHandle* openFile(KwStringRef path, uint32_t mode) override;
    KwFileHandle* openFileOrDevice(KwStringRef path, uint32_t mode, bool map_allowed) override;
    KwFileHandle* openStdStream(int32_t which, uint32_t mode) override;
    KwFileHandle* openDevice(KwStringRef path, uint32_t mode) override;
    bool getTemporaryFileName(KwStringRef& r_path) override;
    void* loadModule(KwStringRef path) override;
    void* resolveModuleSymbol(void* module, KwStringRef name) override;
    void unloadModule(void* module) override;
    bool listFolderEntries(KwStringRef folder, KwFolderEntryCallback callback,
                           void* context) override;
    bool getExecutablePath(KwStringRef& r_path) override;
    bool pathToNative(KwStringRef path, KwStringRef& r_native) override;
    bool pathFromNative(KwStringRef native, KwStringRef& r_path) override;
    bool resolveNativePath(KwStringRef path, KwStringRef& r_resolved) override;
    bool longFilePath(KwStringRef path, KwStringRef& r_long) override;
    bool shortFilePath(KwStringRef path, KwStringRef& r_short) override;
    bool shell(KwStringRef command, KwDataRef& r_data, int32_t& r_exit_code) override;
    // Code pages convert through the same tables on every host.
    uint32_t convertTextByLanguage(const void* input, uint32_t length, void* output,
                                   uint32_t capacity, uint32_t direction,
                                   uint32_t language) override {
        return KwCodePageConvertByLanguage(input, length, output, capacity, direction, language);
    }
    bool convertToUnicode(uint32_t codepage, const void* input, uint32_t length, void* output,
                          uint32_t& x_capacity, uint32_t& r_produced) override {
        return KwCodePageConvertToUnicode(codepage, input, length, output, x_capacity, r_produced);
    }
    void checkProcesses() override;
    uint32_t getSystemError() override;
    bool startProcess(KwNameRef name, KwStringRef document, uint32_t mode, bool elevated) override;
    void closeProcess(uint32_t index) override;
    bool killProcess(int32_t pid, int32_t signal) override;
    bool signalProcess(int32_t pid, int32_t signal) override;
    void killAllProcesses() override;
    bool pollSockets(double timeout, int descriptor) override;
    bool isInteractive(int descriptor) override;
    int32_t getErrno() override { return m_saved_errno; }
    void setErrno(int32_t value) override { m_saved_errno = value; }
    void launchDocument(KwStringRef path) override;
    void launchUrl(KwStringRef url) override;
    bool runAlternateLanguage(KwStringRef script, KwStringRef language,
                              KwStringRef& r_answer) override;
    bool listAlternateLanguages(KwStringRef& r_list) override;
    bool getDNSServers(KwStringRef& r_list) override;
    void showMessageBox(KwStringRef title, KwStringRef message) override;
    bool resolvePath(KwStringRef path, KwStringRef& r_resolved) override;

    bool mediaCommand(KwStringRef command, KwStringRef& r_reply, bool& r_failed) override;
    bool queryRegistry(KwStringRef key, KwValueRef& r_value, KwStringRef& r_type,
                       KwStringRef& r_error) override;
    bool setRegistry(KwStringRef key, KwValueRef value, KwStringRef type,
                     KwStringRef& r_error) override;
    bool deleteRegistry(KwStringRef key, KwStringRef& r_error) override;
    bool listRegistry(KwStringRef key, KwStringRef& r_list, KwStringRef& r_error) override;
    void resetTimeBase() override;

    double getCachedTime() const { return m_cached_time; }
    bool takeAlarm() { return Kwalarmraised.exchange(false); }
    ~KwHostSystem() override;

  private:
    // The wall clock in seconds since 1970, with millisecond precision; sets the base seconds.
    double readWallClock();

    // What each host gives: its clocks in milliseconds (a tick count that never goes back but
    // may wrap, and the wall clock since 1970), the millisecond timer that the time base needs,
    // a periodic timer that raises Kwalarmraised, its shell, and the rest of its start-up and
    // close.
    static int64_t readTickCount();
    static int64_t readWallClockMilliseconds();
    bool startPreciseTimer();
    bool startAlarmTimer(int64_t period);
    void stopAlarmTimer();
    static const char* const kDefaultShellCommand;
    bool initializeHost();
    void finalizeHost();

    int32_t m_saved_errno = 0;
    // The time base: a tick count (none while m_has_tick_base is false) and the wall-clock
    // seconds it stands for.
    bool m_has_tick_base = false;
    int64_t m_tick_base = 0;
    double m_base_seconds = 0;
    bool m_no_precise_timer = false;
    double m_cached_time = 0;
    bool m_alarm_running = false;
#ifdef _WIN32
    // The user's HTTP proxy, when the system's Internet settings turn one on, as "httpproxy".
    void readProxySetting();
    uint32_t m_alarm_timer = 0;
    // The OS version word: major in bits 8-15, minor in bits 0-7.
    uint32_t m_version = 0;
    bool m_com_initialized = false;
#else
    timer_t m_alarm_timer{};
#endif
};
