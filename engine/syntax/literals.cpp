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
