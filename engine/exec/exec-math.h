// The Math module: arithmetic on numbers and arrays, rounding, functions of numbers, statistics,
// base conversion, bit operations, random numbers and the number tests.
#pragma once

#include <cmath>
#include <limits>

#include "base/exec-errors.h"
#include "foundation.h"

class KwExecContext;

// Every operation takes the context first and reports failure through it (a numbered execution
// error at the context's position and the status error); a failed operation leaves its out
// untouched. Operands arrive already converted.
//
// The names are the Math module's own: the operator classes know "+" on numbers as
// KwMathEvalAdd and "/" as KwMathEvalOver, which are KwMathEvalAddNumberToNumber and
// KwMathEvalDivideNumberByNumber here (and likewise for the other operations and array forms).

// Two numbers. A sum or difference of finite numbers overflows when it comes out infinite; a
// product or quotient when it comes out infinite either way. Floating-point arithmetic never sets
// the C error number, so these four test their result alone, inline: the operators and the
// arithmetic commands run them on every pass of a loop. Div and power also refuse a result
// infinite either way, and every operation below also fails on a set C error number.
void KwMathFail(KwExecContext& ctxt, uint16_t error); // the error at the context's position

inline void KwMathEvalAddNumberToNumber(KwExecContext& ctxt, double left, double right,
                                        double& r_result) {
    double result = left + right;
    if (std::isinf(result) && std::isfinite(left) && std::isfinite(right))
        return KwMathFail(ctxt, kKwExecErrorAddOverflow);
    r_result = result;
}

inline void KwMathEvalSubtractNumberFromNumber(KwExecContext& ctxt, double left, double right,
                                               double& r_result) {
    double result = left - right;
    if (std::isinf(result) && std::isfinite(left) && std::isfinite(right))
        return KwMathFail(ctxt, kKwExecErrorSubtractOverflow);
    r_result = result;
}

inline void KwMathEvalMultiplyNumberByNumber(KwExecContext& ctxt, double left, double right,
                                             double& r_result) {
    double result = left * right;
    if (std::isinf(result))
        return KwMathFail(ctxt, kKwExecErrorAddOverflow);
    r_result = result;
}

inline void KwMathEvalDivideNumberByNumber(KwExecContext& ctxt, double left, double right,
                                           double& r_result) {
    if (right == 0)
        return KwMathFail(ctxt, kKwExecErrorDivideByZero);
    double result = left / right;
    if (std::isinf(result))
        return KwMathFail(ctxt, kKwExecErrorDivideOverflow);
    r_result = result;
}

// The quotient truncated toward zero.
void KwMathEvalDiv(KwExecContext& ctxt, double left, double right, double& r_result);
// The remainder with the sign of the dividend.
void KwMathEvalMod(KwExecContext& ctxt, double left, double right, double& r_result);
// Positive values wrap into 1 .. |right|, negative ones into -|right| .. -1.
void KwMathEvalWrap(KwExecContext& ctxt, double left, double right, double& r_result);
void KwMathEvalPower(KwExecContext& ctxt, double left, double right, double& r_result);

// Element by element: each element of the array combined with the number (the number on the
// right), results stored as numbers under the same keys in a new array. An element that is no
// number fails with the operation's array error; an error of the number operation ends it.
void KwMathEvalAddNumberToArray(KwExecContext& ctxt, KwArrayRef array, double number,
                                KwArrayRef& r_result);
void KwMathEvalSubtractNumberFromArray(KwExecContext& ctxt, KwArrayRef array, double number,
                                       KwArrayRef& r_result);
void KwMathEvalMultiplyArrayByNumber(KwExecContext& ctxt, KwArrayRef array, double number,
                                     KwArrayRef& r_result);
void KwMathEvalDivideArrayByNumber(KwExecContext& ctxt, KwArrayRef array, double number,
                                   KwArrayRef& r_result);
void KwMathEvalDivArrayByNumber(KwExecContext& ctxt, KwArrayRef array, double number,
                                KwArrayRef& r_result);
void KwMathEvalModArrayByNumber(KwExecContext& ctxt, KwArrayRef array, double number,
                                KwArrayRef& r_result);
void KwMathEvalWrapArrayByNumber(KwExecContext& ctxt, KwArrayRef array, double number,
                                 KwArrayRef& r_result);

// Key by key: a copy of the left array in which every key of the right array combines the two
// elements. A right key the left lacks, or an element that is no number, fails with the array
// error; left keys the right lacks keep their elements.
void KwMathEvalAddArrayToArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                               KwArrayRef& r_result);
void KwMathEvalSubtractArrayFromArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                                      KwArrayRef& r_result);
void KwMathEvalMultiplyArrayByArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                                    KwArrayRef& r_result);
void KwMathEvalDivideArrayByArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                                  KwArrayRef& r_result);
void KwMathEvalDivArrayByArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                               KwArrayRef& r_result);
void KwMathEvalModArrayByArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                               KwArrayRef& r_result);
void KwMathEvalWrapArrayByArray(KwExecContext& ctxt, KwArrayRef left, KwArrayRef right,
                                KwArrayRef& r_result);

// Rounding: half away from zero, or half to even (the Stat forms), to a number of digits after
// the point (negative digits round to tens, hundreds...).
void KwMathEvalRound(KwExecContext& ctxt, double x, double& r_result);
void KwMathEvalRoundToPrecision(KwExecContext& ctxt, double x, double digits, double& r_result);
void KwMathEvalStatRound(KwExecContext& ctxt, double x, double& r_result);
void KwMathEvalStatRoundToPrecision(KwExecContext& ctxt, double x, double digits, double& r_result);

// Functions of one number. Those with an error code below fail with it when the C error number
// is set or the result is not a number.
void KwMathEvalAbs(KwExecContext& ctxt, double x, double& r_result);
void KwMathEvalFloor(KwExecContext& ctxt, double x, double& r_result);
void KwMathEvalCeil(KwExecContext& ctxt, double x, double& r_result);
void KwMathEvalTrunc(KwExecContext& ctxt, double x, double& r_result);
void KwMathEvalSin(KwExecContext& ctxt, double x, double& r_result);
void KwMathEvalCos(KwExecContext& ctxt, double x, double& r_result);
void KwMathEvalTan(KwExecContext& ctxt, double x, double& r_result);
void KwMathEvalAtan(KwExecContext& ctxt, double x, double& r_result);
void KwMathEvalAtan2(KwExecContext& ctxt, double y, double x, double& r_result);
void KwMathEvalAcos(KwExecContext& ctxt, double x, double& r_result);  // 7 outside -1 .. 1
void KwMathEvalAsin(KwExecContext& ctxt, double x, double& r_result);  // 27 outside -1 .. 1
void KwMathEvalExp(KwExecContext& ctxt, double x, double& r_result);   // 196
void KwMathEvalExp1(KwExecContext& ctxt, double x, double& r_result);  // 185, e^x - 1
void KwMathEvalExp2(KwExecContext& ctxt, double x, double& r_result);  // 187
void KwMathEvalExp10(KwExecContext& ctxt, double x, double& r_result); // 183
void KwMathEvalLn(KwExecContext& ctxt, double x, double& r_result);    // 287
void KwMathEvalLn1(KwExecContext& ctxt, double x, double& r_result);   // 285, ln(1 + x)
void KwMathEvalLog2(KwExecContext& ctxt, double x, double& r_result);  // 294
void KwMathEvalLog10(KwExecContext& ctxt, double x, double& r_result); // 292
void KwMathEvalSqrt(KwExecContext& ctxt, double x, double& r_result);  // 555

// (1 - (1 + rate)^-periods) / rate, and (1 + rate)^periods.
void KwMathEvalAnnuity(KwExecContext& ctxt, double rate, double periods, double& r_result);
void KwMathEvalCompound(KwExecContext& ctxt, double rate, double periods, double& r_result);

// Statistics over count values; no values give 0. Sums accumulate in extended precision in the
// order of the values. The median sorts the values in place. (The function classes know the
// average deviation as KwMathEvalAverage.)
void KwMathEvalArithmeticMean(KwExecContext& ctxt, double* values, uint32_t count,
                              double& r_result);
void KwMathEvalAverageDeviation(KwExecContext& ctxt, double* values, uint32_t count,
                                double& r_result);
void KwMathEvalGeometricMean(KwExecContext& ctxt, double* values, uint32_t count, double& r_result);
void KwMathEvalHarmonicMean(KwExecContext& ctxt, double* values, uint32_t count, double& r_result);
void KwMathEvalPopulationVariance(KwExecContext& ctxt, double* values, uint32_t count,
                                  double& r_result);
void KwMathEvalPopulationStdDev(KwExecContext& ctxt, double* values, uint32_t count,
                                double& r_result);
// One value divides by zero: not a number.
void KwMathEvalSampleVariance(KwExecContext& ctxt, double* values, uint32_t count,
                              double& r_result);
void KwMathEvalSampleStdDev(KwExecContext& ctxt, double* values, uint32_t count, double& r_result);
void KwMathEvalMedian(KwExecContext& ctxt, double* values, uint32_t count, double& r_result);
// The first of equal values stays.
void KwMathEvalMin(KwExecContext& ctxt, double* values, uint32_t count, double& r_result);
void KwMathEvalMax(KwExecContext& ctxt, double* values, uint32_t count, double& r_result);
void KwMathEvalSum(KwExecContext& ctxt, double* values, uint32_t count, double& r_result);

// An integer text from one base of 2 to 36 to another: 41 for a bad source base, 39 for a bad
// destination base, 42 (with the value as hint) for a character that is no digit of the base;
// a value past 32 bits fails with the status error and no code.
void KwMathEvalBaseConvert(KwExecContext& ctxt, KwStringRef value, uint32_t source_base,
                           uint32_t destination_base, KwStringRef& r_result);

// The bit operators work on 32 bits; the operator classes hand them unsigned values, whose bit
// patterns are those of the signed operands.
void KwMathEvalBitwiseAnd(KwExecContext& ctxt, uint32_t left, uint32_t right, uint32_t& r_result);
void KwMathEvalBitwiseOr(KwExecContext& ctxt, uint32_t left, uint32_t right, uint32_t& r_result);
void KwMathEvalBitwiseXor(KwExecContext& ctxt, uint32_t left, uint32_t right, uint32_t& r_result);
void KwMathEvalBitwiseNot(KwExecContext& ctxt, uint32_t operand, uint32_t& r_result);

// An integer from 1 to floor(x + 0.5); a limit below 1 or from 2^32 up fails with 469.
void KwMathEvalRandom(KwExecContext& ctxt, double x, double& r_result);
// The random seed property; setting it also reseeds the generator.
void KwMathGetRandomSeed(KwExecContext& ctxt, int32_t& r_seed);
void KwMathSetRandomSeed(KwExecContext& ctxt, int32_t seed);

// Not empty and converts to a number (an integer: one without a fraction).
void KwMathEvalIsAnInteger(KwExecContext& ctxt, KwValueRef value, bool& r_result);
void KwMathEvalIsNotAnInteger(KwExecContext& ctxt, KwValueRef value, bool& r_result);
void KwMathEvalIsANumber(KwExecContext& ctxt, KwValueRef value, bool& r_result);
void KwMathEvalIsNotANumber(KwExecContext& ctxt, KwValueRef value, bool& r_result);
