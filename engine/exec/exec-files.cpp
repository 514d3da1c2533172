// The Files module on names in the file system: tests, listings, special folders, path forms, and
// renaming, deleting and creating.
#include "exec/exec-files.h"

#include "base/mode-hooks.h"
#include "exec/exec-context.h"
#include "exec/exec-files-support.h"
#include "system/open-file-table.h"
#include "system/system-files.h"

namespace {

// A listing, or a failure through the status when the caller must fail.
void List(KwExecContext& ctxt, KwStringRef folder, bool files, bool detailed, bool must_list,
          KwStringRef& r_list) {
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    if (KwS_listfolderentries(folder, files, detailed, r_list))
        return;
    if (must_list)
        ctxt.setStatus(kKwExecStatusError);
    else
        r_list = KwValueRetain(kKwEmptyString);
}

void Exists(KwExecContext& ctxt, KwStringRef path, bool is_file, bool wanted, bool& r_result) {
    if (ctxt.ensureDiskAccessIsAllowed())
        r_result = KwS_exists(path, is_file) == wanted;
}

// The outcome of a command on names: the result emptied, or the failure's text.
void Report(KwExecContext& ctxt, bool succeeded, const char* failure) {
    if (succeeded)
        ctxt.setTheResultToEmpty();
    else
        ctxt.setTheResultToCString(failure);
}

} // namespace

void KwFilesEvalDiskSpace(KwExecContext&, double& r_bytes) {
    r_bytes = KwS_getfreediskspace();
}

void KwFilesEvalDriverNames(KwExecContext& ctxt, KwStringRef& r_list) {
    if (ctxt.ensureDiskAccessIsAllowed() && !KwS_getdrivernames(r_list))
        ctxt.setStatus(kKwExecStatusError);
}

void KwFilesEvalDrives(KwExecContext& ctxt, KwStringRef& r_list) {
    if (ctxt.ensureDiskAccessIsAllowed() && !KwS_getdrives(r_list))
        ctxt.setStatus(kKwExecStatusError);
}

// The name is made by creating the file, which needs disk access.
void KwFilesEvalTempName(KwExecContext& ctxt, KwStringRef& r_path) {
    if (ctxt.ensureDiskAccessIsAllowed())
        KwS_tmpnam(r_path);
}

void KwFilesEvalProcessId(KwExecContext&, int32_t& r_id) {
    r_id = int32_t(KwS_getpid());
}

void KwFilesEvalThereIsAFile(KwExecContext& ctxt, KwStringRef path, bool& r_result) {
    Exists(ctxt, path, true, true, r_result);
}

void KwFilesEvalThereIsNotAFile(KwExecContext& ctxt, KwStringRef path, bool& r_result) {
    Exists(ctxt, path, true, false, r_result);
}

void KwFilesEvalThereIsAFolder(KwExecContext& ctxt, KwStringRef path, bool& r_result) {
    Exists(ctxt, path, false, true, r_result);
}

void KwFilesEvalThereIsNotAFolder(KwExecContext& ctxt, KwStringRef path, bool& r_result) {
    Exists(ctxt, path, false, false, r_result);
}

void KwFilesEvalFilesOfDirectory(KwExecContext& ctxt, KwStringRef folder, KwStringRef& r_list) {
    List(ctxt, folder, true, false, false, r_list);
}

void KwFilesEvalDirectoriesOfDirectory(KwExecContext& ctxt, KwStringRef folder,
                                       KwStringRef& r_list) {
    List(ctxt, folder, false, false, false, r_list);
}

void KwFilesEvalFiles(KwExecContext& ctxt, KwStringRef& r_list) {
    List(ctxt, nullptr, true, false, false, r_list);
}

void KwFilesEvalDirectories(KwExecContext& ctxt, KwStringRef& r_list) {
    List(ctxt, nullptr, false, false, false, r_list);
}

void KwFilesGetFiles(KwExecContext& ctxt, KwStringRef& r_list) {
    List(ctxt, nullptr, true, false, true, r_list);
}

void KwFilesGetDetailedFiles(KwExecContext& ctxt, KwStringRef& r_list) {
    List(ctxt, nullptr, true, true, true, r_list);
}

void KwFilesGetFolders(KwExecContext& ctxt, KwStringRef& r_list) {
    List(ctxt, nullptr, false, false, true, r_list);
}

void KwFilesGetDetailedFolders(KwExecContext& ctxt, KwStringRef& r_list) {
    List(ctxt, nullptr, false, true, true, r_list);
}

void KwFilesEvalOpenFiles(KwExecContext& ctxt, KwStringRef& r_list) {
    KwFilesListRowNames(ctxt, KwOpenFiles, r_list);
}

void KwFilesEvalSpecialFolderPath(KwExecContext& ctxt, KwStringRef name, KwStringRef& r_path) {
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    KwStringRef path;
    bool found = KwStringIsEqualToCString(name, "resources", kKwStringOptionCaseless)
                     ? Kwmodehooks.getResourcesFolder(path)
                     : KwS_getspecialfolder(name, path);
    if (!found) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    Report(ctxt, !KwStringIsEmpty(path), "folder not found");
    r_path = path;
}

// The long and short forms of a path: on this system both are the path of what exists.
static void PathForm(KwExecContext& ctxt, bool (*form)(KwStringRef, KwStringRef&), KwStringRef path,
                     KwStringRef& r_path) {
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    bool found = form(path, r_path);
    if (!found)
        r_path = KwValueRetain(kKwEmptyString);
    Report(ctxt, found, "can't get");
}

void KwFilesEvalLongFilePath(KwExecContext& ctxt, KwStringRef path, KwStringRef& r_path) {
    PathForm(ctxt, KwS_longfilepath, path, r_path);
}

void KwFilesEvalShortFilePath(KwExecContext& ctxt, KwStringRef path, KwStringRef& r_path) {
    PathForm(ctxt, KwS_shortfilepath, path, r_path);
}

void KwFilesEvalAliasReference(KwExecContext& ctxt, KwStringRef path, KwStringRef& r_path) {
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    if (KwS_resolvealias(path, r_path)) {
        ctxt.setTheResultToEmpty();
        return;
    }
    r_path = KwValueRetain(kKwEmptyString);
}

// Renaming moves files and folders, so it needs disk access as every other change of them does.
void KwFilesExecRename(KwExecContext& ctxt, KwStringRef from, KwStringRef to) {
    if (ctxt.ensureDiskAccessIsAllowed())
        Report(ctxt, KwS_rename(from, to), "can't rename file");
}

void KwFilesExecDeleteFile(KwExecContext& ctxt, KwStringRef path) {
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    bool deleted = false;
    if (KwS_exists(path, true)) {
        KwNameRef name;
        if (KwNameCreate(path, name)) {
            KwOpenFilesClose(name);
            KwValueRelease(name);
        }
        deleted = KwS_unlink(path);
    } else if (KwS_exists(path, false)) {
        deleted = KwS_deletefolder(path);
    }
    Report(ctxt, deleted, "can't delete that file");
}

void KwFilesExecCreateFolder(KwExecContext& ctxt, KwStringRef path) {
    if (ctxt.ensureDiskAccessIsAllowed())
        Report(ctxt, KwS_createfolder(path), "can't create that directory");
}

void KwFilesExecCreateAlias(KwExecContext& ctxt, KwStringRef target, KwStringRef alias) {
    if (ctxt.ensureDiskAccessIsAllowed())
        Report(ctxt, KwS_createalias(target, alias), "can't create that alias");
}
