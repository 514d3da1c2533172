// Replacing a file's contents: the steps of a save, on every host.
#include "system/file-replacement.h"

#include "system/file-io.h"

KwFileReplacement::Outcome KwFileReplacement::commit() {
    if (m_handle == nullptr)
        return Outcome::kWriteFailed;
    bool written = KwS_flush(m_handle) == kKwIOStatusNormal && syncToDisk(m_handle);
    KwS_close(m_handle);
    m_handle = nullptr;
    if (!written) {
        abandon();
        return Outcome::kWriteFailed;
    }
    // The backup is a second name of the old file, so the target's name never stops naming a
    // whole file; an old backup from an earlier, interrupted save makes way.
    std::string backup = m_target + "~";
    removeFile(backup);
    bool had_old = fileExists(m_target);
    if (had_old && !makeBackup(m_target, backup)) {
        abandon();
        return Outcome::kBackupFailed;
    }
    if (!moveReplacing(m_temporary, m_target)) {
        if (had_old)
            removeFile(backup);
        abandon();
        return Outcome::kRenameFailed;
    }
    m_temporary.clear();
    syncFolderOf(m_target);
    if (had_old)
        removeFile(backup);
    return Outcome::kReplaced;
}

void KwFileReplacement::abandon() {
    if (m_handle != nullptr) {
        KwS_close(m_handle);
        m_handle = nullptr;
    }
    if (!m_temporary.empty()) {
        removeFile(m_temporary);
        m_temporary.clear();
    }
}
