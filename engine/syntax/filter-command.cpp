// The filter command: its grammar, and the string and array filters it calls.
#include "syntax/filter-command.h"

#include "base/exec-errors.h"
#include "base/scoped-restore.h"
#include "base/script-error-list.h"
#include "exec/exec-arrays.h"
#include "exec/exec-context.h"
#include "exec/exec-strings.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "syntax/chunk.h"

#include <new>

namespace {

constexpr uint32_t kPutInto = 7;
constexpr uint32_t kWithoutPreposition = 12;
constexpr uint32_t kMatchingWord = 23;
constexpr uint32_t kRegexWord = 21;
constexpr uint32_t kWildcardWord = 22;
constexpr uint32_t kPatternWord = 20;

bool AcceptsModifier(KwScriptTokenizer& sp, uint32_t id) {
    return KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePlain, id);
}

} // namespace

KwFilter::~KwFilter() {
    delete container_;
    delete target_;
    delete source_;
    delete pattern_;
}

uint32_t KwFilter::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    static constexpr const char* kWhatWords[] = {"lines", "items", "keys", "elements"};
    for (uint32_t i = 0; i < 4; i++) {
        if (KwParseAcceptsWord(sp, kWhatWords[i])) {
            what_ = static_cast<What>(i);
            if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeOf, 0))
                return KwParseFail(sp, kKwParseErrorFilterSource);
            break;
        }
    }
    {
        // A container first, quietly: what is none is read again as a value.
        KwScriptTokenizer before(sp);
        KwScopedRestore<uint32_t> quiet(Kwerrorlock, Kwerrorlock + 1);
        container_ = new (std::nothrow) KwChunk(true);
        if (container_ != nullptr && container_->parse(sp, false) != kKwParseOk) {
            delete container_;
            container_ = nullptr;
            sp = before;
        }
    }
    if (container_ == nullptr &&
        KwParseClauseExpression(sp, true, true, kKwParseErrorFilterSource, source_) != kKwParseOk)
        return kKwParseError;
    if (KwParseAcceptsWord(sp, "with") || AcceptsModifier(sp, kMatchingWord)) {
        invert_ = false;
    } else if (KwParseAccepts(sp, kKwKeywordSubTableModifier, kKwTokenTypePreposition,
                              kWithoutPreposition)) {
        invert_ = true;
    } else if ((KwParseAcceptsWord(sp, "not") || KwParseAcceptsWord(sp, "no")) &&
               AcceptsModifier(sp, kMatchingWord)) {
        invert_ = true;
    } else {
        return KwParseFail(sp, kKwParseErrorFilterMatching);
    }
    if (AcceptsModifier(sp, kRegexWord))
        regex_ = true;
    else
        AcceptsModifier(sp, kWildcardWord);
    AcceptsModifier(sp, kPatternWord);
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorFilterPattern, pattern_) !=
        kKwParseOk)
        return kKwParseError;
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypePreposition, kPutInto)) {
        target_ = new (std::nothrow) KwChunk(true);
        if (target_ == nullptr || target_->parse(sp, false) != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorFilterSource);
    }
    return kKwParseOk;
}

void KwFilter::exec(KwExecContext& ctxt) {
    KwExpression* operand = container_ != nullptr ? static_cast<KwExpression*>(container_) : source_;
    KwStringRef pattern = nullptr;
    KwValueRef result = nullptr;
    if (what_ == kLines || what_ == kItems) {
        KwStringRef text = nullptr;
        if (!ctxt.evalExprAsString(operand, kKwExecErrorFilterSource, text))
            return;
        if (!ctxt.evalExprAsString(pattern_, kKwExecErrorFilterPattern, pattern)) {
            KwValueRelease(text);
            return;
        }
        KwStringRef filtered = nullptr;
        (regex_ ? KwStringsExecFilterRegex : KwStringsExecFilterWildcard)(
            ctxt, text, pattern, invert_, what_ == kLines, filtered);
        result = filtered;
        KwValueRelease(text);
    } else {
        KwArrayRef array = nullptr;
        if (!ctxt.evalExprAsArray(operand, kKwExecErrorFilterSource, array))
            return;
        if (!ctxt.evalExprAsString(pattern_, kKwExecErrorFilterPattern, pattern)) {
            KwValueRelease(array);
            return;
        }
        KwArrayRef filtered = nullptr;
        (regex_ ? KwArraysExecFilterRegex : KwArraysExecFilterWildcard)(
            ctxt, array, pattern, invert_, what_ == kKeys, filtered);
        result = filtered;
        KwValueRelease(array);
    }
    KwValueRelease(pattern);
    if (result != nullptr && !ctxt.hasError()) {
        KwChunk* destination = target_ != nullptr ? target_ : container_;
        if (destination == nullptr)
            ctxt.setItToValue(result);
        else if (!destination->put(ctxt, kPutInto, result) || ctxt.hasError()) {
            ctxt.setLineAndColumn(line, column);
            ctxt.throwError(kKwExecErrorFilterStore);
        }
    } else if (ctxt.hasError()) {
        ctxt.setLineAndColumn(line, column);
        ctxt.throwError(kKwExecErrorFilterStore);
    }
    KwValueRelease(result);
}
