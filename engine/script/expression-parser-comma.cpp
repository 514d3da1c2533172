// The comma operator that groups make of "a, b": both operands' text joined by one comma.
#include "base/exec-errors.h"
#include "exec/exec-context.h"
#include "script/expression-parser.h"
#include "script/operator-ranks.h"

// Evaluates left, then right, as strings and stores their text joined by a comma, so "a" and "b"
// give "a,b"; it ranks with concatenation.
KwCommaOperator::KwCommaOperator() {
    rank = kKwRankConcat;
}

void KwCommaOperator::eval(KwExecContext& ctxt, KwExecValue& r_value) {
    KwStringRef first;
    if (!ctxt.evalExprAsString(left, kKwExecErrorConcatLeft, first))
        return;
    KwStringRef second;
    // The first string is already held here, so this failure must release it; r_value is written
    // only after the join succeeds.
    if (!ctxt.evalExprAsString(right, kKwExecErrorConcatRight, second)) {
        KwValueRelease(first);
        return;
    }
    KwStringRef joined;
    bool made = KwStringCreateWithStringsAndSeparator(joined, ',', first, second);
    KwValueRelease(first);
    KwValueRelease(second);
    if (!made) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    KwExecValueSetValueRef(r_value, joined);
}
