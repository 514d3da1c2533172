// Statement lists: building them while parsing, and running one with its completion status.
#include "script/statement-list.h"

#include <new>

#include "exec/debugger-hooks.h"
#include "exec/exec-context.h"
#include "runtime/pending-updates.h"
#include "runtime/script-run-globals.h"
#include "script/handler-call.h"
#include "script/keyword-tables.h"
#include "script/parse-steps.h"
#include "script/run-hooks.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "script/statement.h"
#include "script/syntax-factories.h"

KwStatementListBuilder::KwStatementListBuilder(KwStatement*& r_first)
    : first_(r_first), last_(r_first) {
    for (; last_ != nullptr && last_->getNext() != nullptr; last_ = last_->getNext())
        count_++;
    if (last_ != nullptr)
        count_++;
}

void KwStatementListBuilder::append(KwStatement* statement) {
    if (last_ == nullptr)
        first_ = statement;
    else
        last_->setNext(statement);
    last_ = statement;
    count_++;
}

KwStatement* KwStatementListNew(const KwScriptTokenizer& sp, const KwKeywordRow* command_row) {
    if (command_row != nullptr)
        return KwSyntaxNewStatement(command_row->id);
    return new (std::nothrow) KwHandlerCall(sp.tokenName());
}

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
        if (!keyword && type != kKwCharClassIdentifier) {
            KwParseFail(sp, codes.bad_token);
            return KwNestedStep::kFailed;
        }
        KwStatement* statement = KwStatementListNew(sp, keyword ? row : nullptr);
        if (statement == nullptr || statement->parse(sp) != kKwParseOk) {
            delete statement;
            KwParseFail(sp, codes.statement);
            return KwNestedStep::kFailed;
        }
        r_statement = statement;
        return KwNestedStep::kStatement;
    }
}

KwExecStatus KwRunStatement(KwExecContext& ctxt, KwStatement& statement) {
    ctxt.setLineAndColumn(statement.getLine(), statement.getColumn());
    statement.exec(ctxt);
    KwExecStatus status = ctxt.getStatus();
    ctxt.setStatus(kKwExecStatusNormal);
    if (Kwpendingupdates != 0 && KwPendingActionsHandler != nullptr)
        KwPendingActionsHandler();
    return status;
}

bool KwRetryFailedStatement(KwExecContext& ctxt, KwStatement& statement, uint16_t error) {
    return KwDebugMayOfferError() && KwOfferFailedStatement(ctxt, statement, error);
}

bool KwOfferFailedStatement(KwExecContext& ctxt, KwStatement& statement, uint16_t error) {
    if (!KwDebuggerIsEngaged() || KwDebugTraceErrorHandler == nullptr)
        return false;
    do {
        if (!KwDebugTraceErrorHandler(ctxt, statement.getLine(), statement.getColumn(), error))
            return false;
        if (KwRunStatement(ctxt, statement) == kKwExecStatusNormal)
            return true;
    } while (Kwtrace);
    return false;
}

KwExecStatus KwExecuteStatementList(KwStatement* first, KwExecContext& ctxt, uint16_t error) {
    KwExecStatus status = kKwExecStatusNormal;
    for (KwStatement* statement = first; statement != nullptr; statement = statement->getNext()) {
        if (KwDebuggerIsEngaged()) {
            KwDebugCheckBreakpoint(ctxt, statement->getLine(), statement->getColumn());
            if (Kwexitall)
                return status;
        }
        status = KwRunStatement(ctxt, *statement);
        if (status == kKwExecStatusNormal) {
            if (Kwexitall)
                return kKwExecStatusNormal;
            continue;
        }
        if (status != kKwExecStatusError)
            return status; // the caller's to interpret
        if (KwRetryFailedStatement(ctxt, *statement, error)) {
            status = kKwExecStatusNormal;
            continue;
        }
        if (Kwexitall)
            return kKwExecStatusNormal;
        ctxt.throwError(error);
        ctxt.setStatus(kKwExecStatusNormal);
        return kKwExecStatusError;
    }
    return status;
}
