// The arithmetic module's Integer and Real forms, which the virtual machine also performs on its
// registers itself (machine-operations.h): each one's name, and whether its last parameter is an
// out parameter (the others that it takes by reference are in-out). Their bodies are inline here
// (each form's name with "Inline" after it), so that the exported function and the machine's
// operation are one body and the operation calls nothing out of line but `fmod` (mod, wrap) and
// the raising of an error.
#pragma once

#include <cmath>
#include <cstdint>

// X is a macro given by the user of the list, called once for each type. The arguments are pasted
// into a bare identifier, so (X, ExecAdd, To, false) calls X(KwArithmeticExecAddIntegerToInteger,
// false), from which X can form the "Inline" name by pasting once more.
#define KW_ARITHMETIC_INTEGER_AND_REAL(X, before, between, last_is_out)                            \
    X(KwArithmetic##before##Integer##between##Integer, last_is_out)                                \
    X(KwArithmetic##before##Real##between##Real, last_is_out)

// Exec commands pass false because their reference is read as well as written; Eval forms pass
// true because r_value is only written. Equality and the unary operators are listed singly, as
// their names hold the type once. A new scalar form needs a line here, an inline body, a
// declaration below and an exported function, all with the same name.
#define KW_ARITHMETIC_SCALAR_FORMS(X)                                                              \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, ExecAdd, To, false)                                        \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, ExecSubtract, From, false)                                 \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, ExecMultiply, By, false)                                   \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, ExecDivide, By, false)                                     \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, Eval, Plus, true)                                          \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, Eval, Minus, true)                                         \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, Eval, Times, true)                                         \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, Eval, Over, true)                                          \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, Eval, Mod, true)                                           \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, Eval, Wrap, true)                                          \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, Eval, IsGreaterThan, true)                                 \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, Eval, IsGreaterThanOrEqualTo, true)                        \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, Eval, IsLessThan, true)                                    \
    KW_ARITHMETIC_INTEGER_AND_REAL(X, Eval, IsLessThanOrEqualTo, true)                           \
    X(KwArithmeticEvalEqualToInteger, true)                                                        \
    X(KwArithmeticEvalEqualToReal, true)                                                           \
    X(KwArithmeticEvalNotEqualToInteger, true)                                                     \
    X(KwArithmeticEvalNotEqualToReal, true)                                                        \
    X(KwArithmeticEvalPlusInteger, true)                                                           \
    X(KwArithmeticEvalPlusReal, true)                                                              \
    X(KwArithmeticEvalMinusInteger, true)                                                          \
    X(KwArithmeticEvalMinusReal, true)

// The forms' errors, raised as the library raises its errors.
[[gnu::cold]] bool KwArithmeticThrowIntegerOverflow();
// The cold attribute tells the compiler that calls are rare, so it can keep the raising of errors
// out of the path of the inlined operations.
[[gnu::cold]] bool KwArithmeticThrowDivideByZero();

namespace kw_arithmetic {

// Integer results are stored only when exact; the rest is the error "integer overflow".
inline bool StoreExact(int64_t exact, int32_t& r_value) {
    // The exact result arrives in 64 bits, so an overflow shows as a value out of range.
    // 2147483647 + 1 arrives as 2147483648, is above INT32_MAX and raises the error; r_value is
    // not written then.
    if (exact < INT32_MIN || exact > INT32_MAX) [[unlikely]]
        return KwArithmeticThrowIntegerOverflow();
    r_value = int32_t(exact);
    return true;
}

// Integer quotients, remainders and wraps by zero have no value.
inline bool CheckDivisor(int32_t divisor) {
    // True means that the caller may divide. For zero the error is raised first, and the throwing
    // function's result becomes the answer.
    return divisor != 0 || KwArithmeticThrowDivideByZero();
}

inline bool StoreQuotient(int32_t dividend, int32_t divisor, int32_t& r_value) {
    // The divisor is checked first, and && keeps the division from running when it is zero.
    // Dividing in 64 bits covers the one quotient that does not fit: INT32_MIN / -1 is 2147483648,
    // which StoreExact reports, whereas in 32 bits it would be undefined.
    return CheckDivisor(divisor) && StoreExact(int64_t(dividend) / divisor, r_value);
}

// The remainder with the sign of the dividend.
inline double Mod(double left, double right) {
    // The sign of the divisor has no effect: 7 mod 3 and 7 mod -3 are both 1, and -7 mod 3 is -1.
    // Fractions are kept, so 7.5 mod 2 is 1.5.
    return std::fmod(left, right);
}

// 1..m for a positive left, 0 for 0 (m > 1) and -1..-m for a negative left, m being |right|.
inline double Wrap(double left, double right) {
    // Only the size of the right operand counts, so wrapping by 3 and by -3 are the same.
    double modulus = std::fabs(right);
    // Shifting down by one before the remainder and up again after it moves the range from 0..m-1
    // to 1..m. For 6 wrap 3, fmod(5, 3) is 2 and the result 3; for 7, fmod(6, 3) is 0 and the
    // result 1. Zero comes this way too: fmod(-1, 3) + 1 is 0.
    if (left >= 0)
        return std::fmod(left - 1, modulus) + 1;
    // Mirrors the positive case: -7 wrap 3 takes 7, finds 1 and returns -1. The left operand is
    // negated before the one is taken off; the other order would shift the wrong way.
    return -(std::fmod(-left - 1, modulus) + 1);
}

} // namespace kw_arithmetic

// In-place commands.

inline void KwArithmeticExecAddIntegerToIntegerInline(int32_t value, int32_t& x_target) {
    // The widening cast has to be on an operand, not on the sum: adding two int32_t first would
    // overflow before StoreExact could see it. The target is read in full before it is written, so
    // it can be operand and result at once.
    kw_arithmetic::StoreExact(int64_t(x_target) + value, x_target);
}
inline void KwArithmeticExecAddRealToRealInline(double value, double& x_target) {
    x_target += value;
}
inline void KwArithmeticExecSubtractIntegerFromIntegerInline(int32_t value, int32_t& x_target) {
    kw_arithmetic::StoreExact(int64_t(x_target) - value, x_target);
}
inline void KwArithmeticExecSubtractRealFromRealInline(double value, double& x_target) {
    x_target -= value;
}
inline void KwArithmeticExecMultiplyIntegerByIntegerInline(int32_t& x_target, int32_t value) {
    // The product of two 32-bit integers is at most 2^62 in size, so the 64-bit product is itself
    // exact. 65536 * 65536 gives 4294967296 and is refused.
    kw_arithmetic::StoreExact(int64_t(x_target) * value, x_target);
}
inline void KwArithmeticExecMultiplyRealByRealInline(double& x_target, double value) {
    x_target *= value;
}
inline void KwArithmeticExecDivideIntegerByIntegerInline(int32_t& x_target, int32_t value) {
    // The dividend is passed by value and the same variable by reference as the result, so a
    // refused division leaves the target as it was.
    kw_arithmetic::StoreQuotient(x_target, value, x_target);
}
inline void KwArithmeticExecDivideRealByRealInline(double& x_target, double value) {
    // No check of the divisor: by the usual floating-point rules 1 / 0 is infinity and 0 / 0 is
    // NaN, without an error.
    x_target /= value;
}

// Operators.

inline void KwArithmeticEvalIntegerPlusIntegerInline(int32_t left, int32_t right,
                                                     int32_t& r_value) {
    kw_arithmetic::StoreExact(int64_t(left) + right, r_value);
}
inline void KwArithmeticEvalRealPlusRealInline(double left, double right, double& r_value) {
    r_value = left + right;
}
inline void KwArithmeticEvalIntegerMinusIntegerInline(int32_t left, int32_t right,
                                                      int32_t& r_value) {
    kw_arithmetic::StoreExact(int64_t(left) - right, r_value);
}
inline void KwArithmeticEvalRealMinusRealInline(double left, double right, double& r_value) {
    r_value = left - right;
}
inline void KwArithmeticEvalIntegerTimesIntegerInline(int32_t left, int32_t right,
                                                      int32_t& r_value) {
    kw_arithmetic::StoreExact(int64_t(left) * right, r_value);
}
inline void KwArithmeticEvalRealTimesRealInline(double left, double right, double& r_value) {
    r_value = left * right;
}
inline void KwArithmeticEvalIntegerOverIntegerInline(int32_t left, int32_t right,
                                                     int32_t& r_value) {
    // Cut off towards zero, as C++ division does: 7 over 2 is 3 and -7 over 2 is -3. Together with
    // Mod, which has the dividend's sign, left = quotient * right + remainder holds.
    kw_arithmetic::StoreQuotient(left, right, r_value);
}
inline void KwArithmeticEvalRealOverRealInline(double left, double right, double& r_value) {
    r_value = left / right;
}
inline void KwArithmeticEvalIntegerModIntegerInline(int32_t left, int32_t right, int32_t& r_value) {
    // Going through double loses nothing: each int32_t converts exactly, fmod is exact, and the
    // remainder is smaller than the divisor, so the cast back cannot overflow. INT32_MIN mod -1
    // gives 0 this way, where the integer % would be undefined. After a zero divisor r_value is
    // left unwritten.
    if (kw_arithmetic::CheckDivisor(right))
        r_value = int32_t(kw_arithmetic::Mod(left, right));
}
inline void KwArithmeticEvalRealModRealInline(double left, double right, double& r_value) {
    // A zero right operand gives NaN from fmod rather than the "divide by zero" of the Integer
    // form.
    r_value = kw_arithmetic::Mod(left, right);
}
inline void KwArithmeticEvalIntegerWrapIntegerInline(int32_t left, int32_t right,
                                                     int32_t& r_value) {
    // The result fits an int32_t at the extremes too, since for a nonzero left it is no larger in
    // size than left: INT32_MIN wrap INT32_MIN is INT32_MIN. The zero check must come first, as
    // fmod by zero yields NaN and casting that to an integer is undefined.
    if (kw_arithmetic::CheckDivisor(right))
        r_value = int32_t(kw_arithmetic::Wrap(left, right));
}
inline void KwArithmeticEvalRealWrapRealInline(double left, double right, double& r_value) {
    r_value = kw_arithmetic::Wrap(left, right);
}

// Comparisons.

#define KW_ARITHMETIC_COMPARISON_INLINE(name, type, relation)                                      \
    inline void name##Inline(type left, type right, bool& r_value) {                               \
        r_value = left relation right;                                                             \
    }
// Each line defines the function of that name with "Inline" after it. These bodies cannot fail, so
// r_value is always written. With a NaN operand the double forms give false for all relations but
// !=, which gives true.
KW_ARITHMETIC_COMPARISON_INLINE(KwArithmeticEvalIntegerIsGreaterThanInteger, int32_t, >)
KW_ARITHMETIC_COMPARISON_INLINE(KwArithmeticEvalRealIsGreaterThanReal, double, >)
KW_ARITHMETIC_COMPARISON_INLINE(KwArithmeticEvalIntegerIsGreaterThanOrEqualToInteger, int32_t, >=)
KW_ARITHMETIC_COMPARISON_INLINE(KwArithmeticEvalRealIsGreaterThanOrEqualToReal, double, >=)
KW_ARITHMETIC_COMPARISON_INLINE(KwArithmeticEvalIntegerIsLessThanInteger, int32_t, <)
KW_ARITHMETIC_COMPARISON_INLINE(KwArithmeticEvalRealIsLessThanReal, double, <)
KW_ARITHMETIC_COMPARISON_INLINE(KwArithmeticEvalIntegerIsLessThanOrEqualToInteger, int32_t, <=)
KW_ARITHMETIC_COMPARISON_INLINE(KwArithmeticEvalRealIsLessThanOrEqualToReal, double, <=)
KW_ARITHMETIC_COMPARISON_INLINE(KwArithmeticEvalEqualToInteger, int32_t, ==)
KW_ARITHMETIC_COMPARISON_INLINE(KwArithmeticEvalEqualToReal, double, ==)
KW_ARITHMETIC_COMPARISON_INLINE(KwArithmeticEvalNotEqualToInteger, int32_t, !=)
KW_ARITHMETIC_COMPARISON_INLINE(KwArithmeticEvalNotEqualToReal, double, !=)
#undef KW_ARITHMETIC_COMPARISON_INLINE

// Unary operators.

inline void KwArithmeticEvalPlusIntegerInline(int32_t operand, int32_t& r_value) {
    r_value = operand;
}
inline void KwArithmeticEvalPlusRealInline(double operand, double& r_value) {
    r_value = operand;
}
inline void KwArithmeticEvalMinusIntegerInline(int32_t operand, int32_t& r_value) {
    // Negated after widening, so -INT32_MIN becomes 2147483648 and raises "integer overflow". The
    // Number form differs here: it answers with a real.
    kw_arithmetic::StoreExact(-int64_t(operand), r_value);
}
inline void KwArithmeticEvalMinusRealInline(double operand, double& r_value) {
    // Flips the sign alone, so 0.0 becomes -0.0, which still compares equal to 0.0.
    r_value = -operand;
}

extern "C" {

// The exported functions have C linkage, so their symbols are the bare names that the module's
// handler table spells out as text.
void KwArithmeticExecAddIntegerToInteger(int32_t value, int32_t& x_target);
void KwArithmeticExecAddRealToReal(double value, double& x_target);
void KwArithmeticExecSubtractIntegerFromInteger(int32_t value, int32_t& x_target);
void KwArithmeticExecSubtractRealFromReal(double value, double& x_target);
// From here the target is the first parameter; add and subtract take it last. For the Integer
// forms both parameters are int32_t, so exchanged arguments can still compile when both are
// variables.
void KwArithmeticExecMultiplyIntegerByInteger(int32_t& x_target, int32_t value);
void KwArithmeticExecMultiplyRealByReal(double& x_target, double value);
void KwArithmeticExecDivideIntegerByInteger(int32_t& x_target, int32_t value);
void KwArithmeticExecDivideRealByReal(double& x_target, double value);

// The Integer forms return void even when they raise an error, and then leave r_value as it was. A
// caller has to look for the pending error before it uses the value.
void KwArithmeticEvalIntegerPlusInteger(int32_t left, int32_t right, int32_t& r_value);
void KwArithmeticEvalRealPlusReal(double left, double right, double& r_value);
void KwArithmeticEvalIntegerMinusInteger(int32_t left, int32_t right, int32_t& r_value);
void KwArithmeticEvalRealMinusReal(double left, double right, double& r_value);
void KwArithmeticEvalIntegerTimesInteger(int32_t left, int32_t right, int32_t& r_value);
void KwArithmeticEvalRealTimesReal(double left, double right, double& r_value);
void KwArithmeticEvalIntegerOverInteger(int32_t left, int32_t right, int32_t& r_value);
void KwArithmeticEvalRealOverReal(double left, double right, double& r_value);
void KwArithmeticEvalIntegerModInteger(int32_t left, int32_t right, int32_t& r_value);
void KwArithmeticEvalRealModReal(double left, double right, double& r_value);
void KwArithmeticEvalIntegerWrapInteger(int32_t left, int32_t right, int32_t& r_value);
void KwArithmeticEvalRealWrapReal(double left, double right, double& r_value);

void KwArithmeticEvalIntegerIsGreaterThanInteger(int32_t left, int32_t right, bool& r_value);
void KwArithmeticEvalRealIsGreaterThanReal(double left, double right, bool& r_value);
void KwArithmeticEvalIntegerIsGreaterThanOrEqualToInteger(int32_t left, int32_t right, bool& r_value);
void KwArithmeticEvalRealIsGreaterThanOrEqualToReal(double left, double right, bool& r_value);
void KwArithmeticEvalIntegerIsLessThanInteger(int32_t left, int32_t right, bool& r_value);
void KwArithmeticEvalRealIsLessThanReal(double left, double right, bool& r_value);
void KwArithmeticEvalIntegerIsLessThanOrEqualToInteger(int32_t left, int32_t right, bool& r_value);
void KwArithmeticEvalRealIsLessThanOrEqualToReal(double left, double right, bool& r_value);
void KwArithmeticEvalEqualToInteger(int32_t left, int32_t right, bool& r_value);
void KwArithmeticEvalEqualToReal(double left, double right, bool& r_value);
void KwArithmeticEvalNotEqualToInteger(int32_t left, int32_t right, bool& r_value);
void KwArithmeticEvalNotEqualToReal(double left, double right, bool& r_value);

// Of the unary forms only KwArithmeticEvalMinusInteger can raise an error, for INT32_MIN; the
// others always write r_value.
void KwArithmeticEvalPlusInteger(int32_t operand, int32_t& r_value);
void KwArithmeticEvalPlusReal(double operand, double& r_value);
void KwArithmeticEvalMinusInteger(int32_t operand, int32_t& r_value);
void KwArithmeticEvalMinusReal(double operand, double& r_value);
}
