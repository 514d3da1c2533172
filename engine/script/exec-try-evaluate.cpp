// Debugger-aware evaluation: a failure is offered to the debugger, which may ask for a retry.
#include "exec/exec-context.h"

#include "base/script-run-globals.h"
#include "exec/debugger-hooks.h"
#include "script/container.h"
#include "script/expression.h"
#include "script/parameter.h"

template <typename Evaluate>
bool KwExecContext::tryEvaluate(uint32_t line, uint32_t column, uint16_t error, Evaluate evaluate) {
    while (!evaluate()) {
        if (!KwDebugMayOfferError())
            return fail(error);
        bool retry = Kwdebuggerservices.traceError(*this, line, column, error);
        status_ = kKwExecStatusNormal;
        if (!retry)
            return fail(error);
    }
    return true;
}

bool KwExecContext::tryEvalExpr(KwExpression* expr, uint32_t line, uint32_t column, uint16_t error,
                                KwValueRef& r_value) {
    return tryEvaluate(line, column, error, [&] {
        KwExecValuePayload payload;
        if (!evalTypedQuietly(expr, kKwExecTypeValueRef, payload))
            return false;
        r_value = payload.valueRef;
        return true;
    });
}

bool KwExecContext::tryEvalExprAsBool(KwExpression* expr, uint32_t line, uint32_t column,
                                      uint16_t error, bool& r_value) {
    if (expr != nullptr && expr != held_node_ && expr->evalConditionDirectly(*this, r_value))
        return true;
    return tryEvalExprAsBoolGenerally(expr, line, column, error, r_value);
}

bool KwExecContext::tryEvalExprAsBoolGenerally(KwExpression* expr, uint32_t line, uint32_t column,
                                               uint16_t error, bool& r_value) {
    return tryEvaluate(line, column, error, [&] {
        // A comparison's answer is taken as it is; any other value is true when its text is.
        KwExecValue value;
        if (!evalQuietly(expr, value))
            return false;
        if (value.type == kKwExecTypeBool) {
            r_value = value.payload.boolValue;
            return true;
        }
        KwExecValuePayload text{};
        if (!KwExecValueConvert(*this, value.type, value.payload, kKwExecTypeStringRef, text) ||
            hasError())
            return false;
        r_value = KwStringIsEqualTo(text.stringRef, kKwTrueString, kKwStringOptionFolded);
        KwValueRelease(text.stringRef);
        return true;
    });
}

bool KwExecContext::tryEvalExprAsDouble(KwExpression* expr, uint32_t line, uint32_t column,
                                        uint16_t error, double& r_value) {
    return tryEvaluate(line, column, error, [&] {
        KwExecValuePayload payload;
        if (!evalTypedQuietly(expr, kKwExecTypeDouble, payload))
            return false;
        r_value = payload.doubleValue;
        return true;
    });
}

// Only an expression can fail in a way worth a retry; a held value or no expression at all is
// the parameter's own business.
bool KwExecContext::tryEvalParameter(KwParameter& parameter, uint32_t line, uint32_t column,
                                     uint16_t error, KwExecValue& r_value) {
    KwExpression* expr = parameter.getExpression();
    if (expr == nullptr || parameter.getHeldValue().type != kKwExecTypeNone)
        return parameter.evalExecValue(*this, r_value);
    return tryEvaluate(line, column, error, [&] { return evalQuietly(expr, r_value); });
}

// A failed put may be retried, but the container has taken the value by then: while a retry can be
// asked for, each attempt gives a copy.
bool KwExecContext::tryGiveExecValue(KwContainer& container, uint32_t line, uint32_t column,
                                     uint16_t error, KwExecValue& x_value) {
    if (!KwDebugMayOfferError()) {
        if (container.giveExecValue(*this, x_value) && !hasError())
            return true;
        return fail(error);
    }
    bool given = tryEvaluate(line, column, error, [&] {
        KwExecValue attempt;
        return KwExecValueCopy(x_value, attempt) && container.giveExecValue(*this, attempt) &&
               !hasError();
    });
    KwExecValueRelease(x_value);
    return given;
}
