// Replacing a file's contents so that a failure at any step leaves the old file as it was.
#pragma once

#include "foundation.h"

#include <string>

class KwFileHandle;

// A save writes into a new file beside the target (same folder, so the final rename stays on one
// file system and is atomic), syncs it, and only then puts it in the target's place. While the
// new file takes over, the old one is also reachable as "<path>~", the backup name saves have
// always used; the backup goes once the save has succeeded. The target is the file a path names
// through symbolic links, so the links stay. A save killed part-way leaves its new file
// ("<target>.saving-<process id>-..."); the next save of the target removes it.
class KwFileReplacement {
  public:
    KwFileReplacement() = default;
    ~KwFileReplacement() { abandon(); }
    KwFileReplacement(const KwFileReplacement&) = delete;
    KwFileReplacement& operator=(const KwFileReplacement&) = delete;

    // Makes the new, empty file for the engine path (resolved against the current folder). The
    // new file takes the old one's permissions, or for a new file read and write as the creation
    // mask allows (never execute). False when the folder can't take a new file, with errno saying
    // why (ENOENT or ENOTDIR for a bad path, EACCES for a refusal).
    bool begin(KwStringRef path);
    // Where the new contents go: lent, valid until commit or abandon.
    KwFileHandle* handle() const { return m_handle; }

    enum class Outcome { kReplaced, kWriteFailed, kBackupFailed, kRenameFailed };
    // Flushes and syncs the new file and puts it in the target's place. On any failure the new
    // file is removed and the target keeps its old contents.
    Outcome commit();
    // Closes and removes the new file; the target is untouched.
    void abandon();

  private:
    // The host's steps, on native paths in UTF-8: pushing the written bytes to the disk, and after
    // a move the folder entry that names them; a second name of the old file (a copy where the
    // volume has no links); the move that replaces an existing file in one step.
    static bool syncToDisk(KwFileHandle* handle);
    static void syncFolderOf(const std::string& path);
    static bool fileExists(const std::string& path);
    static bool removeFile(const std::string& path);
    static bool makeBackup(const std::string& target, const std::string& backup);
    static bool moveReplacing(const std::string& from, const std::string& to);

    std::string m_target;
    std::string m_temporary;
    KwFileHandle* m_handle = nullptr;
};
