// The expression parser's factors: literals, constants, functions, variables and bare words.
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "base/syntax-services.h"
#include "script/expression-parser.h"
#include "script/literals.h"
#include "script/parse-errors.h"
#include "script/script-char-classes.h"
#include "script/variable-ref.h"

#include <new>

// The lexical type of the next token, or 0 when the line ends, without moving.
static uint32_t nextTokenType(const KwScriptTokenizer& sp) {
    KwScriptTokenizer ahead(sp);
    uint32_t type;
    Kwerrorlock += 1; // a look-ahead reports nothing
    bool read = ahead.next(type) == kKwParseOk;
    Kwerrorlock -= 1;
    return read ? type : 0;
}

// A literal node holding the value; null (the value released) when memory runs out.
KwExpression* KwExpressionParser::newLiteral(KwValueRef value) {
    KwExpression* node = new (std::nothrow) KwUnquotedLiteral(value);
    if (node == nullptr)
        KwValueRelease(value);
    return node;
}

KwExpressionParser::Step KwExpressionParser::attachFactor(KwExpression* node, uint16_t failure) {
    if (node == nullptr) // memory ran out: as a node that does not parse
        return fail(failure);
    uint32_t parsed;
    if (!parseNested(node, m_the, parsed)) {
        delete node;
        return kFailed;
    }
    if (parsed == kKwParseError) // after the node's own errors, the factor's
        return failDeleting(node, failure);
    return attachOperand(node);
}

KwExpressionParser::Step KwExpressionParser::number() {
    bool same_text = m_number_text != nullptr &&
                     m_sp.tokenHasUnits(m_number_units.data(), uindex_t(m_number_units.size()));
    if (same_text && m_number_node != nullptr && !m_spine.empty())
        return sharedNumber();
    if (!same_text) {
        // A text of its own, not the name's shared one, so that it can carry its value.
        KwStringRef text;
        if (!m_sp.copyTokenText(text))
            return fail(kKwParseErrorBadFactor);
        double value;
        if (!KwTypeConvertStringToReal(text, value, false)) { // "12abc"
            KwValueRelease(text);
            return fail(kKwParseErrorBadNumberOrUndeclared);
        }
        KwStringSetNumericValue(text, value); // arithmetic need not read the text again
        if (m_number_text != nullptr)
            KwValueRelease(m_number_text);
        m_number_text = text;
        m_number_units.assign(m_sp.tokenUnits(), m_sp.tokenUnits() + m_sp.tokenLength());
    }
    KwExpression* node = newLiteral(KwValueRetain(m_number_text));
    Step attached = attachFactor(node);
    m_number_node = attached == kContinue ? node : nullptr;
    return attached;
}

KwExpressionParser::Step KwExpressionParser::sharedNumber() {
    // The place is tested first: a node with other owners is never deleted on its own.
    if (m_spine.back().node->getRight() != nullptr)
        return fail(kKwParseErrorOperandPresent);
    if (!m_number_node->addOwner()) { // as many owners as it can count: a node of its own
        m_number_node = nullptr;
        return number();
    }
    return attachOperand(m_number_node);
}

KwExpressionParser::Step KwExpressionParser::textLiteral() {
    KwStringRef text;
    if (!KwStringCopy(m_sp.tokenString(), text))
        return fail(kKwParseErrorBadFactor);
    return attachFactor(newLiteral(text));
}

KwExpressionParser::Step KwExpressionParser::keyword(uint32_t type) {
    const KwKeywordRow* row;
    if (m_sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk)
        return unknownWord(type);
    uint32_t token_type = row->token_type;
    if (m_the && m_sp.tokenIs(kKwTheTableRows[0].name))
        token_type = kKwTokenTypeProperty; // "the url"
    switch (token_type) {
    case kKwTokenTypeThe:
        m_the = true;
        return kContinue;
    case kKwTokenTypeChunk:
        return chunk();
    case kKwTokenTypeFunction:
        return function(row->id);
    case kKwTokenTypeProperty:
        return property();
    default:
        return operatorKeyword(*row);
    }
}

// The chunk reads its words itself, from the chunk word on.
KwExpressionParser::Step KwExpressionParser::chunk() {
    m_sp.backup();
    return attachFactor(Kwsyntaxservices.newChunk(false), kKwParseErrorBadChunk);
}

// The property word (or "the url") starts a property reference; a word that turns out to be no
// property reference is read again as what it is: a variable's name or a function call.
KwExpressionParser::Step KwExpressionParser::property() {
    return propertyReference(false);
}

KwExpressionParser::Step KwExpressionParser::propertyReference(bool unknown_word) {
    KwScriptTokenizer after_word(m_sp);
    m_sp.backup();
    KwExpression* node = Kwsyntaxservices.newProperty();
    if (node == nullptr)
        return fail(kKwParseErrorBadFactor);
    bool the = m_the;
    uint32_t parsed;
    if (!parseNested(node, the, parsed)) {
        delete node;
        return kFailed;
    }
    if (parsed == kKwParseOk)
        return attachOperand(node);
    delete node;
    if (parsed != kKwParseNotFound)
        return kFailed;
    m_sp = after_word;
    if (unknown_word)
        return functionCall();
    if (Kwexplicitvariables && m_sp.findBuiltinConstant() == nullptr) {
        KwVariableRef* ref = nullptr;
        if (m_sp.findVariable(m_sp.tokenName(), ref) != kKwParseOk)
            return fail(kKwParseErrorBadProperty);
        return variableReference(ref);
    }
    return identifier();
}

KwExpressionParser::Step KwExpressionParser::function(uint32_t id) {
    KwExpression* node = Kwsyntaxservices.newFunction(id);
    if (node == nullptr) // the template words have no function class
        return fail(kKwParseErrorNoFunctionClass);
    bool the = m_the;
    // Without "the" and without "(" the word may be a variable or a bare word ("date"), so the
    // function form is only tried, recording nothing; with "(" its errors are the real ones.
    bool tentative = !the && nextTokenType(m_sp) != kKwCharClassLeftParen;
    KwScriptTokenizer after_word(m_sp);
    uint32_t parsed;
    bool deep_enough = parseNested(node, the, parsed, tentative);
    if (deep_enough && parsed != kKwParseError)
        return attachOperand(node);
    delete node;
    if (!deep_enough)
        return kFailed;
    if (the)
        return fail(kKwParseErrorNoFunctionClass);
    if (!tentative)
        return kFailed;
    m_sp = after_word;
    return wordAfterFunctionForm();
}

KwExpressionParser::Step KwExpressionParser::unknownWord(uint32_t type) {
    if (type != kKwCharClassIdentifier) {
        m_sp.backup();
        return fail(kKwParseErrorBadFactor);
    }
    if (m_the) // "the foo of button 1" is a custom property; otherwise foo is called
        return propertyReference(true);
    return identifier();
}

KwExpressionParser::Step KwExpressionParser::functionCall() {
    return attachFactor(Kwsyntaxservices.newFunctionCall(m_sp.tokenName()));
}

KwExpressionParser::Step KwExpressionParser::identifier() {
    KwExpression* constant = nullptr;
    switch (m_sp.lookupConstant(constant)) {
    case kKwParseOk:
        return attachFactor(constant);
    case kKwParseNotFound:
        break;
    default:
        return fail(kKwParseErrorBadFactor);
    }
    uint32_t next = nextTokenType(m_sp);
    if (next == kKwCharClassLeftParen) // "foo(1)" calls foo even when a variable foo exists
        return functionCall();
    KwNameRef name = m_sp.tokenName();
    KwVariableRef* ref = nullptr;
    KwParseStatus found = m_sp.findVariable(name, ref);
    if (found != kKwParseNotFound)
        return variableReference(found == kKwParseOk ? ref : nullptr);
    if (Kwexplicitvariables) // an undeclared word, also before "["
        return fail(kKwParseErrorBadNumberOrUndeclared);
    if (next == kKwCharClassLeftBracket) {
        // "x[1]" makes x, holding empty, where the script keeps its variables.
        if (m_sp.findOrCreateVariable(name, kKwEmptyString, ref) != kKwParseOk)
            return fail(kKwParseErrorBadFactor);
        return variableReference(ref);
    }
    // Script text with no handler or handler list has nowhere to keep a variable: the word is
    // its own text, as the implicit variable would be.
    if (m_sp.handler() == nullptr && m_sp.handlerList() == nullptr)
        return textLiteral();
    if (m_sp.findOrCreateImplicitVariable(name, ref) != kKwParseOk)
        return fail(kKwParseErrorBadFactor);
    return variableReference(ref);
}

KwExpressionParser::Step KwExpressionParser::wordAfterFunctionForm() {
    KwVariableRef* ref = nullptr;
    KwParseStatus found = m_sp.findVariable(m_sp.tokenName(), ref);
    if (found != kKwParseNotFound)
        return variableReference(found == kKwParseOk ? ref : nullptr);
    if (Kwexplicitvariables)
        return fail(kKwParseErrorBadNumberOrUndeclared);
    return textLiteral();
}

KwExpressionParser::Step KwExpressionParser::variableReference(KwVariableRef* ref) {
    if (ref == nullptr)
        return fail(kKwParseErrorBadFactor);
    uint32_t saved;
    if (!enterNested(saved)) {
        delete ref;
        return kFailed;
    }
    bool keys = ref->parseKeys(m_sp);
    leaveNested(saved);
    if (!keys)
        return failDeleting(ref, kKwParseErrorBadFactor);
    return attachFactor(ref);
}
