// Constant lookup for the parsers: declared constants of the handler and its script, then the built-in ones.
#include <new>

#include "script/handler.h"
#include "script/literals.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"

KwParseStatus KwScriptTokenizer::lookupConstant(KwExpression*& r_literal) const {
    if (m_token_type == kKwCharClassQuote)
        return kKwParseNotFound;
    // Script-level constants are reached through a handler only: the initial values of script
    // declarations see the built-in constants alone.
    if (m_handler != nullptr) {
        KwParseStatus found = m_handler->findConstant(tokenName(), r_literal);
        if (found != kKwParseNotFound)
            return found;
    }
    const KwScriptConstant* constant = findBuiltinConstant();
    if (constant == nullptr)
        return kKwParseNotFound;
    KwStringRef text;
    if (!KwScriptConstantCopyString(*constant, text))
        return kKwParseError;
    r_literal = new (std::nothrow) KwLiteral(text, constant->number);
    if (r_literal == nullptr) {
        KwValueRelease(text);
        return kKwParseError;
    }
    return kKwParseOk;
}

bool KwScriptTokenizer::isConstantName() const {
    if (findBuiltinConstant() != nullptr)
        return true;
    KwExpression* literal = nullptr;
    bool found =
        m_handler != nullptr && m_handler->findConstant(tokenName(), literal) == kKwParseOk;
    delete literal;
    return found;
}
