// The if statement: its one-line and block forms, and running the branch the condition picks.
#include "syntax/control-structures.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "script/statement-list.h"

KwIf::~KwIf() {
    delete condition_;
    KwStatement::deleteList(then_statements_);
    KwStatement::deleteList(else_statements_);
}

namespace {

// Where the parse stands: on the first line, after a statement on it, on a later line after a
// one-line form or a line without a then statement, inside the then block, inside the else block.
enum class Place { kFirstLine, kAfterFirstStatement, kLaterLine, kThenBlock, kElseBlock };
enum class Part { kNone, kThen, kElse };

// The place a line end leads to; kAfterFirstStatement with part else completes the if, which is
// answered as kFirstLine (it cannot follow a line end).
Place AfterLineEnd(Place place, Part part, bool& x_expecting, bool& r_complete) {
    r_complete = false;
    switch (place) {
    case Place::kFirstLine:
        return part == Part::kThen ? Place::kThenBlock : Place::kLaterLine;
    case Place::kAfterFirstStatement:
        if (part == Part::kElse)
            r_complete = true;
        x_expecting = false;
        return Place::kLaterLine;
    case Place::kLaterLine:
    case Place::kThenBlock:
        return part == Part::kElse ? Place::kElseBlock : Place::kThenBlock;
    case Place::kElseBlock:
        return Place::kElseBlock;
    }
    return place;
}

} // namespace

uint32_t KwIf::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (KwParseClauseExpression(sp, false, false, kKwParseErrorIfCondition, condition_) !=
        kKwParseOk)
        return kKwParseError;
    KwStatementListBuilder then_list(then_statements_);
    KwStatementListBuilder else_list(else_statements_);
    Place place = Place::kFirstLine;
    Part part = Part::kNone;
    bool expecting = false;
    for (;;) {
        uint32_t type;
        KwParseStatus status = sp.next(type);
        if (status == kKwParseEndOfScript)
            return kKwParseOk;
        if (status == kKwParseError)
            return KwParseFail(sp, kKwParseErrorIfToken);
        if (status == kKwParseEndOfLine) {
            if (sp.skipToEndOfLine() != kKwParseOk)
                return KwParseFail(sp, kKwParseErrorIfLineEnd);
            bool complete;
            place = AfterLineEnd(place, part, expecting, complete);
            if (complete)
                return kKwParseOk;
            continue;
        }
        const KwKeywordRow* row = nullptr;
        bool keyword = sp.lookup(kKwKeywordSubTableCommand, row) == kKwParseOk;
        uint32_t token_type = keyword ? uint32_t(row->token_type) : 0;
        if (token_type == kKwTokenTypeThen || token_type == kKwTokenTypeElse) {
            part = token_type == kKwTokenTypeThen ? Part::kThen : Part::kElse;
            expecting = true;
            continue;
        }
        bool statement_start =
            keyword ? token_type == kKwTokenTypeCommand : type == kKwCharClassIdentifier;
        if (statement_start) {
            if (!expecting) {
                if (part == Part::kNone)
                    return KwParseFail(sp, kKwParseErrorIfNoThen);
                sp.backup(); // the next statement's
                return kKwParseOk;
            }
            KwStatement* statement = KwStatementListNew(sp, keyword ? row : nullptr);
            if (statement == nullptr || KwParseNestedStatement(sp, *statement) != kKwParseOk) {
                delete statement;
                return KwParseFail(sp, kKwParseErrorIfStatement);
            }
            if (part == Part::kNone) {
                delete statement;
                return KwParseFail(sp, kKwParseErrorIfNoThen);
            }
            if (part == Part::kElse) {
                else_list.append(statement);
                if (place != Place::kElseBlock)
                    return kKwParseOk;
                continue;
            }
            if (place == Place::kAfterFirstStatement || place == Place::kElseBlock) {
                delete statement; // "then" twice on one line: the enclosing level reports it
                return kKwParseError;
            }
            then_list.append(statement);
            if (place == Place::kFirstLine)
                place = Place::kAfterFirstStatement;
            if (place != Place::kThenBlock)
                expecting = false;
            continue;
        }
        if (token_type == kKwTokenTypeEnd) {
            if (!expecting) {
                sp.backup(); // the enclosing structure's end
                return kKwParseOk;
            }
            if (sp.next(type) != kKwParseOk || !sp.tokenIs("if"))
                return KwParseFail(sp, kKwParseErrorIfMisplaced);
            return kKwParseOk;
        }
        if (keyword) {
            if (expecting)
                return KwParseFail(sp, kKwParseErrorIfMisplaced);
            sp.backup();
            return kKwParseOk;
        }
        return KwParseFail(sp, kKwParseErrorIfBadToken);
    }
}

void KwIf::exec(KwExecContext& ctxt) {
    bool condition;
    // A condition that answers directly (a comparison of numbers read in place) cannot fail: it
    // is taken here, without the call of the evaluation that offers a failure to the debugger.
    bool answered = condition_ != nullptr && !ctxt.holdsOutcomeOf(condition_) &&
                    condition_->evalConditionDirectly(ctxt, condition);
    if (!answered && !ctxt.tryEvalExprAsBoolGenerally(condition_, line, column,
                                                      kKwExecErrorIfCondition, condition))
        return;
    KwStatement* branch = condition ? then_statements_ : else_statements_;
    if (branch != nullptr && branch->getNext() == nullptr && !KwDebuggerIsEngaged()) {
        KwExecuteSingleStatement(*branch, ctxt, kKwExecErrorIfStatement);
        return;
    }
    ctxt.setStatus(KwExecuteStatementList(branch, ctxt, kKwExecErrorIfStatement));
}
