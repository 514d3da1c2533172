// The destination of a command that stores into a container: a variable with any array keys.
#include "syntax/destination-variable.h"

#include "base/script-run-globals.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"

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
