// What the installer commands ask of this host: files through POSIX calls, processes through /proc.
#include "installer/installer-host.h"

#include "system/file-handle.h"
#include "system/system-interface.h"
#include "system/utf8-strings.h"

#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The native form of a script path, made absolute; empty when it cannot be made.
std::string NativePathOf(KwStringRef path) {
    KwStringRef resolved = nullptr, native = nullptr;
    std::string text;
    if (path != nullptr && !KwStringIsEmpty(path) && Kwsysteminterface != nullptr &&
        Kwsysteminterface->resolvePath(path, resolved)) {
        if (Kwsysteminterface->pathToNative(resolved, native)) {
            KwSystemCString bytes(native);
            if (bytes)
                text = bytes.c_str();
            KwValueRelease(native);
        }
        KwValueRelease(resolved);
    }
    return text;
}

bool SamePath(const std::string& left, KwStringRef right) {
    KwStringRef text = nullptr;
    if (!KwStringCreateWithSystemText(left.c_str(), text))
        return false;
    bool same = KwStringIsEqualTo(text, right, kKwStringOptionFolded);
    KwValueRelease(text);
    return same;
}

// Whether the process maps a file of that path: the path field of its memory map's lines.
bool MapsModule(const std::string& process, KwStringRef module) {
    std::ifstream maps("/proc/" + process + "/maps");
    std::string line;
    while (std::getline(maps, line)) {
        size_t path = line.find('/');
        if (path != std::string::npos && SamePath(line.substr(path), module))
            return true;
    }
    return false;
}

} // namespace

bool KwInstallerMapFile(KwStringRef path, KwInstallerMappedFile& r_file) {
    std::string native = NativePathOf(path);
    int descriptor = native.empty() ? -1 : open(native.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat status;
    bool mapped = false;
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0 &&
        uint64_t(status.st_size) <= UINT32_MAX) {
        void* bytes = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
        if (bytes != MAP_FAILED) {
            r_file.data = static_cast<const uint8_t*>(bytes);
            r_file.size = uint32_t(status.st_size);
            r_file.mapping_length = size_t(status.st_size);
            mapped = true;
        }
    }
    close(descriptor);
    return mapped;
}

void KwInstallerUnmapFile(KwInstallerMappedFile& x_file) {
    if (x_file.data != nullptr)
        munmap(const_cast<uint8_t*>(x_file.data), x_file.mapping_length);
    x_file = KwInstallerMappedFile{};
}

KwFileHandle* KwInstallerOpenOutputFile(KwStringRef path) {
    std::string native = NativePathOf(path);
    if (native.empty())
        return nullptr;
    int descriptor =
        open(native.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (descriptor < 0)
        return nullptr;
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        close(descriptor);
        return nullptr;
    }
    KwFileHandle* handle = KwPosixFileHandleCreate(descriptor, false, false);
    if (handle == nullptr)
        close(descriptor);
    return handle;
}

bool KwInstallerListTasksWithModule(KwStringRef module, KwStringRef& r_lines) {
    std::string native = NativePathOf(module);
    KwStringRef wanted = nullptr;
    if (native.empty() || !KwStringCreateWithSystemText(native.c_str(), wanted))
        return KwStringCreateWithCString("", r_lines);
    std::string lines;
    if (DIR* processes = opendir("/proc")) {
        while (dirent* entry = readdir(processes)) {
            std::string process = entry->d_name;
            if (process.empty() || process.find_first_not_of("0123456789") != std::string::npos)
                continue;
            char executable[4096];
            ssize_t length =
                readlink(("/proc/" + process + "/exe").c_str(), executable, sizeof executable - 1);
            if (length <= 0 || !MapsModule(process, wanted))
                continue; // ended, or not ours to read
            lines += (lines.empty() ? "" : "\n") + std::string(executable, size_t(length)) + ",";
        }
        closedir(processes);
    }
    KwValueRelease(wanted);
    return KwStringCreateWithSystemText(lines.c_str(), r_lines);
}

bool KwInstallerCanDeleteRegistryKey(KwStringRef key) {
    for (const char* hive : {"HKCU\\", "HKCR\\", "HKLM\\"})
        if (KwStringBeginsWithCString(key, hive, kKwStringOptionCaseless))
            return true;
    return false;
}

bool KwInstallerCanDeleteFilePath(KwStringRef path) {
    std::string native = NativePathOf(path);
    struct stat file, folder;
    if (native.empty() || lstat(native.c_str(), &file) != 0 || S_ISDIR(file.st_mode))
        return false;
    size_t slash = native.find_last_of('/');
    std::string parent = slash == 0 ? "/" : native.substr(0, slash);
    if (access(parent.c_str(), W_OK | X_OK) != 0 || stat(parent.c_str(), &folder) != 0)
        return false;
    uid_t self = geteuid();
    return (folder.st_mode & S_ISVTX) == 0 || self == 0 || file.st_uid == self ||
           folder.st_uid == self;
}
