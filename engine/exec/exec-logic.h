// The Logic module: the comparison operators, and, or, not, and the is-a-boolean test.
#pragma once

#include <cmath>
#include <cstdint>

#include "foundation.h"

class KwExecContext;

// Two numbers closer than this (relative to the smaller magnitude, or absolute below it) are equal.
inline constexpr double kKwLogicNumberTolerance = 2.220446049250313e-15;

// The values are lent. A value that cannot become text when a text comparison is needed sets the
// status to error without an error code, and the out is left untouched.
//
// The operator classes know equality as KwScriptLogicEvalIsEqualTo; the Logic module's own names
// are these.
//
// Equal: the same value; both non-empty arrays with the same keys and equal elements (never when
// only one is a non-empty array); both numbers and close; both data and the same bytes; else
// the same text under the context's comparison options. An empty value is never a number here,
// so empty does not equal 0.
// Two numbers as the comparisons below take two values that are numbers: equal within the
// tolerance, and ordered -1, 0 or 1 (0 when they are equal so).
// Inline: every numeric comparison of a loop or a condition takes them.
inline bool KwLogicNumbersAreEqual(double left, double right) {
    if (left == right)
        return true;
    // The smaller magnitude without fmin's call: a NaN makes the difference NaN, and every
    // test below false, whichever of the two this picks.
    double left_magnitude = std::fabs(left), right_magnitude = std::fabs(right);
    double smaller = right_magnitude < left_magnitude ? right_magnitude : left_magnitude;
    double difference = std::fabs(left - right);
    if (smaller < kKwLogicNumberTolerance)
        return difference < kKwLogicNumberTolerance;
    return difference / smaller < kKwLogicNumberTolerance;
}
inline int32_t KwLogicOrderOfNumbers(double left, double right) {
    if (KwLogicNumbersAreEqual(left, right))
        return 0;
    return left < right ? -1 : 1;
}

void KwLogicEvalIsEqualTo(KwExecContext& ctxt, KwValueRef left, KwValueRef right, bool& r_result);
void KwLogicEvalIsNotEqualTo(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                             bool& r_result);
// Ordering: as numbers when both convert (empty is 0), else as text under the context's options.
void KwLogicEvalIsLessThan(KwExecContext& ctxt, KwValueRef left, KwValueRef right, bool& r_result);
void KwLogicEvalIsLessThanOrEqualTo(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                                    bool& r_result);
void KwLogicEvalIsGreaterThan(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                              bool& r_result);
void KwLogicEvalIsGreaterThanOrEqualTo(KwExecContext& ctxt, KwValueRef left, KwValueRef right,
                                       bool& r_result);

// The operands are evaluated already: the short-circuit belongs to the operator classes.
void KwLogicEvalAnd(KwExecContext& ctxt, bool left, bool right, bool& r_result);
void KwLogicEvalOr(KwExecContext& ctxt, bool left, bool right, bool& r_result);
void KwScriptLogicEvalNot(KwExecContext& ctxt, bool operand, bool& r_result);

// Whether the value converts to a boolean: a boolean, or the text "true" or "false" in any case.
void KwLogicEvalIsABoolean(KwExecContext& ctxt, KwValueRef value, bool& r_result);
void KwLogicEvalIsNotABoolean(KwExecContext& ctxt, KwValueRef value, bool& r_result);
