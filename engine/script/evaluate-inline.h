// The context's evaluation of one expression, inline, for the few callers where the frame of an
// evaluation call is a fair share of the work: an arithmetic operand that is a function call's
// answer, a returned value.
#pragma once

#include "exec/exec-context.h"
#include "exec/exec-value.h"
#include "script/expression.h"

// The node's own evaluation, its value released on failure: the step evalQuietly ends with.
[[gnu::always_inline]] inline bool KwEvalNodeItself(KwExecContext& ctxt, KwExpression* expr,
                                                    KwExecValue& r_value) {
    KwExecValue value;
    expr->eval(ctxt, value);
    if (ctxt.hasError()) {
        KwExecValueRelease(value);
        return false;
    }
    r_value = value;
    return true;
}

// KwEvalExprInline of a node that is known to evaluate itself there (neither a held outcome nor a
// link over a link): its own evaluation straight into x_value (empty), released and the caller's
// code listed when it fails.
[[gnu::always_inline]] inline bool KwEvalNodeInPlace(KwExecContext& ctxt, KwExpression* expr,
                                                     uint16_t error, KwExecValue& x_value) {
    expr->eval(ctxt, x_value);
    if (!ctxt.hasError())
        return true;
    KwExecValueRelease(x_value);
    ctxt.throwError(error);
    return false;
}

// evalExpr, inline: a held outcome and a link over another link (a chain, walked in a loop) take
// the context's own way, any other node ("fib(n - 1) + fib(n - 2)" too) evaluates itself here.
[[gnu::always_inline]] inline bool KwEvalExprInline(KwExecContext& ctxt, KwExpression* expr,
                                                    uint16_t error, KwExecValue& r_value) {
    bool evaluated = ctxt.holdsOutcomeOf(expr) ? ctxt.takeHeldOperand(r_value)
                     : expr->isChainLink() && expr->getLeft()->isChainLink()
                         ? ctxt.evalQuietly(expr, r_value)
                         : KwEvalNodeItself(ctxt, expr, r_value);
    if (!evaluated)
        ctxt.throwError(error);
    return evaluated;
}
