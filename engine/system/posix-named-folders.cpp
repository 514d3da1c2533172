// Special folders: the engine's folder names and numbers as the XDG folders and the home folder.
#include "system/host-system.h"
#include "system/utf8-strings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

// The folder numbers scripts have always used, and the names that stand for them.
enum SpecialFolder : uint32_t {
    kDesktop = 0,
    kDocuments = 5,
    kStartMenu = 11,
    kFonts = 20,
    kSupport = 26,
    kSystem = 36,
    kHome = 40,
};

struct NamedFolder {
    const char* name;
    SpecialFolder folder;
};
constexpr NamedFolder kNamedFolders[] = {
    {"desktop", kDesktop}, {"fonts", kFonts},   {"documents", kDocuments}, {"start", kStartMenu},
    {"system", kSystem},   {"home", kHome},     {"support", kSupport},
};

std::string HomeFolder() {
    const char* home = getenv("HOME");
    return home != nullptr && home[0] == '/' ? home : "";
}

// An XDG base folder: the variable when it holds an absolute path, else the home-relative default.
std::string BaseFolder(const char* variable, const char* fallback) {
    const char* value = getenv(variable);
    if (value != nullptr && value[0] == '/')
        return value;
    std::string home = HomeFolder();
    return home.empty() ? "" : home + "/" + fallback;
}

// A user folder (XDG_DESKTOP_DIR and the like) from the environment or from the user-dirs file,
// whose lines read KEY="$HOME/Desktop" or KEY="/absolute"; else the home-relative default.
std::string UserFolder(const char* key, const char* fallback) {
    const char* value = getenv(key);
    if (value != nullptr && value[0] == '/')
        return value;
    std::string home = HomeFolder();
    if (home.empty())
        return "";
    std::string found = home + "/" + fallback;
    std::string file = BaseFolder("XDG_CONFIG_HOME", ".config") + "/user-dirs.dirs";
    FILE* dirs = fopen(file.c_str(), "re");
    if (dirs == nullptr)
        return found;
    char line[1024];
    size_t key_length = strlen(key);
    while (fgets(line, sizeof line, dirs) != nullptr) {
        if (strncmp(line, key, key_length) != 0 || strncmp(line + key_length, "=\"", 2) != 0)
            continue;
        std::string path(line + key_length + 2);
        size_t quote = path.find('"');
        if (quote == std::string::npos)
            continue;
        path.resize(quote);
        if (path.compare(0, 5, "$HOME") == 0)
            found = home + path.substr(5);
        else if (!path.empty() && path[0] == '/')
            found = path;
    }
    fclose(dirs);
    return found;
}

// Empty for a number that names no folder here.
std::string FolderOfNumber(uint32_t number) {
    switch (number) {
    case kDesktop: return UserFolder("XDG_DESKTOP_DIR", "Desktop");
    case kDocuments: return UserFolder("XDG_DOCUMENTS_DIR", "Documents");
    case kStartMenu: return BaseFolder("XDG_DATA_HOME", ".local/share") + "/applications";
    case kFonts: return BaseFolder("XDG_DATA_HOME", ".local/share") + "/fonts";
    case kSupport: return BaseFolder("XDG_DATA_HOME", ".local/share");
    case kSystem: return "/usr/lib";
    case kHome: return HomeFolder();
    default: return "";
    }
}

bool NumberOfName(const char* name, uint32_t& r_number) {
    char* end;
    unsigned long number = strtoul(name, &end, 10);
    // A number too large for a folder number names none (not the one it wraps to).
    if (name[0] >= '0' && name[0] <= '9' && *end == '\0' && number <= UINT32_MAX) {
        r_number = uint32_t(number);
        return true;
    }
    for (const NamedFolder& row : kNamedFolders)
        if (strcasecmp(row.name, name) == 0) {
            r_number = row.folder;
            return true;
        }
    return false;
}

} // namespace

bool KwHostSystem::getSpecialFolder(KwStringRef name, KwStringRef& r_path) {
    KwSystemCString native(name);
    if (!native)
        return false;
    std::string folder;
    uint32_t number;
    if (strcasecmp(native.c_str(), "temporary") == 0) {
        // The user's choice where it names a folder from the root; TMP is the variable scripts
        // from other systems set.
        const char* temporary = getenv("TMPDIR");
        if (temporary == nullptr || temporary[0] != '/')
            temporary = getenv("TMP");
        folder = temporary != nullptr && temporary[0] == '/' ? temporary : "/tmp";
    } else if (strcasecmp(native.c_str(), "engine") == 0 ||
               strcasecmp(native.c_str(), "resources") == 0) {
        KwStringRef executable;
        if (!getExecutablePath(executable))
            return false;
        KwSystemCString path(executable);
        KwValueRelease(executable);
        if (path)
            folder.assign(path.c_str(), strrchr(path.c_str(), '/') - path.c_str());
    } else if (NumberOfName(native.c_str(), number)) {
        folder = FolderOfNumber(number);
    }
    if (folder.empty()) {
        r_path = KwValueRetain(kKwEmptyString); // a name that stands for no folder here
        return true;
    }
    KwStringRef found;
    if (!KwStringCreateWithSystemText(folder.c_str(), found))
        return false;
    KwStringRef long_form;
    if (!longFilePath(found, long_form)) {
        r_path = found; // a folder that does not exist (yet) is given as named
        return true;
    }
    KwValueRelease(found);
    r_path = long_form;
    return true;
}
