// The POSIX system: files and folders, opening files and devices, code modules and path forms.
#include "system/host-system.h"
#include "system/posix-serial.h"
#include "system/system-paths.h"
#include "system/system-settings.h"
#include "system/utf8-strings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <string>
#include <strings.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Runs a system call over one path; a path that cannot be passed fails.
template <typename Call> bool WithPath(KwStringRef path, Call call) {
    KwSystemCString native(path);
    return native && call(native.c_str());
}

bool StatPath(KwStringRef path, struct stat& r_status) {
    return WithPath(path, [&](const char* native) { return stat(native, &r_status) == 0; });
}

// Copies a regular file to a new file beside the target, then puts it in the target's place, so
// that a failed copy never leaves a half-written target.
bool CopyFileAcrossVolumes(const char* from, const char* to) {
    int source = open(from, O_RDONLY | O_CLOEXEC);
    if (source < 0)
        return false;
    struct stat status;
    std::string temporary = std::string(to) + ".XXXXXX";
    int target = fstat(source, &status) == 0 && S_ISREG(status.st_mode)
                     ? mkostemp(temporary.data(), O_CLOEXEC)
                     : -1;
    bool copied = target >= 0;
    char buffer[65536];
    while (copied) {
        ssize_t got = read(source, buffer, sizeof buffer);
        if (got == 0)
            break;
        copied = got > 0 && write(target, buffer, size_t(got)) == got;
    }
    copied = copied && fchmod(target, status.st_mode & 07777) == 0 && fsync(target) == 0;
    if (target >= 0 && close(target) != 0)
        copied = false;
    close(source);
    if (copied && rename(temporary.c_str(), to) == 0)
        return true;
    if (target >= 0)
        unlink(temporary.c_str());
    return false;
}

// A file name of the form COM<digits>: names the serial port of that number, counted from 1.
bool SerialPortDevice(const char* path, std::string& r_device) {
    size_t length = strlen(path);
    if (length < 5 || strncasecmp(path, "COM", 3) != 0 || path[length - 1] != ':')
        return false;
    char* end;
    unsigned long number = strtoul(path + 3, &end, 10);
    if (end != path + length - 1 || number == 0 || path[3] < '0' || path[3] > '9')
        return false;
    r_device = "/dev/ttyS" + std::to_string(number - 1);
    return true;
}

int OpenFlagsOfMode(uint32_t mode) {
    switch (mode) {
    case kKwFileOpenRead:
        return O_RDONLY;
    case kKwFileOpenWrite:
        return O_WRONLY | O_CREAT | O_TRUNC;
    case kKwFileOpenUpdate:
        return O_RDWR | O_CREAT;
    case kKwFileOpenAppend:
        return O_WRONLY | O_CREAT;
    case kKwFileOpenReadWrite:
        return O_RDWR | O_CREAT | O_TRUNC;
    default:
        return O_RDONLY | O_CREAT; // no access asked for: only made to exist
    }
}

// A mapped view of a whole read-only file; null when the file cannot be mapped (empty, too large).
KwFileHandle* MapWholeFile(int descriptor) {
    struct stat status;
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) || status.st_size <= 0 ||
        status.st_size > INT64_C(0xFFFFFFFF))
        return nullptr;
    void* view = mmap(nullptr, size_t(status.st_size), PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (view == MAP_FAILED)
        return nullptr;
    KwFileHandle* handle = KwMappedFileHandleCreate(view, uint32_t(status.st_size));
    if (handle == nullptr)
        munmap(view, size_t(status.st_size));
    return handle;
}

} // namespace

bool KwHostSystem::createFolder(KwStringRef path) {
    return WithPath(path, [](const char* native) { return mkdir(native, 0777) == 0; });
}

bool KwHostSystem::deleteFolder(KwStringRef path) {
    return WithPath(path, [](const char* native) { return rmdir(native) == 0; });
}

bool KwHostSystem::deleteFile(KwStringRef path) {
    return WithPath(path, [](const char* native) { return unlink(native) == 0; });
}

bool KwHostSystem::renameFileOrFolder(KwStringRef from, KwStringRef to) {
    KwSystemCString native_from(from), native_to(to);
    if (!native_from || !native_to)
        return false;
    if (rename(native_from.c_str(), native_to.c_str()) == 0)
        return true;
    if (errno != EXDEV || !CopyFileAcrossVolumes(native_from.c_str(), native_to.c_str()))
        return false;
    return unlink(native_from.c_str()) == 0;
}

// An alias is a symbolic link.
bool KwHostSystem::createAlias(KwStringRef target, KwStringRef alias) {
    KwSystemCString native_target(target), native_alias(alias);
    return native_target && native_alias &&
           symlink(native_target.c_str(), native_alias.c_str()) == 0;
}

bool KwHostSystem::resolveAlias(KwStringRef alias, KwStringRef& r_target) {
    KwStringRef resolved;
    if (!resolveNativePath(alias, resolved))
        return false;
    KwSystemCString native(resolved);
    KwValueRelease(resolved);
    std::unique_ptr<char, decltype(&free)> target(
        native ? realpath(native.c_str(), nullptr) : nullptr, &free);
    if (target == nullptr || !KwStringCreateWithSystemText(target.get(), r_target)) {
        setErrno(errno);
        KwSystemSetResultText("can't get");
        return false;
    }
    return true;
}

bool KwHostSystem::getCurrentFolder(KwStringRef& r_path) {
    std::unique_ptr<char, decltype(&free)> folder(getcwd(nullptr, 0), &free);
    return KwStringCreateWithSystemText(folder.get(), r_path);
}

bool KwHostSystem::setCurrentFolder(KwStringRef path) {
    return WithPath(path, [](const char* native) { return chdir(native) == 0; });
}

double KwHostSystem::getFreeDiskSpace() {
    struct statvfs volume;
    if (statvfs(".", &volume) != 0)
        return 0;
    return double(volume.f_bavail) * double(volume.f_frsize);
}

bool KwHostSystem::getDrives(KwStringRef& r_text) {
    return KwStringCreateWithCString("/", r_text);
}

bool KwHostSystem::fileExists(KwStringRef path) {
    struct stat status;
    return StatPath(path, status) && !S_ISDIR(status.st_mode);
}

bool KwHostSystem::folderExists(KwStringRef path) {
    struct stat status;
    return StatPath(path, status) && S_ISDIR(status.st_mode);
}

bool KwHostSystem::isReadOnly(KwStringRef path) {
    struct stat status;
    if (!StatPath(path, status))
        return false;
    return S_ISDIR(status.st_mode) || (status.st_mode & 0222) == 0 ||
           WithPath(path, [](const char* native) { return access(native, W_OK) != 0; });
}

bool KwHostSystem::changePermissions(KwStringRef path, uint32_t mode) {
    return WithPath(path, [=](const char* native) { return chmod(native, mode & 07777) == 0; });
}

uint32_t KwHostSystem::setUmask(uint32_t mask) {
    return uint32_t(umask(mode_t(mask & 0777)));
}

// Devices (COM<n>: and anything under /dev/) are opened as they exist, for this process alone
// when they are terminals; a terminal is a serial port and takes "serialcontrolstring". Files
// opened only for reading may be mapped.
KwFileHandle* KwHostSystem::openFileOrDevice(KwStringRef path, uint32_t mode, bool map_allowed) {
    KwSystemCString native(path);
    if (!native)
        return nullptr;
    std::string serial_port;
    const char* name =
        SerialPortDevice(native.c_str(), serial_port) ? serial_port.c_str() : native.c_str();
    bool device = strncmp(name, "/dev/", 5) == 0;
    int flags = OpenFlagsOfMode(mode) | O_CLOEXEC;
    if (device)
        flags = (flags & ~(O_CREAT | O_TRUNC)) | O_NOCTTY | O_NONBLOCK;
    int descriptor = open(name, flags, 0666);
    if (descriptor < 0) {
        setErrno(errno);
        return nullptr;
    }
    if (device && isatty(descriptor)) {
        if (ioctl(descriptor, TIOCEXCL) != 0 ||
            !KwSerialPortConfigure(descriptor, Kwserialcontrolstring)) {
            setErrno(errno);
            close(descriptor);
            KwSystemSetResultText("SetCommState error");
            return nullptr;
        }
    }
    if (device)
        fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
    if (map_allowed && !device && mode == kKwFileOpenRead) {
        if (KwFileHandle* mapped = MapWholeFile(descriptor)) {
            close(descriptor); // the mapping keeps the file
            return mapped;
        }
    }
    KwFileHandle* handle = KwPosixFileHandleCreate(descriptor, false, false);
    if (handle == nullptr)
        close(descriptor);
    return handle;
}

// A handle of its own over the process's stream, so that closing it leaves the stream open.
KwFileHandle* KwHostSystem::openStdStream(int32_t which, uint32_t) {
    int stream = which == kKwStandardInput    ? STDIN_FILENO
                 : which == kKwStandardOutput ? STDOUT_FILENO
                 : which == kKwStandardError  ? STDERR_FILENO
                                              : -1;
    int descriptor = stream < 0 ? -1 : fcntl(stream, F_DUPFD_CLOEXEC, 3);
    if (descriptor < 0)
        return nullptr; // the process has no such stream
    KwFileHandle* handle = KwPosixFileHandleCreate(descriptor, true, which == kKwStandardInput);
    if (handle == nullptr)
        close(descriptor);
    return handle;
}

// A name in the temporary folder, reserved by creating the file (empty, for this user alone), so
// that no other process can take it between the naming and the use.
bool KwHostSystem::getTemporaryFileName(KwStringRef& r_path) {
    KwStringRef folder = nullptr;
    bool named = getSpecialFolder(KwSTR("temporary"), folder);
    KwSystemCString native(named ? folder : nullptr);
    if (folder != nullptr)
        KwValueRelease(folder);
    std::string name = native ? native.c_str() : "";
    name += name.empty() || name.back() != '/' ? "/tmpXXXXXX" : "tmpXXXXXX";
    int descriptor = native ? mkostemp(name.data(), O_CLOEXEC) : -1;
    if (descriptor >= 0) {
        close(descriptor);
        if (KwStringCreateWithSystemText(name.c_str(), r_path))
            return true;
        unlink(name.c_str());
    }
    r_path = KwValueRetain(kKwEmptyString);
    return true;
}

void* KwHostSystem::loadModule(KwStringRef path) {
    KwSystemCString native(path);
    return native ? dlopen(native.c_str(), RTLD_NOW | RTLD_LOCAL) : nullptr;
}

void* KwHostSystem::resolveModuleSymbol(void* module, KwStringRef name) {
    KwSystemCString native(name);
    return module != nullptr && native ? dlsym(module, native.c_str()) : nullptr;
}

void KwHostSystem::unloadModule(void* module) {
    if (module != nullptr)
        dlclose(module);
}

// Times in 64-bit seconds; the birth time where the file system keeps one, else the time of the
// last status change.
static void DescribeEntry(int folder, const char* name, KwFolderEntry& x_entry) {
    struct statx status;
    if (statx(folder, name, AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &status) != 0 &&
        statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
              STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return;
    x_entry.is_folder = S_ISDIR(status.stx_mode);
    x_entry.data_size = int64_t(status.stx_size);
    x_entry.creation_time =
        (status.stx_mask & STATX_BTIME) != 0 ? status.stx_btime.tv_sec : status.stx_ctime.tv_sec;
    x_entry.modification_time = status.stx_mtime.tv_sec;
    x_entry.access_time = status.stx_atime.tv_sec;
    x_entry.permissions = (status.stx_mode & 0222) != 0 ? 0777 : 0555; // read-only: no write bit
}

bool KwHostSystem::listFolderEntries(KwStringRef folder, KwFolderEntryCallback callback,
                                     void* context) {
    KwSystemCString native(KwStringIsEmpty(folder) ? nullptr : folder);
    if (!KwStringIsEmpty(folder) && !native)
        return false;
    DIR* listing = opendir(native ? native.c_str() : ".");
    if (listing == nullptr)
        return true; // a folder that cannot be searched has no entries
    while (struct dirent* found = readdir(listing)) {
        if (strcmp(found->d_name, ".") == 0)
            continue;
        KwFolderEntry entry = {};
        entry.permissions = 0777;
        DescribeEntry(dirfd(listing), found->d_name, entry);
        if (!KwStringCreateWithSystemText(found->d_name, entry.name))
            entry.name = KwValueRetain(kKwEmptyString);
        callback(context, entry);
        KwValueRelease(entry.name);
    }
    closedir(listing);
    return true;
}

bool KwHostSystem::getExecutablePath(KwStringRef& r_path) {
    char path[4096];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    return length > 0 && size_t(length) < sizeof path &&
           KwStringCreateWithSystemBytes(path, size_t(length), r_path);
}

// Engine paths are POSIX paths: a "\" is an ordinary character of a file name.
bool KwHostSystem::pathToNative(KwStringRef path, KwStringRef& r_native) {
    return KwStringCopy(path, r_native);
}

bool KwHostSystem::pathFromNative(KwStringRef native, KwStringRef& r_path) {
    return KwStringCopy(native, r_path);
}

// A serial port's name (COM<n>:) stays as it is, so that opening the resolved path still reaches
// the port.
bool KwHostSystem::resolvePath(KwStringRef path, KwStringRef& r_resolved) {
    if (KwStringIsEmpty(path))
        return getCurrentFolder(r_resolved);
    KwSystemCString native(path);
    std::string device;
    if (native && SerialPortDevice(native.c_str(), device))
        return KwStringCopy(path, r_resolved);
    return KwS_resolvepath(path, r_resolved);
}

// Paths have one form here: the long and the short form are the resolved path of something that
// exists, without a trailing "/".
static bool ExistingPathForm(KwHostSystem& system, KwStringRef path, KwStringRef& r_form) {
    KwStringRef resolved;
    if (!system.resolvePath(path, resolved))
        return false;
    struct stat status;
    if (!StatPath(resolved, status)) {
        system.setErrno(errno);
        KwValueRelease(resolved);
        return false;
    }
    uindex_t length = KwStringGetLength(resolved);
    bool trailing = length > 1 && KwStringGetCharAtIndex(resolved, length - 1) == '/';
    if (KwStringCopySubstringAndRelease(resolved, 0, trailing ? length - 1 : length, r_form))
        return true;
    KwValueRelease(resolved);
    return false;
}

bool KwHostSystem::longFilePath(KwStringRef path, KwStringRef& r_long) {
    return ExistingPathForm(*this, path, r_long);
}

bool KwHostSystem::shortFilePath(KwStringRef path, KwStringRef& r_short) {
    return ExistingPathForm(*this, path, r_short);
}
