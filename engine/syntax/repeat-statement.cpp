// The repeat statement: the header of each loop form, the body to "end repeat", and its run.
#include "syntax/control-structures.h"

#include <cstdio>

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/repeat-loops.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "script/statement-list.h"
#include "script/variable-ref.h"

KwRepeat::KwRepeat() : form_(kKwRepeatFormForever) {}

KwRepeat::~KwRepeat() {
    delete start_;
    delete main_;
    delete step_;
    delete variable_;
    KwStatement::deleteList(body_);
}

// Passes over the rest of the header line; the script ending there is 323.
static uint32_t SkipRestOfLine(KwScriptTokenizer& sp) {
    if (sp.skipToEndOfLine() != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorRepeatSkipLine);
    return kKwParseOk;
}

// The line must end here (or the script): otherwise the clause's error.
static uint32_t ExpectLineEnd(KwScriptTokenizer& sp, uint16_t code) {
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseEndOfScript)
        return kKwParseOk;
    if (status != kKwParseEndOfLine)
        return KwParseFail(sp, code);
    return SkipRestOfLine(sp);
}

uint32_t KwRepeat::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (parseHeader(sp) != kKwParseOk)
        return kKwParseError;
    return parseBody(sp);
}

uint32_t KwRepeat::parseHeader(KwScriptTokenizer& sp) {
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseEndOfLine) {
        if (sp.skipToEndOfLine() != kKwParseOk)
            return KwParseFail(sp, kKwParseErrorRepeatForeverLineEnd);
        return kKwParseOk;
    }
    if (status != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorRepeatBadForm);
    // Any token that is no form word starts a count: "repeat 0", "repeat -5", "repeat n times".
    const KwKeywordRow* row;
    if (sp.lookup(kKwKeywordSubTableRepeat, row) != kKwParseOk) {
        sp.backup();
        form_ = kKwRepeatFormFor;
        if (KwParseClauseExpression(sp, false, false, kKwParseErrorRepeatClause, main_) !=
            kKwParseOk)
            return kKwParseError;
        return SkipRestOfLine(sp);
    }
    form_ = row->id;
    switch (row->id) {
    case kKwRepeatFormFor:
        return parseFor(sp);
    case kKwRepeatFormForever:
        return SkipRestOfLine(sp);
    case kKwRepeatFormUntil:
    case kKwRepeatFormWhile:
        if (KwParseClauseExpression(sp, false, false, kKwParseErrorRepeatClause, main_) !=
            kKwParseOk)
            return kKwParseError;
        return ExpectLineEnd(sp, kKwParseErrorRepeatClause);
    case kKwRepeatFormWith:
        return parseWith(sp);
    default: // each, step, times
        fputs("Repeat: ERROR bad control form\n", stderr);
        return kKwParseError;
    }
}

// The loop variable: found among the script's variables, else made as a new local holding empty.
uint32_t KwRepeat::parseVariable(KwScriptTokenizer& sp, uint16_t missing) {
    uint32_t type;
    if (sp.next(type) != kKwParseOk || type != kKwCharClassIdentifier)
        return KwParseFail(sp, missing);
    if (sp.findBuiltinConstant() != nullptr ||
        sp.findOrCreateVariable(sp.tokenName(), kKwEmptyString, variable_) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorRepeatVariable);
    return kKwParseOk;
}

uint32_t KwRepeat::parseFor(KwScriptTokenizer& sp) {
    if (sp.skipToken(kKwKeywordSubTableRepeat, kKwTokenTypePlain, kKwRepeatFormEach) !=
        kKwParseOk) {
        if (KwParseClauseExpression(sp, false, false, kKwParseErrorRepeatClause, main_) !=
            kKwParseOk)
            return kKwParseError;
        sp.skipToken(kKwKeywordSubTableRepeat, kKwTokenTypePlain, kKwRepeatFormTimes);
        return ExpectLineEnd(sp, kKwParseErrorRepeatClause);
    }
    uint32_t type;
    const KwKeywordRow* row;
    if (sp.next(type) != kKwParseOk || sp.lookup(kKwKeywordSubTableRepeatUnit, row) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorRepeatClause);
    unit_ = row->id;
    if (parseVariable(sp, kKwParseErrorRepeatClause) != kKwParseOk)
        return kKwParseError;
    if (sp.skipToken(kKwKeywordSubTableFactor, kKwTokenTypeIn, 0) != kKwParseOk) {
        sp.next(type);
        return KwParseFail(sp, kKwParseErrorRepeatNoIn);
    }
    if (KwParseClauseExpression(sp, false, false, kKwParseErrorRepeatClause, main_) != kKwParseOk)
        return kKwParseError;
    return ExpectLineEnd(sp, kKwParseErrorRepeatClause);
}

// A word of the class of "to" ("to", "rel", "relative") among the factor words.
static bool IsToWord(const KwScriptTokenizer& sp) {
    const KwKeywordRow* row;
    return sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk &&
           row->token_type == kKwTokenTypeTo;
}

uint32_t KwRepeat::parseWith(KwScriptTokenizer& sp) {
    if (parseVariable(sp, kKwParseErrorRepeatNoVariable) != kKwParseOk)
        return kKwParseError;
    uint32_t type;
    if (sp.next(type) != kKwParseOk) // "=" is a token of its own, not a word
        return KwParseFail(sp, kKwParseErrorRepeatNoEquals);
    if (!sp.tokenIs("="))
        return KwParseFail(sp, kKwParseErrorRepeatEquals);
    if (KwParseClauseExpression(sp, false, false, kKwParseErrorRepeatStartValue, start_) !=
        kKwParseOk)
        return kKwParseError;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorRepeatNoTo);
    const KwKeywordRow* row;
    if (sp.tokenIs("down")) {
        if (sp.next(type) != kKwParseOk || !IsToWord(sp))
            return KwParseFail(sp, kKwParseErrorRepeatDown);
        default_step_ = -1;
    } else if (!IsToWord(sp)) {
        bool factor = sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk;
        return KwParseFail(sp,
                           factor ? kKwParseErrorRepeatBadPreposition : kKwParseErrorRepeatNoTo);
    }
    if (KwParseClauseExpression(sp, false, false, kKwParseErrorRepeatEndValue, main_) != kKwParseOk)
        return kKwParseError;
    if (sp.skipToken(kKwKeywordSubTableRepeat, kKwTokenTypePlain, kKwRepeatFormStep) ==
            kKwParseOk &&
        KwParseClauseExpression(sp, false, false, kKwParseErrorRepeatStartValue, step_) !=
            kKwParseOk)
        return kKwParseError;
    return SkipRestOfLine(sp);
}

uint32_t KwRepeat::parseBody(KwScriptTokenizer& sp) {
    static constexpr KwNestedListCodes kCodes = {kKwParseErrorRepeatBadToken,
                                                 kKwParseErrorRepeatStatement,
                                                 kKwParseErrorRepeatToken, kKwParseErrorRepeatEnd};
    KwStatementListBuilder body(body_);
    for (;;) {
        KwStatement* statement = nullptr;
        const KwKeywordRow* row = nullptr;
        switch (KwParseNestedStep(sp, kCodes, statement, row)) {
        case KwNestedStep::kStatement:
            body.append(statement);
            continue;
        case KwNestedStep::kEndOfScript:
            return KwParseFail(sp, kKwParseErrorRepeatToken); // no "end repeat"
        case KwNestedStep::kFailed:
            return kKwParseError;
        case KwNestedStep::kKeyword:
            break;
        }
        if (row->token_type != kKwTokenTypeEnd)
            return KwParseFail(sp, kKwParseErrorRepeatMisplaced);
        uint32_t type;
        if (sp.next(type) != kKwParseOk || !sp.tokenIs("repeat"))
            return KwParseFail(sp, kKwParseErrorRepeatEnd);
        return kKwParseOk;
    }
}

void KwRepeat::exec(KwExecContext& ctxt) {
    switch (form_) {
    case kKwRepeatFormFor:
        if (unit_ != 0)
            KwRepeatForEach(ctxt, body_, main_, variable_, unit_, line, column);
        else
            KwRepeatCount(ctxt, body_, main_, line, column);
        return;
    case kKwRepeatFormUntil:
        KwRepeatUntil(ctxt, body_, main_, line, column);
        return;
    case kKwRepeatFormWhile:
        KwRepeatWhile(ctxt, body_, main_, line, column);
        return;
    case kKwRepeatFormWith:
        KwRepeatWithStep(ctxt, body_, step_, start_, main_, variable_, default_step_, line, column);
        return;
    default:
        KwRepeatForever(ctxt, body_, line, column);
        return;
    }
}
