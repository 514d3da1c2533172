// The switch statement: cases over one flat list, matched by text, falling through later cases.
#include "syntax/control-structures.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "exec/exec-strings-support.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"
#include "script/statement-list.h"

// The node owns the value expression, the case expressions and the one list of statements. A case
// holds just a start index into that list, so the statements are freed once, however many cases
// lead to them.
KwSwitch::~KwSwitch() {
    delete value_;
    for (Case& entry : cases_)
        delete entry.expression;
    KwStatement::deleteList(statements_);
}

// Builds value_, cases_ and one flat statement list; case and default lines add no statement, they
// only record where in the list they start.
uint32_t KwSwitch::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    KwParseStatus status = sp.next(type);
    if (status == kKwParseOk) { // any token starts the value: "switch 3" as well as "switch x"
        sp.backup();
        if (KwParseClauseExpression(sp, false, false, kKwParseErrorSwitchValue, value_) !=
            kKwParseOk)
            return kKwParseError;
    } else if (status != kKwParseEndOfLine || sp.skipToEndOfLine() != kKwParseOk) {
        return KwParseFail(sp, kKwParseErrorSwitchEnd);
    }
    // The codes KwParseNestedStep is given for its own failures; the checks further down report
    // theirs through KwParseFail.
    static constexpr KwNestedListCodes kCodes = {kKwParseErrorSwitchBadToken,
                                                 kKwParseErrorSwitchStatement,
                                                 kKwParseErrorSwitchToken, kKwParseErrorSwitchEnd};
    KwStatementListBuilder statements(statements_);
    for (;;) {
        KwStatement* statement = nullptr;
        const KwKeywordRow* row = nullptr;
        switch (KwParseNestedStep(sp, kCodes, statement, row)) {
        case KwNestedStep::kStatement:
            statements.append(statement);
            continue;
        case KwNestedStep::kEndOfScript:
            // A script that ends inside the switch is accepted, with no "end switch" needed.
            return kKwParseOk;
        case KwNestedStep::kFailed:
            return kKwParseError;
        case KwNestedStep::kKeyword:
            break;
        }
        if (row->token_type == kKwTokenTypeCase) {
            KwExpression* expression = nullptr;
            if (KwParseClauseExpression(sp, false, false, kKwParseErrorSwitchMisplaced,
                                        expression) != kKwParseOk)
                return kKwParseError;
            // The count so far is the index of the next statement. With two statements after the
            // first case, the starts are 0 and 2; two case lines in a row get the same start and
            // so share their statements.
            cases_.push_back({expression, statements.getCount()});
            status = sp.next(type);
            if (status != kKwParseEndOfLine && status != kKwParseEndOfScript)
                return KwParseFail(sp, kKwParseErrorSwitchMisplaced);
            continue;
        }
        if (row->token_type == kKwTokenTypeDefault) {
            // A second default replaces the first, as there is one start for it.
            default_start_ = int32_t(statements.getCount());
            continue;
        }
        if (row->token_type != kKwTokenTypeEnd)
            return KwParseFail(sp, kKwParseErrorSwitchMisplaced);
        if (sp.next(type) != kKwParseOk || !sp.tokenIs("switch"))
            return KwParseFail(sp, kKwParseErrorSwitchEnd);
        return kKwParseOk;
    }
}

void KwSwitch::exec(KwExecContext& ctxt) {
    KwStringRef value;
    // A switch without a value compares its cases with true. The constant is retained so that the
    // releases below balance on both paths.
    if (value_ == nullptr)
        value = KwValueRetain(kKwTrueString);
    else if (!ctxt.evalExprAsString(value_, kKwExecErrorSwitchValue, value))
        return;
    int64_t start = default_start_;
    // Case expressions are evaluated in order up to the first match, so later ones have no effect;
    // a failing one ends the switch with no statement run.
    for (Case& entry : cases_) { // the cases first, wherever default stands
        KwStringRef text;
        if (!ctxt.evalExprAsString(entry.expression, kKwExecErrorSwitchCase, text)) {
            KwValueRelease(value);
            return;
        }
        bool equal = KwStringIsEqualTo(value, text, KwStringsOptionsOf(ctxt));
        KwValueRelease(text);
        if (equal) {
            start = entry.start;
            break;
        }
    }
    KwValueRelease(value);
    // Neither a case nor a default applies: the context's status is left as it is.
    if (start < 0)
        return;
    KwStatement* first = statements_;
    // A case with nothing after it has a start equal to the list's length, and the walk then ends
    // at null.
    for (int64_t i = 0; i < start && first != nullptr; i++)
        first = first->getNext();
    KwExecStatus status = KwExecuteStatementList(first, ctxt, kKwExecErrorSwitchStatement);
    // An exit from the switch is used up here, so enclosing statements see a normal status; any
    // other status is handed on to them unchanged.
    ctxt.setStatus(status == kKwExecStatusExitSwitch ? kKwExecStatusNormal : status);
}
