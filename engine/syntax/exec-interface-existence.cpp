// The Interface module's existence tests: whether an object reference names an object.
#include "syntax/exec-interface-existence.h"

#include "base/script-error-list.h"
#include "exec/exec-context.h"
#include "syntax/chunk.h"

bool KwInterfaceEvalThereIsAnObject(KwExecContext& ctxt, KwChunk* reference) {
    KwObjectAndPart found;
    Kwerrorlock++;
    reference->evalObjectReference(ctxt, found, true);
    Kwerrorlock--;
    ctxt.setStatus(kKwExecStatusNormal);
    return found.object != nullptr;
}
