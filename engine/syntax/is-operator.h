// The "is" operator: equality, containment, membership and the type tests built on "is".
#pragma once

#include "script/expression.h"

// The sentences of "is". The form says which was written; "not" (or "no") after "is" gives the
// negated form. Forms with a type test what stands on the operator's left: their parse reads all
// that follows "is" and answers kKwParseRightOperandRead, and the parser moves that operand to
// the right. The operands are owned through the base.
class KwIsOperator : public KwExpression {
  public:
    enum Form : uint32_t {
        kFormAmong = 1,       // is among the <chunks> of
        kFormNotAmong = 2,
        kFormIs = 3,          // plain equality, or is a <type>
        kFormIn = 4,          // is in, is among the chars of
        kFormIsNot = 5,
        kFormNotIn = 6,
        kFormWithin = 7,      // a point within a rectangle
        kFormNotWithin = 8,
        kFormStrictly = 21,   // is strictly <type>
        kFormNotStrictly = 22,
    };
    // The type words: the ids of the type-word table, then the exact kinds of "strictly".
    enum Type : uint32_t {
        kTypeNone = 0, // also "strictly nothing"
        kTypeColor = 2,
        kTypeDate = 3,
        kTypeInteger = 4,
        kTypeBoolean = 5,
        kTypeNumber = 6,
        kTypePoint = 7,
        kTypeRectangle = 8,
        kTypeArray = 9,
        kTypeAscii = 10,
        kTypeString = 11,
        kTypeBinaryString = 12,
        kTypeReal = 13,
    };
    static constexpr uint32_t kChunkTypeKeys = 74;

    KwIsOperator();

    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;

  private:
    uint32_t parseStrictly(KwScriptTokenizer& sp, bool negated);
    uint32_t parseTypeAfterA(KwScriptTokenizer& sp);
    uint32_t parseAmong(KwScriptTokenizer& sp, bool negated);
    void evalAmong(KwExecContext& ctxt, bool& r_answer);
    bool negated() const;

    uint32_t form_ = kFormIs;
    uint32_t type_ = kTypeNone;
    uint32_t chunk_type_ = 0;
    uint32_t pasteboard_ = 0; // the board property of "among the keys of the clipboardData"
};
