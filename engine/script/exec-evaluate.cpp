// The context's evaluation operations: evaluate an expression, convert it, or fail with the
// caller's error code.
#include "exec/exec-context.h"
#include "exec/exec-empty-value.h"

#include "script/chain-links.h"
#include "script/evaluate-inline.h"
#include "script/expression.h"

bool KwExecContext::fail(uint16_t error) {
    throwError(error);
    return false;
}

static bool IsChainLink(const KwExpression* expr) {
    return expr != nullptr && expr->isChainLink();
}

// KwEvalExprInline (script/evaluate-inline.h) takes a held outcome itself and sends a link over
// another link here: a case added before the node's own evaluation goes into its test too.
bool KwExecContext::evalQuietly(KwExpression* expr, KwExecValue& r_value) {
    if (expr == held_node_ && expr != nullptr)
        return takeHeldOperand(r_value);
    if (IsChainLink(expr) && IsChainLink(expr->getLeft()) && !expr->evaluatesItsChain())
        return evalChain(expr, r_value);
    return KwEvalNodeItself(*this, expr, r_value);
}

namespace {

// The next link down from a chain link; none below a link that evaluates its own chain.
KwExpression* LinkBelow(KwExpression* link) {
    return link->evaluatesItsChain() ? nullptr : link->getLeft();
}

} // namespace

bool KwExecContext::evalChain(KwExpression* expr, KwExecValue& r_value) {
    KwChainLinks<KwExpression> links;
    for (KwExpression* link = expr; IsChainLink(link); link = LinkBelow(link))
        links.push(link);
    // The lowest link evaluates as any node: its left operand is no chain.
    KwExecValue value;
    KwExpression* below = links[links.size() - 1];
    below->eval(*this, value);
    bool failed = hasError();
    for (size_t i = links.size() - 1; i-- > 0;) {
        if (failed)
            KwExecValueRelease(value); // the operator above lists its own code, as when nested
        KwExpression* link = links[i];
        held_node_ = below;
        held_value_ = value;
        held_failed_ = failed;
        value = KwExecValue{};
        link->eval(*this, value);
        below = link;
        if (held_node_ != nullptr) { // an operator that never asked for its left operand
            KwExecValueRelease(held_value_);
            held_node_ = nullptr;
        }
        failed = hasError();
    }
    if (failed) {
        KwExecValueRelease(value);
        return false;
    }
    r_value = value;
    return true;
}

bool KwExecContext::evalExprForArithmetic(KwExpression* expr, uint16_t error,
                                          KwExecValue& r_value) {
    KwExecValue value;
    bool evaluated;
    if (expr == held_node_ || expr->isChainLink()) {
        evaluated = evalQuietly(expr, value);
    } else {
        expr->evalPreferringNumber(*this, value);
        evaluated = !hasError();
    }
    if (!evaluated || !convertForArithmetic(value)) {
        KwExecValueRelease(value);
        return fail(error);
    }
    r_value = value;
    return true;
}

bool KwExecContext::evalTypedQuietly(KwExpression* expr, KwExecType type,
                                     KwExecValuePayload& r_payload) {
    if (type == kKwExecTypeDouble && expr != held_node_) {
        double real;
        bool done;
        bool read = expr->evalRealDirectly(*this, real, done);
        if (done) {
            if (!read || hasError())
                return false;
            KwExecValuePayload converted{};
            converted.doubleValue = real;
            r_payload = converted;
            return true;
        }
    }
    KwExecValue value;
    if (!evalQuietly(expr, value))
        return false;
    KwExecValuePayload converted{};
    if (!KwExecValueConvert(*this, value.type, value.payload, type, converted) || hasError())
        return false;
    r_payload = converted;
    return true;
}

bool KwExecContext::evalTyped(KwExpression* expr, uint16_t error, KwExecType type,
                              KwExecValuePayload& r_payload) {
    return evalTypedQuietly(expr, type, r_payload) || fail(error);
}

// One typed evaluation per kind: the member of the payload that the kind fills.
#define KW_EVAL_AS(operation, Type, kind, member)                                                  \
    bool KwExecContext::operation(KwExpression* expr, uint16_t error, Type& r_value) {             \
        KwExecValuePayload payload;                                                                \
        if (!evalTyped(expr, error, kind, payload))                                                \
            return false;                                                                          \
        r_value = payload.member;                                                                  \
        return true;                                                                               \
    }

KW_EVAL_AS(evalExprAsValue, KwValueRef, kKwExecTypeValueRef, valueRef)
KW_EVAL_AS(evalExprAsBooleanRef, KwBooleanRef, kKwExecTypeBooleanRef, booleanRef)
KW_EVAL_AS(evalExprAsString, KwStringRef, kKwExecTypeStringRef, stringRef)
KW_EVAL_AS(evalExprAsName, KwNameRef, kKwExecTypeNameRef, nameRef)
KW_EVAL_AS(evalExprAsData, KwDataRef, kKwExecTypeDataRef, dataRef)
KW_EVAL_AS(evalExprAsArray, KwArrayRef, kKwExecTypeArrayRef, arrayRef)
KW_EVAL_AS(evalExprAsNumber, KwNumberRef, kKwExecTypeNumberRef, numberRef)
KW_EVAL_AS(evalExprAsUInt, uint32_t, kKwExecTypeUInt, uintValue)
KW_EVAL_AS(evalExprAsInt, int32_t, kKwExecTypeInt, intValue)
KW_EVAL_AS(evalExprAsBoolean, bool, kKwExecTypeBool, boolValue)
KW_EVAL_AS(evalExprAsDouble, double, kKwExecTypeDouble, doubleValue)
KW_EVAL_AS(evalExprAsChar, char_t, kKwExecTypeChar, charValue)
KW_EVAL_AS(evalExprAsPoint, KwPoint, kKwExecTypePoint, point)
KW_EVAL_AS(evalExprAsColor, KwExecColor, kKwExecTypeColor, color)
KW_EVAL_AS(evalExprAsRect, KwRectangle, kKwExecTypeRectangle, rectangle)
#undef KW_EVAL_AS

// Missing expressions give a default: a reference retained, or plain data as given.
#define KW_EVAL_OPTIONAL_REF(operation, required, Type)                                            \
    bool KwExecContext::operation(KwExpression* expr, Type default_value, uint16_t error,          \
                                  Type& r_value) {                                                 \
        if (expr != nullptr)                                                                       \
            return required(expr, error, r_value);                                                 \
        r_value = KwValueRetain(default_value);                                                    \
        return true;                                                                               \
    }

KW_EVAL_OPTIONAL_REF(evalOptionalExprAsValueWithDefault, evalExprAsValue, KwValueRef)
KW_EVAL_OPTIONAL_REF(evalOptionalExprAsBooleanRefWithDefault, evalExprAsBooleanRef, KwBooleanRef)
KW_EVAL_OPTIONAL_REF(evalOptionalExprAsStringWithDefault, evalExprAsString, KwStringRef)
KW_EVAL_OPTIONAL_REF(evalOptionalExprAsNameWithDefault, evalExprAsName, KwNameRef)
KW_EVAL_OPTIONAL_REF(evalOptionalExprAsDataWithDefault, evalExprAsData, KwDataRef)
KW_EVAL_OPTIONAL_REF(evalOptionalExprAsArrayWithDefault, evalExprAsArray, KwArrayRef)
KW_EVAL_OPTIONAL_REF(evalOptionalExprAsNumberWithDefault, evalExprAsNumber, KwNumberRef)
#undef KW_EVAL_OPTIONAL_REF

#define KW_EVAL_OPTIONAL_OR_NULL(operation, required, Type)                                        \
    bool KwExecContext::operation(KwExpression* expr, uint16_t error, Type& r_value) {             \
        if (expr != nullptr)                                                                       \
            return required(expr, error, r_value);                                                 \
        r_value = nullptr;                                                                         \
        return true;                                                                               \
    }

KW_EVAL_OPTIONAL_OR_NULL(evalOptionalExprAsString, evalExprAsString, KwStringRef)
KW_EVAL_OPTIONAL_OR_NULL(evalOptionalExprAsName, evalExprAsName, KwNameRef)
KW_EVAL_OPTIONAL_OR_NULL(evalOptionalExprAsData, evalExprAsData, KwDataRef)
KW_EVAL_OPTIONAL_OR_NULL(evalOptionalExprAsArray, evalExprAsArray, KwArrayRef)
#undef KW_EVAL_OPTIONAL_OR_NULL

#define KW_EVAL_OPTIONAL_PLAIN(operation, required, Type)                                          \
    bool KwExecContext::operation(KwExpression* expr, Type default_value, uint16_t error,          \
                                  Type& r_value) {                                                 \
        if (expr != nullptr)                                                                       \
            return required(expr, error, r_value);                                                 \
        r_value = default_value;                                                                   \
        return true;                                                                               \
    }

KW_EVAL_OPTIONAL_PLAIN(evalOptionalExprAsBoolean, evalExprAsBoolean, bool)
KW_EVAL_OPTIONAL_PLAIN(evalOptionalExprAsChar, evalExprAsChar, char_t)
KW_EVAL_OPTIONAL_PLAIN(evalOptionalExprAsUInt, evalExprAsUInt, uint32_t)
KW_EVAL_OPTIONAL_PLAIN(evalOptionalExprAsInt, evalExprAsInt, int32_t)
KW_EVAL_OPTIONAL_PLAIN(evalOptionalExprAsDouble, evalExprAsDouble, double)
#undef KW_EVAL_OPTIONAL_PLAIN

#define KW_EVAL_OPTIONAL_POINTER(operation, required, Type)                                        \
    bool KwExecContext::operation(KwExpression* expr, Type* default_value, uint16_t error,         \
                                  Type*& x_value) {                                                \
        if (expr != nullptr)                                                                       \
            return required(expr, error, *x_value);                                                \
        x_value = default_value;                                                                   \
        return true;                                                                               \
    }

KW_EVAL_OPTIONAL_POINTER(evalOptionalExprAsPoint, evalExprAsPoint, KwPoint)
KW_EVAL_OPTIONAL_POINTER(evalOptionalExprAsColor, evalExprAsColor, KwExecColor)
KW_EVAL_OPTIONAL_POINTER(evalOptionalExprAsRect, evalExprAsRect, KwRectangle)
#undef KW_EVAL_OPTIONAL_POINTER

bool KwExecContext::evalOptionalExprAsNullableColor(KwExpression* expr, KwExecColor* default_value,
                                                    uint16_t error, KwExecColor*& x_value) {
    if (expr == nullptr) {
        x_value = default_value;
        return true;
    }
    KwExecValue value;
    if (!evalExpr(expr, error, value))
        return false; // the evaluation itself failed: that error stands
    KwExecValuePayload converted{};
    if (KwExecValueConvert(*this, value.type, value.payload, kKwExecTypeColor, converted) &&
        !hasError()) {
        *x_value = converted.color;
        return true;
    }
    throwError(error); // reported, but the operation goes on as if no colour had been given
    status_ = kKwExecStatusNormal;
    x_value = nullptr;
    return true;
}

bool KwExecContext::evalExprAsArrayOrEmpty(KwExpression* expr, KwArrayRef& r_value) {
    KwExecValue value;
    expr->eval(*this, value);
    KwExecValuePayload payload;
    if (hasError())
        KwExecValueRelease(value);
    else if (KwExecValueConvert(*this, value.type, value.payload, kKwExecTypeArrayRef, payload)) {
        r_value = payload.arrayRef;
        return true;
    }
    status_ = kKwExecStatusNormal; // no array stands for the empty one here, not for an error
    r_value = KwValueRetain(kKwEmptyArray);
    return true;
}

bool KwExecContext::evalExprAsBool(KwExpression* expr, uint16_t error, bool& r_value) {
    KwStringRef text;
    if (!evalExprAsString(expr, error, text))
        return false;
    r_value = KwStringIsEqualTo(text, kKwTrueString, kKwStringOptionFolded);
    KwValueRelease(text);
    return true;
}

bool KwExecContext::evalExprAsMutableString(KwExpression* expr, uint16_t error,
                                            KwStringRef& r_value) {
    KwStringRef text;
    if (!evalExprAsString(expr, error, text))
        return false;
    bool copied = KwStringMutableCopy(text, r_value);
    KwValueRelease(text);
    return copied ? true : fail(error);
}

// Nothing, or a reference to an empty value: what a strict integer refuses.
static bool IsNothing(const KwExecValue& value) {
    if (value.type == kKwExecTypeNone)
        return true;
    if (!KwExecTypeIsValueRef(value.type))
        return false;
    return KwValueIsEmpty(value.payload.valueRef);
}

// The strict integers: evaluated, refused when nothing, then converted.
template <typename Integer>
static bool EvalStrict(KwExecContext& ctxt, KwExpression* expr, uint16_t error, KwExecType type,
                       Integer KwExecValuePayload::*member, Integer& r_value) {
    KwExecValue value;
    if (!ctxt.evalExpr(expr, error, value))
        return false;
    KwExecValuePayload converted{};
    if (IsNothing(value) || !KwExecValueConvert(ctxt, value.type, value.payload, type, converted) ||
        ctxt.hasError()) {
        KwExecValueRelease(value);
        ctxt.throwError(error);
        return false;
    }
    r_value = converted.*member;
    return true;
}

bool KwExecContext::evalExprAsStrictUInt(KwExpression* expr, uint16_t error, uint32_t& r_value) {
    return EvalStrict(*this, expr, error, kKwExecTypeUInt, &KwExecValuePayload::uintValue, r_value);
}

bool KwExecContext::evalExprAsStrictInt(KwExpression* expr, uint16_t error, int32_t& r_value) {
    return EvalStrict(*this, expr, error, kKwExecTypeInt, &KwExecValuePayload::intValue, r_value);
}
