// The POSIX system: the system interface and its extension interface over Linux.
#pragma once

#include "system/code-page-text.h"
#include "system/system-interface.h"

#include <atomic>
#include <ctime>

// The one implementation of the system interface. Engine paths are POSIX paths, so the native
// form of a path is the path itself.
class KwPosixSystem : public KwSystemInterface, public KwWindowsSystemExtensions {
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
    bool startProcess(KwNameRef name, KwStringRef document, uint32_t mode,
                      bool elevated) override;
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
    void runAlternateLanguage(KwStringRef script, KwStringRef language) override;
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
    bool takeAlarm() { return s_alarm.exchange(false); }
    ~KwPosixSystem() override;

  private:
    // Tells the time and, when the time base is set, advances it with the monotonic clock.
    double readWallClock();
    static void alarmExpired(union sigval value);

    int32_t m_saved_errno = 0;
    // The time base: the monotonic reading in milliseconds (below 0: none) and the wall-clock
    // seconds it stands for.
    double m_tick_base = -1;
    double m_base_seconds = 0;
    bool m_no_precise_timer = false;
    double m_cached_time = 0;
    timer_t m_alarm_timer{};
    bool m_alarm_running = false;
    // Process-wide, not a member: timer_delete does not wait for a notification thread already
    // started, which may run after the system object is gone.
    static inline std::atomic<bool> s_alarm{false};
};
