// The literal expressions: built-in constants, and the text of numbers, quoted strings and bare words.
#pragma once

#include "script/expression.h"

// The constant literal is KwLiteral and every other literal KwUnquotedLiteral; the earlier name of
// the latter, a token literal, is not used.

// A built-in constant: its text, and its number when it has one (kKwScriptConstantNoNumber when
// not, as for "empty" and "null"). It evaluates to the number when there is one, else the text.
class KwLiteral : public KwExpression {
  public:
    // Takes over the caller's reference to the value.
    KwLiteral(KwValueRef value, double number);
    ~KwLiteral() override;

    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    // The constant's number, when it has one.
    bool getLiteralNumber(double& r_number) const override;

    KwValueRef getValue() const { return m_value; } // lent
    double getNumber() const { return m_number; }

  private:
    KwValueRef m_value;
    double m_number;
};

// The text of a number (as written, carrying its numeric value), a quoted string or a bare word.
class KwUnquotedLiteral : public KwExpression {
  public:
    // Takes over the caller's reference to the value.
    explicit KwUnquotedLiteral(KwValueRef value);
    ~KwUnquotedLiteral() override;

    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    // The number the text of a written number carries, which arithmetic reads from it.
    bool getLiteralNumber(double& r_number) const override;

    KwValueRef getValue() const { return m_value; } // lent
    // The number of a written number (getLiteralNumber true), read without the virtual call.
    double getWrittenNumber() const { return m_number; }

  private:
    bool m_has_number = false; // first, to sit in the base's tail padding
    KwValueRef m_value;
    double m_number = 0;
};

// What a literal node always evaluates to, for the commands that skip its evaluation. The text
// (lent) of a written or quoted text, or of a constant without a number; null for other nodes.
KwStringRef KwLiteralConstantText(KwExpression* expr);
