// The Files module's existence tests, over the system interface and the open-process table.
#include "exec/exec-files-existence.h"

#include "exec/exec-context.h"
#include "system/process-table.h"
#include "system/system-interface.h"
#include "system/system-paths.h"

namespace {

enum class Kind { kFile, kFolder };

bool Exists(KwStringRef path, Kind kind) {
    KwStringRef resolved;
    if (Kwsysteminterface == nullptr || !KwS_resolvepath(path, resolved))
        return false;
    bool exists = kind == Kind::kFile ? Kwsysteminterface->fileExists(resolved)
                                      : Kwsysteminterface->folderExists(resolved);
    KwValueRelease(resolved);
    return exists;
}

void TestPath(KwExecContext& ctxt, KwStringRef path, Kind kind, bool negated, bool& r_result) {
    if (!ctxt.ensureDiskAccessIsAllowed())
        return;
    r_result = Exists(path, kind) != negated;
}

void TestProcess(KwExecContext& ctxt, KwStringRef name, bool negated, bool& r_result) {
    if (!ctxt.ensureProcessIsAllowed())
        return;
    KwNameRef process;
    if (!KwNameCreate(name, process)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    uint32_t index;
    r_result = KwOpenProcessesFind(process, index) != negated;
    KwValueRelease(process);
}

} // namespace

void KwFilesEvalThereIsAFile(KwExecContext& ctxt, KwStringRef path, bool& r_result) {
    TestPath(ctxt, path, Kind::kFile, false, r_result);
}

void KwFilesEvalThereIsNotAFile(KwExecContext& ctxt, KwStringRef path, bool& r_result) {
    TestPath(ctxt, path, Kind::kFile, true, r_result);
}

void KwFilesEvalThereIsAFolder(KwExecContext& ctxt, KwStringRef path, bool& r_result) {
    TestPath(ctxt, path, Kind::kFolder, false, r_result);
}

void KwFilesEvalThereIsNotAFolder(KwExecContext& ctxt, KwStringRef path, bool& r_result) {
    TestPath(ctxt, path, Kind::kFolder, true, r_result);
}

void KwFilesEvalThereIsAProcess(KwExecContext& ctxt, KwStringRef name, bool& r_result) {
    TestProcess(ctxt, name, false, r_result);
}

void KwFilesEvalThereIsNotAProcess(KwExecContext& ctxt, KwStringRef name, bool& r_result) {
    TestProcess(ctxt, name, true, r_result);
}
