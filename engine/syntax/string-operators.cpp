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

} // namespace

KwConcat::KwConcat() {
    rank = kKwRankConcat;
}

void KwConcat::eval(KwExecContext& ctxt, KwExecValue& r_value) {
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
