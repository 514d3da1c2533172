// The destination of a command that stores into a container: a variable with any array keys, or
// a chunk expression.
#include "syntax/destination-variable.h"

#include "base/script-run-globals.h"
#include "script/keyword-tables.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"
#include "syntax/chunk.h"
#include <new>

KwParseStatus KwParseDestinationVariable(KwScriptTokenizer& sp, uint16_t code,
                                         KwVariableRef*& r_ref) {
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, code);
    if (type != kKwCharClassIdentifier || sp.findBuiltinConstant() != nullptr) {
        sp.backup();
        return KwParseFail(sp, code);
    }
    KwNameRef name = sp.tokenName();
    KwVariableRef* ref = nullptr;
    KwParseStatus found = sp.findVariable(name, ref);
    if (found == kKwParseNotFound && !Kwexplicitvariables)
        found = sp.findOrCreateVariable(name, kKwEmptyString, ref);
    if (found != kKwParseOk || ref == nullptr)
        return KwParseFail(sp, code);
    if (!ref->parseKeys(sp)) {
        delete ref;
        return KwParseFail(sp, code);
    }
    r_ref = ref;
    return kKwParseOk;
}

// Whether the next token is an expression keyword that a chunk reads: "item 2 of v", "me",
// "abs". A property word is left out: as a destination it names a variable.
static bool StartsAChunk(KwScriptTokenizer& sp) {
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return false;
    const KwKeywordRow* row;
    bool keyword = type == kKwCharClassIdentifier &&
                   sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk &&
                   row->token_type != kKwTokenTypeProperty;
    sp.backup();
    return keyword;
}

KwParseStatus KwParseDestination(KwScriptTokenizer& sp, uint16_t code, KwVariableRef*& r_ref,
                                 KwChunk*& r_chunk) {
    if (!StartsAChunk(sp))
        return KwParseDestinationVariable(sp, code, r_ref);
    KwChunk* chunk = new (std::nothrow) KwChunk(true);
    if (chunk == nullptr || chunk->parse(sp, false) != kKwParseOk) {
        delete chunk;
        return KwParseFail(sp, code);
    }
    r_chunk = chunk;
    return kKwParseOk;
}
