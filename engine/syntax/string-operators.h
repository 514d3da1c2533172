// The string operators & && contains, begins with and ends with.
#pragma once

#include <cstring>

#include "base/number-format.h"
#include "exec/exec-context.h"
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
    ~KwConcat() override;
    void eval(KwExecContext& ctxt, KwExecValue& r_value) override;
    // As eval, except that the joined native text (of one link or a chain) is first offered to the
    // taker: true when it took it, and then r_value stays none.
    bool evalOfferingText(KwExecContext& ctxt, TextTaker take, void* taker,
                          KwExecValue& r_value) override;
    // Whether the left operand is another "&"; settled on first use, as a parsed tree stays.
    bool evaluatesItsChain() override;

    static constexpr size_t kWrittenTextRoom = 160;
    // A chain of one number among literal texts: the texts before it and after it, joined.
    struct NumberAmongTexts {
        static constexpr size_t kTextRoom = 48;
        KwExpression* number = nullptr; // an arithmetic operator or a variable reference
        size_t number_operand = 0;      // its place among the chain's operands, lowest first
        size_t operands = 0;
        uindex_t before_length = 0;
        uindex_t after_length = 0;
        char_t before[kTextRoom];
        char_t after[kTextRoom];
    };
    static_assert(2 * NumberAmongTexts::kTextRoom < kWrittenTextRoom);
    // The join of a chain of one number among literal native texts ("<" & i / 4 & ">", "k" & i),
    // the number an arithmetic operator's that reads its operands in place or a variable's that
    // holds a number, written into text
    // without the general steps. r_number: the number the text reads back as exactly when it is
    // the number alone (every text beside it empty), kept in r_number_room; null otherwise. With
    // r_done true the answer is the general join's (false: the context in error, listed as it
    // lists it); with r_done false nothing was evaluated that shows (a number not read in place,
    // one the quick writing does not give) and the general join must be used. Inline: the
    // frames of a call cost the put of such a join a tenth of its time.
    [[gnu::always_inline]] bool writeNumberAmongTexts(KwExecContext& ctxt,
                                                      char_t (&r_text)[kWrittenTextRoom],
                                                      uindex_t& r_length, const double*& r_number,
                                                      double& r_number_room, bool& r_done) {
        r_done = false;
        const NumberAmongTexts* chain = numberAmongTexts();
        if (chain == nullptr || ctxt.holdsOutcomeOf(chain->number))
            return false;
        bool done;
        double real;
        bool read = chain->number->evalRealDirectly(ctxt, real, done);
        if (!done)
            return false;
        if (!read) {
            r_done = true;
            failNumberAmongTexts(ctxt, *chain);
            return false;
        }
        uindex_t before = chain->before_length;
        uindex_t after = chain->after_length;
        if (before != 0)
            memcpy(r_text, chain->before, before);
        size_t written;
        bool reads_back;
        if (!KwNumberFormatRealQuickly(real, ctxt.getNumberFormat(),
                                       reinterpret_cast<char*>(r_text) + before,
                                       kWrittenTextRoom - before - after, written, reads_back))
            return false; // the general join writes it (nothing shows of this evaluation)
        if (after != 0)
            memcpy(r_text + before + written, chain->after, after);
        r_done = true;
        r_length = uindex_t(before + written + after);
        r_number_room = real;
        // A number alone is remembered by its text when that reads back as exactly the number.
        r_number = reads_back && before == 0 && after == 0 ? &r_number_room : nullptr;
        return true;
    }
    // A joined native text offered to the taker (true when it took it), else made the value.
    static bool handOverText(KwExecContext& ctxt, const char_t* chars, uindex_t length,
                             const double* number, TextTaker take, void* taker,
                             KwExecValue& r_value);

    // The join of any chain, link by link as the links would join in turn, offered to the taker
    // as evalOfferingText does: for a caller whose writeNumberAmongTexts declined, so that the
    // quick attempt is not made again.
    bool evalJoinChainGenerally(KwExecContext& ctxt, TextTaker take, void* taker,
                                KwExecValue& r_value);

  private:
    bool evalJoinChain(KwExecContext& ctxt, TextTaker take, void* taker, KwExecValue& r_value);
    // The chain as one number among literal native texts; null for any other chain (most
    // operands kMostOperands). Settled on first use.
    static constexpr size_t kMostOperands = 16;
    const NumberAmongTexts* numberAmongTexts() {
        return number_among_texts_settled_ != kUnknown ? number_among_texts_
                                                       : settleNumberAmongTexts();
    }
    const NumberAmongTexts* settleNumberAmongTexts();
    static void failNumberAmongTexts(KwExecContext& ctxt, const NumberAmongTexts& chain);
    // The right operand when it is a literal text, else null; settled on first use, as the joins
    // of "& empty" and of "& comma" are the usual ones.
    const LiteralText* rightLiteralText();
    enum Settled : uint8_t { kUnknown, kYes, kNo };
    Settled left_is_join_ = kUnknown;
    Settled right_is_text_ = kUnknown;
    Settled number_among_texts_settled_ = kUnknown;
    LiteralText right_text_;
    NumberAmongTexts* number_among_texts_ = nullptr; // owned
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
