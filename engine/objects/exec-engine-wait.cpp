// The Engine module's waits, on the display connection's wait.
#include "objects/exec-engine-wait.h"

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/script-run-globals.h"
#include "exec/exec-context.h"
#include "script/statement.h"

namespace {

constexpr double kConditionInterval = 0.25;

// False, with 624 listed, when the wait ended because the engine is quitting. Without a
// display connection a wait ends at once.
bool Wait(KwExecContext& ctxt, double seconds, bool messages, bool any_event) {
    if (Kwdisplayservices.wait != nullptr && Kwdisplayservices.wait(seconds, messages, any_event) &&
        Kwquitting) {
        ctxt.throwError(kKwExecErrorWaitAborted);
        return false;
    }
    return true;
}

void WaitOnCondition(KwExecContext& ctxt, KwExpression* condition, bool messages, bool until) {
    for (;;) {
        bool holds = false;
        if (!ctxt.evalExprAsBool(condition, kKwExecErrorWaitOperand, holds) || holds == until ||
            !Wait(ctxt, kConditionInterval, messages, true))
            return;
    }
}

} // namespace

void KwEngineExecWaitFor(KwExecContext& ctxt, double duration, uint32_t unit, bool messages) {
    double seconds = duration;
    if (unit == kKwDelayUnitMilliseconds)
        seconds = duration / 1000;
    else if (unit == kKwDelayUnitTicks)
        seconds = duration / 60;
    bool any_event = unit == kKwWaitUnitSecondsOrEvent;
    if (Wait(ctxt, seconds, messages, any_event) && any_event && Kwabortflag)
        ctxt.throwError(kKwExecErrorWaitAborted);
}

void KwEngineExecWaitUntil(KwExecContext& ctxt, KwExpression* condition, bool messages) {
    WaitOnCondition(ctxt, condition, messages, true);
}

void KwEngineExecWaitWhile(KwExecContext& ctxt, KwExpression* condition, bool messages) {
    WaitOnCondition(ctxt, condition, messages, false);
}
