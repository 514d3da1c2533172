// The tokenizer's variable lookups: the variable a word of a script names, found or made.
#include "script/script-tokenizer.h"
#include "script/variable-environment.h"
#include "script/variable-ref.h"

// The globals every script reaches, whatever its handlers declare: the message box "msg", the
// loop variable "each" and the environment globals.
static bool FindSharedGlobal(KwNameRef name, KwVariable*& r_global) {
    if (!KwNameIsEqualTo(name, KwNAME("msg")) && !KwNameIsEqualTo(name, KwNAME("each")) &&
        !KwEnvironmentNameIsGlobal(name))
        return false;
    return KwVariableFindOrCreateGlobal(name, r_global);
}

// Handler locals, parameters, declared globals and script locals are looked up by the handler and
// its handler list once they keep names; until then only the shared globals are found there.
KwParseStatus KwScriptTokenizer::findVariable(KwNameRef name, KwVariableRef*& r_ref) {
    if (m_handler == nullptr && m_handler_list == nullptr)
        return kKwParseNotFound;
    KwVariable* global;
    if (!FindSharedGlobal(name, global))
        return kKwParseNotFound;
    r_ref = global->createReference();
    return r_ref != nullptr ? kKwParseOk : kKwParseError;
}

// A new variable belongs to the handler or the handler list being parsed, which cannot hold
// declared variables yet: a missing one cannot be made.
KwParseStatus KwScriptTokenizer::findOrCreateVariable(KwNameRef name, KwValueRef,
                                                      KwVariableRef*& r_ref) {
    KwParseStatus found = findVariable(name, r_ref);
    return found == kKwParseNotFound ? kKwParseError : found;
}

KwParseStatus KwScriptTokenizer::findOrCreateImplicitVariable(KwNameRef name, KwVariableRef*& r_ref) {
    return findOrCreateVariable(name, nullptr, r_ref);
}
