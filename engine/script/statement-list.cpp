// Statement lists: building them while parsing, and running one with its completion status.
#include "script/statement-list.h"

#include "base/script-run-globals.h"
#include "base/syntax-services.h"
#include "exec/debugger-hooks.h"
#include "exec/exec-context.h"
#include "script/keyword-tables.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "script/statement.h"

// Binds to the caller's pointer, which must outlive the builder because append writes the first
// statement through it. An existing list is walked once to find its tail.
KwStatementListBuilder::KwStatementListBuilder(KwStatement*& r_first)
    : first_(r_first), last_(r_first) {
    // Counts the statements before the last, and the test below adds the last one: for a list of
    // three the loop counts two.
    for (; last_ != nullptr && last_->getNext() != nullptr; last_ = last_->getNext())
        count_++;
    if (last_ != nullptr)
        count_++;
}

// Takes a single statement, not a chain: it becomes the tail itself and the count rises by one.
void KwStatementListBuilder::append(KwStatement* statement) {
    if (last_ == nullptr)
        first_ = statement;
    else
        last_->setNext(statement);
    last_ = statement;
    count_++;
}

// Without a row the name comes from the tokenizer's last token, so call this before reading on.
KwStatement* KwStatementListNew(const KwScriptTokenizer& sp, const KwKeywordRow* command_row) {
    if (command_row != nullptr)
        return Kwsyntaxservices.newStatement(command_row->id);
    return Kwsyntaxservices.newHandlerCall(sp.tokenName());
}

// The statement lists being parsed inside one another. One engine thread parses, so one counter
// serves; a parse at run time (do) starts from the bottom, its native stack bounded by the
// recursion check instead.
static uint32_t s_statement_depth = 0;

KwParseStatus KwParseNestedStatement(KwScriptTokenizer& sp, KwStatement& statement) {
    // At a depth of 255 one more level is still parsed; at 256 the statement is refused before the
    // counter changes, so the counter stays balanced.
    if (s_statement_depth >= kKwStatementMaxDepth)
        return kKwParseError;
    s_statement_depth += 1;
    uint32_t parsed = statement.parse(sp);
    s_statement_depth -= 1;
    // Any status other than kKwParseOk becomes an error, so callers need to test for one value
    // only.
    return parsed == kKwParseOk ? kKwParseOk : kKwParseError;
}

// Loops only over line ends; anything else settles the step. Of the two results, only the one
// belonging to the answer is written. The end of the script is answered without a report, leaving
// the caller to decide what it means.
KwNestedStep KwParseNestedStep(KwScriptTokenizer& sp, const KwNestedListCodes& codes,
                               KwStatement*& r_statement, const KwKeywordRow*& r_row) {
    for (;;) {
        uint32_t type;
        KwParseStatus status = sp.next(type);
        if (status == kKwParseEndOfScript)
            return KwNestedStep::kEndOfScript;
        if (status == kKwParseError) {
            KwParseFail(sp, codes.token);
            return KwNestedStep::kFailed;
        }
        if (status == kKwParseEndOfLine) {
            // The tokenizer leaves a line end unread, so without this skip the loop would meet the
            // same one forever.
            if (sp.skipToEndOfLine() != kKwParseOk) {
                KwParseFail(sp, codes.line_end);
                return KwNestedStep::kFailed;
            }
            continue;
        }
        const KwKeywordRow* row = nullptr;
        bool keyword = sp.lookup(kKwKeywordSubTableCommand, row) == kKwParseOk;
        if (keyword && row->token_type != kKwTokenTypeCommand) {
            r_row = row;
            return KwNestedStep::kKeyword;
        }
        // A word that is not in the command sub-table is taken as a handler call, which only an
        // identifier can be.
        if (!keyword && type != kKwCharClassIdentifier) {
            KwParseFail(sp, codes.bad_token);
            return KwNestedStep::kFailed;
        }
        KwStatement* statement = KwStatementListNew(sp, keyword ? row : nullptr);
        // The structure's code is reported after the statement's own parse has failed, so inner
        // errors come before outer ones. A statement refused for its depth has only the codes of
        // the structures around it.
        if (statement == nullptr || KwParseNestedStatement(sp, *statement) != kKwParseOk) {
            delete statement;
            KwParseFail(sp, codes.statement);
            return KwNestedStep::kFailed;
        }
        r_statement = statement;
        return KwNestedStep::kStatement;
    }
}

bool KwRetryFailedStatement(KwExecContext& ctxt, KwStatement& statement, uint16_t error) {
    return KwDebugMayOfferError() && KwOfferFailedStatement(ctxt, statement, error);
}

// Answers false when no debugger is engaged or it declines the offer. Only normal completion
// counts as a successful retry; after any other status the statement is offered again, with the
// same code, while Kwtrace stays set.
bool KwOfferFailedStatement(KwExecContext& ctxt, KwStatement& statement, uint16_t error) {
    if (!KwDebuggerIsEngaged() || Kwdebuggerservices.traceError == nullptr)
        return false;
    do {
        if (!Kwdebuggerservices.traceError(ctxt, statement.getLine(), statement.getColumn(), error))
            return false;
        if (KwRunStatement(ctxt, statement) == kKwExecStatusNormal)
            return true;
    } while (Kwtrace);
    return false;
}

bool KwStopBeforeStatement(KwExecContext& ctxt, KwStatement& statement) {
    KwDebugCheckBreakpoint(ctxt, statement.getLine(), statement.getColumn());
    // Read after the breakpoint check, because the stop itself can set it.
    return !Kwexitall;
}

bool KwGoOnAfterFailedStatement(KwExecContext& ctxt, KwStatement& statement, uint16_t error) {
    if (KwRetryFailedStatement(ctxt, statement, error))
        return true;
    // When everything is exiting, no code is added and the status is left alone. Otherwise the
    // reset follows throwError, so the context ends up normal and the failure travels only in the
    // false answer.
    if (!Kwexitall) {
        ctxt.throwError(error);
        ctxt.setStatus(kKwExecStatusNormal);
    }
    return false;
}
