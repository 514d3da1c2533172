// Object references written as text, resolved to their object without reporting errors.
#include "syntax/object-description.h"

#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "script/script-tokenizer.h"

// Reads the text with its own tokenizer and raises the error lock only around the parse and
// lookup. With whole, a further token fails the match, and the status saved on entry is put back
// whatever the outcome.
bool KwInterfaceResolveObjectDescription(KwExecContext& ctxt, KwStringRef text, bool whole,
                                         KwObjectAndPart& r_object) {
    KwExecStatus status = ctxt.getStatus();
    KwScriptTokenizer sp(ctxt, text);
    KwChunk chunk(false);
    uint32_t type;
    Kwerrorlock++;
    bool found = chunk.parse(sp, false) == kKwParseOk && (!whole || sp.next(type) != kKwParseOk) &&
                 chunk.getObjectOrThrow(ctxt, r_object, true) && r_object.object != nullptr;
    Kwerrorlock--;
    ctxt.setStatus(status);
    return found;
}
