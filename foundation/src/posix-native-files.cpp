// The file functions' system calls on POSIX.
#include "native-files.h"

#include <dirent.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Wraps the POSIX file calls so that failures come back as values. The two functions that open a
// file return a descriptor, or -1 with the reason left in errno; the others return 0 or the error
// number itself. errno is looked at only after a failure, because a successful call need not reset
// it.
static int ErrnoOf(int result) {
    return result == 0 ? 0 : errno;
}

int KwSNativeOpen(const char* path, int flags, int mode) {
    return open(path, flags | O_CLOEXEC, mode);
}

// The path must end in the XXXXXX that mkostemp needs; it is overwritten in place with the name
// chosen.
int KwSNativeMakeTemporary(std::string& x_path) {
    int fd = mkostemp(x_path.data(), O_CLOEXEC);
    if (fd < 0)
        return -1;
    // umask can be read only by setting it, so the old mask is put back at once. A mask of 022
    // gives the file mode 0644.
    mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, 0666 & ~mask); // an ordinary file, not mkstemp's private one
    return fd;
}

// $TMPDIR when set, else /tmp.
int KwSNativeTemporaryFolder(std::string& r_folder) {
    const char* folder = std::getenv("TMPDIR");
    r_folder = folder != nullptr && *folder != 0 ? folder : "/tmp";
    if (r_folder.back() != '/')
        r_folder += '/';
    return 0;
}

int KwSNativeReplace(const char* from, const char* to) {
    return ErrnoOf(rename(from, to));
}

int KwSNativeDelete(const char* path) {
    return ErrnoOf(unlink(path));
}

int KwSNativeMakeFolder(const char* path) {
    return ErrnoOf(mkdir(path, 0777));
}

int KwSNativeRemoveFolder(const char* path) {
    return ErrnoOf(rmdir(path));
}

int KwSNativeFileType(const char* path, bool follow_links, KwSFileType& r_type) {
    struct stat status;
    if ((follow_links ? stat(path, &status) : lstat(path, &status)) != 0)
        return errno;
    // A link shows up here only when links are not followed. Whatever is neither link nor
    // directory, a device or socket included, counts as regular.
    r_type = S_ISLNK(status.st_mode)   ? kKwSFileTypeSymbolicLink
             : S_ISDIR(status.st_mode) ? kKwSFileTypeDirectory
                                       : kKwSFileTypeRegular;
    return 0;
}

int KwSNativeFolderEntries(const char* path, std::vector<std::string>& r_names) {
    DIR* folder = opendir(path);
    if (folder == nullptr)
        return errno;
    int error_number = 0;
    for (;;) {
        // readdir returns null both at the end and on an error; only errno, cleared before each
        // call, tells them apart. Names read before an error stay in r_names.
        errno = 0;
        struct dirent* entry = readdir(folder);
        if (entry == nullptr) {
            error_number = errno;
            break;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            r_names.emplace_back(entry->d_name);
    }
    closedir(folder);
    return error_number;
}
