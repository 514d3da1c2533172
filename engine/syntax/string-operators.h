// The string operators & && contains, begins with and ends with.
#pragma once

#include "script/expression.h"

// "&": two data values join as data, anything else as text. A chain of them ("a" & n & "c")
// is evaluated by its top link in one loop that makes one text of all the parts, rather than a
// new text at each link; it gives what the links joining in turn give, errors included.
class KwConcat : public KwExpression {
  public:
    // A literal text operand, lent from its node: the text, and its own native characters
    // (null when it has none) to copy without a call on the string.
    struct LiteralText {
        KwStringRef text = nullptr;
        const char_t* native = nullptr;
        uindex_t length = 0;
    };

    KwConcat();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    // As eval, except that the joined native text (of one link or a chain) is first offered to the
    // taker: true when it took it, and then r_value stays none.
    bool evalOfferingText(KwExecContext& ctxt, TextTaker take, void* taker,
                          KwExecValue& r_value) override;
    // Whether the left operand is another "&"; settled on first use, as a parsed tree stays.
    bool evaluatesItsChain() override;

  private:
    bool evalJoinChain(KwExecContext& ctxt, TextTaker take, void* taker, KwExecValue& r_value);
    // The right operand when it is a literal text, else null; settled on first use, as the joins
    // of "& empty" and of "& comma" are the usual ones.
    const LiteralText* rightLiteralText();
    enum Settled : uint8_t { kUnknown, kYes, kNo };
    Settled left_is_join_ = kUnknown;
    Settled right_is_text_ = kUnknown;
    LiteralText right_text_;
};

// "&&": the two texts with a space between them.
class KwConcatSpace : public KwExpression {
  public:
    KwConcatSpace();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

// Whether the right text occurs in the left; an empty right text never does.
class KwContains : public KwExpression {
  public:
    KwContains();
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

// "begins" and "ends" must be followed by "with" (parse error 473 otherwise).
class KwBeginsWith : public KwExpression {
  public:
    KwBeginsWith();
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};

class KwEndsWith : public KwExpression {
  public:
    KwEndsWith();
    uint32_t parse(KwScriptTokenizer& sp, bool the_flag) override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
};
