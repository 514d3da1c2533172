// Replacing a file's contents so that a failure at any step leaves the old file as it was.
#include "system/file-replacement.h"

#include "system/file-io.h"
#include "system/system-interface.h"
#include "system/utf8-strings.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The engine path as the system names it: resolved against the current folder when the system
// interface is running.
bool NativePath(KwStringRef path, std::string& r_native) {
    KwStringRef resolved = nullptr;
    if (Kwsysteminterface == nullptr || !Kwsysteminterface->resolvePath(path, resolved))
        resolved = KwValueRetain(path);
    KwSystemCString native(resolved);
    KwValueRelease(resolved);
    if (!native || native.c_str()[0] == '\0')
        return false;
    r_native = native.c_str();
    return true;
}

// The permissions a file made by open(..., 0666) would get.
mode_t DefaultFileMode() {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string FolderOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file the path names through any symbolic links (a link relative to its own folder): the
// save replaces that file, and the links go on naming it. A loop of links is left as it is.
std::string ThroughLinks(std::string path) {
    constexpr int kMostLinks = 40; // as the system follows them
    for (int hops = 0; hops < kMostLinks; hops++) {
        struct stat info;
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return path;
        std::string target(size_t(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
        ssize_t length = readlink(path.c_str(), target.data(), target.size());
        if (length < 0 || size_t(length) >= target.size())
            return path;
        target.resize(size_t(length));
        path = target[0] == '/' ? target : FolderOf(path) + "/" + target;
    }
    return path;
}

// A new file is named "<target>.saving-<process id>-XXXXXX".
std::string NewFilePrefix(const std::string& target) {
    return target + ".saving-";
}

// New files of earlier saves of the target whose process is gone: a save that was killed left
// them. Those of this process and of processes still running are left alone.
void RemoveStaleNewFiles(const std::string& target) {
    std::string prefix = NameOf(NewFilePrefix(target));
    DIR* folder = opendir(FolderOf(target).c_str());
    if (folder == nullptr)
        return;
    while (const dirent* entry = readdir(folder)) {
        std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0)
            continue;
        char* end = nullptr;
        long process = std::strtol(name.c_str() + prefix.size(), &end, 10);
        if (end == name.c_str() + prefix.size() || *end != '-' || process <= 0 ||
            process == long(getpid()) || kill(pid_t(process), 0) == 0 || errno != ESRCH)
            continue;
        unlink((FolderOf(target) + "/" + name).c_str());
    }
    closedir(folder);
}

} // namespace

bool KwFileReplacement::begin(KwStringRef path) {
    abandon();
    if (!NativePath(path, m_target))
        return false;
    m_target = ThroughLinks(m_target);
    RemoveStaleNewFiles(m_target);
    std::string pattern = NewFilePrefix(m_target) + std::to_string(getpid()) + "-XXXXXX";
    int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat old_file;
    mode_t mode =
        stat(m_target.c_str(), &old_file) == 0 ? old_file.st_mode & 07777 : DefaultFileMode();
    if (fchmod(descriptor, mode) != 0 ||
        (m_handle = KwPosixFileHandleCreate(descriptor, false, false)) == nullptr) {
        int saved = errno;
        close(descriptor);
        unlink(pattern.c_str());
        errno = saved;
        return false;
    }
    m_temporary = pattern;
    return true;
}

bool KwFileReplacement::syncToDisk(KwFileHandle* handle) {
    return fsync(int(reinterpret_cast<intptr_t>(handle->getHandle()))) == 0;
}

// Data written is on the disk once the folder entry that names it is too.
void KwFileReplacement::syncFolderOf(const std::string& path) {
    std::string folder = FolderOf(path);
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

bool KwFileReplacement::fileExists(const std::string& path) {
    return access(path.c_str(), F_OK) == 0;
}

bool KwFileReplacement::removeFile(const std::string& path) {
    return unlink(path.c_str()) == 0;
}

bool KwFileReplacement::makeBackup(const std::string& target, const std::string& backup) {
    return link(target.c_str(), backup.c_str()) == 0;
}

bool KwFileReplacement::moveReplacing(const std::string& from, const std::string& to) {
    return rename(from.c_str(), to.c_str()) == 0;
}
