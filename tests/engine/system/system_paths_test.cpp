// Script paths resolved to absolute engine paths.
#include "system/system-paths.h"
#include "system_test_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Checks how script paths become absolute engine paths, and which paths count as absolute on each
// host. Resolve carries a C string through the engine's resolver and back as UTF-8, and reports
// success through its reference argument. The tests build their expectations from the live current
// folder or HOME, so they hold wherever they are run. The two resolving tests are alternatives
// picked by _WIN32, while the last test runs on both hosts and swaps only its drive-letter rows.
std::string Resolve(const char* path, bool& r_resolved) {
    KwStringRef input, output = nullptr;
    KwStringCreateWithCString(path, input);
    r_resolved = KwS_resolvepath(input, output);
    KwValueRelease(input);
    if (!r_resolved)
        return "";
    char* utf8;
    KwStringConvertToUTF8String(output, utf8);
    std::string text(utf8);
    KwMemoryDeallocate(utf8);
    KwValueRelease(output);
    return text;
}

#ifdef _WIN32 // Windows resolves through its system interface, against the current drive or folder
class SystemPaths : public SystemTest {};

TEST_F(SystemPaths, ResolvedOnTheCurrentDriveOrInTheCurrentFolder) {
    char folder[MAX_PATH + 1] = {};
    // GetCurrentDirectoryA returns the length it wrote without the terminator, which is the length
    // the string needs.
    std::string current(folder, GetCurrentDirectoryA(sizeof folder, folder));
    for (char& c : current)
        if (c == '\\')
            c = '/';
    // With the current folder at C:/work, a leading "/" borrows only "C:", and "../up" becomes
    // "C:/work/../up": the ".." is kept, not folded.
    struct Case {
        const char* path;
        std::string resolved;
    } cases[] = {
        {"/etc/hosts", current.substr(0, 2) + "/etc/hosts"},
        {"C:/x/y", "C:/x/y"},
        {"//server/share/f", "//server/share/f"},
        {"notes.txt", current + "/notes.txt"},
        {"../up", current + "/../up"},
    };
    for (const Case& c : cases) {
        bool resolved;
        EXPECT_EQ(Resolve(c.path, resolved), c.resolved) << c.path;
        EXPECT_TRUE(resolved) << c.path;
    }
    // Starts as true so that the false below has to come from the call.
    bool resolved = true;
    Resolve("", resolved);
    EXPECT_FALSE(resolved);
}
#else // the home folder's "~" and a root of its own are this host's
TEST(SystemPaths, ResolvedFromRootHomeOrCurrentFolder) {
    // With a null buffer getcwd allocates the result, so it is freed once copied.
    char* cwd = getcwd(nullptr, 0);
    std::string current(cwd);
    free(cwd);
    const char* home = getenv("HOME");
    struct Case {
        const char* path;
        std::string resolved;
    } cases[] = {
        {"/etc/hosts", "/etc/hosts"},
        {"notes.txt", current + "/notes.txt"},
        {"../up", current + "/../up"},
        {"~user", current + "/~user"}, // only "~" and "~/" mean the home folder
    };
    for (const Case& c : cases) {
        bool resolved;
        EXPECT_EQ(Resolve(c.path, resolved), c.resolved) << c.path;
        EXPECT_TRUE(resolved) << c.path;
    }
    // An unset or relative HOME gives no absolute folder to compare with, so the "~" cases are
    // left out then.
    if (home != nullptr && home[0] == '/') {
        bool resolved;
        EXPECT_EQ(Resolve("~/x", resolved), std::string(home) + "/x");
        EXPECT_EQ(Resolve("~", resolved), std::string(home));
    }
    bool resolved = true;
    Resolve("", resolved);
    EXPECT_FALSE(resolved);
}
#endif

// What counts as a path that starts nowhere but at its own beginning, host by host.
TEST(SystemPathForms, AbsolutePathsOfEachHost) {
    struct Case {
        const char* path;
        bool absolute;
    } cases[] = {
        {"/tmp/film.mov", true},
        {"//server/share", true},
        {"film.mov", false},
        {"./film.mov", false},
        {"", false},
        {"1:/x", false},
#ifdef _WIN32
        {"C:/Temp/film.mov", true},
        {"d:\\x", true},
        {"d:x", false}, // relative to the drive's current folder
#else
        {"C:/Temp/film.mov", false},
#endif
    };
    for (const Case& c : cases) {
        KwStringRef path;
        ASSERT_TRUE(KwStringCreateWithCString(c.path, path));
        EXPECT_EQ(KwS_isabsolutepath(path), c.absolute) << c.path;
        KwValueRelease(path);
    }
}

} // namespace
