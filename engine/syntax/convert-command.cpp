// The convert command: its operand, its format words and the conversion written back.
#include "syntax/convert-command.h"

#include "base/exec-errors.h"
#include "base/scoped-restore.h"
#include "base/script-error-list.h"
#include "exec/exec-context.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "syntax/chunk.h"

#include <new>

namespace {

constexpr uint32_t kAndOperatorId = 25;
constexpr uint32_t kPutInto = 7;

// The format words' ids: modifiers below the first complete format, the two units, the complete
// formats, and the locale offsets.
constexpr uint32_t kFirstCompleteFormat = kKwDateFormatSeconds;
constexpr uint32_t kUnitTime = 7;
constexpr uint32_t kUnitDate = 11;

bool IsAnd(const KwScriptTokenizer& sp) {
    const KwKeywordRow* row;
    return sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk &&
           row->token_type == kKwTokenTypeBinaryOperator && row->id == kAndOperatorId;
}

// A unit completes the code it is given: after a modifier it adds it, alone it adds 1; the
// locale carried so far is added either way.
void CompleteCode(uint32_t& x_code, uint32_t unit, uint32_t locale) {
    x_code = unit + locale + (x_code == 0 ? 1 : x_code);
}

} // namespace

KwConvert::~KwConvert() {
    delete container_;
    delete value_;
}

uint32_t KwConvert::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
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
        KwParseClauseExpression(sp, false, true, kKwParseErrorConvertOperand, value_) != kKwParseOk)
        return kKwParseError;
    if (KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeFrom, 0) &&
        parseFormat(sp, from_) != kKwParseOk)
        return kKwParseError;
    if (!KwParseAccepts(sp, kKwKeywordSubTableFactor, kKwTokenTypeTo, 0))
        return KwParseFail(sp, kKwParseErrorConvertNoTo);
    return parseFormat(sp, to_);
}

// Format words up to a completed format, or two joined by "and". A locale word holds for every
// unit after it until another replaces it.
KwParseStatus KwConvert::parseFormat(KwScriptTokenizer& sp, KwDateFormatPair& r_format) {
    KwDateFormatPair format = {};
    uint32_t locale = 0;
    bool awaiting_unit = true, after_modifier = false, second = false;
    for (;;) {
        uint32_t type;
        KwParseStatus status = sp.next(type);
        if (status == kKwParseError)
            return kKwParseError;
        if (KwParseIsLineEnd(status)) {
            if (awaiting_unit)
                return KwParseFail(sp, kKwParseErrorConvertNoFormat);
            break;
        }
        if (!awaiting_unit) {
            if (second || !IsAnd(sp)) {
                sp.backup();
                break;
            }
            second = awaiting_unit = true;
            continue;
        }
        const KwKeywordRow* row;
        if (sp.lookup(kKwKeywordSubTableDateForm, row) != kKwParseOk)
            return KwParseFail(sp, after_modifier && IsAnd(sp) ? kKwParseErrorConvertAndWithoutUnit
                                                               : kKwParseErrorConvertNotAFormat);
        uint32_t id = row->id;
        if (id == kKwDateFormatSeconds || id == kKwDateFormatItems) {
            format.primary = id;
            break;
        }
        if (id == kKwDateKindEnglish || id == kKwDateKindSystem) {
            locale = id;
            after_modifier = true;
        } else if (id < kFirstCompleteFormat) {
            (format.primary == 0 ? format.primary : format.secondary) = id;
            after_modifier = true;
        } else if (id == kUnitTime || id == kUnitDate) {
            CompleteCode(format.primary == 0 || format.primary < kFirstCompleteFormat
                             ? format.primary
                             : format.secondary,
                         id, locale);
            awaiting_unit = after_modifier = false;
        }
    }
    r_format = format;
    return kKwParseOk;
}

void KwConvert::exec(KwExecContext& ctxt) {
    KwExpression* operand = container_ != nullptr ? static_cast<KwExpression*>(container_) : value_;
    KwStringRef text = nullptr;
    if (!ctxt.evalExprAsString(operand, kKwExecErrorConvertOperand, text))
        return;
    if (container_ == nullptr) {
        KwDateTimeExecConvertIntoIt(ctxt, text, from_, to_);
        KwValueRelease(text);
        return;
    }
    KwStringRef converted = nullptr;
    KwDateTimeExecConvert(ctxt, text, from_, to_, converted);
    KwValueRelease(text);
    if (converted == nullptr)
        return;
    if (!container_->put(ctxt, kPutInto, converted) || ctxt.hasError()) {
        ctxt.setLineAndColumn(line, column);
        ctxt.throwError(kKwExecErrorConvertStore, converted);
    }
    KwValueRelease(converted);
}
