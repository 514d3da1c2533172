// The arithmetic module's Integer and Real forms, which the virtual machine also performs on its
// registers itself (machine-operations.h): each one's name, and whether its last parameter is an
// out parameter (the others that it takes by reference are in-out).
#pragma once

#include <cstdint>

#define KW_ARITHMETIC_INTEGER_AND_REAL(X, before, between, last_is_out)                            \
    X(KwArithmetic##before##Integer##between##Integer, last_is_out)                                \
    X(KwArithmetic##before##Real##between##Real, last_is_out)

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

extern "C" {

void KwArithmeticExecAddIntegerToInteger(int32_t value, int32_t& x_target);
void KwArithmeticExecAddRealToReal(double value, double& x_target);
void KwArithmeticExecSubtractIntegerFromInteger(int32_t value, int32_t& x_target);
void KwArithmeticExecSubtractRealFromReal(double value, double& x_target);
void KwArithmeticExecMultiplyIntegerByInteger(int32_t& x_target, int32_t value);
void KwArithmeticExecMultiplyRealByReal(double& x_target, double value);
void KwArithmeticExecDivideIntegerByInteger(int32_t& x_target, int32_t value);
void KwArithmeticExecDivideRealByReal(double& x_target, double value);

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

void KwArithmeticEvalPlusInteger(int32_t operand, int32_t& r_value);
void KwArithmeticEvalPlusReal(double operand, double& r_value);
void KwArithmeticEvalMinusInteger(int32_t operand, int32_t& r_value);
void KwArithmeticEvalMinusReal(double operand, double& r_value);
}
