// The system interface: environment, files and folders, special folders, paths, time, the shell.
#include "app/executable-path.h"
#include "base/display-services.h"
#include "base/script-error-globals.h"
#include "system/system-settings.h"
#include "system_test_support.h"

#include <cerrno>
#include <ctime>
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#include <map>
#include <sys/stat.h>
#include <vector>

namespace {

std::string TextAndRelease(KwStringRef string) {
    std::string text = TextOf(string);
    KwValueRelease(string);
    return text;
}

class SystemInterface : public SystemTest {
  protected:
    // The system layer keeps what an operation reports for its caller's result.
    std::string resultText() { return KwSystemResultText(); }
};

TEST_F(SystemInterface, EnvironmentReachesTheProcess) {
    Owned<__KwString> name(MakeString("ORVANE_SYSTEM_TEST")), value(MakeString("on"));
    Owned<__KwString> empty(MakeString(""));
    ASSERT_TRUE(system_->setEnv(name.get(), value.get()));
    EXPECT_STREQ(getenv("ORVANE_SYSTEM_TEST"), "on");
    KwStringRef read = nullptr;
    ASSERT_TRUE(system_->getEnv(name.get(), read));
    EXPECT_EQ(TextAndRelease(read), "on");
    // Set to nothing reads as absent.
    ASSERT_TRUE(system_->setEnv(name.get(), empty.get()));
    EXPECT_STREQ(getenv("ORVANE_SYSTEM_TEST"), "");
    EXPECT_FALSE(system_->getEnv(name.get(), read));
    ASSERT_TRUE(system_->setEnv(name.get(), nullptr));
    EXPECT_EQ(getenv("ORVANE_SYSTEM_TEST"), nullptr);
    EXPECT_FALSE(system_->getEnv(name.get(), read));
    // A name the system cannot take is refused.
    Owned<__KwString> bad(MakeString("ORVANE_SYSTEM_TEST=B"));
    EXPECT_FALSE(system_->setEnv(bad.get(), value.get()));
    // Nor is it read as part of another variable's value.
    Owned<__KwString> with_equals(MakeString("B=inside"));
    ASSERT_TRUE(system_->setEnv(name.get(), with_equals.get()));
    EXPECT_FALSE(system_->getEnv(bad.get(), read));
    ASSERT_TRUE(system_->setEnv(name.get(), nullptr));
}

TEST_F(SystemInterface, FilesAreMadeRenamedOverAndDeleted) {
    Owned<__KwString> first(pathIn("first.txt")), second(pathIn("second.txt"));
    for (KwStringRef path : {first.get(), second.get()}) {
        KwFileHandle* handle = system_->openFile(path, kKwFileOpenWrite);
        ASSERT_NE(handle, nullptr);
        ASSERT_TRUE(handle->write(path == first.get() ? "one" : "two", 3));
        handle->close();
    }
    ASSERT_TRUE(system_->renameFileOrFolder(first.get(), second.get()));
    EXPECT_FALSE(system_->fileExists(first.get()));
    KwFileHandle* reader = system_->openFile(second.get(), kKwFileOpenRead);
    ASSERT_NE(reader, nullptr);
    char buffer[8];
    uint32_t got = 0;
    ASSERT_TRUE(reader->read(buffer, 8, got));
    EXPECT_EQ(std::string(buffer, got), "one");
    reader->close();
    EXPECT_TRUE(system_->deleteFile(second.get()));
    EXPECT_FALSE(system_->fileExists(second.get()));
    system_->setErrno(0);
    EXPECT_FALSE(system_->deleteFile(second.get()));
    EXPECT_EQ(system_->getErrno(), 0); // file operations leave the error number unread
}

TEST_F(SystemInterface, ModesCreateTruncateOrKeep) {
    Owned<__KwString> path(pathIn("modes"));
    auto contents = [&]() {
        KwFileHandle* handle = system_->openFile(path.get(), kKwFileOpenRead);
        char buffer[16];
        uint32_t got = 0;
        handle->read(buffer, 16, got);
        handle->close();
        return std::string(buffer, got);
    };
    EXPECT_EQ(system_->openFile(path.get(), kKwFileOpenRead), nullptr);
    KwFileHandle* handle = system_->openFile(path.get(), kKwFileOpenUpdate);
    ASSERT_NE(handle, nullptr);
    handle->write("abcdef", 6);
    handle->close();
    handle = system_->openFile(path.get(), kKwFileOpenAppend);
    handle->write("X", 1); // at the start: the caller seeks to the end
    handle->close();
    EXPECT_EQ(contents(), "Xbcdef");
    system_->openFile(path.get(), kKwFileOpenReadWrite)->close();
    EXPECT_EQ(contents(), "");
}

TEST_F(SystemInterface, FoldersListDotDotButNeverDot) {
    Owned<__KwString> folder(MakeString(folder_.c_str())), sub(pathIn("sub"));
    Owned<__KwString> writable(pathIn("writable")), locked(pathIn("locked"));
    ASSERT_TRUE(system_->createFolder(sub.get()));
    for (KwStringRef path : {writable.get(), locked.get()}) {
        KwFileHandle* handle = system_->openFile(path, kKwFileOpenWrite);
        handle->write("12345", 5);
        handle->close();
    }
    ASSERT_TRUE(system_->changePermissions(locked.get(), 0444));
    EXPECT_TRUE(system_->isReadOnly(locked.get()));
    EXPECT_FALSE(system_->isReadOnly(writable.get()));
    EXPECT_TRUE(system_->isReadOnly(sub.get())); // folders always count as read-only
    struct Seen {
        uint32_t permissions;
        int64_t size;
        bool folder;
        int64_t modified;
    };
    std::map<std::string, Seen> seen;
    auto collect = [](void* context, const KwFolderEntry& entry) {
        (*static_cast<std::map<std::string, Seen>*>(context))[TextOf(entry.name)] = {
            entry.permissions, entry.data_size, entry.is_folder, entry.modification_time};
        return true;
    };
    ASSERT_TRUE(system_->listFolderEntries(folder.get(), collect, &seen));
    EXPECT_EQ(seen.count("."), 0u);
    ASSERT_EQ(seen.count(".."), 1u);
    EXPECT_TRUE(seen[".."].folder);
    EXPECT_TRUE(seen["sub"].folder);
    EXPECT_EQ(seen["writable"].permissions, 0777u);
    EXPECT_EQ(seen["writable"].size, 5);
    EXPECT_FALSE(seen["writable"].folder);
    EXPECT_LE(std::abs(seen["writable"].modified - int64_t(time(nullptr))), 5);
    EXPECT_EQ(seen["locked"].permissions, 0555u);
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_TRUE(system_->deleteFolder(sub.get()));
    EXPECT_FALSE(system_->folderExists(sub.get()));
    // A folder that cannot be searched has no entries.
    Owned<__KwString> absent(pathIn("absent"));
    seen.clear();
    EXPECT_TRUE(system_->listFolderEntries(absent.get(), collect, &seen));
    EXPECT_TRUE(seen.empty());
}

#ifndef _WIN32 // a second file system at /dev/shm
// Another file system (tmpfs) than the test's folder: the rename copies, then takes the target's
// place in one step; a folder is not copied, and leaves the target as it was.
TEST_F(SystemInterface, RenameAcrossVolumesReplacesTheTargetWhole) {
    struct stat shm_status, folder_status;
    if (stat("/dev/shm", &shm_status) != 0 || stat(folder_.c_str(), &folder_status) != 0 ||
        shm_status.st_dev == folder_status.st_dev)
        GTEST_SKIP() << "no second file system";
    char source[] = "/dev/shm/orvane-rename-XXXXXX";
    int descriptor = mkstemp(source);
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(write(descriptor, "moved", 5), 5);
    ASSERT_EQ(fchmod(descriptor, 0640), 0);
    close(descriptor);
    std::string target = folder_ + "/target.txt";
    FILE* old = fopen(target.c_str(), "w");
    ASSERT_NE(old, nullptr);
    fputs("old", old);
    fclose(old);
    Owned<__KwString> from(MakeString(source)), to(MakeString(target.c_str()));
    ASSERT_TRUE(system_->renameFileOrFolder(from.get(), to.get()));
    EXPECT_FALSE(system_->fileExists(from.get()));
    char buffer[16] = {};
    FILE* moved = fopen(target.c_str(), "r");
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(std::string(buffer, fread(buffer, 1, sizeof buffer, moved)), "moved");
    fclose(moved);
    struct stat status;
    ASSERT_EQ(stat(target.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    char folder[] = "/dev/shm/orvane-rename-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    Owned<__KwString> from_folder(MakeString(folder));
    EXPECT_FALSE(system_->renameFileOrFolder(from_folder.get(), to.get()));
    rmdir(folder);
    std::vector<std::string> names;
    auto collect = [](void* context, const KwFolderEntry& entry) {
        static_cast<std::vector<std::string>*>(context)->push_back(TextOf(entry.name));
        return true;
    };
    Owned<__KwString> test_folder(MakeString(folder_.c_str()));
    ASSERT_TRUE(system_->listFolderEntries(test_folder.get(), collect, &names));
    EXPECT_EQ(names.size(), 2u); // "..", and the target alone: no copy left behind
}
#endif

TEST_F(SystemInterface, SpecialFoldersByNameAndNumber) {
    Owned<__KwString> fonts(MakeString("fonts")), twenty(MakeString("20"));
    Owned<__KwString> unknown(MakeString("nowhere")), temporary(MakeString("Temporary"));
    Owned<__KwString> engine(MakeString("engine")), home(MakeString("home"));
    KwStringRef by_name = nullptr, by_number = nullptr, none = nullptr, path = nullptr;
    ASSERT_TRUE(system_->getSpecialFolder(fonts.get(), by_name));
    ASSERT_TRUE(system_->getSpecialFolder(twenty.get(), by_number));
    EXPECT_EQ(TextOf(by_name), TextOf(by_number));
    EXPECT_NE(TextAndRelease(by_name).find("fonts"), std::string::npos);
    KwValueRelease(by_number);
    ASSERT_TRUE(system_->getSpecialFolder(unknown.get(), none));
    EXPECT_EQ(TextAndRelease(none), "");
    Owned<__KwString> wrapping(MakeString("4294967316")); // 2^32 + 20
    ASSERT_TRUE(system_->getSpecialFolder(wrapping.get(), none));
    EXPECT_EQ(TextAndRelease(none), "");
    ASSERT_TRUE(system_->getSpecialFolder(temporary.get(), path));
    EXPECT_EQ(TextAndRelease(path).front(), '/');
    ASSERT_TRUE(system_->getSpecialFolder(engine.get(), path));
    std::string engine_folder = TextAndRelease(path);
    KwStringRef executable = nullptr;
    ASSERT_TRUE(KwProcessExecutablePath(executable));
    EXPECT_EQ(engine_folder + "/engine_tests", TextAndRelease(executable));
    const char* home_folder = getenv("HOME");
    if (home_folder != nullptr && home_folder[0] == '/') {
        ASSERT_TRUE(system_->getSpecialFolder(home.get(), path));
        EXPECT_EQ(TextAndRelease(path), std::string(home_folder));
    }
}

// Sets a variable for the test's length (null: unset), as it was afterwards.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : m_name(name) {
        const char* old = getenv(name);
        m_had = old != nullptr;
        m_old = m_had ? old : "";
        value != nullptr ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedVariable() { m_had ? setenv(m_name, m_old.c_str(), 1) : unsetenv(m_name); }

  private:
    const char* m_name;
    bool m_had;
    std::string m_old;
};

// Each name is a new file, made for this user alone, in the temporary folder from the root that
// the variables give.
TEST_F(SystemInterface, TemporaryNamesAreReservedInTheTemporaryFolder) {
    struct Case {
        const char* tmpdir;
        const char* tmp;
        std::string folder;
    } cases[] = {
        {folder_.c_str(), nullptr, folder_},
        {"relative", folder_.c_str(), folder_}, // only a folder from the root counts
        {folder_.c_str(), "relative", folder_},
        {nullptr, nullptr, "/tmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        ScopedVariable tmpdir("TMPDIR", c.tmpdir), tmp("TMP", c.tmp);
        KwStringRef first = nullptr, second = nullptr;
        ASSERT_TRUE(system_->getTemporaryFileName(first));
        ASSERT_TRUE(system_->getTemporaryFileName(second));
        std::string one = TextAndRelease(first), two = TextAndRelease(second);
        EXPECT_NE(one, two);
        EXPECT_EQ(one.rfind(c.folder + "/tmp", 0), 0u) << one;
        struct stat status;
        ASSERT_EQ(stat(one.c_str(), &status), 0);
        EXPECT_TRUE(S_ISREG(status.st_mode));
        EXPECT_EQ(status.st_mode & 0777, 0600u);
        unlink(one.c_str());
        unlink(two.c_str());
    }
}

TEST_F(SystemInterface, PathsAreTheirOwnNativeForm) {
    Owned<__KwString> backslash(MakeString("dir\\name with \\ inside"));
    KwStringRef native = nullptr, back = nullptr, resolved = nullptr;
    ASSERT_TRUE(system_->pathToNative(backslash.get(), native));
    EXPECT_EQ(TextOf(native), "dir\\name with \\ inside");
    ASSERT_TRUE(system_->pathFromNative(native, back));
    EXPECT_EQ(TextAndRelease(back), "dir\\name with \\ inside");
    KwValueRelease(native);
    char* current = getcwd(nullptr, 0);
    Owned<__KwString> empty(MakeString(""));
    ASSERT_TRUE(system_->resolvePath(empty.get(), resolved));
    EXPECT_EQ(TextAndRelease(resolved), current);
    ASSERT_TRUE(system_->resolveNativePath(backslash.get(), resolved));
    EXPECT_EQ(TextAndRelease(resolved), std::string(current) + "/dir\\name with \\ inside");
    // A serial port's name is kept; without a number it is a file name like any other.
    Owned<__KwString> port(MakeString("com3:")), no_port(MakeString("COM:"));
    ASSERT_TRUE(system_->resolvePath(port.get(), resolved));
    EXPECT_EQ(TextAndRelease(resolved), "com3:");
    ASSERT_TRUE(system_->resolvePath(no_port.get(), resolved));
    EXPECT_EQ(TextAndRelease(resolved), std::string(current) + "/COM:");
    free(current);
    // A real "\" in a file name survives the round trip to the disk.
    Owned<__KwString> odd(pathIn("a\\b"));
    KwFileHandle* handle = system_->openFile(odd.get(), kKwFileOpenWrite);
    ASSERT_NE(handle, nullptr);
    handle->close();
    struct stat status;
    EXPECT_EQ(stat((folder_ + "/a\\b").c_str(), &status), 0);
}

TEST_F(SystemInterface, LongFormOfAnExistingPathOnly) {
    Owned<__KwString> with_slash(MakeString((folder_ + "/").c_str())), absent(pathIn("absent"));
    KwStringRef form = nullptr;
    ASSERT_TRUE(system_->longFilePath(with_slash.get(), form));
    EXPECT_EQ(TextAndRelease(form), folder_);
    ASSERT_TRUE(system_->shortFilePath(with_slash.get(), form));
    EXPECT_EQ(TextAndRelease(form), folder_);
    system_->setErrno(0);
    EXPECT_FALSE(system_->longFilePath(absent.get(), form));
    EXPECT_EQ(system_->getErrno(), ENOENT);
}

#ifndef _WIN32 // aliases are symbolic links on this host
TEST_F(SystemInterface, AliasesAreSymbolicLinks) {
    Owned<__KwString> target(pathIn("target")), alias(pathIn("alias")), dangling(pathIn("gone"));
    system_->openFile(target.get(), kKwFileOpenWrite)->close();
    ASSERT_TRUE(system_->createAlias(target.get(), alias.get()));
    KwStringRef resolved = nullptr;
    ASSERT_TRUE(system_->resolveAlias(alias.get(), resolved));
    char* real = realpath((folder_ + "/target").c_str(), nullptr);
    EXPECT_EQ(TextAndRelease(resolved), real);
    free(real);
    EXPECT_FALSE(system_->resolveAlias(dangling.get(), resolved));
    EXPECT_EQ(resultText(), "can't get");
    EXPECT_EQ(system_->getErrno(), ENOENT);
}
#endif

TEST_F(SystemInterface, ShellRunsTheCommandAsOneArgument) {
    struct Case {
        const char* command;
        std::string output;
        int32_t exit_code;
    } cases[] = {
        {"printf '%s|' \"a b\" 'c;d'; exit 3", "a b|c;d|", 3},
        {"echo out; echo err >&2", "out\nerr\n", 0},
        {"read line || echo no input", "no input\n", 0},
        {"kill -TERM $$", "", 128 + SIGTERM},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Owned<__KwString> command(MakeString(c.command));
        KwDataRef data = nullptr;
        int32_t exit_code = -1;
        ASSERT_TRUE(system_->shell(command.get(), data, exit_code));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(data)),
                              KwDataGetLength(data)),
                  c.output);
        EXPECT_EQ(exit_code, c.exit_code);
        KwValueRelease(data);
    }
}

TEST_F(SystemInterface, ShellOutputBeyondOneBufferComesWholeAndInOrder) {
    Owned<__KwString> command(MakeString("seq 1 20000"));
    KwDataRef data = nullptr;
    int32_t exit_code = -1;
    ASSERT_TRUE(system_->shell(command.get(), data, exit_code));
    std::string expected;
    for (int i = 1; i <= 20000; i++)
        expected += std::to_string(i) + "\n";
    ASSERT_GT(expected.size(), 16384u);
    EXPECT_EQ(
        std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(data)), KwDataGetLength(data)),
        expected);
    KwValueRelease(data);
}

TEST_F(SystemInterface, ShellThatCannotStartIsAnExecutionError) {
    Owned<__KwString> missing(MakeString("/nonexistent/shell")), command(MakeString("true"));
    KwStringRef saved = KwValueRetain(Kwshellcommand);
    KwValueRelease(Kwshellcommand);
    Kwshellcommand = KwValueRetain(missing.get());
    Kwexecutionerrors.clear();
    KwDataRef data = nullptr;
    int32_t exit_code = 0;
    EXPECT_FALSE(system_->shell(command.get(), data, exit_code));
    EXPECT_EQ(ExecutionErrorsText(), "539,0,0,true");
    EXPECT_EQ(system_->getErrno(), ENOENT);
    Kwexecutionerrors.clear();
    KwValueRelease(Kwshellcommand);
    Kwshellcommand = saved;
}

// A command that never ends is waited for a quarter of a second at a time, the display looking
// for the abort key between: an abort ends the child and the shell fails with 538.
TEST_F(SystemInterface, ShellWaitIsAbortedByTheAbortKey) {
    static int looks = 0;
    looks = 0;
    KwDisplayServices saved = Kwdisplayservices;
    Kwdisplayservices.wait = [](double, bool, bool) { return false; };
    Kwdisplayservices.abortKeyPressed = [] { return ++looks == 2; };
    Owned<__KwString> command(MakeString("echo started; sleep 30"));
    Kwexecutionerrors.clear();
    KwDataRef data = nullptr;
    int32_t exit_code = 0;
    EXPECT_FALSE(system_->shell(command.get(), data, exit_code));
    Kwdisplayservices = saved;
    EXPECT_EQ(looks, 2);
    EXPECT_EQ(ExecutionErrorsText(), "538,0,0,echo started; sleep 30");
    Kwexecutionerrors.clear();
}

TEST_F(SystemInterface, TimeIsUniversalAndNeverGoesBack) {
    double first = system_->getCurrentTime();
    EXPECT_LE(std::abs(first - double(time(nullptr))), 2.0);
    EXPECT_EQ(KwSystemGetCachedTime(), first);
    double previous = first;
    for (int i = 0; i < 1000; i++) {
        double now = KwS_time();
        ASSERT_GE(now, previous);
        previous = now;
    }
    system_->sleep(0.02);
    EXPECT_GE(system_->getCurrentTime() - first, 0.019);
    auto* extensions = static_cast<KwWindowsSystemExtensions*>(
        system_->queryInterface(kKwSystemWindowsExtensions));
    ASSERT_NE(extensions, nullptr);
    double before = system_->getCurrentTime();
    extensions->resetTimeBase();
    EXPECT_LE(std::abs(system_->getCurrentTime() - before), 0.5);
    EXPECT_EQ(system_->queryInterface(kKwSystemResourceForkInterface), nullptr);
}

TEST_F(SystemInterface, AlarmSetsItsFlagPeriodically) {
    bool saved = Kwnoui;
    Kwnoui = false;
    system_->setAlarm(0.01);
    bool fired = false;
    for (int i = 0; i < 200 && !fired; i++) {
        system_->sleep(0.005);
        fired = KwSystemTakeAlarm();
    }
    EXPECT_TRUE(fired);
    system_->setAlarm(0);
    system_->sleep(0.03);
    KwSystemTakeAlarm();
    system_->sleep(0.03);
    EXPECT_FALSE(KwSystemTakeAlarm());
    // Without a user interface there is no alarm.
    Kwnoui = true;
    system_->setAlarm(0.01);
    system_->sleep(0.05);
    EXPECT_FALSE(KwSystemTakeAlarm());
    Kwnoui = saved;
}

// The alarm's notification thread may still be starting when the system is finalised and freed:
// stopping and restarting the system under a fast alarm must never touch a freed system.
TEST_F(SystemInterface, AnAlarmNeverOutlivesItsSystem) {
    bool saved = Kwnoui;
    Kwnoui = false;
    for (int round = 0; round < 200; round++) {
        Kwsysteminterface->setAlarm(0.001);
        Kwsysteminterface->sleep(0.001);
        KwS_finalize();
        ASSERT_TRUE(KwS_initialize());
    }
    system_ = Kwsysteminterface;
    Kwnoui = saved;
}

TEST_F(SystemInterface, WindowsExtensionsAreNotSupported) {
    auto* extensions = static_cast<KwWindowsSystemExtensions*>(
        system_->queryInterface(kKwSystemWindowsExtensions));
    Owned<__KwString> key(MakeString("HKEY_CURRENT_USER\\Software\\x"));
    KwValueRef value = nullptr;
    KwStringRef type = nullptr, error = nullptr, reply = nullptr;
    EXPECT_FALSE(extensions->queryRegistry(key.get(), value, type, error));
    EXPECT_EQ(TextAndRelease(error), "not supported");
    KwValueRelease(value);
    KwValueRelease(type);
    bool failed = false;
    EXPECT_TRUE(extensions->mediaCommand(key.get(), reply, failed));
    EXPECT_TRUE(failed);
    EXPECT_EQ(TextAndRelease(reply), "not supported");
}

TEST_F(SystemInterface, CodePagesConvertToUTF16) {
    const char latin[] = "caf\xE9";
    unichar_t units[8] = {};
    uint32_t capacity = sizeof units, produced = 0;
    ASSERT_TRUE(system_->convertToUnicode(65536 + 1252, latin, 4, units, capacity, produced));
    EXPECT_EQ(produced, 8u);
    EXPECT_EQ(units[3], 0xE9);
    // Too little room: the size needed, and false.
    uint32_t small = 4;
    EXPECT_FALSE(system_->convertToUnicode(65536 + 1252, latin, 4, units, small, produced));
    EXPECT_EQ(produced, 8u);
    // Engine code pages below 1024 produce nothing; 1024 is the Macintosh Roman page.
    EXPECT_TRUE(system_->convertToUnicode(1000, latin, 4, units, capacity, produced));
    EXPECT_EQ(produced, 0u);
    const char roman[] = "\x8E";
    ASSERT_TRUE(system_->convertToUnicode(1024, roman, 1, units, capacity, produced));
    EXPECT_EQ(units[0], 0xE9);
    // Japanese (language 2) through its code page and back.
    const unichar_t japanese[] = {0x65E5, 0x672C};
    char bytes[8];
    uint32_t count =
        system_->convertTextByLanguage(japanese, 4, bytes, sizeof bytes, kKwConvertToCodePage, 2);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(std::string(bytes, 4), "\x93\xFA\x96\x7B");
    EXPECT_EQ(system_->convertTextByLanguage(bytes, 4, units, sizeof units, 0, 2), 4u);
    EXPECT_EQ(units[0], 0x65E5);
    EXPECT_EQ(units[1], 0x672C);
}

TEST_F(SystemInterface, CodeModulesLoadAndResolve) {
    // A library of the system's own, and a function it exports.
#ifdef _WIN32
    const char* const kLibrary = "kernel32.dll";
    const char* const kFunction = "GetCurrentProcessId";
    void* expected = reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(kLibrary), kFunction));
#else
    const char* const kLibrary = "libc.so.6";
    const char* const kFunction = "getpid";
    void* expected = dlsym(RTLD_DEFAULT, kFunction);
#endif
    Owned<__KwString> library(MakeString(kLibrary)), symbol(MakeString(kFunction));
    Owned<__KwString> absent(MakeString("orvane_no_such_symbol"));
    void* module = system_->loadModule(library.get());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(system_->resolveModuleSymbol(module, symbol.get()), expected);
    EXPECT_EQ(system_->resolveModuleSymbol(module, absent.get()), nullptr);
    system_->unloadModule(module);
    Owned<__KwString> missing(pathIn("missing.so"));
    EXPECT_EQ(system_->loadModule(missing.get()), nullptr);
}

TEST_F(SystemInterface, MachineAndProcess) {
    KwStringRef text = nullptr;
    ASSERT_TRUE(system_->getVersion(text));
    EXPECT_EQ(TextAndRelease(text).rfind("Linux ", 0), 0u);
    ASSERT_TRUE(system_->getMachine(text));
    std::string machine = TextAndRelease(text);
    KwNameRef processor = system_->getProcessor();
    ASSERT_NE(processor, nullptr);
    EXPECT_EQ(TextOf(KwNameGetString(processor)), machine);
    KwValueRelease(processor);
    EXPECT_EQ(system_->getProcessId(), uint32_t(getpid()));
    ASSERT_TRUE(system_->getAddress(text));
    EXPECT_NE(TextAndRelease(text).find(':'), std::string::npos);
    ASSERT_TRUE(system_->getDrives(text));
    EXPECT_EQ(TextAndRelease(text), "/");
    EXPECT_GT(system_->getFreeDiskSpace(), 0);
    ASSERT_TRUE(system_->getDNSServers(text));
    KwValueRelease(text);
    uint32_t previous = system_->setUmask(022);
    EXPECT_EQ(system_->setUmask(previous), 022u);
}

TEST_F(SystemInterface, LaunchingAMissingDocumentFails) {
    Owned<__KwString> missing(pathIn("missing.pdf"));
    system_->launchDocument(missing.get());
    EXPECT_EQ(resultText(), "can't open file");
    Owned<__KwString> script(MakeString("1+1")), language(MakeString("VBScript"));
    system_->runAlternateLanguage(script.get(), language.get());
    EXPECT_EQ(resultText(), "alternate language not found");
}

} // namespace
