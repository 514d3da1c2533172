// The Windows path rules as text alone.
#include "system/windows-path-rules.h"

namespace {

// Above this length a path needs the long-path prefix.
constexpr size_t kLongestPlainPath = 258;

// The network prefix begins with the plain long prefix, so code that strips them has to test the
// network one first.
const std::u16string kLongPrefix = u"\\\\?\\";
const std::u16string kLongNetworkPrefix = u"\\\\?\\UNC\\";
const std::u16string kDevicePrefix = u"\\\\.\\";

// Folds ASCII letters only, which is enough for the device names and prefixes compared here; any
// other character must match exactly.
char16_t Upper(char16_t c) {
    return c >= 'a' && c <= 'z' ? char16_t(c - 'a' + 'A') : c;
}

bool BeginsWithIgnoringCase(const std::u16string& text, const std::u16string& prefix) {
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); i++)
        if (Upper(text[i]) != Upper(prefix[i]))
            return false;
    return true;
}

bool IsSeparator(char16_t c) {
    return c == '/' || c == '\\';
}

bool IsDigit(char16_t c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char16_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The swap is its own inverse: "a/b\c" becomes "a\b/c" and a second pass gives "a/b\c" back. Both
// path conversions rely on this, and a "\" inside an engine name survives the round trip.
std::u16string SwapSeparators(std::u16string path) {
    for (char16_t& c : path)
        c = c == '/' ? u'\\' : c == '\\' ? u'/' : c;
    return path;
}

// "COM" or "LPT", one or more digits, ":"; or one of CON, PRN, AUX, NUL and ":".
bool IsDeviceName(const std::u16string& path) {
    if (path.size() == 4 && path[3] == ':')
        for (const char16_t* name : {u"CON", u"PRN", u"AUX", u"NUL"})
            if (BeginsWithIgnoringCase(path, name))
                return true;
    // Five characters is the shortest numbered name, as in "COM3:"; "COM:" is turned away here for
    // want of a digit.
    if (path.size() < 5 || path.back() != ':' ||
        !(BeginsWithIgnoringCase(path, u"COM") || BeginsWithIgnoringCase(path, u"LPT")))
        return false;
    // Checks what lies between the three letters and the final colon, so "COM12:" passes and
    // "COM1a:" does not.
    for (size_t i = 3; i + 1 < path.size(); i++)
        if (!IsDigit(path[i]))
            return false;
    return true;
}

} // namespace

std::u16string KwWindowsPathToNative(const std::u16string& path) {
    std::u16string native = SwapSeparators(path);
    // The length is measured before any prefix is added: 258 characters stay plain and 259 get
    // one.
    if (native.size() <= kLongestPlainPath)
        return native;
    if (native.compare(0, 2, u"\\\\") != 0)
        return kLongPrefix + native;
    // Index 2 exists because the path is longer than 258 characters here. The two leading
    // backslashes are dropped since the network prefix replaces them.
    if (native[2] != '?' && native[2] != '.')
        return kLongNetworkPrefix + native.substr(2);
    return native;
}

std::u16string KwWindowsPathFromNative(const std::u16string& native) {
    // Has to come before the plain prefix test, which would also match and leave
    // "UNC\server\share". Here "\\?\UNC\server\share" becomes "//server/share".
    if (native.compare(0, kLongNetworkPrefix.size(), kLongNetworkPrefix) == 0)
        return SwapSeparators(u"\\\\" + native.substr(kLongNetworkPrefix.size()));
    if (native.compare(0, kLongPrefix.size(), kLongPrefix) == 0)
        return SwapSeparators(native.substr(kLongPrefix.size()));
    return SwapSeparators(native);
}

std::u16string KwWindowsPathResolve(const std::u16string& path,
                                    const std::u16string& current_folder) {
    if (path.empty())
        return current_folder;
    if (IsSeparator(path[0])) {
        // Only a doubled separator of the same kind marks a network path; "\/x" counts as starting
        // with a single one.
        if (path.size() > 1 && path[1] == path[0])
            return path; // a network path
        if (current_folder.empty())
            return path;
        // With "C:\Work" as the current folder, "\x" becomes "C:\x".
        return std::u16string(1, current_folder[0]) + u":" + path;
    }
    // Device names are caught before the join below, which would turn "NUL:" into "C:\Work\NUL:".
    if ((path.size() > 1 && IsLetter(path[0]) && path[1] == ':') || IsDeviceName(path))
        return path;
    return current_folder + u"\\" + path;
}

std::u16string KwWindowsDevicePath(const std::u16string& path, bool& r_is_device,
                                   bool& r_is_serial) {
    // "com3:" becomes "\\.\com3", its case kept, and sets both flags. The flags are read from the
    // rewritten path, so a path already in "\\.\" form is recognised too. "LPT1:" passes through
    // unchanged with both flags false.
    std::u16string device = path;
    if (BeginsWithIgnoringCase(device, u"COM") && !device.empty() && device.back() == ':')
        device = kDevicePrefix + device.substr(0, device.size() - 1);
    r_is_device = device.compare(0, kDevicePrefix.size(), kDevicePrefix) == 0;
    r_is_serial = BeginsWithIgnoringCase(device, kDevicePrefix + u"COM");
    return device;
}
