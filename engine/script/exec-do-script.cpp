// Running script text in a context: do's statements and value's one expression.
#include <new>

#include "base/exec-errors.h"
#include "base/run-hooks.h"
#include "base/scoped-restore.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "script/expression.h"
#include "script/keyword-tables.h"
#include "script/recursion-guard.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "script/statement-list.h"
#include "script/statement.h"

namespace {

// The text's statements in order, or false after reporting at the asking statement's position.
bool ParseStatements(KwScriptTokenizer& sp, KwStringRef script, uint32_t line, uint32_t column,
                     KwStatement*& r_first) {
    // Text given at run time is parsed as though explicit variables were off.
    KwScopedRestore<bool> implicit(Kwexplicitvariables, false);
    KwStatementListBuilder statements(r_first);
    for (;;) {
        uint32_t type;
        KwParseStatus status = sp.next(type);
        if (status == kKwParseEndOfScript)
            return true;
        if (status == kKwParseError)
            return false; // the tokenizer has reported it
        if (status == kKwParseEndOfLine) {
            if (sp.skipToEndOfLine() != kKwParseOk) {
                Kwexecutionerrors.add(kKwExecErrorDoLineEnd, line, column, script);
                return false;
            }
            continue;
        }
        if (type != kKwCharClassIdentifier) {
            Kwexecutionerrors.add(kKwExecErrorDoNotAWord, line, column, sp.tokenString());
            return false;
        }
        const KwKeywordRow* row = nullptr;
        bool keyword = sp.lookup(kKwKeywordSubTableCommand, row) == kKwParseOk;
        if (keyword && row->token_type != kKwTokenTypeCommand) {
            Kwexecutionerrors.add(kKwExecErrorDoNotACommand, line, column, sp.tokenString());
            return false;
        }
        KwStatement* statement = KwStatementListNew(sp, keyword ? row : nullptr);
        if (statement == nullptr)
            return false;
        statements.append(statement);
        if (statement->parse(sp) != kKwParseOk) {
            Kwexecutionerrors.add(kKwExecErrorDoParse, line, column, script);
            return false;
        }
    }
}

} // namespace

void KwExecContext::doScript(KwStringRef script, uint32_t line, uint32_t column) {
    KwRecursionGuard guard(*this);
    if (!guard.entered())
        return;
    KwScriptTokenizer sp(*this, script);
    sp.setLine(line);
    KwStatement* first = nullptr;
    if (!ParseStatements(sp, script, line, column, first)) {
        KwStatement::deleteList(first);
        status_ = kKwExecStatusError;
        return;
    }
    // The copy keeps the text's delimiter and option changes; variables are the handler's.
    KwExecContext copy(*this);
    copy.setStatus(kKwExecStatusNormal);
    bool ran_all = true;
    while (first != nullptr) {
        KwStatement* statement = first;
        first = first->getNext();
        KwExecStatus status = KwRunStatement(copy, *statement);
        delete statement;
        if (status == kKwExecStatusError) {
            Kwexecutionerrors.add(kKwExecErrorDoStatement, line, column, script);
            status_ = kKwExecStatusError;
            ran_all = false;
            break;
        }
        // An exit, next, pass or return ends the text, and goes no further.
        if (Kwexitall || status != kKwExecStatusNormal) {
            ran_all = false;
            break;
        }
    }
    KwStatement::deleteList(first);
    if (ran_all && KwAbortKeyPressed()) {
        Kwexecutionerrors.addAt(kKwExecErrorDoAborted, line, column);
        status_ = kKwExecStatusError;
    }
}

namespace {

// The text parsed as one whole expression, or null with the status error.
KwExpression* ParseOneExpression(KwExecContext& ctxt, KwStringRef text) {
    KwScriptTokenizer sp(ctxt, text);
    KwExpression* expression = nullptr;
    uint32_t type;
    if (sp.parseExpression(false, false, expression) != kKwParseOk ||
        sp.nextSkippingLineEnds(type) != kKwParseEndOfScript) {
        delete expression;
        ctxt.setStatus(kKwExecStatusError);
        return nullptr;
    }
    return expression;
}

// The text parsed as one expression and evaluated by the context's evaluation of that result kind.
template <typename Result>
bool EvalText(KwExecContext& ctxt, KwStringRef text, uint16_t error, Result& r_result,
              bool (KwExecContext::*evaluate)(KwExpression*, uint16_t, Result&)) {
    KwRecursionGuard guard(ctxt);
    if (!guard.entered())
        return false;
    KwExpression* expression = ParseOneExpression(ctxt, text);
    if (expression == nullptr)
        return false;
    bool evaluated = (ctxt.*evaluate)(expression, error, r_result);
    delete expression;
    return evaluated;
}

} // namespace

bool KwExecContext::evalStringAsExpression(KwStringRef text, uint16_t error, KwValueRef& r_value) {
    return EvalText(*this, text, error, r_value, &KwExecContext::evalExprAsValue);
}

bool KwExecContext::evalStringAsExpression(KwStringRef text, uint16_t error, KwExecValue& r_value) {
    return EvalText(*this, text, error, r_value, &KwExecContext::evalExpr);
}
