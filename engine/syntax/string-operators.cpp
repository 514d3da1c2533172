// The string operators: joins of texts or data, and the contains, begins and ends tests.
#include "syntax/string-operators.h"

#include "exec/exec-context.h"
#include "exec/exec-errors.h"
#include "exec/exec-strings.h"
#include "runtime/script-error-globals.h"
#include "script/operator-ranks.h"
#include "script/parse-errors.h"
#include "script/script-tokenizer.h"
#include "syntax/operator-common.h"

#include <iterator>
#include <vector>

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

// Both values' texts joined; false (listed with the operand's code) when one has no text.
bool JoinAsText(KwExecContext& ctxt, KwValueRef left, KwValueRef right, KwStringRef& r_joined) {
    KwStringRef left_text;
    if (!ctxt.convertToString(left, left_text)) {
        ctxt.throwError(kKwExecErrorConcatLeft);
        return false;
    }
    KwStringRef right_text;
    if (!ctxt.convertToString(right, right_text)) {
        KwValueRelease(left_text);
        ctxt.throwError(kKwExecErrorConcatRight);
        return false;
    }
    KwStringRef joined = nullptr;
    KwStringsEvalConcatenate(ctxt, left_text, right_text, joined);
    KwValueRelease(left_text);
    KwValueRelease(right_text);
    if (ctxt.hasError())
        return false;
    r_joined = joined;
    return true;
}

// The parts of a chain of "&" joined so far, link by link as the links would join them in
// turn: data while every part is data, else texts, gathered to be joined once at the end.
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

    // The lowest link's join of its two operands (both taken over); false with the context in
    // error, listed with the link's own code.
    bool start(KwExecContext& ctxt, KwValueRef left, KwValueRef right) {
        if (IsData(left) && IsData(right)) {
            KwDataEvalConcatenate(ctxt, static_cast<KwDataRef>(left),
                                  static_cast<KwDataRef>(right), data_);
            KwValueRelease(left);
            KwValueRelease(right);
            return !ctxt.hasError();
        }
        return addText(ctxt, left, kKwExecErrorConcatLeft) &&
               addText(ctxt, right, kKwExecErrorConcatRight);
    }

    // A further link's join of what came before with its right operand (taken over).
    bool add(KwExecContext& ctxt, KwValueRef right) {
        if (data_ == nullptr)
            return addText(ctxt, right, kKwExecErrorConcatRight);
        if (IsData(right)) {
            KwDataRef joined = nullptr;
            KwDataEvalConcatenate(ctxt, data_, static_cast<KwDataRef>(right), joined);
            KwValueRelease(right);
            KwValueRelease(data_);
            data_ = joined;
            return !ctxt.hasError();
        }
        KwValueRef before = data_;
        data_ = nullptr;
        return addText(ctxt, before, kKwExecErrorConcatLeft) &&
               addText(ctxt, right, kKwExecErrorConcatRight);
    }

    // The value of the whole chain.
    void finish(KwExecContext& ctxt, KwExecValue& r_value) {
        if (data_ != nullptr) {
            r_value.payload.dataRef = data_;
            r_value.type = kKwExecTypeDataRef;
            data_ = nullptr;
            return;
        }
        KwStringRef joined = nullptr;
        if (!joinParts(ctxt, joined))
            return;
        r_value.payload.stringRef = joined;
        r_value.type = kKwExecTypeStringRef;
    }

  private:
    static constexpr uindex_t kParts = 16;

    static bool IsData(KwValueRef value) {
        return KwValueGetTypeCode(value) == kKwValueTypeCodeData;
    }

    // The value's text as the next part (the value taken over); a full list is joined first.
    bool addText(KwExecContext& ctxt, KwValueRef value, uint16_t error) {
        KwStringRef text;
        bool converted = ctxt.convertToString(value, text);
        KwValueRelease(value);
        if (!converted) {
            ctxt.throwError(error);
            return false;
        }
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

bool KwConcat::evaluatesItsChain() {
    if (left_is_join_ == kUnknown)
        left_is_join_ = dynamic_cast<KwConcat*>(left) != nullptr ? kYes : kNo;
    return left_is_join_ == kYes;
}

void KwConcat::evalJoinChain(KwExecContext& ctxt, KwExecValue& r_value) {
    // The links from this one down; the chain's operands are the lowest link's left operand and
    // each link's right one, joined from the lowest link up.
    std::vector<KwConcat*> more;
    KwConcat* inline_links[16];
    size_t count = 0;
    for (KwConcat* link = this;; link = static_cast<KwConcat*>(link->left)) {
        if (count < std::size(inline_links))
            inline_links[count] = link;
        else
            more.push_back(link);
        count += 1;
        if (!link->evaluatesItsChain())
            break;
    }
    auto link_at = [&](size_t i) { // 0: the lowest
        size_t from_top = count - 1 - i;
        return from_top < std::size(inline_links) ? inline_links[from_top]
                                                   : more[from_top - std::size(inline_links)];
    };
    JoinedParts joined;
    KwValueRef first;
    KwValueRef second;
    if (!KwEvalOperandRefs(ctxt, &KwExecContext::evalExprAsValue, link_at(0)->left,
                           link_at(0)->right, kKwExecErrorConcatLeft, kKwExecErrorConcatRight,
                           first, second) ||
        !joined.start(ctxt, first, second)) {
        FailLinksAbove(ctxt, count - 1);
        return;
    }
    for (size_t i = 1; i < count; i++) {
        KwValueRef next;
        if (!KwEvalOperand(ctxt, &KwExecContext::evalExprAsValue, link_at(i)->right,
                           kKwExecErrorConcatRight, next) ||
            !joined.add(ctxt, next)) {
            FailLinksAbove(ctxt, count - 1 - i);
            return;
        }
    }
    joined.finish(ctxt, r_value);
}

void KwConcat::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    if (evaluatesItsChain()) {
        evalJoinChain(ctxt, r_value);
        return;
    }
    KwValueRef a;
    KwValueRef b;
    if (!KwEvalOperandRefs(ctxt, &KwExecContext::evalExprAsValue, left, right, kKwExecErrorConcatLeft,
                           kKwExecErrorConcatRight, a, b))
        return;
    if (KwValueGetTypeCode(a) == kKwValueTypeCodeData &&
        KwValueGetTypeCode(b) == kKwValueTypeCodeData) {
        KwDataRef joined = nullptr;
        KwDataEvalConcatenate(ctxt, static_cast<KwDataRef>(a), static_cast<KwDataRef>(b),
                              joined);
        if (!ctxt.hasError()) {
            r_value.payload.dataRef = joined;
            r_value.type = kKwExecTypeDataRef;
        } else if (joined != nullptr) {
            KwValueRelease(joined);
        }
    } else {
        KwStringRef joined;
        if (JoinAsText(ctxt, a, b, joined)) {
            r_value.payload.stringRef = joined;
            r_value.type = kKwExecTypeStringRef;
        }
    }
    KwValueRelease(a);
    KwValueRelease(b);
}

KwConcatSpace::KwConcatSpace() {
    rank = kKwRankConcat;
}

void KwConcatSpace::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef a;
    KwStringRef b;
    if (!EvalTexts(ctxt, left, right, kKwExecErrorConcatSpaceLeft, kKwExecErrorConcatSpaceRight, a, b))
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
    EvalTextTest(ctxt, left, right, kKwExecErrorContainsLeft, kKwExecErrorContainsRight, KwStringsEvalContains,
                 true, r_value);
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
