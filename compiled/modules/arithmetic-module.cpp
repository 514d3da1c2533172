// The arithmetic module: the operators, in-place commands and comparisons of integers, reals and
// numbers, and the conversions between numbers and strings.
#include "arithmetic-module.h"
#include "library-modules.h"

#include <cmath>

namespace {

// Each operation in its three forms: 32-bit integers, doubles and the foundation's numbers.
#define KW_ARITHMETIC_FORMS(before, between, after, shape)                                         \
    {"KwArithmetic" before "Integer" between "Integer" after, shape("Int32")},                     \
        {"KwArithmetic" before "Real" between "Real" after, shape("Float64")},                     \
        {"KwArithmetic" before "Number" between "Number" after, shape("Number")}
#define KW_ADDEND(T) "(in Value " T ", inout Target " T ")"
#define KW_FACTOR(T) "(inout Target " T ", in Value " T ")"
#define KW_BINARY(T) "(in Left " T ", in Right " T ", out Value " T ")"
#define KW_COMPARISON(T) "(in Left " T ", in Right " T ", out Value CBool)"
#define KW_UNARY(T) "(in Operand " T ", out Value " T ")"

constexpr KwScriptImageHandler kHandlers[] = {
    KW_ARITHMETIC_FORMS("ExecAdd", "To", "", KW_ADDEND),
    KW_ARITHMETIC_FORMS("ExecSubtract", "From", "", KW_ADDEND),
    KW_ARITHMETIC_FORMS("ExecMultiply", "By", "", KW_FACTOR),
    KW_ARITHMETIC_FORMS("ExecDivide", "By", "", KW_FACTOR),
    KW_ARITHMETIC_FORMS("Eval", "Plus", "", KW_BINARY),
    KW_ARITHMETIC_FORMS("Eval", "Minus", "", KW_BINARY),
    KW_ARITHMETIC_FORMS("Eval", "Times", "", KW_BINARY),
    KW_ARITHMETIC_FORMS("Eval", "Over", "", KW_BINARY),
    KW_ARITHMETIC_FORMS("Eval", "Mod", "", KW_BINARY),
    KW_ARITHMETIC_FORMS("Eval", "Wrap", "", KW_BINARY),
    KW_ARITHMETIC_FORMS("Eval", "IsGreaterThan", "", KW_COMPARISON),
    KW_ARITHMETIC_FORMS("Eval", "IsGreaterThanOrEqualTo", "", KW_COMPARISON),
    KW_ARITHMETIC_FORMS("Eval", "IsLessThan", "", KW_COMPARISON),
    KW_ARITHMETIC_FORMS("Eval", "IsLessThanOrEqualTo", "", KW_COMPARISON),
    {"KwArithmeticEvalEqualToInteger", KW_COMPARISON("Int32")},
    {"KwArithmeticEvalEqualToReal", KW_COMPARISON("Float64")},
    {"KwArithmeticEvalEqualToNumber", KW_COMPARISON("Number")},
    {"KwArithmeticEvalNotEqualToInteger", KW_COMPARISON("Int32")},
    {"KwArithmeticEvalNotEqualToReal", KW_COMPARISON("Float64")},
    {"KwArithmeticEvalNotEqualToNumber", KW_COMPARISON("Number")},
    {"KwArithmeticEvalPlusInteger", KW_UNARY("Int32")},
    {"KwArithmeticEvalPlusReal", KW_UNARY("Float64")},
    {"KwArithmeticEvalPlusNumber", KW_UNARY("Number")},
    {"KwArithmeticEvalMinusInteger", KW_UNARY("Int32")},
    {"KwArithmeticEvalMinusReal", KW_UNARY("Float64")},
    {"KwArithmeticEvalMinusNumber", KW_UNARY("Number")},
    {"KwArithmeticExecFormatNumberAsString", "(in Target Number) returns String"},
    {"KwArithmeticEvalNumberFormattedAsString", "(in Target Number, out Value String)"},
    {"KwArithmeticExecParseStringAsNumber", "(in Target String) returns optional Number"},
    {"KwArithmeticEvalStringParsedAsNumber", "(in Target String, out Value optional Number)"},
    {"KwArithmeticExecParseListOfStringAsListOfNumber",
     "(in Target List) returns optional List"},
    {"KwArithmeticEvalListOfStringParsedAsListOfNumber",
     "(in Target List, out Value optional List)"},
};

#undef KW_ARITHMETIC_FORMS
#undef KW_ADDEND
#undef KW_FACTOR
#undef KW_BINARY
#undef KW_COMPARISON
#undef KW_UNARY

constexpr KwScriptImageSyntax kSyntax[] = {
    {"AddNumberTo", "KwArithmeticExecAddNumberToNumber"},
    {"SubtractNumberFrom", "KwArithmeticExecSubtractNumberFromNumber"},
    {"MultiplyNumberBy", "KwArithmeticExecMultiplyNumberByNumber"},
    {"DivideNumberBy", "KwArithmeticExecDivideNumberByNumber"},
    {"PlusUnaryOperator", "KwArithmeticEvalPlusNumber"},
    {"MinusUnaryOperator", "KwArithmeticEvalMinusNumber"},
    {"PlusOperator", "KwArithmeticEvalNumberPlusNumber"},
    {"MinusOperator", "KwArithmeticEvalNumberMinusNumber"},
    {"TimesOperator", "KwArithmeticEvalNumberTimesNumber"},
    {"OverOperator", "KwArithmeticEvalNumberOverNumber"},
    {"ModOperator", "KwArithmeticEvalNumberModNumber"},
    {"WrapOperator", "KwArithmeticEvalNumberWrapNumber"},
    {"NumberIsGreaterThanNumber", "KwArithmeticEvalNumberIsGreaterThanNumber"},
    {"NumberIsGreaterThanOrEqualToNumber", "KwArithmeticEvalNumberIsGreaterThanOrEqualToNumber"},
    {"NumberIsLessThanNumber", "KwArithmeticEvalNumberIsLessThanNumber"},
    {"NumberIsLessThanOrEqualToNumber", "KwArithmeticEvalNumberIsLessThanOrEqualToNumber"},
    {"NumberIsEqualToNumber", "KwArithmeticEvalEqualToNumber"},
    {"NumberIsNumber", "KwArithmeticEvalEqualToNumber"},
    {"NumberIsNotNumber", "KwArithmeticEvalNotEqualToNumber"},
    {"NumberFormattedAsString", "KwArithmeticEvalNumberFormattedAsString"},
    {"FormatNumberAsString", "KwArithmeticExecFormatNumberAsString"},
    {"StringParsedAsNumber", "KwArithmeticEvalStringParsedAsNumber"},
    {"ParseStringAsNumber", "KwArithmeticExecParseStringAsNumber"},
    {"ListOfStringParsedAsListOfNumber", "KwArithmeticEvalListOfStringParsedAsListOfNumber"},
    {"ParseListOfStringAsListOfNumber", "KwArithmeticExecParseListOfStringAsListOfNumber"},
};

double RealOf(KwNumberRef number) { return KwNumberFetchAsReal(number); }

// Integer results are stored only when exact; the rest is the error "integer overflow".
bool StoreExact(int64_t exact, int32_t& r_value) {
    if (exact < INT32_MIN || exact > INT32_MAX)
        return KwLibraryThrow("integer overflow");
    r_value = int32_t(exact);
    return true;
}

// Integer quotients, remainders and wraps by zero have no value.
bool CheckDivisor(int32_t divisor) { return divisor != 0 || KwLibraryThrow("divide by zero"); }

bool StoreQuotient(int32_t dividend, int32_t divisor, int32_t& r_value) {
    return CheckDivisor(divisor) && StoreExact(int64_t(dividend) / divisor, r_value);
}

// The remainder with the sign of the dividend.
double Mod(double left, double right) { return std::fmod(left, right); }

// 1..m for a positive left, 0 for 0 (m > 1) and -1..-m for a negative left, m being |right|.
double Wrap(double left, double right) {
    double modulus = std::fabs(right);
    if (left >= 0)
        return std::fmod(left - 1, modulus) + 1;
    return -(std::fmod(-left - 1, modulus) + 1);
}

// A number result replaces the number in the slot.
void StoreReal(double value, KwNumberRef& x_slot) {
    if (KwNumberRef number = KwLibraryReal(value))
        KwLibraryAssign(x_slot, number);
}

KwValueRef ParsedNumber(KwStringRef target) {
    double value;
    if (!KwStringGetNumericValue(target, value) && !KwTypeConvertStringToReal(target, value, false))
        return KwValueRetain(kKwNull);
    return KwLibraryReal(value);
}

KwProperListRef ParsedList(KwProperListRef target) {
    if (!KwProperListIsListOfType(target, kKwValueTypeCodeString)) {
        KwLibraryThrow("not a list of string");
        return nullptr;
    }
    KwProperListRef parsed;
    if (!KwProperListCreateMutable(parsed))
        return nullptr;
    uindex_t index = 0;
    KwValueRef element;
    while (KwProperListIterate(target, index, element)) {
        KwValueRef number = ParsedNumber(static_cast<KwStringRef>(element));
        bool pushed = number != nullptr && KwProperListPushElementOntoBack(parsed, number);
        KwValueRelease(number);
        if (!pushed) {
            KwValueRelease(parsed);
            return nullptr;
        }
    }
    return KwLibraryFinish(parsed);
}

} // namespace

extern "C" {

const KwScriptModuleImage kKwArithmeticModuleImage = {"com.orvane.arithmetic", {}, kHandlers, {},
                                                      kSyntax};

// In-place commands.

void KwArithmeticExecAddIntegerToInteger(int32_t value, int32_t& x_target) {
    StoreExact(int64_t(x_target) + value, x_target);
}
void KwArithmeticExecAddRealToReal(double value, double& x_target) { x_target += value; }
void KwArithmeticExecAddNumberToNumber(KwNumberRef value, KwNumberRef& x_target) {
    StoreReal(RealOf(x_target) + RealOf(value), x_target);
}

void KwArithmeticExecSubtractIntegerFromInteger(int32_t value, int32_t& x_target) {
    StoreExact(int64_t(x_target) - value, x_target);
}
void KwArithmeticExecSubtractRealFromReal(double value, double& x_target) { x_target -= value; }
void KwArithmeticExecSubtractNumberFromNumber(KwNumberRef value, KwNumberRef& x_target) {
    StoreReal(RealOf(x_target) - RealOf(value), x_target);
}

void KwArithmeticExecMultiplyIntegerByInteger(int32_t& x_target, int32_t value) {
    StoreExact(int64_t(x_target) * value, x_target);
}
void KwArithmeticExecMultiplyRealByReal(double& x_target, double value) { x_target *= value; }
void KwArithmeticExecMultiplyNumberByNumber(KwNumberRef& x_target, KwNumberRef value) {
    StoreReal(RealOf(x_target) * RealOf(value), x_target);
}

void KwArithmeticExecDivideIntegerByInteger(int32_t& x_target, int32_t value) {
    StoreQuotient(x_target, value, x_target);
}
void KwArithmeticExecDivideRealByReal(double& x_target, double value) { x_target /= value; }
void KwArithmeticExecDivideNumberByNumber(KwNumberRef& x_target, KwNumberRef value) {
    StoreReal(RealOf(x_target) / RealOf(value), x_target);
}

// Operators.

void KwArithmeticEvalIntegerPlusInteger(int32_t left, int32_t right, int32_t& r_value) {
    StoreExact(int64_t(left) + right, r_value);
}
void KwArithmeticEvalRealPlusReal(double left, double right, double& r_value) {
    r_value = left + right;
}
void KwArithmeticEvalNumberPlusNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    r_value = KwLibraryReal(RealOf(left) + RealOf(right));
}

void KwArithmeticEvalIntegerMinusInteger(int32_t left, int32_t right, int32_t& r_value) {
    StoreExact(int64_t(left) - right, r_value);
}
void KwArithmeticEvalRealMinusReal(double left, double right, double& r_value) {
    r_value = left - right;
}
void KwArithmeticEvalNumberMinusNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    r_value = KwLibraryReal(RealOf(left) - RealOf(right));
}

void KwArithmeticEvalIntegerTimesInteger(int32_t left, int32_t right, int32_t& r_value) {
    StoreExact(int64_t(left) * right, r_value);
}
void KwArithmeticEvalRealTimesReal(double left, double right, double& r_value) {
    r_value = left * right;
}
void KwArithmeticEvalNumberTimesNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    r_value = KwLibraryReal(RealOf(left) * RealOf(right));
}

void KwArithmeticEvalIntegerOverInteger(int32_t left, int32_t right, int32_t& r_value) {
    StoreQuotient(left, right, r_value);
}
void KwArithmeticEvalRealOverReal(double left, double right, double& r_value) {
    r_value = left / right;
}
void KwArithmeticEvalNumberOverNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    r_value = KwLibraryReal(RealOf(left) / RealOf(right));
}

void KwArithmeticEvalIntegerModInteger(int32_t left, int32_t right, int32_t& r_value) {
    if (CheckDivisor(right))
        r_value = int32_t(Mod(left, right));
}
void KwArithmeticEvalRealModReal(double left, double right, double& r_value) {
    r_value = Mod(left, right);
}
void KwArithmeticEvalNumberModNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    r_value = KwLibraryReal(Mod(RealOf(left), RealOf(right)));
}

void KwArithmeticEvalIntegerWrapInteger(int32_t left, int32_t right, int32_t& r_value) {
    if (CheckDivisor(right))
        r_value = int32_t(Wrap(left, right));
}
void KwArithmeticEvalRealWrapReal(double left, double right, double& r_value) {
    r_value = Wrap(left, right);
}
void KwArithmeticEvalNumberWrapNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    r_value = KwLibraryReal(Wrap(RealOf(left), RealOf(right)));
}

// Comparisons.

void KwArithmeticEvalIntegerIsGreaterThanInteger(int32_t left, int32_t right, bool& r_value) {
    r_value = left > right;
}
void KwArithmeticEvalRealIsGreaterThanReal(double left, double right, bool& r_value) {
    r_value = left > right;
}
void KwArithmeticEvalNumberIsGreaterThanNumber(KwNumberRef left, KwNumberRef right, bool& r_value) {
    r_value = RealOf(left) > RealOf(right);
}

void KwArithmeticEvalIntegerIsGreaterThanOrEqualToInteger(int32_t left, int32_t right,
                                                          bool& r_value) {
    r_value = left >= right;
}
void KwArithmeticEvalRealIsGreaterThanOrEqualToReal(double left, double right, bool& r_value) {
    r_value = left >= right;
}
void KwArithmeticEvalNumberIsGreaterThanOrEqualToNumber(KwNumberRef left, KwNumberRef right,
                                                        bool& r_value) {
    r_value = RealOf(left) >= RealOf(right);
}

void KwArithmeticEvalIntegerIsLessThanInteger(int32_t left, int32_t right, bool& r_value) {
    r_value = left < right;
}
void KwArithmeticEvalRealIsLessThanReal(double left, double right, bool& r_value) {
    r_value = left < right;
}
void KwArithmeticEvalNumberIsLessThanNumber(KwNumberRef left, KwNumberRef right, bool& r_value) {
    r_value = RealOf(left) < RealOf(right);
}

void KwArithmeticEvalIntegerIsLessThanOrEqualToInteger(int32_t left, int32_t right,
                                                       bool& r_value) {
    r_value = left <= right;
}
void KwArithmeticEvalRealIsLessThanOrEqualToReal(double left, double right, bool& r_value) {
    r_value = left <= right;
}
void KwArithmeticEvalNumberIsLessThanOrEqualToNumber(KwNumberRef left, KwNumberRef right,
                                                     bool& r_value) {
    r_value = RealOf(left) <= RealOf(right);
}

void KwArithmeticEvalEqualToInteger(int32_t left, int32_t right, bool& r_value) {
    r_value = left == right;
}
void KwArithmeticEvalEqualToReal(double left, double right, bool& r_value) {
    r_value = left == right;
}
void KwArithmeticEvalEqualToNumber(KwNumberRef left, KwNumberRef right, bool& r_value) {
    r_value = RealOf(left) == RealOf(right);
}

void KwArithmeticEvalNotEqualToInteger(int32_t left, int32_t right, bool& r_value) {
    r_value = left != right;
}
void KwArithmeticEvalNotEqualToReal(double left, double right, bool& r_value) {
    r_value = left != right;
}
void KwArithmeticEvalNotEqualToNumber(KwNumberRef left, KwNumberRef right, bool& r_value) {
    r_value = RealOf(left) != RealOf(right);
}

// Unary operators.

void KwArithmeticEvalPlusInteger(int32_t operand, int32_t& r_value) { r_value = operand; }
void KwArithmeticEvalPlusReal(double operand, double& r_value) { r_value = operand; }
void KwArithmeticEvalPlusNumber(KwNumberRef operand, KwNumberRef& r_value) {
    r_value = KwValueRetain(operand);
}

void KwArithmeticEvalMinusInteger(int32_t operand, int32_t& r_value) {
    StoreExact(-int64_t(operand), r_value);
}
void KwArithmeticEvalMinusReal(double operand, double& r_value) { r_value = -operand; }
// An integer stays an integer unless its negation does not fit.
void KwArithmeticEvalMinusNumber(KwNumberRef operand, KwNumberRef& r_value) {
    bool integral = KwNumberIsInteger(operand) && KwNumberFetchAsInteger(operand) != INT32_MIN;
    r_value = integral ? KwLibraryInteger(-KwNumberFetchAsInteger(operand))
                       : KwLibraryReal(-RealOf(operand));
}

// Numbers and strings.

KwStringRef KwArithmeticExecFormatNumberAsString(KwNumberRef target) {
    KwStringRef text;
    if (KwNumberIsInteger(target))
        return KwStringFormat(text, "%i", KwNumberFetchAsInteger(target)) ? text : nullptr;
    if (!KwStringFormat(text, "%g", RealOf(target)))
        return nullptr;
    KwStringSetNumericValue(text, RealOf(target)); // parsing the text gives the whole number back
    return text;
}
void KwArithmeticEvalNumberFormattedAsString(KwNumberRef target, KwStringRef& r_value) {
    r_value = KwArithmeticExecFormatNumberAsString(target);
}

KwValueRef KwArithmeticExecParseStringAsNumber(KwStringRef target) { return ParsedNumber(target); }
void KwArithmeticEvalStringParsedAsNumber(KwStringRef target, KwValueRef& r_value) {
    r_value = ParsedNumber(target);
}

KwValueRef KwArithmeticExecParseListOfStringAsListOfNumber(KwProperListRef target) {
    return ParsedList(target);
}
void KwArithmeticEvalListOfStringParsedAsListOfNumber(KwProperListRef target,
                                                      KwValueRef& r_value) {
    r_value = ParsedList(target);
}
}
