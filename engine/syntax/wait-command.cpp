// The wait command: its forms, and the Engine module's waits they run.
#include "syntax/wait-command.h"

#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "objects/exec-engine-wait.h"
#include "script/keyword-tables.h"
#include "script/parse-errors.h"
#include "script/parse-steps.h"
#include "script/script-tokenizer.h"

namespace {

constexpr uint32_t kMessagesWord = 1; // of the messages-and-waiting words
constexpr uint32_t kWithWord = 7;     // of the repeat words
// How long the wait for messages lasts at most when no event comes.
constexpr double kMessagesWaitSeconds = 60;

bool AcceptsMessages(KwScriptTokenizer& sp) {
    return KwParseAccepts(sp, kKwKeywordSubTableMessagesWaiting, kKwTokenTypePlain, kMessagesWord);
}

} // namespace

KwWait::~KwWait() {
    delete operand_;
}

uint32_t KwWait::parse(KwScriptTokenizer& sp) {
    initPosition(sp);
    uint32_t type;
    if (sp.next(type) != kKwParseOk)
        return KwParseFail(sp, kKwParseErrorWaitNothing);
    const KwKeywordRow* row;
    // A first word that is not a repeat word is put back and the form stays "for", so "wait 2
    // seconds" reads like "wait for 2 seconds".
    if (sp.lookup(kKwKeywordSubTableRepeat, row) == kKwParseOk)
        form_ = row->id;
    else
        sp.backup();
    // Here operand_ stays null, and that is how exec and waitsForMessages know this form.
    if (AcceptsMessages(sp)) {
        messages_ = true;
        return kKwParseOk;
    }
    if (KwParseClauseExpression(sp, false, true, kKwParseErrorWaitExpression, operand_) !=
        kKwParseOk)
        return kKwParseError;
    // Only a duration has a unit; after a condition none is looked for.
    if (form_ == kFormFor && parseDelayUnit(sp, unit_) != kKwParseOk)
        return kKwParseError;
    // "with" alone already lets messages run; the word "messages" after it is optional.
    if (KwParseAccepts(sp, kKwKeywordSubTableRepeat, kKwTokenTypePlain, kWithWord)) {
        messages_ = true;
        AcceptsMessages(sp);
    }
    return kKwParseOk;
}

void KwWait::exec(KwExecContext& ctxt) {
    ctxt.setLineAndColumn(line, column);
    // This test comes before the switch because the messages form has no operand to evaluate,
    // whatever form_ says.
    if (operand_ == nullptr) {
        KwEngineExecWaitFor(ctxt, kMessagesWaitSeconds, kKwWaitUnitSecondsOrEvent, messages_);
        return;
    }
    switch (form_) {
    case kFormFor: {
        double duration = 0;
        // If the duration cannot be evaluated, no wait starts.
        if (ctxt.evalExprAsDouble(operand_, kKwExecErrorWaitOperand, duration))
            KwEngineExecWaitFor(ctxt, duration, unit_, messages_);
        return;
    }
    case kFormUntil:
        // The condition is handed over as an expression, not as a value, so evaluating it is left
        // to the wait routine; the same goes for "while".
        KwEngineExecWaitUntil(ctxt, operand_, messages_);
        return;
    case kFormWhile:
        KwEngineExecWaitWhile(ctxt, operand_, messages_);
        return;
    default:
        return; // the other repeat words wait for nothing
    }
}
