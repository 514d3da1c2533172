// Replacing a file's contents so that a failure at any step leaves the old file as it was.
#include "system/file-replacement.h"

#include "system/file-io.h"
#include "system/posix-strings.h"
#include "system/system-interface.h"

#include <cerrno>
#include <cstdint>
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

// Data written is on the disk once the folder entry that names it is too.
void SyncFolderOf(const std::string& path) {
    std::string::size_type slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

} // namespace

bool KwFileReplacement::begin(KwStringRef path) {
    abandon();
    if (!NativePath(path, m_target))
        return false;
    std::string pattern = m_target + ".saving-XXXXXX";
    int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0)
        return false;
    struct stat old_file;
    mode_t mode = stat(m_target.c_str(), &old_file) == 0 ? old_file.st_mode & 07777
                                                          : DefaultFileMode();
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

KwFileReplacement::Outcome KwFileReplacement::commit() {
    if (m_handle == nullptr)
        return Outcome::kWriteFailed;
    int descriptor = int(reinterpret_cast<intptr_t>(m_handle->getHandle()));
    bool written = KwS_flush(m_handle) == kKwIOStatusNormal && fsync(descriptor) == 0;
    KwS_close(m_handle);
    m_handle = nullptr;
    if (!written) {
        abandon();
        return Outcome::kWriteFailed;
    }
    // The backup is a second name of the old file, so the target's name never stops naming a
    // whole file; an old backup from an earlier, interrupted save makes way.
    std::string backup = m_target + "~";
    unlink(backup.c_str());
    bool had_old = access(m_target.c_str(), F_OK) == 0;
    if (had_old && link(m_target.c_str(), backup.c_str()) != 0) {
        abandon();
        return Outcome::kBackupFailed;
    }
    if (rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        if (had_old)
            unlink(backup.c_str());
        abandon();
        return Outcome::kRenameFailed;
    }
    m_temporary.clear();
    SyncFolderOf(m_target);
    if (had_old)
        unlink(backup.c_str());
    return Outcome::kReplaced;
}

void KwFileReplacement::abandon() {
    if (m_handle != nullptr) {
        KwS_close(m_handle);
        m_handle = nullptr;
    }
    if (!m_temporary.empty()) {
        unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}
