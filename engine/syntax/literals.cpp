// The literal expressions: their evaluation, which cannot fail.
#include "syntax/literals.h"

#include "script/script-constants.h"

// Literals hand out their value as "any value", leaving its kind to whoever converts it.
static void handOut(KwValueRef value, KwExecValue& r_value) {
    r_value.payload.valueRef = KwValueRetain(value);
    r_value.type = kKwExecTypeValueRef;
}

KwLiteral::KwLiteral(KwValueRef value, double number) : m_value(value), m_number(number) {}

KwLiteral::~KwLiteral() {
    KwValueRelease(m_value);
}

void KwLiteral::eval(KwExecContext&, KwExecValue& r_value) {
    if (m_number != kKwScriptConstantNoNumber) {
        r_value.payload.doubleValue = m_number;
        r_value.type = kKwExecTypeDouble;
        return;
    }
    handOut(m_value, r_value);
}

KwUnquotedLiteral::KwUnquotedLiteral(KwValueRef value) : m_value(value) {}

KwUnquotedLiteral::~KwUnquotedLiteral() {
    KwValueRelease(m_value);
}

void KwUnquotedLiteral::eval(KwExecContext&, KwExecValue& r_value) {
    handOut(m_value, r_value);
}

// The text a literal hands out, when it is text.
static KwStringRef TextOf(KwValueRef value) {
    return KwValueGetTypeCode(value) == kKwValueTypeCodeString ? static_cast<KwStringRef>(value)
                                                               : nullptr;
}

KwStringRef KwLiteralConstantText(KwExpression* expr) {
    if (auto* constant = dynamic_cast<KwLiteral*>(expr))
        return constant->getNumber() == kKwScriptConstantNoNumber ? TextOf(constant->getValue())
                                                                  : nullptr;
    auto* literal = dynamic_cast<KwUnquotedLiteral*>(expr);
    return literal != nullptr ? TextOf(literal->getValue()) : nullptr;
}

bool KwLiteralConstantNumber(KwExpression* expr, double& r_number) {
    if (auto* constant = dynamic_cast<KwLiteral*>(expr)) {
        r_number = constant->getNumber();
        return r_number != kKwScriptConstantNoNumber;
    }
    auto* literal = dynamic_cast<KwUnquotedLiteral*>(expr);
    KwStringRef text = literal != nullptr ? TextOf(literal->getValue()) : nullptr;
    // Empty text reads as 0 but remembers no number: the general way handles it.
    return text != nullptr && !KwStringIsEmpty(text) && KwStringGetNumericValue(text, r_number);
}
