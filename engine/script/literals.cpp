// The literal expressions: their evaluation, which cannot fail.
#include "script/literals.h"

#include "script/script-constants.h"

// Literals hand out their value as "any value", leaving its kind to whoever converts it.
static void handOut(KwValueRef value, KwExecValue& r_value) {
    r_value.payload.valueRef = KwValueRetain(value);
    r_value.type = kKwExecTypeValueRef;
}

// The text a literal hands out, when it is text.
static KwStringRef TextOf(KwValueRef value) {
    return KwValueGetTypeCode(value) == kKwValueTypeCodeString ? static_cast<KwStringRef>(value)
                                                               : nullptr;
}

KwLiteral::KwLiteral(KwValueRef value, double number) : m_value(value), m_number(number) {}

KwLiteral::~KwLiteral() {
    KwValueRelease(m_value);
}

bool KwLiteral::getLiteralNumber(double& r_number) const {
    r_number = m_number;
    return m_number != kKwScriptConstantNoNumber;
}

void KwLiteral::eval(KwExecContext&, KwExecValue& r_value) {
    if (m_number != kKwScriptConstantNoNumber) {
        r_value.payload.doubleValue = m_number;
        r_value.type = kKwExecTypeDouble;
        return;
    }
    handOut(m_value, r_value);
}

// The text of a written number carries its number from the tokenizer on; a text that is
// read as a number only later goes the general way each time.
KwUnquotedLiteral::KwUnquotedLiteral(KwValueRef value) : m_value(value) {
    KwStringRef text = TextOf(value);
    // Empty text reads as 0 but remembers no number: the general way handles it.
    m_has_number =
        text != nullptr && !KwStringIsEmpty(text) && KwStringGetNumericValue(text, m_number);
}

KwUnquotedLiteral::~KwUnquotedLiteral() {
    KwValueRelease(m_value);
}

void KwUnquotedLiteral::eval(KwExecContext&, KwExecValue& r_value) {
    handOut(m_value, r_value);
}

bool KwUnquotedLiteral::getLiteralNumber(double& r_number) const {
    r_number = m_number;
    return m_has_number;
}

KwStringRef KwLiteralConstantText(KwExpression* expr) {
    if (auto* constant = dynamic_cast<KwLiteral*>(expr))
        return constant->getNumber() == kKwScriptConstantNoNumber ? TextOf(constant->getValue())
                                                                  : nullptr;
    auto* literal = dynamic_cast<KwUnquotedLiteral*>(expr);
    return literal != nullptr ? TextOf(literal->getValue()) : nullptr;
}

// A script's tree holds one such node per written number or word: keep it to 56 bytes.
static_assert(sizeof(KwUnquotedLiteral) <= 56);
