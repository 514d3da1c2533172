// The system interface: every operating-system service the engine uses outside drawing.
#pragma once

#include "foundation.h"
#include "system/file-handle.h"

// One entry of a folder listing. Times are seconds since 1970 in 64 bits.
struct KwFolderEntry {
    KwStringRef name; // lent to the callback; the empty string when it cannot be made
    int64_t data_size;
    int64_t resource_size; // always 0
    int64_t creation_time;
    int64_t modification_time;
    int64_t access_time;
    int64_t backup_time;  // always 0
    uint32_t user_id;     // always 0
    uint32_t group_id;    // always 0
    uint32_t permissions; // 0555 for a read-only entry, otherwise 0777
    uint32_t reserved[2];
    bool is_folder;
};
// The search ignores the answer.
typedef bool (*KwFolderEntryCallback)(void* context, const KwFolderEntry& entry);

// Open modes of openFile: anything else opens or creates without read or write access.
enum KwFileOpenMode : uint32_t {
    kKwFileOpenRead = 0,      // the file must exist
    kKwFileOpenWrite = 1,     // truncated or created
    kKwFileOpenUpdate = 2,    // read and write, opened or created
    kKwFileOpenAppend = 3,    // write, opened or created (the caller seeks to the end)
    kKwFileOpenReadWrite = 4, // read and write, truncated or created
};

// The standard streams of openStdStream, by the numbers the engine has always used.
enum KwStandardStream : int32_t {
    kKwStandardInput = -10,
    kKwStandardOutput = -11,
    kKwStandardError = -12,
};

// Direction of convertTextByLanguage that goes from UTF-16 to the language's code page; any other
// goes back, such as this one.
constexpr uint32_t kKwConvertToCodePage = 17;
constexpr uint32_t kKwConvertFromCodePage = 0;

// Interface ids of queryInterface.
enum KwSystemInterfaceId : uint32_t {
    kKwSystemResourceForkInterface = 0,
    kKwSystemWindowsExtensions = 1,
};

// The operations in their fixed order. Operations that can fail answer true for success and hand
// results out through out-parameters; strings handed out carry one reference for the caller.
// Paths given and taken are native paths (on this system the same as engine paths).
class KwSystemInterface {
  public:
    virtual void* queryInterface(uint32_t id) = 0;
    virtual bool initialize() = 0;
    virtual void finalize() = 0;
    virtual void reserved(KwValueRef value) = 0;
    // Seconds since 1970 with millisecond resolution; never goes back once the time base is set.
    virtual double getCurrentTime() = 0;
    virtual bool getVersion(KwStringRef& r_text) = 0;
    virtual bool getMachine(KwStringRef& r_text) = 0;
    virtual KwNameRef getProcessor() = 0; // a new reference, null when out of memory
    virtual bool getAddress(KwStringRef& r_text) = 0;
    virtual uint32_t getProcessId() = 0;
    virtual void setAlarm(double seconds) = 0;
    virtual void sleep(double seconds) = 0;
    // A null value removes the variable.
    virtual bool setEnv(KwStringRef name, KwStringRef value) = 0;
    // False for an absent variable and for one set to the empty string.
    virtual bool getEnv(KwStringRef name, KwStringRef& r_value) = 0;
    virtual bool createFolder(KwStringRef path) = 0;
    virtual bool deleteFolder(KwStringRef path) = 0;
    virtual bool deleteFile(KwStringRef path) = 0;
    virtual bool renameFileOrFolder(KwStringRef from, KwStringRef to) = 0;
    virtual bool backupFile(KwStringRef from, KwStringRef to) = 0;
    virtual bool unbackupFile(KwStringRef from, KwStringRef to) = 0;
    virtual bool createAlias(KwStringRef target, KwStringRef alias) = 0;
    virtual bool resolveAlias(KwStringRef alias, KwStringRef& r_target) = 0;
    virtual bool getCurrentFolder(KwStringRef& r_path) = 0;
    virtual bool setCurrentFolder(KwStringRef path) = 0;
    // An unknown name gives the empty string and true.
    virtual bool getSpecialFolder(KwStringRef name, KwStringRef& r_path) = 0;
    virtual double getFreeDiskSpace() = 0;
    virtual bool getDriverNames(KwStringRef& r_text) = 0;
    virtual bool getDrives(KwStringRef& r_text) = 0;
    virtual bool fileExists(KwStringRef path) = 0;
    virtual bool folderExists(KwStringRef path) = 0;
    // True for a folder and for a file that cannot be written; false when nothing is there.
    virtual bool isReadOnly(KwStringRef path) = 0;
    virtual bool changePermissions(KwStringRef path, uint32_t mode) = 0;
    virtual uint32_t setUmask(uint32_t mask) = 0; // the previous mask
    virtual KwFileHandle* openFile(KwStringRef path, uint32_t mode) = 0;
    virtual KwFileHandle* openFileOrDevice(KwStringRef path, uint32_t mode, bool map_allowed) = 0;
    virtual KwFileHandle* openStdStream(int32_t which, uint32_t mode) = 0;
    virtual KwFileHandle* openDevice(KwStringRef path, uint32_t mode) = 0;
    // The empty string and true when no name can be made.
    virtual bool getTemporaryFileName(KwStringRef& r_path) = 0;
    virtual void* loadModule(KwStringRef path) = 0;
    virtual void* resolveModuleSymbol(void* module, KwStringRef name) = 0;
    virtual void unloadModule(void* module) = 0;
    // Every entry but "." goes to the callback, ".." included.
    virtual bool listFolderEntries(KwStringRef folder, KwFolderEntryCallback callback,
                                   void* context) = 0;
    virtual bool getExecutablePath(KwStringRef& r_path) = 0;
    virtual bool pathToNative(KwStringRef path, KwStringRef& r_native) = 0;
    virtual bool pathFromNative(KwStringRef native, KwStringRef& r_path) = 0;
    virtual bool resolveNativePath(KwStringRef path, KwStringRef& r_resolved) = 0;
    virtual bool longFilePath(KwStringRef path, KwStringRef& r_long) = 0;
    virtual bool shortFilePath(KwStringRef path, KwStringRef& r_short) = 0;
    // The command's standard output and error as data, and its exit code.
    virtual bool shell(KwStringRef command, KwDataRef& r_data, int32_t& r_exit_code) = 0;
    // The count produced in bytes: UTF-16 to the language's code page with kKwConvertToCodePage,
    // else back. Without an output (capacity 0) the count it would produce; 0 when it fails.
    virtual uint32_t convertTextByLanguage(const void* input, uint32_t length, void* output,
                                           uint32_t capacity, uint32_t direction,
                                           uint32_t language) = 0;
    virtual bool convertToUnicode(uint32_t codepage, const void* input, uint32_t length,
                                  void* output, uint32_t& x_capacity, uint32_t& r_produced) = 0;
    virtual void checkProcesses() = 0;
    virtual uint32_t getSystemError() = 0;
    virtual bool startProcess(KwNameRef name, KwStringRef document, uint32_t mode,
                              bool elevated) = 0;
    virtual void closeProcess(uint32_t index) = 0;
    // Signals the process of a row of the open-process table (0 kills); false for any other id.
    virtual bool killProcess(int32_t pid, int32_t signal) = 0;
    // Signals a process that the engine did not start, named by its positive id (0 kills); never
    // the engine itself, a group or every process.
    virtual bool signalProcess(int32_t pid, int32_t signal) = 0;
    virtual void killAllProcesses() = 0;
    // True when the extra descriptor became readable within the time-out (seconds).
    virtual bool pollSockets(double timeout, int descriptor) = 0;
    virtual bool isInteractive(int descriptor) = 0;
    virtual int32_t getErrno() = 0;
    virtual void setErrno(int32_t value) = 0;
    virtual void launchDocument(KwStringRef path) = 0;
    virtual void launchUrl(KwStringRef url) = 0;
    // The script run in another installed language: its answer, or false with the result text
    // ("alternate language not found", "execution error") set.
    virtual bool runAlternateLanguage(KwStringRef script, KwStringRef language,
                                      KwStringRef& r_answer) = 0;
    // The installed languages, one a line; false only when the list cannot be made.
    virtual bool listAlternateLanguages(KwStringRef& r_list) = 0;
    virtual bool getDNSServers(KwStringRef& r_list) = 0;
    virtual void showMessageBox(KwStringRef title, KwStringRef message) = 0;
    // Empty gives the current folder; a relative path is joined to the current folder.
    virtual bool resolvePath(KwStringRef path, KwStringRef& r_resolved) = 0;

    virtual ~KwSystemInterface() = default;
};

// The Windows-only extension interface, reached through queryInterface(kKwSystemWindowsExtensions).
// This system has neither the multimedia command strings nor the registry: those answer "not
// supported" (in the reply or the error text); only the time base is real.
class KwWindowsSystemExtensions {
  public:
    virtual bool mediaCommand(KwStringRef command, KwStringRef& r_reply, bool& r_failed) = 0;
    virtual bool queryRegistry(KwStringRef key, KwValueRef& r_value, KwStringRef& r_type,
                               KwStringRef& r_error) = 0;
    virtual bool setRegistry(KwStringRef key, KwValueRef value, KwStringRef type,
                             KwStringRef& r_error) = 0;
    virtual bool deleteRegistry(KwStringRef key, KwStringRef& r_error) = 0;
    virtual bool listRegistry(KwStringRef key, KwStringRef& r_list, KwStringRef& r_error) = 0;
    // From now on the time advances with the monotonic clock and never goes back.
    virtual void resetTimeBase() = 0;

  protected:
    virtual ~KwWindowsSystemExtensions() = default;
};

// The one instance, made by KwS_initialize (null before and after the system layer runs).
extern KwSystemInterface* Kwsysteminterface;
// The host's implementation (POSIX here, Win32 on Windows); null when out of memory.
KwSystemInterface* KwSystemInterfaceCreate();

// Makes the instance when there is none and initialises it; copies errno into the saved error.
bool KwS_initialize();
// Finalises and deletes the instance.
void KwS_finalize();
// The current time in universal seconds since 1970 (getCurrentTime of the instance).
double KwS_time();
// Stores a C error number as the saved error number when the instance exists.
void KwSystemSaveErrno(int error);
// The last reading of getCurrentTime after the time base was set, for deadlines on the hot path.
double KwSystemGetCachedTime();
// Set by the alarm timer's thread, read and cleared by the engine's abort-key check.
bool KwSystemTakeAlarm();
