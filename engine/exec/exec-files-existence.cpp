// The Files module's test for a process, over the open-process table (files and folders are
// tested in exec-files.cpp).
#include "exec/exec-files-existence.h"

#include "exec/exec-context.h"
#include "system/process-table.h"

namespace {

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

void KwFilesEvalThereIsAProcess(KwExecContext& ctxt, KwStringRef name, bool& r_result) {
    TestProcess(ctxt, name, false, r_result);
}

void KwFilesEvalThereIsNotAProcess(KwExecContext& ctxt, KwStringRef name, bool& r_result) {
    TestProcess(ctxt, name, true, r_result);
}
