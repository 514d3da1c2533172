// What the built-in function families share: an argument evaluated in the kind its routine takes,
// and the routine's answer handed out in the kind it gives.
#pragma once

#include "exec/exec-context.h"
#include "exec/exec-value.h"
#include "foundation.h"
#include "syntax/operator-common.h"

#include <type_traits>

// Answers that are value references: a string, name, data or array keeps its own kind; any value
// takes the kind its type gives.
template <typename T>
inline constexpr bool KwIsValueAnswer =
    std::is_same_v<T, KwValueRef> || std::is_same_v<T, KwStringRef> ||
    std::is_same_v<T, KwNameRef> || std::is_same_v<T, KwDataRef> || std::is_same_v<T, KwArrayRef>;

// A routine's answer becomes the function's value unless the routine failed; a reference answer
// is handed over, and one left behind by a failing routine is released.
template <typename T> void KwHandOutAnswer(KwExecContext& ctxt, T answer, KwExecValue& r_value) {
    if constexpr (KwIsValueAnswer<T>) {
        if (ctxt.hasError()) {
            if (answer != nullptr)
                KwValueRelease(answer);
            return;
        }
        if (answer == nullptr) { // a routine that neither answered nor failed
            ctxt.setStatus(kKwExecStatusError);
            return;
        }
        KwExecValueSetValueRef(r_value, answer);
    } else {
        KwHandOut(ctxt, answer, r_value);
    }
}

// The parameter evaluated in the kind the routine takes, listing the code when that fails.
template <typename T>
bool KwEvalArgument(KwExecContext& ctxt, KwExpression* expr, uint16_t error, T& r_argument) {
    if constexpr (std::is_same_v<T, double>)
        return ctxt.evalExprAsDouble(expr, error, r_argument);
    else if constexpr (std::is_same_v<T, uint32_t>)
        return ctxt.evalExprAsUInt(expr, error, r_argument);
    else if constexpr (std::is_same_v<T, int32_t>)
        return ctxt.evalExprAsInt(expr, error, r_argument);
    else if constexpr (std::is_same_v<T, KwStringRef>)
        return ctxt.evalExprAsString(expr, error, r_argument);
    else if constexpr (std::is_same_v<T, KwNameRef>)
        return ctxt.evalExprAsName(expr, error, r_argument);
    else if constexpr (std::is_same_v<T, KwDataRef>)
        return ctxt.evalExprAsData(expr, error, r_argument);
    else if constexpr (std::is_same_v<T, KwArrayRef>)
        return ctxt.evalExprAsArray(expr, error, r_argument);
    else if constexpr (std::is_same_v<T, KwPoint>)
        return ctxt.evalExprAsPoint(expr, error, r_argument);
    else {
        static_assert(std::is_same_v<T, KwValueRef>, "no evaluation for this argument kind");
        return ctxt.evalExprAsValue(expr, error, r_argument);
    }
}

template <typename T> void KwReleaseArgument(T argument) {
    if constexpr (std::is_pointer_v<T>)
        KwValueRelease(argument);
}

// The routine of a one-parameter function: its parameter evaluated with the member's code, the
// routine called, the answer handed out.
template <typename Argument, typename Answer>
void KwCallWithArgument(void (*routine)(KwExecContext&, Argument, Answer&), KwExecContext& ctxt,
                        KwExpression* param, uint16_t error, KwExecValue& r_value) {
    Argument argument;
    if (!KwEvalArgument(ctxt, param, error, argument))
        return;
    Answer answer{};
    routine(ctxt, argument, answer);
    KwReleaseArgument(argument);
    KwHandOutAnswer(ctxt, answer, r_value);
}

// The routine of a function of two parameters: each evaluated in turn with its code, the first
// failure stopping the evaluation.
template <typename First, typename Second, typename Answer>
void KwCallWithArguments(void (*routine)(KwExecContext&, First, Second, Answer&),
                         KwExecContext& ctxt, KwExpression* first_param, uint16_t first_error,
                         KwExpression* second_param, uint16_t second_error, KwExecValue& r_value) {
    First first;
    if (!KwEvalArgument(ctxt, first_param, first_error, first))
        return;
    Second second;
    if (KwEvalArgument(ctxt, second_param, second_error, second)) {
        Answer answer{};
        routine(ctxt, first, second, answer);
        KwReleaseArgument(second);
        KwHandOutAnswer(ctxt, answer, r_value);
    }
    KwReleaseArgument(first);
}

// The routine of a function without parameters.
template <typename Answer>
void KwCallWithoutArgument(void (*routine)(KwExecContext&, Answer&), KwExecContext& ctxt,
                           KwExecValue& r_value) {
    Answer answer{};
    routine(ctxt, answer);
    KwHandOutAnswer(ctxt, answer, r_value);
}
