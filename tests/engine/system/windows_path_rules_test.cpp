// The Windows path rules: separators, the long-path prefix both ways, absolute paths and devices.
#include "system/windows-path-rules.h"

#include <gtest/gtest.h>

namespace {
// Checks the string rules that turn engine paths into native Windows paths and back, resolve a
// path against a given folder, and pick out device names. The current folder is an argument, so
// the expected results do not depend on where the test runs. Narrow makes results readable in
// failure messages by cutting each UTF-16 unit to one char, which is why the cases must stay
// ASCII.
std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end()); // the cases are ASCII
}
} // namespace

TEST(WindowsPathRules, SwapsSeparatorsBothWays) {
    // The two separators trade places, so a backslash inside an engine name becomes "/" and the
    // way back restores it.
    EXPECT_EQ(Narrow(KwWindowsPathToNative(u"C:/a/b\\c")), "C:\\a\\b/c");
    EXPECT_EQ(Narrow(KwWindowsPathFromNative(u"C:\\a\\b/c")), "C:/a/b\\c");
    EXPECT_EQ(KwWindowsPathToNative(u""), u"");
    EXPECT_EQ(KwWindowsPathFromNative(u""), u"");
}

TEST(WindowsPathRules, LongPathsGetThePrefixAndLoseItAgain) {
    // 3 + 256 makes 259, the shortest length here that gets the prefix.
    std::u16string drive = u"C:/" + std::u16string(256, 'd'); // 259 characters
    std::u16string native = KwWindowsPathToNative(drive);
    EXPECT_EQ(Narrow(native.substr(0, 7)), "\\\\?\\C:\\");
    EXPECT_EQ(KwWindowsPathFromNative(native), drive);
    // 258 characters is still a plain path.
    EXPECT_EQ(Narrow(KwWindowsPathToNative(drive.substr(0, 258)).substr(0, 3)), "C:\\");

    // 15 + 244 makes 259 again. The prefix takes the place of the two leading slashes, hence 21
    // characters up to the share's separator.
    std::u16string network = u"//server/share/" + std::u16string(244, 'n'); // 259 characters
    native = KwWindowsPathToNative(network);
    EXPECT_EQ(Narrow(native.substr(0, 21)), "\\\\?\\UNC\\server\\share\\");
    EXPECT_EQ(KwWindowsPathFromNative(native), network);

    // Paths already in a prefixed or device form keep it.
    std::u16string device = u"//./" + std::u16string(256, 'x');
    EXPECT_EQ(KwWindowsPathToNative(device).substr(0, 4), u"\\\\.\\");
}

TEST(WindowsPathRules, ResolvesAgainstTheCurrentFolder) {
    const std::u16string current = u"D:\\work";
    // A single leading separator takes only the drive, and keeps its own form: "/top" gives
    // "D:/top". A device needs its colon, and a port also its number, so "COM3" and "COM:" are
    // ordinary names in the folder.
    struct Case {
        const char16_t* path;
        const char* resolved;
    } cases[] = {
        {u"", "D:\\work"},
        {u"a\\b", "D:\\work\\a\\b"},
        {u"\\top", "D:\\top"},
        {u"/top", "D:/top"},
        {u"\\\\server\\share", "\\\\server\\share"},
        {u"C:\\x", "C:\\x"},
        {u"c:relative", "c:relative"},
        {u"COM3:", "COM3:"},
        {u"lpt12:", "lpt12:"},
        {u"nul:", "nul:"},
        {u"Con:", "Con:"},
        {u"COM:", "D:\\work\\COM:"},
        {u"COM3", "D:\\work\\COM3"},
        {u"NULL:", "D:\\work\\NULL:"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Narrow(KwWindowsPathResolve(c.path, current)), c.resolved) << Narrow(c.path);
}

TEST(WindowsPathRules, NamesSerialPortsAndDevices) {
    // The flags are shared by all three calls, so the later checks also show that each call resets
    // them.
    bool device = false, serial = false;
    EXPECT_EQ(Narrow(KwWindowsDevicePath(u"com2:", device, serial)), "\\\\.\\com2");
    EXPECT_TRUE(device && serial);
    EXPECT_EQ(Narrow(KwWindowsDevicePath(u"\\\\.\\pipe\\engine", device, serial)),
              "\\\\.\\pipe\\engine");
    EXPECT_TRUE(device && !serial);
    EXPECT_EQ(Narrow(KwWindowsDevicePath(u"C:\\com1.txt", device, serial)), "C:\\com1.txt");
    EXPECT_TRUE(!device && !serial);
}
