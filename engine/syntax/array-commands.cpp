// The array commands: their grammar and the array routines they call.
#include "syntax/array-commands.h"

#include "base/exec-errors.h"
#include "exec/exec-arrays.h"
#include "exec/exec-context.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "script/variable-ref.h"
#include "syntax/destination-variable.h"

namespace {

// These numbers mean something only beside the sub-table and token type passed with them to
// KwParseAccepts: "as" and "by" are sought as prepositions, the other two as plain tokens.
constexpr uint32_t kAsPreposition = 2;
constexpr uint32_t kByPreposition = 13;
constexpr uint32_t kUsingWord = 8;
constexpr uint32_t kRecursivelyWord = 24;

bool AcceptsBy(KwScriptTokenizer& sp) {
    return KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kByPreposition);
}

} // namespace

// The three fields start null and deleting null does nothing, so a command whose parse stopped
// halfway can be destroyed as well.
KwCombine::~KwCombine() {
    delete variable_;
    delete delimiter_;
    delete key_delimiter_;
}

uint32_t KwCombine::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseDestinationVariable(sp, kKwParseErrorCombineVariable, variable_) != kKwParseOk)
        return kKwParseError;
    // The tests stop at the first word that matches, and one of the three is required here, unlike
    // in KwIntersect::parse.
    if (!KwParseAcceptsWord(sp, "with") && !AcceptsBy(sp) &&
        !KwParseAccepts(sp, kKwKeywordSubTableStartStop, kKwTokenTypePlain, kUsingWord))
        return KwParseFail(sp, kKwParseErrorCombinePreposition);
    // The two words are tried before an expression. When one matches, both delimiter fields stay
    // null and source_ alone tells exec where the delimiter comes from.
    if (KwParseAcceptsWord(sp, "column")) {
        source_ = kColumn;
    } else if (KwParseAcceptsWord(sp, "row")) {
        source_ = kRow;
    } else {
        if (KwParseClauseExpression(sp, true, false, kKwParseErrorCombineOperand, delimiter_) !=
            kKwParseOk)
            return kKwParseError;
        if (KwParseAcceptsWord(sp, "and") &&
            KwParseClauseExpression(sp, true, false, kKwParseErrorCombineOperand,
                                    key_delimiter_) != kKwParseOk)
            return kKwParseError;
    }
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kAsPreposition)) {
        // A set has no place for a key delimiter: 'split x by "," and ":" as set' fails here, with
        // the same code as an "as" that lacks its "set". "by row as set" passes.
        if (!KwParseAcceptsWord(sp, "set") || key_delimiter_ != nullptr)
            return KwParseFail(sp, kKwParseErrorCombineSetKeyDelimiter);
        as_set_ = true;
    }
    return kKwParseOk;
}

// The variable is both source and destination: its value is read, converted between array and
// text, and stored back at the end. A failure before that store leaves the old value in place.
void KwCombine::exec(KwExecContext& ctxt) {
    KwStringRef delimiter = nullptr, key_delimiter = nullptr;
    if (source_ == kExpressions) {
        if (!ctxt.evalExprAsString(delimiter_, kKwExecErrorCombine, delimiter))
            return;
        if (key_delimiter_ != nullptr &&
            !ctxt.evalExprAsString(key_delimiter_, kKwExecErrorCombine, key_delimiter)) {
            KwValueRelease(delimiter);
            return;
        }
    } else {
        // Retained so that the release at the end balances for every source. The delimiter is
        // needed even for row and column, since the set routines and the split by row take it as
        // an argument.
        delimiter = KwValueRetain(source_ == kRow ? ctxt.getRowDelimiter()
                                                  : ctxt.getColumnDelimiter());
    }
    KwValueRef result = nullptr;
    if (is_combine_) {
        KwArrayRef array = nullptr;
        if (ctxt.evalExprAsArray(variable_, kKwExecErrorCombine, array)) {
            KwStringRef text = nullptr;
            // Tested before source_, because "as set" can accompany row or column and would be
            // lost if those branches came first.
            if (as_set_)
                KwArraysExecCombineAsSet(ctxt, array, delimiter, text);
            else if (source_ == kRow)
                KwArraysExecCombineByRow(ctxt, array, text);
            else if (source_ == kColumn)
                KwArraysExecCombineByColumn(ctxt, array, text);
            else
                KwArraysExecCombine(ctxt, array, delimiter, key_delimiter, text);
            result = text;
            KwValueRelease(array);
        }
    } else {
        KwStringRef text = nullptr;
        if (ctxt.evalExprAsString(variable_, kKwExecErrorCombine, text)) {
            KwArrayRef array = nullptr;
            // Row has no branch of its own: "split x by row" reaches KwArraysExecSplit with the
            // context's row delimiter and a null key delimiter.
            if (as_set_)
                KwArraysExecSplitAsSet(ctxt, text, delimiter, array);
            else if (source_ == kColumn)
                KwArraysExecSplitByColumn(ctxt, text, array);
            else
                KwArraysExecSplit(ctxt, text, delimiter, key_delimiter, array);
            result = array;
            KwValueRelease(text);
        }
    }
    KwValueRelease(delimiter);
    KwValueRelease(key_delimiter);
    // The position is put back to the command's own before the error is listed, as evaluating the
    // operands may have moved it.
    if (result != nullptr && !ctxt.hasError() && !variable_->set(ctxt, result)) {
        ctxt.setLineAndColumn(line, column);
        ctxt.throwError(kKwExecErrorCombine);
    }
    KwValueRelease(result);
}

KwIntersect::~KwIntersect() {
    delete variable_;
    delete other_;
}

uint32_t KwIntersect::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseDestinationVariable(sp, kKwParseErrorCombineVariable, variable_) != kKwParseOk)
        return kKwParseError;
    // The answer of AcceptsBy is ignored because the preposition is optional: with neither word
    // present, parsing goes straight on to the operand.
    if (!KwParseAcceptsWord(sp, "with"))
        AcceptsBy(sp);
    if (KwParseClauseExpression(sp, true, false, kKwParseErrorCombineOperand, other_) !=
        kKwParseOk)
        return kKwParseError;
    recursive_ =
        KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, kRecursivelyWord);
    return kKwParseOk;
}

// The second operand is evaluated before the variable, so any effect it has on that variable is
// seen when the variable is read.
void KwIntersect::exec(KwExecContext& ctxt) {
    KwValueRef other = nullptr, value = nullptr;
    if (!ctxt.evalExprAsValue(other_, kKwExecErrorCombine, other))
        return;
    if (!ctxt.evalExprAsValue(variable_, kKwExecErrorCombine, value)) {
        KwValueRelease(other);
        return;
    }
    KwValueRef result = nullptr;
    // The four routines share one signature, so the flags merely pick one. The variable's value
    // goes first and the other operand second, both as plain values not converted to arrays here.
    if (is_intersect_)
        (recursive_ ? KwArraysEvalIntersectRecursive : KwArraysEvalIntersect)(ctxt, value, other,
                                                                              result);
    else
        (recursive_ ? KwArraysEvalUnionRecursive : KwArraysEvalUnion)(ctxt, value, other, result);
    KwValueRelease(value);
    KwValueRelease(other);
    if (result != nullptr && !ctxt.hasError() && !variable_->set(ctxt, result)) {
        ctxt.setLineAndColumn(line, column);
        ctxt.throwError(kKwExecErrorCombine);
    }
    KwValueRelease(result);
}
