// Objects that externals name by text.
#include "externals/external-objects.h"

#include "base/script-error-list.h"
#include "exec/exec-context.h"
#include "objects/object.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "stacks/card.h"
#include "syntax/chunk.h"

#include <strings.h>

// A text that names nothing is the library's answer, not an error of the running script: the
// look-up leaves no line on the error lists.
KwObject* KwExternalObjectFromText(KwExecContext& ctxt, KwStringRef text, bool& r_parsed) {
    ctxt.setStatus(kKwExecStatusNormal);
    Kwerrorlock++;
    KwScriptTokenizer sp(ctxt, text);
    KwChunk chunk(false);
    uint32_t type;
    r_parsed = chunk.parse(sp, false) == kKwParseOk && KwParseIsLineEnd(sp.next(type));
    KwObjectAndPart object;
    if (r_parsed)
        chunk.evalObjectReference(ctxt, object, true);
    Kwerrorlock--;
    return object.object;
}

uint8_t KwExternalQualifierFromText(const char* text) {
    if (text != nullptr && strcasecmp(text, "true") == 0)
        return kKwQualifierBackground;
    if (text != nullptr && strcasecmp(text, "false") == 0)
        return kKwQualifierCard;
    return kKwQualifierNone;
}
