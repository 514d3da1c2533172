// The declarations: global, local and constant names, declared while the script is parsed.
#include "syntax/declarations.h"

#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "script/handler-list.h"
#include "script/handler.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"

namespace {

// A name a declaration may take: an identifier that is neither a factor word nor a built-in
// constant. A name declared before is the declaration's own error (220).
bool IsDeclarableName(const KwScriptTokenizer& sp, uint32_t type) {
    // lookup needs row, but only its result counts: any factor word is refused, whatever its row
    // says. "global 5" fails on the token class, "global me" on the lookup.
    const KwKeywordRow* row;
    return type == kKwCharClassIdentifier &&
           sp.lookup(kKwKeywordSubTableFactor, row) != kKwParseOk &&
           sp.findBuiltinConstant() == nullptr;
}

// What follows a declared name: kKwParseOk to read the next name, kKwParseEndOfLine when the
// statement is complete (the line end left unread), or the failure reported as 399.
KwParseStatus AfterName(KwScriptTokenizer& sp, KwParseStatus status, uint32_t type) {
    // Both kinds of end become one status, so callers have a single value to test.
    if (status == kKwParseEndOfLine || status == kKwParseEndOfScript)
        return kKwParseEndOfLine;
    // Only a comma may separate names: "global a b" fails at b.
    if (status != kKwParseOk || type != kKwCharClassComma)
        return KwParseFail(sp, kKwParseErrorAfterStatementParam);
    // Finding out whether the comma was the last thing on the line means reading one more token.
    // If there is another, sp goes back to just after the comma and the caller reads the name
    // itself; a token that failed to read fails again there.
    KwScriptTokenizer after_comma(sp);
    KwParseStatus next = sp.next(type);
    if (next == kKwParseEndOfLine || next == kKwParseEndOfScript)
        return kKwParseEndOfLine; // "global a, b," ends the list
    sp = after_comma;
    return kKwParseOk;
}

bool IsVariableOfScope(KwScriptTokenizer& sp, KwNameRef name) {
    // findVariable hands over a reference object, but only its existence matters here, so it is
    // deleted at once. It starts null because nothing may be found, and deleting null does
    // nothing.
    KwVariableRef* ref = nullptr;
    bool found = sp.findVariable(name, ref) == kKwParseOk;
    delete ref;
    return found;
}

bool IsConstantOfScope(const KwScriptTokenizer& sp, KwNameRef name) {
    KwExpression* literal = nullptr;
    // Inside a handler only the handler is asked from here; the handler list answers for
    // declarations outside handlers. With neither, no constant is known.
    KwParseStatus found = sp.handler() != nullptr ? sp.handler()->findConstant(name, literal)
                          : sp.handlerList() != nullptr
                              ? sp.handlerList()->findConstant(name, literal)
                              : kKwParseNotFound;
    delete literal;
    return found == kKwParseOk;
}

// The constant words that stand for themselves, so that an explicit script may use them as
// values; only in lower case.
bool IsSelfNamedConstant(const KwScriptTokenizer& sp) {
    static const char* const kWords[] = {"done", "down", "false", "left", "right", "true", "up"};
    KwStringRef text = sp.tokenString();
    for (const char* word : kWords)
        if (KwStringIsEqualToCString(text, word, kKwStringOptionExact))
            return true;
    return false;
}

} // namespace

uint32_t KwGlobalDeclaration::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    KwParseStatus status = sp.next(type);
    // A bare "global" is accepted and declares nothing.
    if (status == kKwParseEndOfLine || status == kKwParseEndOfScript)
        return kKwParseOk;
    // Each name is added as soon as it is read, not at the end of the list: in "global a, 5" the
    // name a is already declared when 5 makes the statement fail.
    for (;;) {
        if (status != kKwParseOk || !IsDeclarableName(sp, type))
            return KwParseFail(sp, kKwParseErrorBadGlobalName);
        // The name is not retained, so it must not be used after the next sp.next. All its uses
        // come before that call.
        KwNameRef name = sp.tokenName();
        // An existing variable of that name is an error only while explicit variables are on;
        // otherwise addGlobal alone decides.
        if (Kwexplicitvariables && IsVariableOfScope(sp, name))
            return KwParseFail(sp, kKwParseErrorGlobalIsVariable);
        bool added = sp.handler() != nullptr       ? sp.handler()->addGlobal(name)
                     : sp.handlerList() != nullptr ? sp.handlerList()->addGlobal(name)
                                                   : false;
        if (!added)
            return KwParseFail(sp, kKwParseErrorBadGlobalName);
        status = sp.next(type);
        KwParseStatus after = AfterName(sp, status, type);
        if (after != kKwParseOk)
            return after == kKwParseEndOfLine ? kKwParseOk : kKwParseError;
        status = sp.next(type);
    }
}

void KwGlobalDeclaration::exec(KwExecContext& ctxt) {
    ctxt.setStatus(kKwExecStatusNormal);
}

uint32_t KwLocalDeclaration::parseInitialValue(KwScriptTokenizer& sp, KwStringRef& r_value) const {
    // Both declarations share this method and differ only in the error they report.
    uint16_t bad = constant_ ? kKwParseErrorConstantValue : kKwParseErrorLocalValue;
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, bad);
    // The sign is a token of its own and must be followed by a number. Minus is joined to the
    // digits and plus is dropped: "- 5" gives "-5" and "+ 5" gives "5".
    bool minus = type == kKwCharClassMinus;
    if (minus || sp.tokenIs("+")) {
        if (sp.next(type) != kKwParseOk || type != kKwCharClassNumber)
            return KwParseFail(sp, bad);
        return KwStringFormat(r_value, minus ? "-%@" : "%@", sp.tokenString())
                   ? kKwParseOk
                   : KwParseFail(sp, bad);
    }
    // With explicit variables on, an unquoted word is refused unless it is one of the self-named
    // ones. With them off, the word's own text becomes the value: "local a = foo" stores "foo".
    if (Kwexplicitvariables && type != kKwCharClassNumber && type != kKwCharClassQuote &&
        !IsSelfNamedConstant(sp))
        return KwParseFail(sp, bad);
    // The caller receives a reference of its own, which parse releases after declaring the name.
    r_value = KwValueRetain(sp.tokenString());
    return kKwParseOk;
}

uint32_t KwLocalDeclaration::declare(KwScriptTokenizer& sp, KwNameRef name,
                                     KwStringRef value) const {
    bool declared;
    if (constant_) {
        // value is not null here, because parse refuses a constant without "=" before it gets this
        // far.
        declared = sp.handler() != nullptr       ? sp.handler()->addConstant(name, value)
                   : sp.handlerList() != nullptr ? sp.handlerList()->addConstant(name, value)
                                                 : false;
    } else {
        KwVariableRef* ref = nullptr;
        KwParseStatus made =
            sp.handler() != nullptr
                ? sp.handler()->newVariable(name, value != nullptr ? value : kKwEmptyString, ref)
            : sp.handlerList() != nullptr
                ? sp.handlerList()->addScriptLocal(name, value, value != nullptr, ref)
                : kKwParseError;
        // The declaration needs the variable to exist, not a reference to it.
        delete ref;
        declared = made == kKwParseOk;
    }
    return declared ? kKwParseOk : KwParseFail(sp, kKwParseErrorBadLocalName);
}

uint32_t KwLocalDeclaration::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseEndOfLine || status == kKwParseEndOfScript)
        return kKwParseOk;
    for (;;) {
        if (status != kKwParseOk || !IsDeclarableName(sp, type))
            return KwParseFail(sp, kKwParseErrorBadLocalName);
        // Retained, unlike in the global declaration, because the tokenizer moves on to "=" and
        // the value before declare uses the name. Every path from here has to release it.
        KwNameRef name = KwValueRetain(sp.tokenName());
        bool is_it = KwNameIsEqualTo(name, KwNAME("it"));
        // A constant is checked against constants only, and a local against variables only.
        bool known = constant_ ? IsConstantOfScope(sp, name) : IsVariableOfScope(sp, name);
        if (known && !is_it) {
            KwValueRelease(name);
            return KwParseFail(sp, kKwParseErrorAlreadyDeclared);
        }
        KwStringRef value = nullptr;
        status = sp.next(type);
        uint32_t parsed = kKwParseOk;
        if (status == kKwParseOk && sp.tokenIs("=")) {
            parsed = parseInitialValue(sp, value);
            // Reads the token after the value even if the value was bad; parsed remembers the
            // failure until the cleanup below is done.
            status = sp.next(type);
        } else if (constant_) {
            parsed = KwParseFail(sp, kKwParseErrorConstantNoValue);
        }
        // "local it" keeps the handler's one "it".
        if (parsed == kKwParseOk && !(known && is_it))
            parsed = declare(sp, name, value);
        // Both references are released before parsed is tested, so success and failure share one
        // cleanup.
        KwValueRelease(name);
        if (value != nullptr)
            KwValueRelease(value);
        if (parsed != kKwParseOk)
            return kKwParseError;
        // status and type describe the token after the name, or after the value if there was one:
        // for "local a = 1, b" that is the comma following 1.
        KwParseStatus after = AfterName(sp, status, type);
        if (after != kKwParseOk)
            return after == kKwParseEndOfLine ? kKwParseOk : kKwParseError;
        status = sp.next(type);
    }
}

void KwLocalDeclaration::exec(KwExecContext& ctxt) {
    ctxt.setStatus(kKwExecStatusNormal);
}
