// The functions of data and arrays: their parse, and the calls of the Filters, Math and Arrays
// modules.
#include "syntax/data-functions.h"

#include "base/exec-errors.h"
#include "exec/exec-arrays.h"
#include "exec/exec-context.h"
#include "exec/exec-filters.h"
#include "exec/exec-math.h"
#include "script/container.h"
#include "script/parameter.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "syntax/builtin-function-forms.h"
#include "text/exec-pasteboard-data.h"

#include <memory>
#include <new>

// Turns the operands of the binary, base conversion, array encoding and keys functions into typed
// values, and passes them to the Filters, Math, Arrays or pasteboard calls that do the real work.
// Parse leaves the operands in the node and eval reads them from there, so eval relies on a parse
// that succeeded and does not test the required operands again. Strings, arrays and data obtained
// during an eval belong to that eval, which releases them once the call is made. Failures are
// reported through ctxt, not through a return value.
uint32_t KwBinaryEncodeFunction::parse(KwScriptTokenizer& sp, bool) {
    return parseList(sp, 1, false, kKwParseErrorBinaryEncodeParams);
}

void KwBinaryEncodeFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef format;
    if (!evalParamString(ctxt, params_, kKwExecErrorBinaryEncodeFormat, format))
        return;
    std::unique_ptr<KwValueRef[]> values;
    // count has no initial value, and releaseValues below reads it on both paths, so
    // evalParamValues must set it even when it fails.
    uint32_t count;
    // The first parameter is the format, so the values begin with the one after it:
    // binaryEncode(f, a, b) passes a and b.
    if (evalParamValues(ctxt, params_->getNext(), kKwExecErrorBinaryEncodeTooFewValues, values,
                        count)) {
        KwDataRef result = nullptr;
        KwFiltersEvalBinaryEncode(ctxt, format, values.get(), count, result);
        KwHandOutAnswer(ctxt, result, r_value);
    }
    releaseValues(values.get(), count);
    KwValueRelease(format);
}

uint32_t KwBinaryDecodeFunction::parse(KwScriptTokenizer& sp, bool) {
    return parseList(sp, 1, false, kKwParseErrorBinaryDecodeParams);
}

void KwBinaryDecodeFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef format;
    if (!evalParamString(ctxt, params_, kKwExecErrorBinaryDecodeFormat, format))
        return;
    KwParameter* data_param = params_->getNext();
    KwDataRef data = nullptr;
    // With no second parameter, data stays null and the decode call receives that null and no
    // variables.
    if (data_param != nullptr) {
        KwValueRef value;
        if (!evalParamValue(ctxt, data_param, kKwExecErrorBinaryDecodeData, value)) {
            KwValueRelease(format);
            return;
        }
        // data is still null if the conversion fails. The test below relies on that, and it comes
        // after the release of value so that both outcomes free it.
        if (!ctxt.convertToData(value, data))
            ctxt.throwError(kKwExecErrorBinaryDecodeData);
        KwValueRelease(value);
        if (data == nullptr) {
            KwValueRelease(format);
            return;
        }
    }
    KwParameter* variables = data_param != nullptr ? data_param->getNext() : nullptr;
    uint32_t count = KwParameter::count(variables);
    // The parentheses null every slot, and a slot still null after decoding means that its
    // variable got no value. The extra slot keeps the array from having zero elements: three
    // variables make four slots, none makes one.
    std::unique_ptr<KwValueRef[]> slots(new (std::nothrow) KwValueRef[count + 1]());
    int32_t decoded = 0;
    if (slots == nullptr)
        ctxt.setStatus(kKwExecStatusError);
    else
        KwFiltersEvalBinaryDecode(ctxt, format, data, slots.get(), count, decoded);
    KwValueRelease(format);
    if (data != nullptr)
        KwValueRelease(data);
    if (slots == nullptr || ctxt.hasError())
        return;
    // Every value decoded goes to its variable, also one after a letter that set none (a field
    // longer than the data left, an x passing over its variable).
    uint32_t i = 0;
    // i moves with param, also past a skipped slot, so slots[i] belongs to the i-th variable. With
    // slots {A, null, C} the first and third variables are set and the second keeps what it held.
    // An error ends the loop, leaving the later variables as they were.
    for (KwParameter* param = variables; param != nullptr && !ctxt.hasError();
         param = param->getNext(), i++) {
        if (slots[i] == nullptr)
            continue;
        // Starts null so that the free below gets a defined pointer when evalContainer fails.
        KwContainer* container = nullptr;
        if (!param->evalContainer(ctxt, container))
            ctxt.throwError(kKwExecErrorBinaryDecodeNoVariable);
        else
            container->set(ctxt, slots[i]);
        KwContainerFree(container);
    }
    // The slots keep their references after set, so all are released here, including those the
    // loop did not reach after an error.
    for (i = 0; i < count; i++)
        if (slots[i] != nullptr)
            KwValueRelease(slots[i]);
    KwHandOut(ctxt, decoded, r_value);
}

KwBaseConvertFunction::~KwBaseConvertFunction() {
    delete value_;
    delete source_;
    delete destination_;
}

uint32_t KwBaseConvertFunction::parse(KwScriptTokenizer& sp, bool) {
    initPosition(sp);
    // The shared parser accepts two parameters as well, so the null test makes the third one
    // compulsory: baseConvert(v, 16) leaves destination_ null and fails.
    if (parseTwoOrThreeParams(sp, value_, source_, destination_) != kKwParseOk ||
        destination_ == nullptr)
        return KwParseFail(sp, kKwParseErrorBaseConvertParams);
    return kKwParseOk;
}

void KwBaseConvertFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    // The destination base first: a bad one stops before the value is looked at.
    uint32_t destination, source;
    KwStringRef value;
    // The value is evaluated last and || stops at the first failure, so the early return never has
    // a string to release.
    if (!ctxt.evalExprAsUInt(destination_, kKwExecErrorBaseConvertDestination, destination) ||
        !ctxt.evalExprAsUInt(source_, kKwExecErrorBaseConvertSource, source) ||
        !ctxt.evalExprAsString(value_, kKwExecErrorBaseConvertValue, value))
        return;
    KwStringRef result = nullptr;
    KwMathEvalBaseConvert(ctxt, value, source, destination, result);
    KwValueRelease(value);
    KwHandOutAnswer(ctxt, result, r_value);
}

KwArrayEncodeFunction::~KwArrayEncodeFunction() {
    delete array_;
    delete version_;
}

uint32_t KwArrayEncodeFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    if (parseOneOrTwoParams(sp, array_, version_, the_flag) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorArrayEncodeParams);
    return kKwParseOk;
}

void KwArrayEncodeFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwArrayRef array;
    if (!ctxt.evalExprAsArray(array_, kKwExecErrorArrayEncodeParams, array))
        return;
    KwStringRef version = nullptr;
    // version can be null even after success, hence the test before its release. If it fails to
    // evaluate, the encoding is skipped but array is still released below.
    if (ctxt.evalOptionalExprAsString(version_, kKwExecErrorArrayEncodeParams, version)) {
        KwDataRef result = nullptr;
        KwArraysEvalArrayEncode(ctxt, array, version, result);
        if (version != nullptr)
            KwValueRelease(version);
        KwHandOutAnswer(ctxt, result, r_value);
    }
    KwValueRelease(array);
}

KwKeysFunction::~KwKeysFunction() {
    delete array_;
}

uint32_t KwKeysFunction::parse(KwScriptTokenizer& sp, bool the_flag) {
    initPosition(sp);
    // After "the", a left parenthesis is not tried here and "of" has to follow; a parenthesis then
    // belongs to the operand. Without "the", either one may open the operand.
    bool parenthesised =
        !the_flag && sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeLeftParen, 0) == kKwParseOk;
    if (!parenthesised && sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeOf, 0) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorNoOf);
    // "the keys of the clipboardData" and the other boards' forms list a board's keys; any other
    // "the" starts the expression whose keys are asked ("the keys of the properties of ...").
    KwScriptTokenizer ahead(sp);
    uint32_t type;
    const KwKeywordRow* row;
    KwClipboard* board;
    KwPasteboardView view;
    // The look-ahead runs on a copy, and sp takes its position only when all the tests hold.
    // Otherwise sp still stands before "the", so the expression parser sees the operand whole.
    if (ahead.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeThe, 0) == kKwParseOk &&
        ahead.next(type) == kKwParseOk && ahead.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk &&
        row->token_type == kKwTokenTypeProperty && KwPasteboardOfProperty(row->id, board, view)) {
        sp = ahead;
        // A non-zero id marks the board form and array_ stays null; eval tests the id first for
        // that reason. The board and view found here are dropped, and eval looks them up again
        // from the id.
        pasteboard_ = row->id;
    } else if (KwParseClauseExpression(sp, true, false, kKwParseErrorKeysParam, array_) != kKwParseOk)
        return kKwParseError;
    if (parenthesised)
        sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeRightParen, 0);
    return kKwParseOk;
}

void KwKeysFunction::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    if (pasteboard_ != 0) {
        ctxt.setLineAndColumn(line, column);
        KwClipboard* board = nullptr;
        KwPasteboardView view = KwPasteboardView::kPlain;
        KwPasteboardOfProperty(pasteboard_, board, view);
        KwStringRef keys = nullptr;
        KwPasteboardEvalKeys(ctxt, board, view, keys);
        KwHandOutAnswer(ctxt, keys, r_value);
        return;
    }
    KwArrayRef array;
    if (!ctxt.evalExprAsArrayOrEmpty(array_, array)) {
        // An operand that is neither array nor empty is not an error here: the status is put back
        // to normal and an empty array stands in. It is retained because the release below runs
        // for both cases.
        ctxt.setStatus(kKwExecStatusNormal);
        array = KwValueRetain(kKwEmptyArray);
    }
    KwStringRef keys = nullptr;
    KwArraysEvalKeys(ctxt, array, keys);
    KwValueRelease(array);
    KwHandOutAnswer(ctxt, keys, r_value);
}
