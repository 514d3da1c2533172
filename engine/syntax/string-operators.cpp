// The string operators: joins of texts or data, and the contains, begins and ends tests.
#include "syntax/string-operators.h"

#include "base/exec-errors.h"
#include "base/number-format.h"
#include "base/script-error-globals.h"
#include "exec/exec-context.h"
#include "exec/exec-strings.h"
#include "script/chain-links.h"
#include "script/literals.h"
#include "script/operator-ranks.h"
#include "script/parse-errors.h"
#include "script/variable-ref.h"
#include "script/script-tokenizer.h"
#include "syntax/operator-common.h"

#include <cstring>
#include <new>

namespace {

constexpr uint32_t kRepeatWordWith = 7; // "with" in the repeat-form words

using TextTest = void (*)(KwExecContext&, KwStringRef, KwStringRef, bool&);

bool EvalTexts(KwExecContext& ctxt, KwExpression* left, KwExpression* right, uint16_t left_error,
               uint16_t right_error, KwStringRef& r_left, KwStringRef& r_right) {
    return KwEvalOperandRefs(ctxt, &KwExecContext::evalExprAsString, left, right, left_error,
                             right_error, r_left, r_right);
}

// Begins and ends with hand their answer back whatever the status: their tests cannot fail.
void EvalTextTest(KwExecContext& ctxt, KwExpression* left, KwExpression* right, uint16_t left_error,
                  uint16_t right_error, TextTest test, bool check_status, KwExecValue& r_value) {
    KwStringRef whole;
    KwStringRef part;
    if (!EvalTexts(ctxt, left, right, left_error, right_error, whole, part))
        return;
    bool answer;
    test(ctxt, whole, part, answer);
    KwValueRelease(whole);
    KwValueRelease(part);
    if (check_status && ctxt.hasError())
        return;
    r_value.payload.boolValue = answer;
    r_value.type = kKwExecTypeBool;
}

uint32_t ParseWith(KwScriptTokenizer& sp) {
    KwParseStatus status =
        sp.skipToken(kKwKeywordSubTableRepeat, kKwTokenTypePlain, kRepeatWordWith);
    if (status == kKwParseOk)
        return kKwParseOk;
    if (status != kKwParseError) // a tokenizer failure has been reported already
        Kwparsingerrors.addAtTokenizer(kKwParseErrorNoWith, sp);
    return kKwParseError;
}

// An arithmetic operator (the only nodes of these ranks) evaluates to a number or an array, and
// gives the number directly when it can; asking any other node for a real could read a text
// as a number and lose how it is written.
bool IsArithmetic(const KwExpression* expr) {
    return expr->getRank() == kKwRankAddition || expr->getRank() == kKwRankMultiplication;
}

// A variable reference itself, too, gives a real directly only when its variable holds a number
// (never reading a text as one), and declines with nothing evaluated otherwise; a chunk of one,
// which names its variable's reference as well, reads its text.
bool GivesNumberDirectly(KwExpression* expr) {
    return IsArithmetic(expr) || KwWholeVariableReferenceOf(expr) != nullptr;
}

// An operand of a chain of "&" as evalExprAsValue gives it, except that a real stays a number,
// which the join then writes as text without making a number value or a text of it first.
struct JoinOperand {
    KwValueRef value = nullptr; // owned; none for a real or a literal text
    double real = 0;
    const KwConcat::LiteralText* literal = nullptr; // lent from the node

    JoinOperand() = default;
    JoinOperand(const JoinOperand&) = delete;
    JoinOperand& operator=(const JoinOperand&) = delete;
    ~JoinOperand() {
        if (value != nullptr)
            KwValueRelease(value);
    }

    // False with the context in error, listed with the code. A literal text is its own value:
    // nothing to evaluate.
    bool eval(KwExecContext& ctxt, KwExpression* expr, const KwConcat::LiteralText* text,
              uint16_t error) {
        if (text != nullptr) {
            literal = text;
            return true;
        }
        if (!KwOperandIsPresent(ctxt, expr, error))
            return false;
        if (IsArithmetic(expr) && !ctxt.holdsOutcomeOf(expr)) {
            bool done;
            bool read = expr->evalRealDirectly(ctxt, real, done);
            if (done && !read)
                ctxt.throwError(error);
            if (done)
                return read;
        }
        KwExecValue evaluated;
        if (!ctxt.evalExpr(expr, error, evaluated))
            return false;
        if (evaluated.type == kKwExecTypeDouble) {
            real = evaluated.payload.doubleValue;
            return true;
        }
        KwExecValuePayload converted{};
        if (!KwExecValueConvert(ctxt, evaluated.type, evaluated.payload, kKwExecTypeValueRef,
                                converted) ||
            ctxt.hasError()) {
            ctxt.throwError(error);
            return false;
        }
        value = converted.valueRef;
        return true;
    }
    bool isData() const {
        return value != nullptr && KwValueGetTypeCode(value) == kKwValueTypeCodeData;
    }
};

// The parts of a chain of "&" joined so far, link by link as the links would join them in
// turn: data while every part is data, else texts. Native text (and whole numbers) goes into a
// run of bytes at the end; other texts, and runs too long for it, are gathered as strings, and
// all is joined once at the end.
class JoinedParts {
  public:
    JoinedParts() = default;
    JoinedParts(const JoinedParts&) = delete;
    JoinedParts& operator=(const JoinedParts&) = delete;
    ~JoinedParts() {
        if (data_ != nullptr)
            KwValueRelease(data_);
        for (uindex_t i = 0; i < count_; i++)
            KwValueRelease(parts_[i]);
    }

    // The lowest link's join of its two operands; false with the context in error, listed
    // with the link's own code.
    bool start(KwExecContext& ctxt, JoinOperand& left, JoinOperand& right) {
        if (left.isData() && right.isData()) {
            KwDataEvalConcatenate(ctxt, static_cast<KwDataRef>(left.value),
                                  static_cast<KwDataRef>(right.value), data_);
            return !ctxt.hasError();
        }
        return addText(ctxt, left, kKwExecErrorConcatLeft) &&
               addText(ctxt, right, kKwExecErrorConcatRight);
    }

    // A further link's join of what came before with its right operand.
    bool add(KwExecContext& ctxt, JoinOperand& right) {
        if (data_ == nullptr)
            return addText(ctxt, right, kKwExecErrorConcatRight);
        if (right.isData()) {
            KwDataRef joined = nullptr;
            KwDataEvalConcatenate(ctxt, data_, static_cast<KwDataRef>(right.value), joined);
            KwValueRelease(data_);
            data_ = joined;
            return !ctxt.hasError();
        }
        JoinOperand before;
        before.value = data_;
        data_ = nullptr;
        return addText(ctxt, before, kKwExecErrorConcatLeft) &&
               addText(ctxt, right, kKwExecErrorConcatRight);
    }

    // The value of the whole chain, or true when a taker (if any) took it as native text.
    bool finish(KwExecContext& ctxt, KwConcat::TextTaker take, void* taker, KwExecValue& r_value) {
        if (data_ != nullptr) {
            r_value.payload.dataRef = data_;
            r_value.type = kKwExecTypeDataRef;
            data_ = nullptr;
            return false;
        }
        if (count_ == 0) {
            const double* number =
                number_length_ != 0 && number_length_ == run_length_ ? &number_ : nullptr;
            return KwConcat::handOverText(ctxt, run_, run_length_, number, take, taker, r_value);
        }
        KwStringRef joined = nullptr;
        if (!flushRun(ctxt) || !joinParts(ctxt, joined))
            return false;
        r_value.payload.stringRef = joined;
        r_value.type = kKwExecTypeStringRef;
        return false;
    }

  private:
    static constexpr uindex_t kParts = 16;
    static constexpr uindex_t kRunBytes = 256;

    // The operand's text as the next part. A literal text that fits the run and a number the
    // quick formatting writes go in here; every other operand takes the general way, out of line.
    [[gnu::always_inline]] bool addText(KwExecContext& ctxt, JoinOperand& operand, uint16_t error) {
        if (operand.literal != nullptr) {
            const KwConcat::LiteralText& literal = *operand.literal;
            if (literal.native == nullptr || literal.length > kRunBytes - run_length_)
                return addString(ctxt, KwValueRetain(literal.text));
            if (literal.length != 0)
                memcpy(run_ + run_length_, literal.native, literal.length);
            run_length_ += literal.length;
            return true;
        }
        if (operand.value == nullptr) {
            size_t length;
            bool reads_back;
            if (!KwNumberFormatRealQuickly(operand.real, ctxt.getNumberFormat(),
                                           reinterpret_cast<char*>(run_) + run_length_,
                                           kRunBytes - run_length_, length, reads_back))
                return addTextGenerally(ctxt, operand, error);
            bool alone = run_length_ == 0 && count_ == 0;
            number_length_ = alone && reads_back ? uindex_t(length) : 0;
            number_ = operand.real;
            run_length_ += uindex_t(length);
            return true;
        }
        return addTextGenerally(ctxt, operand, error);
    }

    // A number the quick formatting does not write, or a value: its text.
    [[gnu::noinline]] bool addTextGenerally(KwExecContext& ctxt, JoinOperand& operand,
                                            uint16_t error) {
        if (operand.value == nullptr) {
            KwStringRef text;
            if (!ctxt.formatReal(operand.real, text)) {
                ctxt.throwError(error);
                return false;
            }
            return addString(ctxt, text);
        }
        // A text is its own text: a native one that fits goes into the run as it is.
        if (KwValueGetTypeCode(operand.value) == kKwValueTypeCodeString &&
            !KwStringIsMutable(static_cast<KwStringRef>(operand.value)) &&
            appendToRun(static_cast<KwStringRef>(operand.value)))
            return true;
        KwStringRef text;
        if (!ctxt.convertToString(operand.value, text)) {
            ctxt.throwError(error);
            return false;
        }
        return addString(ctxt, text);
    }

    // The text (taken over) after the parts so far: into the run when it is native and fits.
    bool addString(KwExecContext& ctxt, KwStringRef text) {
        if (appendToRun(text)) {
            KwValueRelease(text);
            return true;
        }
        if (!flushRun(ctxt)) {
            KwValueRelease(text);
            return false;
        }
        return addPart(ctxt, text);
    }

    // Copies a native text into the run when it fits there; an empty text adds nothing.
    bool appendToRun(KwStringRef text) {
        uindex_t length = KwStringGetLength(text);
        if (length == 0)
            return true;
        if (!KwStringIsNative(text) || length > kRunBytes - run_length_)
            return false;
        KwStringGetNativeChars(text, 0, length, run_ + run_length_);
        run_length_ += length;
        return true;
    }

    // The run becomes a part of its own.
    bool flushRun(KwExecContext& ctxt) {
        if (run_length_ == 0)
            return true;
        KwStringRef run;
        if (!KwStringCreateWithNativeChars(run_, run_length_, run)) {
            ctxt.setStatus(kKwExecStatusError);
            return false;
        }
        run_length_ = 0;
        return addPart(ctxt, run);
    }

    // The text (taken over) as the next part; a full list is joined first.
    bool addPart(KwExecContext& ctxt, KwStringRef text) {
        if (count_ == kParts) {
            KwStringRef joined;
            if (!joinParts(ctxt, joined)) {
                KwValueRelease(text);
                return false;
            }
            parts_[count_++] = joined;
        }
        parts_[count_++] = text;
        return true;
    }

    // The parts become one text, which the list no longer holds.
    bool joinParts(KwExecContext& ctxt, KwStringRef& r_joined) {
        KwStringRef joined = nullptr;
        KwStringsEvalConcatenateList(ctxt, parts_, count_, joined);
        for (uindex_t i = 0; i < count_; i++)
            KwValueRelease(parts_[i]);
        count_ = 0;
        if (ctxt.hasError()) {
            if (joined != nullptr)
                KwValueRelease(joined);
            return false;
        }
        r_joined = joined;
        return true;
    }

    KwDataRef data_ = nullptr;
    KwStringRef parts_[kParts];
    uindex_t count_ = 0;
    char_t run_[kRunBytes];
    uindex_t run_length_ = 0;
    // A number written alone so far (before any other part, texts that are empty aside) as a
    // text that reads back as the number itself: its length, 0 for none, and the number. While
    // the run is that long it is the number's text, which may remember the number.
    uindex_t number_length_ = 0;
    double number_ = 0;
};

// Each link above the one that failed lists its own code, as when the links join in turn.
void FailLinksAbove(KwExecContext& ctxt, size_t links) {
    for (size_t i = 0; i < links; i++)
        ctxt.throwError(kKwExecErrorConcatLeft);
}

} // namespace

KwConcat::KwConcat() {
    rank = kKwRankConcat;
}

KwConcat::~KwConcat() {
    delete number_among_texts_;
}

const KwConcat::NumberAmongTexts* KwConcat::settleNumberAmongTexts() {
    number_among_texts_settled_ = kNo;
    // The operands from the top link down: each link's right one, then the lowest link's left.
    KwExpression* operands[kMostOperands];
    const LiteralText* texts[kMostOperands];
    LiteralText lowest_text;
    size_t count = 0;
    for (KwConcat* link = this;; link = static_cast<KwConcat*>(link->left)) {
        if (count + 2 > kMostOperands)
            return nullptr;
        operands[count] = link->right;
        texts[count++] = link->rightLiteralText();
        if (link->evaluatesItsChain())
            continue;
        KwStringRef text = link->left != nullptr ? KwLiteralConstantText(link->left) : nullptr;
        if (text != nullptr)
            lowest_text = {text, KwStringGetNativeCharPtr(text), KwStringGetLength(text)};
        operands[count] = link->left;
        texts[count++] = text != nullptr ? &lowest_text : nullptr;
        break;
    }
    NumberAmongTexts found;
    found.operands = count;
    for (size_t i = 0; i < count; i++) {
        KwExpression* operand = operands[count - 1 - i];
        const LiteralText* text = texts[count - 1 - i];
        if (operand == nullptr)
            return nullptr;
        if (text == nullptr) {
            if (found.number != nullptr || !GivesNumberDirectly(operand))
                return nullptr;
            found.number = operand;
            found.number_operand = i;
            continue;
        }
        bool after = found.number != nullptr;
        char_t* room = after ? found.after : found.before;
        uindex_t& length = after ? found.after_length : found.before_length;
        if (text->native == nullptr || text->length > NumberAmongTexts::kTextRoom - length)
            return nullptr;
        if (text->length != 0)
            memcpy(room + length, text->native, text->length);
        length += text->length;
    }
    if (found.number == nullptr)
        return nullptr;
    number_among_texts_ = new (std::nothrow) NumberAmongTexts(found);
    if (number_among_texts_ != nullptr)
        number_among_texts_settled_ = kYes;
    return number_among_texts_;
}

// A joined native text: offered to the taker (true when it took it), else made the value, which
// remembers the number the text reads back as, when it is given.
bool KwConcat::handOverText(KwExecContext& ctxt, const char_t* chars, uindex_t length,
                            const double* number, TextTaker take, void* taker,
                            KwExecValue& r_value) {
    if (take != nullptr && take(taker, ctxt, chars, length, number))
        return true;
    KwStringRef joined = nullptr;
    if (!KwStringCreateWithNativeChars(chars, length, joined)) {
        ctxt.setStatus(kKwExecStatusError);
        return false;
    }
    if (number != nullptr)
        KwStringSetNumericValue(joined, *number);
    r_value.payload.stringRef = joined;
    r_value.type = kKwExecTypeStringRef;
    return false;
}

// The number failed: listed as the general join lists it, the operand, then each link above.
void KwConcat::failNumberAmongTexts(KwExecContext& ctxt, const NumberAmongTexts& chain) {
    size_t at = chain.number_operand;
    ctxt.throwError(at == 0 ? kKwExecErrorConcatLeft : kKwExecErrorConcatRight);
    FailLinksAbove(ctxt, chain.operands - 1 - (at == 0 ? 1 : at));
}

const KwConcat::LiteralText* KwConcat::rightLiteralText() {
    if (right_is_text_ == kUnknown) {
        KwStringRef text = KwLiteralConstantText(right);
        right_is_text_ = text != nullptr ? kYes : kNo;
        if (text != nullptr)
            right_text_ = {text, KwStringGetNativeCharPtr(text), KwStringGetLength(text)};
    }
    return right_is_text_ == kYes ? &right_text_ : nullptr;
}

bool KwConcat::evaluatesItsChain() {
    if (left_is_join_ == kUnknown)
        left_is_join_ = dynamic_cast<KwConcat*>(left) != nullptr ? kYes : kNo;
    return left_is_join_ == kYes;
}

bool KwConcat::evalJoinChain(KwExecContext& ctxt, TextTaker take, void* taker,
                             KwExecValue& r_value) {
    char_t text[kWrittenTextRoom];
    uindex_t length;
    const double* number;
    double number_room;
    bool done;
    bool written = writeNumberAmongTexts(ctxt, text, length, number, number_room, done);
    if (done)
        return written && handOverText(ctxt, text, length, number, take, taker, r_value);
    return evalJoinChainGenerally(ctxt, take, taker, r_value);
}

// Out of line: its frame, with the parts' room, costs the quick join above a tenth of its time.
[[gnu::noinline]] bool KwConcat::evalJoinChainGenerally(KwExecContext& ctxt, TextTaker take,
                                                        void* taker, KwExecValue& r_value) {
    // The links from this one down; the chain's operands are the lowest link's left operand and
    // each link's right one, joined from the lowest link up.
    KwChainLinks<KwConcat> links;
    for (KwConcat* link = this;; link = static_cast<KwConcat*>(link->left)) {
        links.push(link);
        if (!link->evaluatesItsChain())
            break;
    }
    size_t count = links.size();
    auto link_at = [&](size_t i) { return links[count - 1 - i]; }; // 0: the lowest
    JoinedParts joined;
    {
        JoinOperand first, second;
        KwConcat* lowest = link_at(0);
        if (!first.eval(ctxt, lowest->left, nullptr, kKwExecErrorConcatLeft) ||
            !second.eval(ctxt, lowest->right, lowest->rightLiteralText(),
                         kKwExecErrorConcatRight) ||
            !joined.start(ctxt, first, second)) {
            FailLinksAbove(ctxt, count - 1);
            return false;
        }
    }
    for (size_t i = 1; i < count; i++) {
        JoinOperand next;
        KwConcat* link = link_at(i);
        if (!next.eval(ctxt, link->right, link->rightLiteralText(), kKwExecErrorConcatRight) ||
            !joined.add(ctxt, next)) {
            FailLinksAbove(ctxt, count - 1 - i);
            return false;
        }
    }
    return joined.finish(ctxt, take, taker, r_value);
}

// A single link is a chain of one: its join, too, goes to the taker without a text being made.
bool KwConcat::evalOfferingText(KwExecContext& ctxt, TextTaker take, void* taker,
                                KwExecValue& r_value) {
    return evalJoinChain(ctxt, take, taker, r_value);
}

// A single link is joined as a chain of one too: a number operand is written straight into
// the joined text instead of becoming a text of its own first.
void KwConcat::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    evalJoinChain(ctxt, nullptr, nullptr, r_value);
}

KwConcatSpace::KwConcatSpace() {
    rank = kKwRankConcat;
}

void KwConcatSpace::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef a;
    KwStringRef b;
    if (!EvalTexts(ctxt, left, right, kKwExecErrorConcatSpaceLeft, kKwExecErrorConcatSpaceRight, a,
                   b))
        return;
    KwStringRef joined = nullptr;
    KwStringsEvalConcatenateWithSpace(ctxt, a, b, joined);
    KwValueRelease(a);
    KwValueRelease(b);
    if (ctxt.hasError()) {
        if (joined != nullptr)
            KwValueRelease(joined);
        return;
    }
    r_value.payload.stringRef = joined;
    r_value.type = kKwExecTypeStringRef;
}

KwContains::KwContains() {
    rank = kKwRankComparison;
}

void KwContains::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalTextTest(ctxt, left, right, kKwExecErrorContainsLeft, kKwExecErrorContainsRight,
                 KwStringsEvalContains, true, r_value);
}

KwBeginsWith::KwBeginsWith() {
    rank = kKwRankComparison;
}

uint32_t KwBeginsWith::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    return ParseWith(sp);
}

void KwBeginsWith::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalTextTest(ctxt, left, right, kKwExecErrorBeginsEndsLeft, kKwExecErrorBeginsEndsRight,
                 KwStringsEvalBeginsWith, false, r_value);
}

KwEndsWith::KwEndsWith() {
    rank = kKwRankComparison;
}

uint32_t KwEndsWith::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    return ParseWith(sp);
}

void KwEndsWith::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    EvalTextTest(ctxt, left, right, kKwExecErrorBeginsEndsLeft, kKwExecErrorBeginsEndsRight,
                 KwStringsEvalEndsWith, false, r_value);
}
