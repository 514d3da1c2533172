// The chunk of a variable as a delete takes it out.
#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "syntax/chunk.h"

bool KwChunk::markDeletion(KwExecContext& ctxt, KwChunkDeletion& r_deletion) {
    if (dest_variable_ == nullptr) {
        ctxt.throwError(kKwExecErrorChunkListMixed);
        return false;
    }
    KwChunkTextRange range;
    if (!markVariable(ctxt, false, true, range))
        return false;
    r_deletion = {dest_variable_, range.start, range.end};
    return true;
}
