// The Math module on single numbers: arithmetic, rounding, functions of one number, bit
// operations, base conversion, random numbers and the number tests.
#include "exec/exec-math.h"

#include "base/exec-errors.h"
#include "base/random.h"
#include "base/real-arithmetic.h"
#include "exec/exec-context.h"
#include "exec/exec-empty-value.h"

#include <cerrno>
#include <cfenv>
#include <cmath>
#include <limits>

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// One unit in the last place above 10: an exact factor of 100 would round 1.005 (stored a little
// below it) down to 1.
constexpr double kRoundingBase = 10.000000000000002;

// Runs the computation with the C error number cleared; a set error number afterwards, or a
// result that the operation refuses, is the operation's error.
template <typename Compute, typename Refuses>
void ComputeChecked(KwExecContext& ctxt, uint16_t error, Compute compute, Refuses refuses,
                    double& r_result) {
    errno = 0;
    double result = compute();
    if (errno != 0 || refuses(result)) {
        ctxt.throwError(error);
        return;
    }
    r_result = result;
}

// Div and power refuse a result infinite either way.
template <typename Compute>
void Checked(KwExecContext& ctxt, uint16_t error, Compute compute, double& r_result) {
    ComputeChecked(
        ctxt, error, compute, [](double result) { return std::isinf(result); }, r_result);
}

// The functions of one number refuse a result that is not a number, and one that the C library
// reports as an error by the floating-point flags alone (mingw-w64's exp2 overflows so).
template <typename Compute>
void CheckedFunction(KwExecContext& ctxt, uint16_t error, Compute compute, double& r_result) {
    constexpr int kErrorFlags = FE_OVERFLOW | FE_DIVBYZERO | FE_INVALID;
    std::feclearexcept(kErrorFlags);
    ComputeChecked(
        ctxt, error, compute,
        [](double result) { return std::isnan(result) || std::fetestexcept(kErrorFlags) != 0; },
        r_result);
}

// The division family refuses a zero divisor with the operation's own code.
bool DivisorIsZero(KwExecContext& ctxt, double divisor, uint16_t error) {
    if (divisor != 0)
        return false;
    ctxt.throwError(error);
    return true;
}

// Mod and wrap also refuse a quotient that overflows before they take their remainder.
bool RemainderFails(KwExecContext& ctxt, double a, double b, uint16_t by_zero_error,
                    uint16_t overflow_error) {
    if (DivisorIsZero(ctxt, b, by_zero_error))
        return true;
    errno = 0;
    double quotient = a / b;
    if (errno == 0 && quotient != kInfinity)
        return false;
    ctxt.throwError(overflow_error);
    return true;
}

// x rounded at digits places: round_scaled on x * factor, divided back. Scaling past the range of
// a double would answer not-a-number or infinity: a value scaled up to infinity has no digit that
// far down and is rounded already, and at a place above the largest double every value is 0.
// A double carried with the error of its last rounding (hi + lo), so that a chain of products
// rounds only once, at the end.
struct ExactSum {
    double hi, lo;
};

// a * b as hi + lo exactly (Dekker's product: each factor split into halves of 26 bits).
ExactSum ExactProduct(double a, double b) {
    auto split = [](double v, double& high, double& low) {
        double scaled = 134217729.0 * v; // 2^27 + 1
        high = scaled - (scaled - v);
        low = v - high;
    };
    double a_high, a_low, b_high, b_low;
    split(a, a_high, a_low);
    split(b, b_high, b_low);
    double p = a * b;
    double error = ((a_high * b_high - p) + a_high * b_low + a_low * b_high) + a_low * b_low;
    return {p, error};
}

ExactSum Multiply(ExactSum x, ExactSum y) {
    ExactSum product = ExactProduct(x.hi, y.hi);
    double error = product.lo + (x.hi * y.lo + x.lo * y.hi);
    double hi = product.hi + error;
    return {hi, error - (hi - product.hi)};
}

// The rounding base raised to a whole number of places, rounded once. The C library's pow is not
// correctly rounded everywhere (Windows' misses 10.000000000000002 ^ 2 by an ulp), and an ulp of
// the factor decides halfway cases such as round(1.005, 2).
double RoundingFactor(double digits) {
    // Past 290 places the split of the products would overflow; pow serves there, at places
    // where hardly a double has a digit left to round.
    if (digits != std::trunc(digits) || std::fabs(digits) > 290)
        return pow(kRoundingBase, digits);
    ExactSum power{1, 0}, base{kRoundingBase, 0};
    for (unsigned n = static_cast<unsigned>(std::fabs(digits)); n != 0; n >>= 1) {
        if (n & 1)
            power = Multiply(power, base);
        base = Multiply(base, base);
    }
    if (digits >= 0)
        return power.hi;
    // 1 / power: a first quotient, corrected by what it leaves of 1.
    double quotient = 1 / power.hi;
    ExactSum back = ExactProduct(quotient, power.hi);
    double rest = ((1 - back.hi) - back.lo) - quotient * power.lo;
    return quotient + rest / power.hi;
}

template <typename RoundScaled> double RoundAt(double x, double digits, RoundScaled round_scaled) {
    double factor = RoundingFactor(digits);
    if (factor == 0)
        return 0;
    double d = x * factor;
    if (!std::isfinite(d))
        return x;
    return round_scaled(d) / factor;
}

double RoundHalfAwayFromZero(double x, double digits) {
    return RoundAt(x, digits, [](double d) { return d < 0 ? ceil(d - 0.5) : floor(d + 0.5); });
}

double RoundHalfToEven(double x, double digits) {
    return RoundAt(x, digits, [](double d) {
        if (d < 0) {
            double e = d - 0.5;
            return fmod(e, 2) == -1 ? e + 1 : ceil(e); // e odd: d was exactly halfway
        }
        double e = d + 0.5;
        return fmod(e, 2) == 1 ? e - 1 : floor(e);
    });
}

// The base parse wraps in 32 bits, so a value past 4294967295 comes back as another number: the
// text was read whole only when its digits (past the sign and leading zeros) are those of the
// magnitude written back in the same base.
bool ReadWithoutWrapping(KwStringRef value, uint32_t base, uint32_t magnitude) {
    uindex_t length = KwStringGetLength(value);
    uindex_t start = 0;
    if (start < length && (KwStringGetNativeCharAtIndex(value, 0) == '+' ||
                           KwStringGetNativeCharAtIndex(value, 0) == '-'))
        start++;
    while (start < length && KwStringGetNativeCharAtIndex(value, start) == '0')
        start++;
    if (start == length)
        return true; // zeros alone cannot wrap
    KwStringRef digits;
    if (!KwNumberFormatInBase(magnitude, false, base, digits))
        return false;
    bool whole =
        KwStringSubstringIsEqualTo(value, start, length - start, digits, kKwStringOptionCaseless);
    KwValueRelease(digits);
    return whole;
}

} // namespace

// Arithmetic on two numbers.

void KwMathFail(KwExecContext& ctxt, uint16_t error) {
    ctxt.throwError(error);
}

void KwMathEvalDiv(KwExecContext& ctxt, double left, double right, double& r_result) {
    if (DivisorIsZero(ctxt, right, kKwExecErrorDivByZero))
        return;
    Checked(
        ctxt, kKwExecErrorDivOverflow, [&] { return trunc(left / right); }, r_result);
}

void KwMathEvalMod(KwExecContext& ctxt, double left, double right, double& r_result) {
    if (!RemainderFails(ctxt, left, right, kKwExecErrorModByZero, kKwExecErrorModOverflow))
        r_result = fmod(left, right);
}

void KwMathEvalWrap(KwExecContext& ctxt, double left, double right, double& r_result) {
    if (!RemainderFails(ctxt, left, right, kKwExecErrorWrapByZero, kKwExecErrorWrapOverflow))
        r_result = KwWrap(left, right);
}

void KwMathEvalPower(KwExecContext& ctxt, double left, double right, double& r_result) {
    Checked(
        ctxt, kKwExecErrorPowerOverflow, [&] { return pow(left, right); }, r_result);
}

// Rounding.

void KwMathEvalRound(KwExecContext&, double x, double& r_result) {
    r_result = RoundHalfAwayFromZero(x, 0);
}

void KwMathEvalRoundToPrecision(KwExecContext&, double x, double digits, double& r_result) {
    r_result = RoundHalfAwayFromZero(x, digits);
}

void KwMathEvalStatRound(KwExecContext&, double x, double& r_result) {
    r_result = RoundHalfToEven(x, 0);
}

void KwMathEvalStatRoundToPrecision(KwExecContext&, double x, double digits, double& r_result) {
    r_result = RoundHalfToEven(x, digits);
}

// Functions of one number.

void KwMathEvalAbs(KwExecContext&, double x, double& r_result) {
    r_result = fabs(x);
}

void KwMathEvalFloor(KwExecContext&, double x, double& r_result) {
    r_result = floor(x);
}

void KwMathEvalCeil(KwExecContext&, double x, double& r_result) {
    r_result = ceil(x);
}

void KwMathEvalTrunc(KwExecContext&, double x, double& r_result) {
    r_result = x < 0 ? ceil(x) : floor(x);
}

void KwMathEvalSin(KwExecContext&, double x, double& r_result) {
    r_result = sin(x);
}

void KwMathEvalCos(KwExecContext&, double x, double& r_result) {
    r_result = cos(x);
}

void KwMathEvalTan(KwExecContext&, double x, double& r_result) {
    r_result = tan(x);
}

void KwMathEvalAtan(KwExecContext&, double x, double& r_result) {
    r_result = atan(x);
}

void KwMathEvalAtan2(KwExecContext&, double y, double x, double& r_result) {
    r_result = atan2(y, x);
}

void KwMathEvalAcos(KwExecContext& ctxt, double x, double& r_result) {
    if (x < -1 || x > 1) {
        ctxt.throwError(kKwExecErrorAcosDomain);
        return;
    }
    r_result = acos(x);
}

void KwMathEvalAsin(KwExecContext& ctxt, double x, double& r_result) {
    if (x < -1 || x > 1) {
        ctxt.throwError(kKwExecErrorAsinDomain);
        return;
    }
    r_result = asin(x);
}

void KwMathEvalExp(KwExecContext& ctxt, double x, double& r_result) {
    CheckedFunction(
        ctxt, kKwExecErrorExp, [&] { return exp(x); }, r_result);
}

void KwMathEvalExp1(KwExecContext& ctxt, double x, double& r_result) {
    CheckedFunction(
        ctxt, kKwExecErrorExp1, [&] { return expm1(x); }, r_result);
}

void KwMathEvalExp2(KwExecContext& ctxt, double x, double& r_result) {
    CheckedFunction(
        ctxt, kKwExecErrorExp2, [&] { return exp2(x); }, r_result);
}

void KwMathEvalExp10(KwExecContext& ctxt, double x, double& r_result) {
    CheckedFunction(
        ctxt, kKwExecErrorExp10, [&] { return pow(10.0, x); }, r_result);
}

void KwMathEvalLn(KwExecContext& ctxt, double x, double& r_result) {
    CheckedFunction(
        ctxt, kKwExecErrorLn, [&] { return log(x); }, r_result);
}

void KwMathEvalLn1(KwExecContext& ctxt, double x, double& r_result) {
    CheckedFunction(
        ctxt, kKwExecErrorLn1, [&] { return log1p(x); }, r_result);
}

void KwMathEvalLog2(KwExecContext& ctxt, double x, double& r_result) {
    CheckedFunction(
        ctxt, kKwExecErrorLog2, [&] { return log(x) / log(2.0); }, r_result);
}

void KwMathEvalLog10(KwExecContext& ctxt, double x, double& r_result) {
    CheckedFunction(
        ctxt, kKwExecErrorLog10, [&] { return log10(x); }, r_result);
}

void KwMathEvalSqrt(KwExecContext& ctxt, double x, double& r_result) {
    CheckedFunction(
        ctxt, kKwExecErrorSqrt, [&] { return sqrt(x); }, r_result);
}

void KwMathEvalAnnuity(KwExecContext&, double rate, double periods, double& r_result) {
    r_result = (1 - pow(1 + rate, -periods)) / rate;
}

void KwMathEvalCompound(KwExecContext&, double rate, double periods, double& r_result) {
    r_result = pow(1 + rate, periods);
}

// Base conversion.

void KwMathEvalBaseConvert(KwExecContext& ctxt, KwStringRef value, uint32_t source_base,
                           uint32_t destination_base, KwStringRef& r_result) {
    if (source_base < 2 || source_base > 36) {
        ctxt.throwError(kKwExecErrorBaseConvertSource);
        return;
    }
    if (destination_base < 2 || destination_base > 36) {
        ctxt.throwError(kKwExecErrorBaseConvertDestination);
        return;
    }
    bool negative = false;
    bool bad_text = false;
    uint32_t magnitude = 0;
    if (!KwNumberParseInBase(value, source_base, negative, magnitude, bad_text)) {
        if (bad_text)
            ctxt.throwError(kKwExecErrorBaseConvertBadChar, value);
        else
            ctxt.setStatus(kKwExecStatusError);
        return;
    }
    if (!ReadWithoutWrapping(value, source_base, magnitude)) {
        ctxt.setStatus(kKwExecStatusError); // too large for 32 bits: no code of its own
        return;
    }
    KwStringRef text;
    if (!KwNumberFormatInBase(magnitude, negative, destination_base, text)) {
        ctxt.setStatus(kKwExecStatusError);
        return;
    }
    r_result = text;
}

// Bit operations.

void KwMathEvalBitwiseAnd(KwExecContext&, uint32_t left, uint32_t right, uint32_t& r_result) {
    r_result = left & right;
}

void KwMathEvalBitwiseOr(KwExecContext&, uint32_t left, uint32_t right, uint32_t& r_result) {
    r_result = left | right;
}

void KwMathEvalBitwiseXor(KwExecContext&, uint32_t left, uint32_t right, uint32_t& r_result) {
    r_result = left ^ right;
}

void KwMathEvalBitwiseNot(KwExecContext&, uint32_t operand, uint32_t& r_result) {
    r_result = ~operand;
}

// Random numbers.

void KwMathEvalRandom(KwExecContext& ctxt, double x, double& r_result) {
    double limit = floor(x + 0.5);
    if (!(limit >= 1 && limit < 4294967296.0)) { // a NaN fails too
        ctxt.throwError(kKwExecErrorRandomRange);
        return;
    }
    r_result = floor(KwRandomNext() * limit) + 1;
}

void KwMathGetRandomSeed(KwExecContext&, int32_t& r_seed) {
    r_seed = int32_t(Kwrandomseed);
}

void KwMathSetRandomSeed(KwExecContext&, int32_t seed) {
    Kwrandomseed = uint32_t(seed);
    KwRandomSeed();
}

// Number tests.

void KwMathEvalIsAnInteger(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    double real;
    if (KwValueIsEmpty(value) || !ctxt.convertToReal(value, real)) {
        r_result = false;
        return;
    }
    bool integer_number = KwValueGetTypeCode(value) == kKwValueTypeCodeNumber &&
                          KwNumberIsInteger(static_cast<KwNumberRef>(value));
    r_result = integer_number || real == floor(real);
}

void KwMathEvalIsNotAnInteger(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    bool integer;
    KwMathEvalIsAnInteger(ctxt, value, integer);
    r_result = !integer;
}

void KwMathEvalIsANumber(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    double real;
    r_result = !KwValueIsEmpty(value) && ctxt.convertToReal(value, real);
}

void KwMathEvalIsNotANumber(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    bool number;
    KwMathEvalIsANumber(ctxt, value, number);
    r_result = !number;
}
