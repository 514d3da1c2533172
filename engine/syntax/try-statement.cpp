// Try, catch and finally, and throw: scripts catching the errors of their own statements.
#include "syntax/try-statement.h"

#include <optional>

#include "base/exec-errors.h"
#include "base/scoped-restore.h"
#include "base/script-error-globals.h"
#include "base/script-run-globals.h"
#include "exec/debugger-hooks.h"
#include "exec/exec-context.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-char-classes.h"
#include "script/script-tokenizer.h"
#include "script/statement-list.h"
#include "script/variable-ref.h"

KwTry::~KwTry() {
    KwStatement::deleteList(try_statements_);
    KwStatement::deleteList(catch_statements_);
    KwStatement::deleteList(finally_statements_);
    delete catch_variable_;
}

uint32_t KwTry::parseCatchVariable(KwScriptTokenizer& sp) {
    uint32_t type;
    const KwKeywordRow* row;
    // The tests run in order and stop at the first failure. A variable already set means a second
    // catch line, which is refused; then a token must follow, be an identifier, and be neither a
    // factor keyword nor a constant's name, since such a word could not be read back as a
    // variable.
    if (catch_variable_ != nullptr || sp.next(type) != kKwParseOk ||
        type != kKwCharClassIdentifier || sp.lookup(kKwKeywordSubTableFactor, row) == kKwParseOk ||
        sp.isConstantName())
        return KwParseFail(sp, kKwParseErrorBadLocalName);
    KwNameRef name = sp.tokenName();
    // A variable the handler already knows is used again. Only "not found" leads to creating one;
    // another failure is kept and becomes the parse error below.
    KwParseStatus found = sp.findVariable(name, catch_variable_);
    if (found == kKwParseNotFound)
        found = sp.findOrCreateVariable(name, kKwEmptyString, catch_variable_);
    return found == kKwParseOk ? kKwParseOk : KwParseFail(sp, kKwParseErrorBadLocalName);
}

uint32_t KwTry::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    if (sp.skipToEndOfLine() != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorTryEnd);
    static constexpr KwNestedListCodes kCodes = {kKwParseErrorTryBadToken,
                                                 kKwParseErrorTryStatement, kKwParseErrorTryToken,
                                                 kKwParseErrorTryEnd};
    // One builder works at a time. It is optional so that emplace can end the builder of the
    // finished part and start a new one on the next list, while the loop goes on appending through
    // the same name.
    std::optional<KwStatementListBuilder> part;
    part.emplace(try_statements_);
    for (;;) {
        KwStatement* statement = nullptr;
        const KwKeywordRow* row = nullptr;
        switch (KwParseNestedStep(sp, kCodes, statement, row)) {
        case KwNestedStep::kStatement:
            part->append(statement);
            continue;
        // The end of the script closes the try as well, without an "end try".
        case KwNestedStep::kEndOfScript:
            return kKwParseOk;
        case KwNestedStep::kFailed:
            return kKwParseError;
        case KwNestedStep::kKeyword:
            break;
        }
        switch (row->token_type) {
        case kKwTokenTypeCatch:
            // This must come before the builder is changed: it refuses a second catch line, so the
            // catch list is begun once at most.
            if (parseCatchVariable(sp) != kKwParseOk)
                return kKwParseError;
            part.emplace(catch_statements_);
            continue;
        case kKwTokenTypeFinally:
            // A later finally part replaces an earlier one. The old statements are deleted and the
            // pointer nulled before a builder is put on it, so that the new list starts empty and
            // nothing points to deleted statements.
            KwStatement::deleteList(finally_statements_);
            finally_statements_ = nullptr;
            part.emplace(finally_statements_);
            continue;
        case kKwTokenTypeEnd: {
            uint32_t type;
            if (sp.next(type) != kKwParseOk || !sp.tokenIs("try"))
                return KwParseFail(sp, kKwParseErrorTryEnd);
            return kKwParseOk;
        }
        default:
            return KwParseFail(sp, kKwParseErrorTryStatement);
        }
    }
}

void KwTry::exec(KwExecContext& ctxt) {
    KwExecuteTry(ctxt, try_statements_, catch_statements_, finally_statements_, catch_variable_,
                 line, column);
}

namespace {

enum class TryState { kTry, kCatch, kFinally };

// The catch variable's text as the error list's new text, with a line of the re-raise at the
// try's position; false when the variable's value has no text.
bool ReraiseCaught(KwExecContext& ctxt, KwVariableRef* catch_variable, uint32_t line,
                   uint32_t column) {
    KwStringRef text = nullptr;
    // Without a variable, or when its value has no text, there is nothing to raise again: the
    // status is put back to normal and the caller passes on the plain pass instead.
    if (catch_variable == nullptr ||
        !ctxt.evalExprAsString(catch_variable, kKwExecErrorPassFromCatch, text)) {
        ctxt.setStatus(kKwExecStatusNormal);
        return false;
    }
    // The caught text goes in first and the line for the re-raise is added behind it, so the list
    // still begins with the original error.
    Kwexecutionerrors.setText(text, false);
    KwValueRelease(text);
    Kwexecutionerrors.addAt(kKwExecErrorPassFromCatch, line, column);
    return true;
}

void PutCaughtText(KwExecContext& ctxt, KwVariableRef* catch_variable) {
    if (catch_variable == nullptr)
        return;
    KwStringRef text = nullptr;
    // When the list gives no text the variable keeps the value it had.
    if (!Kwexecutionerrors.copyAsString(text))
        return;
    catch_variable->set(ctxt, text);
    KwValueRelease(text);
    // Whatever status the store left is dropped, so that the catch part starts from normal.
    ctxt.setStatus(kKwExecStatusNormal);
}

} // namespace

void KwExecuteTry(KwExecContext& ctxt, KwStatement* try_statements, KwStatement* catch_statements,
                  KwStatement* finally_statements, KwVariableRef* catch_variable, uint32_t line,
                  uint32_t column) {
    ctxt.setStatus(kKwExecStatusNormal);
    if (try_statements == nullptr)
        return;
    // Every way out of the try, the early ones included, lowers the depth again.
    KwScopedRestore<int32_t> depth(Kwtrydepth, Kwtrydepth + 1);
    // The parts run as a small state machine, and result holds the status to deliver at the end.
    // For "exit repeat" in the try part, the statement's status is kept in result, the state moves
    // to kFinally, the finally statements run, and the loop ends at their null end; only then does
    // the context get the exit repeat status.
    TryState state = TryState::kTry;
    KwExecStatus result = kKwExecStatusNormal;
    KwStatement* statement = try_statements;
    for (;;) {
        if (statement == nullptr) { // the current part is done
            if (state == TryState::kFinally)
                break;
            // A catch part that ran to its end has dealt with the error, so the lines its own
            // statements listed are dropped before the finally part.
            if (state == TryState::kCatch)
                Kwexecutionerrors.clear();
            state = TryState::kFinally;
            statement = finally_statements;
            continue;
        }
        if (KwDebuggerIsEngaged()) {
            KwDebugCheckBreakpoint(ctxt, statement->getLine(), statement->getColumn());
            // The debugger may have raised the flag while it was stopped here. The statement is
            // then not run, and neither is the rest of the try.
            if (Kwexitall)
                break;
        }
        KwExecStatus status = KwRunStatement(ctxt, *statement);
        if (status == kKwExecStatusNormal) {
            // Exit to top ends the part: the finally part is entered and ends after its first
            // statement, at this same test.
            statement = Kwexitall ? nullptr : statement->getNext();
            continue;
        }
        if (status == kKwExecStatusError) {
            // Only failures in the catch and finally parts are offered; one in the try part is
            // what the catch is there for. When the offer is taken up, the run goes on behind the
            // failed statement.
            if (state != TryState::kTry &&
                KwOfferFailedStatement(ctxt, *statement, kKwExecErrorPassFromCatch)) {
                statement = statement->getNext();
                continue;
            }
            // Exit to top outranks the error: the try ends with a normal status and the flag stops
            // the levels above.
            if (Kwexitall) {
                result = kKwExecStatusNormal;
                break;
            }
            if (state != TryState::kTry) { // the error leaves the try as it stands
                // This return goes round the clearing and the setStatus at the end, so the error
                // list stays filled for an enclosing try or the report. An error in the catch part
                // therefore skips the finally part.
                ctxt.setStatus(kKwExecStatusError);
                return;
            }
            // The text must be taken before the list is cleared, or the catch variable would
            // receive an emptied list.
            PutCaughtText(ctxt, catch_variable);
            Kwexecutionerrors.clear();
            Kwparsingerrors.clear();
            // Without catch statements the error ends here all the same: result is still normal,
            // so after the finally part the script goes on behind the try.
            if (catch_statements != nullptr) {
                state = TryState::kCatch;
                statement = catch_statements;
            } else {
                state = TryState::kFinally;
                statement = finally_statements;
            }
            continue;
        }
        // A pass in the catch part raises the caught error again, but the finally part runs first.
        // As the state moves on to kFinally here, the clearing done at the end of a catch part is
        // skipped and the refilled list reaches the caller.
        if (status == kKwExecStatusPass && state == TryState::kCatch) {
            result = ReraiseCaught(ctxt, catch_variable, line, column) ? kKwExecStatusError
                                                                       : kKwExecStatusPass;
            state = TryState::kFinally;
            statement = finally_statements;
            continue;
        }
        if (state == TryState::kFinally) { // a transfer out of the finally part is dropped
            Kwexecutionerrors.clear();
            result = kKwExecStatusNormal;
            break;
        }
        result = status; // passed on once the finally part has run
        state = TryState::kFinally;
        statement = finally_statements;
    }
    // The state is still kCatch only when exit to top broke the loop inside the catch part; the
    // other ways out of that part have moved on to kFinally or returned.
    if (state == TryState::kCatch)
        Kwexecutionerrors.clear();
    ctxt.setStatus(result);
}

KwThrow::~KwThrow() {
    delete value_;
}

uint32_t KwThrow::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    return KwParseClauseExpression(sp, false, false, kKwParseErrorThrowValue, value_);
}

void KwThrow::exec(KwExecContext& ctxt) {
    KwStringRef thrown;
    // If the value gives no text nothing is thrown, and the failure of the evaluation itself is
    // what stands.
    if (!ctxt.evalExprAsString(value_, kKwExecErrorThrowValue, thrown))
        return;
    KwExecuteThrow(ctxt, thrown);
    KwValueRelease(thrown);
}

void KwExecuteThrow(KwExecContext& ctxt, KwStringRef thrown) {
    ctxt.userThrow(thrown);
}
