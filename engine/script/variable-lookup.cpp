// The tokenizer's variable lookups: the variable a word of a script names, found or made.
#include "script/handler-list.h"
#include "script/handler.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"

// Inside a handler its own lookup, which ends with its handler list's; outside handlers the
// list's, as from script level.
KwParseStatus KwScriptTokenizer::findVariable(KwNameRef name, KwVariableRef*& r_ref) {
    if (m_handler != nullptr)
        return m_handler->findVariable(name, r_ref);
    if (m_handler_list != nullptr)
        return m_handler_list->findVariable(name, false, r_ref);
    return kKwParseNotFound;
}

// A missing variable becomes a local of the handler being parsed, else a script local.
KwParseStatus KwScriptTokenizer::findOrCreateVariable(KwNameRef name, KwValueRef initial_value,
                                                      KwVariableRef*& r_ref) {
    KwParseStatus found = findVariable(name, r_ref);
    if (found != kKwParseNotFound)
        return found;
    if (m_handler != nullptr)
        return m_handler->newVariable(name, initial_value, r_ref);
    if (m_handler_list != nullptr)
        return m_handler_list->addScriptLocal(name, initial_value, true, r_ref);
    return kKwParseError;
}

// The implicit variable of a bare word reads as its own name until something is stored.
KwParseStatus KwScriptTokenizer::findOrCreateImplicitVariable(KwNameRef name, KwVariableRef*& r_ref) {
    return findOrCreateVariable(name, nullptr, r_ref);
}
