// The system interface: environment, files and folders, special folders, paths, time, the shell.
#include "base/display-services.h"
#include "base/run-hooks.h"
#include "base/script-error-globals.h"
#include "system/system-settings.h"
#include "system_test_support.h"

#include <cctype>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <sys/stat.h>
#endif

namespace {

std::string TextAndRelease(KwStringRef string) {
    std::string text = TextOf(string);
    KwValueRelease(string);
    return text;
}

std::string FileText(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

#ifdef _WIN32
// The path made absolute in the engine's form: with its drive, and "/" for "\".
std::string AbsoluteEnginePath(const std::string& path) {
    char full[MAX_PATH + 1] = {};
    DWORD count = GetFullPathNameA(path.c_str(), sizeof full, full, nullptr);
    std::string text(full, count);
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return text;
}
#endif

class SystemInterface : public SystemTest {
  protected:
    // The system layer keeps what an operation reports for its caller's result.
    std::string resultText() { return KwSystemResultText(); }
};

// The process's own value of a variable, null when it has none: Windows keeps it apart from the C
// library's copy.
const char* ProcessVariable(const char* name) {
#ifdef _WIN32
    static char value[256];
    SetLastError(ERROR_SUCCESS);
    DWORD count = GetEnvironmentVariableA(name, value, sizeof value);
    if (count == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return nullptr;
    value[count < sizeof value ? count : 0] = 0;
    return value;
#else
    return getenv(name);
#endif
}

TEST_F(SystemInterface, EnvironmentReachesTheProcess) {
    Owned<__KwString> name(MakeString("ORVANE_SYSTEM_TEST")), value(MakeString("on"));
    Owned<__KwString> empty(MakeString(""));
    ASSERT_TRUE(system_->setEnv(name.get(), value.get()));
    EXPECT_STREQ(ProcessVariable("ORVANE_SYSTEM_TEST"), "on");
    KwStringRef read = nullptr;
    ASSERT_TRUE(system_->getEnv(name.get(), read));
    EXPECT_EQ(TextAndRelease(read), "on");
    // Set to nothing reads as absent.
    ASSERT_TRUE(system_->setEnv(name.get(), empty.get()));
    EXPECT_STREQ(ProcessVariable("ORVANE_SYSTEM_TEST"), "");
    EXPECT_FALSE(system_->getEnv(name.get(), read));
    ASSERT_TRUE(system_->setEnv(name.get(), nullptr));
    EXPECT_EQ(ProcessVariable("ORVANE_SYSTEM_TEST"), nullptr);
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
    // Windows deletes no read-only file, so the folder's removal needs it writable again.
    EXPECT_TRUE(system_->changePermissions(locked.get(), 0644));
}

// A folder on another volume than the test's: a tmpfs here, the temporary folder's drive on
// Windows; empty when there is none.
std::string OtherVolume(const std::string& folder) {
#ifdef _WIN32
    char temporary[MAX_PATH + 1] = {};
    std::string other =
        AbsoluteEnginePath(std::string(temporary, GetTempPathA(sizeof temporary, temporary)));
    if (!other.empty() && other.back() == '/')
        other.pop_back();
    return std::toupper(uint8_t(other[0])) != std::toupper(uint8_t(AbsoluteEnginePath(folder)[0]))
               ? other
               : "";
#else
    struct stat shm_status, folder_status;
    return stat("/dev/shm", &shm_status) == 0 && stat(folder.c_str(), &folder_status) == 0 &&
                   shm_status.st_dev != folder_status.st_dev
               ? "/dev/shm"
               : "";
#endif
}

// Onto another volume the rename copies, then takes the target's place in one step; a folder is
// not copied, and leaves the target as it was.
TEST_F(SystemInterface, RenameAcrossVolumesReplacesTheTargetWhole) {
    const std::string other = OtherVolume(folder_);
    if (other.empty())
        GTEST_SKIP() << "no second file system";
    const std::string source = other + "/orvane-rename-" + std::to_string(getpid());
    std::ofstream(source, std::ios::binary) << "moved";
#ifndef _WIN32
    const auto mode = std::filesystem::perms(0640); // the mode moves with the file
    std::filesystem::permissions(source, mode);
#endif
    const std::string target = folder_ + "/target.txt";
    std::ofstream(target, std::ios::binary) << "old";
    Owned<__KwString> from(MakeString(source.c_str())), to(MakeString(target.c_str()));
    ASSERT_TRUE(system_->renameFileOrFolder(from.get(), to.get()));
    EXPECT_FALSE(system_->fileExists(from.get()));
    EXPECT_EQ(FileText(target), "moved");
#ifndef _WIN32
    EXPECT_EQ(std::filesystem::status(target).permissions() & std::filesystem::perms::mask, mode);
#endif
    const std::string folder = source + "-folder";
    ASSERT_TRUE(std::filesystem::create_directory(folder));
    Owned<__KwString> from_folder(MakeString(folder.c_str()));
    EXPECT_FALSE(system_->renameFileOrFolder(from_folder.get(), to.get()));
    std::filesystem::remove(folder);
    std::vector<std::string> names;
    auto collect = [](void* context, const KwFolderEntry& entry) {
        static_cast<std::vector<std::string>*>(context)->push_back(TextOf(entry.name));
        return true;
    };
    Owned<__KwString> test_folder(MakeString(folder_.c_str()));
    ASSERT_TRUE(system_->listFolderEntries(test_folder.get(), collect, &names));
    EXPECT_EQ(names.size(), 2u); // "..", and the target alone: no copy left behind
}

TEST_F(SystemInterface, SpecialFoldersByNameAndNumber) {
    Owned<__KwString> fonts(MakeString("fonts")), twenty(MakeString("20"));
    Owned<__KwString> unknown(MakeString("nowhere")), temporary(MakeString("Temporary"));
    Owned<__KwString> engine(MakeString("engine")), home(MakeString("home"));
    KwStringRef by_name = nullptr, by_number = nullptr, none = nullptr, path = nullptr;
    ASSERT_TRUE(system_->getSpecialFolder(fonts.get(), by_name));
    ASSERT_TRUE(system_->getSpecialFolder(twenty.get(), by_number));
    EXPECT_EQ(TextOf(by_name), TextOf(by_number));
    std::string fonts_folder = TextAndRelease(by_name);
    for (char& c : fonts_folder)
        c = char(std::tolower(uint8_t(c)));
    EXPECT_NE(fonts_folder.find("fonts"), std::string::npos);
    KwValueRelease(by_number);
    ASSERT_TRUE(system_->getSpecialFolder(unknown.get(), none));
    EXPECT_EQ(TextAndRelease(none), "");
    Owned<__KwString> wrapping(MakeString("4294967316")); // 2^32 + 20
    ASSERT_TRUE(system_->getSpecialFolder(wrapping.get(), none));
    EXPECT_EQ(TextAndRelease(none), "");
    // Folders come in the system's own form: on Windows with a drive and "\".
    ASSERT_TRUE(system_->getSpecialFolder(temporary.get(), path));
    std::string temporary_folder = TextAndRelease(path);
    ASSERT_TRUE(system_->getSpecialFolder(engine.get(), path));
    std::string engine_folder = TextAndRelease(path);
    char executable[4096] = {};
#ifdef _WIN32
    EXPECT_EQ(temporary_folder.substr(1, 2), ":\\");
    ASSERT_GT(GetModuleFileNameA(nullptr, executable, sizeof executable - 1), 0u);
    EXPECT_EQ(engine_folder + "\\engine_tests.exe", executable);
    const char* home_folder = getenv("USERPROFILE");
#else
    EXPECT_EQ(temporary_folder.front(), '/');
    ASSERT_GT(readlink("/proc/self/exe", executable, sizeof executable - 1), 0);
    EXPECT_EQ(engine_folder + "/engine_tests", executable);
    const char* home_folder = getenv("HOME");
#endif
    if (home_folder != nullptr && home_folder[0] != 0) {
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
// the variables give (TMPDIR, then TMP, here; TMP on Windows).
TEST_F(SystemInterface, TemporaryNamesAreReservedInTheTemporaryFolder) {
    struct Case {
        const char* tmpdir;
        const char* tmp;
        std::string folder;
    } cases[] = {
#ifdef _WIN32
        {nullptr, folder_.c_str(), AbsoluteEnginePath(folder_)},
        {"relative", folder_.c_str(), AbsoluteEnginePath(folder_)}, // TMPDIR is not Windows'
#else
        {folder_.c_str(), nullptr, folder_},
        {"relative", folder_.c_str(), folder_}, // only a folder from the root counts
        {folder_.c_str(), "relative", folder_},
        {nullptr, nullptr, "/tmp"},
#endif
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
        EXPECT_TRUE(std::filesystem::is_regular_file(one));
#ifndef _WIN32
        EXPECT_EQ(std::filesystem::status(one).permissions() & std::filesystem::perms::mask,
                  std::filesystem::perms(0600));
#endif
        std::filesystem::remove(one);
        std::filesystem::remove(two);
    }
}

#ifdef _WIN32 // the native forms of Windows paths
TEST_F(SystemInterface, PathsSwapTheirSeparatorsAndResolveAgainstTheCurrentFolder) {
    Owned<__KwString> engine_form(MakeString("dir/name with \\ inside"));
    KwStringRef native = nullptr, back = nullptr, resolved = nullptr;
    ASSERT_TRUE(system_->pathToNative(engine_form.get(), native));
    EXPECT_EQ(TextOf(native), "dir\\name with / inside");
    ASSERT_TRUE(system_->pathFromNative(native, back));
    EXPECT_EQ(TextAndRelease(back), "dir/name with \\ inside");
    KwValueRelease(native);
    char current_folder[MAX_PATH + 1] = {};
    const std::string current(current_folder,
                              GetCurrentDirectoryA(sizeof current_folder, current_folder));
    const struct {
        const char* path;
        std::string resolved;
    } cases[] = {
        {"", current},
        {"dir\\name", current + "\\dir\\name"},
        {"\\top", current.substr(0, 2) + "\\top"}, // on the current drive
        {"com3:", "com3:"},                        // a serial port's name is kept
        {"COM:", current + "\\COM:"},              // without a number it is a file name
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Owned<__KwString> path(MakeString(c.path));
        ASSERT_TRUE(system_->resolvePath(path.get(), resolved));
        EXPECT_EQ(TextAndRelease(resolved), c.resolved);
    }
}
#else // a path's native form is itself on POSIX alone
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
#endif

// The forms come back without the trailing separator; Windows names a folder by its short form
// too, which leads back to the long one.
TEST_F(SystemInterface, LongFormOfAnExistingPathOnly) {
#ifdef _WIN32
    std::string native = AbsoluteEnginePath(folder_);
    for (char& c : native)
        if (c == '/')
            c = '\\';
    Owned<__KwString> with_slash(MakeString((native + "\\").c_str())),
        absent(MakeString((native + "\\absent").c_str()));
    const int no_such_file = ERROR_FILE_NOT_FOUND;
#else
    const std::string native = folder_;
    Owned<__KwString> with_slash(MakeString((folder_ + "/").c_str())), absent(pathIn("absent"));
    const int no_such_file = ENOENT;
#endif
    KwStringRef form = nullptr, back = nullptr;
    ASSERT_TRUE(system_->longFilePath(with_slash.get(), form));
    EXPECT_EQ(TextAndRelease(form), native);
    ASSERT_TRUE(system_->shortFilePath(with_slash.get(), form));
    ASSERT_TRUE(system_->longFilePath(form, back));
    KwValueRelease(form);
    EXPECT_EQ(TextAndRelease(back), native);
    system_->setErrno(0);
    EXPECT_FALSE(system_->longFilePath(absent.get(), form));
    EXPECT_EQ(system_->getErrno(), no_such_file);
}

// An alias is a symbolic link here and a shell link file on Windows; it resolves to the target's
// absolute path in the engine's form.
TEST_F(SystemInterface, AliasesResolveToTheirTarget) {
    Owned<__KwString> target(pathIn("target")), alias(pathIn("alias")), dangling(pathIn("gone"));
    system_->openFile(target.get(), kKwFileOpenWrite)->close();
    ASSERT_TRUE(system_->createAlias(target.get(), alias.get()));
    KwStringRef resolved = nullptr;
    ASSERT_TRUE(system_->resolveAlias(alias.get(), resolved));
#ifdef _WIN32
    EXPECT_EQ(TextAndRelease(resolved), AbsoluteEnginePath(folder_ + "/target"));
#else
    char* real = realpath((folder_ + "/target").c_str(), nullptr);
    EXPECT_EQ(TextAndRelease(resolved), real);
    free(real);
#endif
    EXPECT_FALSE(system_->resolveAlias(dangling.get(), resolved));
    EXPECT_EQ(resultText(), "can't get");
    EXPECT_NE(system_->getErrno(), 0);
}

TEST_F(SystemInterface, ShellRunsTheCommandAsOneArgument) {
    struct Case {
        std::string command;
        std::string output;
        int32_t exit_code;
    } cases[] = {
#ifdef _WIN32
        {ArgumentsCommand() + " \"a b\" c;d & exit 3", "a b|c;d|", 3},
        {"echo out& echo err>&2", "out\r\nerr\r\n", 0}, // echo keeps a space before ">"
        {UpperCaseCommand(), "", 0}, // its input is the null device
#else
        {"printf '%s|' \"a b\" 'c;d'; exit 3", "a b|c;d|", 3},
        {"echo out; echo err >&2", "out\nerr\n", 0},
        {"read line || echo no input", "no input\n", 0},
        {"kill -TERM $$", "", 128 + SIGTERM},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        Owned<__KwString> command(MakeString(c.command.c_str()));
        KwDataRef data = nullptr;
        int32_t exit_code = -1;
        ASSERT_TRUE(system_->shell(command.get(), data, exit_code)) << ExecutionErrorsText();
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(KwDataGetBytePtr(data)),
                              KwDataGetLength(data)),
                  c.output);
        EXPECT_EQ(exit_code, c.exit_code);
        KwValueRelease(data);
    }
}

TEST_F(SystemInterface, ShellOutputBeyondOneBufferComesWholeAndInOrder) {
#ifdef _WIN32
    Owned<__KwString> command(MakeString(ChildCommand("count 20000").c_str()));
#else
    Owned<__KwString> command(MakeString("seq 1 20000"));
#endif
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
#ifdef _WIN32
    EXPECT_EQ(system_->getErrno(), ERROR_FILE_NOT_FOUND);
#else
    EXPECT_EQ(system_->getErrno(), ENOENT);
#endif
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
#ifdef _WIN32
    // The ended shell's own child sleeps on, and under Wine it holds the test program's output
    // open until it ends: a shorter sleep, still far beyond the abort, keeps the run quick.
    const std::string text = "echo started& " + SleepCommand(5);
#else
    const std::string text = "echo started; sleep 30";
#endif
    Owned<__KwString> command(MakeString(text.c_str()));
    Kwexecutionerrors.clear();
    KwDataRef data = nullptr;
    int32_t exit_code = 0;
    Kwalarmraised = true; // the display looks at the keyboard once the alarm has rung
    EXPECT_FALSE(system_->shell(command.get(), data, exit_code));
    Kwalarmraised = false;
    Kwdisplayservices = saved;
    EXPECT_EQ(looks, 2);
    EXPECT_EQ(ExecutionErrorsText(), "538,0,0," + text);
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

// The registry is not reached yet on either host; media commands are Windows' alone, and fail
// there with the system's own text for a command that is none.
// Windows answers from its registry and multimedia commands; this host supports neither.
TEST_F(SystemInterface, WindowsExtensionsAnswerOnEachHost) {
    auto* extensions = static_cast<KwWindowsSystemExtensions*>(
        system_->queryInterface(kKwSystemWindowsExtensions));
    Owned<__KwString> key(MakeString("HKEY_CURRENT_USER\\Software\\x"));
    KwValueRef value = nullptr;
    KwStringRef type = nullptr, error = nullptr, reply = nullptr;
#ifdef _WIN32
    EXPECT_TRUE(extensions->queryRegistry(key.get(), value, type, error));
    EXPECT_EQ(TextAndRelease(error), "can't find key");
#else
    EXPECT_FALSE(extensions->queryRegistry(key.get(), value, type, error));
    EXPECT_EQ(TextAndRelease(error), "not supported");
#endif
    KwValueRelease(value);
    KwValueRelease(type);
    bool failed = false;
    EXPECT_TRUE(extensions->mediaCommand(key.get(), reply, failed));
    EXPECT_TRUE(failed);
#ifdef _WIN32
    std::string text = TextAndRelease(reply);
    EXPECT_FALSE(text.empty());
    EXPECT_NE(text, "not supported");
#else
    EXPECT_EQ(TextAndRelease(reply), "not supported");
#endif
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
#ifdef _WIN32
    Owned<__KwString> library(MakeString("kernel32.dll")),
        symbol(MakeString("GetCurrentProcessId"));
    void* expected = reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetCurrentProcessId"));
    Owned<__KwString> missing(pathIn("missing.dll"));
#else
    Owned<__KwString> library(MakeString("libc.so.6")), symbol(MakeString("getpid"));
    void* expected = dlsym(RTLD_DEFAULT, "getpid");
    Owned<__KwString> missing(pathIn("missing.so"));
#endif
    Owned<__KwString> absent(MakeString("orvane_no_such_symbol"));
    void* module = system_->loadModule(library.get());
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(system_->resolveModuleSymbol(module, symbol.get()), expected);
    EXPECT_EQ(system_->resolveModuleSymbol(module, absent.get()), nullptr);
    system_->unloadModule(module);
    EXPECT_EQ(system_->loadModule(missing.get()), nullptr);
}

TEST_F(SystemInterface, MachineAndProcess) {
    KwStringRef text = nullptr;
    ASSERT_TRUE(system_->getVersion(text));
#ifdef _WIN32
    EXPECT_EQ(TextAndRelease(text).rfind("NT ", 0), 0u);
#else
    EXPECT_EQ(TextAndRelease(text).rfind("Linux ", 0), 0u);
#endif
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
#ifdef _WIN32
    EXPECT_NE(("\n" + TextAndRelease(text) + "\n").find("\nC:\n"),
              std::string::npos); // the roots, one a line
#else
    EXPECT_EQ(TextAndRelease(text), "/");
#endif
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
    Owned<__KwString> script(MakeString("1+1")), language(MakeString("NoSuchLanguage"));
    KwStringRef answer = nullptr;
    EXPECT_FALSE(system_->runAlternateLanguage(script.get(), language.get(), answer));
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(resultText(), "alternate language not found");
}

} // namespace
