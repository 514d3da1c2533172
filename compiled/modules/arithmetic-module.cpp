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
// Target comes last here because the functions take it last:
// KwArithmeticExecAddIntegerToInteger(value, x_target). The order of the words in a shape has to
// follow the order of the C parameters, since the text is the only description of them in the
// table.
#define KW_ADDEND(T) "(in Value " T ", inout Target " T ")"
// Multiply and divide name their target first, so this shape is KW_ADDEND with its parameters
// exchanged. Using the wrong one for "By" would swap the value with the reference that is written
// through.
#define KW_FACTOR(T) "(inout Target " T ", in Value " T ")"
#define KW_BINARY(T) "(in Left " T ", in Right " T ", out Value " T ")"
// The operands take the type of the form, but the result is a C bool in all three, matching the
// bool& r_value of the comparison functions.
#define KW_COMPARISON(T) "(in Left " T ", in Right " T ", out Value CBool)"
#define KW_UNARY(T) "(in Operand " T ", out Value " T ")"

// Each entry pairs the name of an exported function with its signature. KW_ARITHMETIC_FORMS joins
// adjacent string literals, so ("ExecAdd", "To", "") yields KwArithmeticExecAddIntegerToInteger,
// then the Real and the Number name. Equality and the unary operators are written out because
// their names hold the type once, at the end. A name or shape that differs from the function
// defined below is not noticed by the compiler, as both are plain text.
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

// Syntax is tied to the Number forms and the string conversions; the Integer and Real forms have
// no entry here and are reached by handler name. "NumberIsEqualToNumber" and "NumberIsNumber"
// share one handler, so the two phrasings cannot give different answers.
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

// All two-operand Number arithmetic and comparison goes through this, so a number that holds an
// integer is computed as a double. A 32-bit integer converts exactly, but the operation is then a
// real one: 7 over 2 is 3.5 here, where the Integer form gives 3.
double RealOf(KwNumberRef number) { return KwNumberFetchAsReal(number); }

// A number result replaces the number in the slot.
void StoreReal(double value, KwNumberRef& x_slot) {
    // The new number is made before the slot is touched. If it cannot be made, the slot keeps its
    // old number and stays valid.
    if (KwNumberRef number = KwLibraryReal(value))
        KwLibraryAssign(x_slot, number);
}

// Two different empty results leave here. A retained kKwNull means that the text is no number,
// which is an ordinary answer and the reason the signatures say "optional"; a null pointer means
// that the number object could not be made. Callers must keep the two apart.
KwValueRef ParsedNumber(KwStringRef target) {
    double value;
    // A numeric value already attached to the string wins over its text, and the text is parsed
    // only when there is none. That keeps the digits that a formatted real loses in its text (see
    // KwArithmeticExecFormatNumberAsString).
    if (!KwStringGetNumericValue(target, value) && !KwTypeConvertStringToReal(target, value, false))
        return KwValueRetain(kKwNull);
    return KwLibraryReal(value);
}

// Converts element by element into a new list, leaving the target as it was. An element that is no
// number does not stop the conversion: it becomes kKwNull in the same position, so "1", "x", "3"
// gives 1, null, 3 and the indexes of both lists agree.
KwProperListRef ParsedList(KwProperListRef target) {
    // This check is what permits the unchecked cast to KwStringRef in the loop; a list with an
    // element of another type is refused as a whole, before anything is allocated.
    if (!KwProperListIsListOfType(target, kKwValueTypeCodeString)) {
        KwLibraryThrow("not a list of string");
        return nullptr;
    }
    KwProperListRef parsed;
    if (!KwProperListCreateMutable(parsed))
        return nullptr;
    // The index is the iterator's state and must start at zero; KwProperListIterate moves it on
    // and lends each element, so the elements are not released here.
    uindex_t index = 0;
    KwValueRef element;
    while (KwProperListIterate(target, index, element)) {
        KwValueRef number = ParsedNumber(static_cast<KwStringRef>(element));
        // Only a null pointer counts as failure. The kKwNull of an unreadable string is a value
        // like the others and is pushed.
        bool pushed = number != nullptr && KwProperListPushElementOntoBack(parsed, number);
        // Gives up the reference that ParsedNumber returned. It stands before the test so that the
        // failing path does not leak the number either.
        KwValueRelease(number);
        if (!pushed) {
            // A partly filled list is never handed out: one failed element discards the whole
            // result.
            KwValueRelease(parsed);
            return nullptr;
        }
    }
    return KwLibraryFinish(parsed);
}

} // namespace

// The result matters as well as the error: StoreExact returns it as its own, so it has to be false
// for a value that was not stored.
bool KwArithmeticThrowIntegerOverflow() {
    return KwLibraryThrow("integer overflow");
}
// CheckDivisor returns this result, and StoreQuotient divides when CheckDivisor is true. A true
// here would let a division by zero go ahead.
bool KwArithmeticThrowDivideByZero() {
    return KwLibraryThrow("divide by zero");
}

extern "C" {

// Ties the module's name to the two tables above. A new operation needs its function below and an
// entry in kHandlers, and one in kSyntax as well if it is to have syntax.
const KwScriptModuleImage kKwArithmeticModuleImage = {"com.orvane.arithmetic", {}, kHandlers, {},
                                                      kSyntax};

// In-place commands.

void KwArithmeticExecAddIntegerToInteger(int32_t value, int32_t& x_target) {
    // Integer commands either store the exact result or raise an error and leave the target alone;
    // they do not wrap round or turn into reals.
    KwArithmeticExecAddIntegerToIntegerInline(value, x_target);
}
void KwArithmeticExecAddRealToReal(double value, double& x_target) {
    KwArithmeticExecAddRealToRealInline(value, x_target);
}
void KwArithmeticExecAddNumberToNumber(KwNumberRef value, KwNumberRef& x_target) {
    // Both operands are read into doubles before StoreReal replaces the number in the slot, so
    // adding a number to itself works: with 4 in both places, 4 + 4 is computed first and then
    // stored.
    StoreReal(RealOf(x_target) + RealOf(value), x_target);
}

void KwArithmeticExecSubtractIntegerFromInteger(int32_t value, int32_t& x_target) {
    KwArithmeticExecSubtractIntegerFromIntegerInline(value, x_target);
}
void KwArithmeticExecSubtractRealFromReal(double value, double& x_target) {
    KwArithmeticExecSubtractRealFromRealInline(value, x_target);
}
void KwArithmeticExecSubtractNumberFromNumber(KwNumberRef value, KwNumberRef& x_target) {
    // The target is the left operand although it is the second parameter: subtracting 3 from a
    // target of 10 leaves 7.
    StoreReal(RealOf(x_target) - RealOf(value), x_target);
}

void KwArithmeticExecMultiplyIntegerByInteger(int32_t& x_target, int32_t value) {
    KwArithmeticExecMultiplyIntegerByIntegerInline(x_target, value);
}
void KwArithmeticExecMultiplyRealByReal(double& x_target, double value) {
    KwArithmeticExecMultiplyRealByRealInline(x_target, value);
}
void KwArithmeticExecMultiplyNumberByNumber(KwNumberRef& x_target, KwNumberRef value) {
    // The product is that of two doubles, so large integer factors do not raise "integer overflow"
    // as they do in the Integer form; a product beyond 2^53 may be rounded instead.
    StoreReal(RealOf(x_target) * RealOf(value), x_target);
}

void KwArithmeticExecDivideIntegerByInteger(int32_t& x_target, int32_t value) {
    // The quotient is cut off towards zero, so a target of -7 divided by 2 becomes -3. A zero
    // divisor raises "divide by zero" and the target keeps its value.
    KwArithmeticExecDivideIntegerByIntegerInline(x_target, value);
}
void KwArithmeticExecDivideRealByReal(double& x_target, double value) {
    KwArithmeticExecDivideRealByRealInline(x_target, value);
}
void KwArithmeticExecDivideNumberByNumber(KwNumberRef& x_target, KwNumberRef value) {
    // The divisor is not tested for zero, unlike in the Integer form: the quotient of the two
    // doubles goes to StoreReal as floating point gives it.
    StoreReal(RealOf(x_target) / RealOf(value), x_target);
}

// Operators.

void KwArithmeticEvalIntegerPlusInteger(int32_t left, int32_t right, int32_t& r_value) {
    KwArithmeticEvalIntegerPlusIntegerInline(left, right, r_value);
}
void KwArithmeticEvalRealPlusReal(double left, double right, double& r_value) {
    KwArithmeticEvalRealPlusRealInline(left, right, r_value);
}
void KwArithmeticEvalNumberPlusNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    // The result is a new number in r_value, not a change of either operand. KwLibraryReal can
    // yield null, as StoreReal's test shows, and that null is then passed on in r_value.
    r_value = KwLibraryReal(RealOf(left) + RealOf(right));
}

void KwArithmeticEvalIntegerMinusInteger(int32_t left, int32_t right, int32_t& r_value) {
    KwArithmeticEvalIntegerMinusIntegerInline(left, right, r_value);
}
void KwArithmeticEvalRealMinusReal(double left, double right, double& r_value) {
    KwArithmeticEvalRealMinusRealInline(left, right, r_value);
}
void KwArithmeticEvalNumberMinusNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    r_value = KwLibraryReal(RealOf(left) - RealOf(right));
}

void KwArithmeticEvalIntegerTimesInteger(int32_t left, int32_t right, int32_t& r_value) {
    KwArithmeticEvalIntegerTimesIntegerInline(left, right, r_value);
}
void KwArithmeticEvalRealTimesReal(double left, double right, double& r_value) {
    KwArithmeticEvalRealTimesRealInline(left, right, r_value);
}
void KwArithmeticEvalNumberTimesNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    r_value = KwLibraryReal(RealOf(left) * RealOf(right));
}

void KwArithmeticEvalIntegerOverInteger(int32_t left, int32_t right, int32_t& r_value) {
    KwArithmeticEvalIntegerOverIntegerInline(left, right, r_value);
}
void KwArithmeticEvalRealOverReal(double left, double right, double& r_value) {
    KwArithmeticEvalRealOverRealInline(left, right, r_value);
}
void KwArithmeticEvalNumberOverNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    // Real division even when both numbers hold integers: 1 over 4 is 0.25. A zero right operand
    // does not raise "divide by zero" here.
    r_value = KwLibraryReal(RealOf(left) / RealOf(right));
}

void KwArithmeticEvalIntegerModInteger(int32_t left, int32_t right, int32_t& r_value) {
    KwArithmeticEvalIntegerModIntegerInline(left, right, r_value);
}
void KwArithmeticEvalRealModReal(double left, double right, double& r_value) {
    KwArithmeticEvalRealModRealInline(left, right, r_value);
}
void KwArithmeticEvalNumberModNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    // Shares its formula with the Real form, so -7 mod 3 is -1 in both. With a right operand of 0,
    // fmod yields NaN and no error is raised here.
    r_value = KwLibraryReal(kw_arithmetic::Mod(RealOf(left), RealOf(right)));
}

void KwArithmeticEvalIntegerWrapInteger(int32_t left, int32_t right, int32_t& r_value) {
    KwArithmeticEvalIntegerWrapIntegerInline(left, right, r_value);
}
void KwArithmeticEvalRealWrapReal(double left, double right, double& r_value) {
    KwArithmeticEvalRealWrapRealInline(left, right, r_value);
}
void KwArithmeticEvalNumberWrapNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    // Counts from one instead of zero, which suits positions in a list: 3 wrap 3 is 3 and 4 wrap 3
    // is 1, where mod would give 0 and 1.
    r_value = KwLibraryReal(kw_arithmetic::Wrap(RealOf(left), RealOf(right)));
}

// Comparisons.

void KwArithmeticEvalIntegerIsGreaterThanInteger(int32_t left, int32_t right, bool& r_value) {
    KwArithmeticEvalIntegerIsGreaterThanIntegerInline(left, right, r_value);
}
void KwArithmeticEvalRealIsGreaterThanReal(double left, double right, bool& r_value) {
    KwArithmeticEvalRealIsGreaterThanRealInline(left, right, r_value);
}
void KwArithmeticEvalNumberIsGreaterThanNumber(KwNumberRef left, KwNumberRef right, bool& r_value) {
    // Comparing as doubles lets an integer and a real be ordered directly. If either side is NaN,
    // this and the other ordering comparisons are false.
    r_value = RealOf(left) > RealOf(right);
}

void KwArithmeticEvalIntegerIsGreaterThanOrEqualToInteger(int32_t left, int32_t right,
                                                          bool& r_value) {
    KwArithmeticEvalIntegerIsGreaterThanOrEqualToIntegerInline(left, right, r_value);
}
void KwArithmeticEvalRealIsGreaterThanOrEqualToReal(double left, double right, bool& r_value) {
    KwArithmeticEvalRealIsGreaterThanOrEqualToRealInline(left, right, r_value);
}
void KwArithmeticEvalNumberIsGreaterThanOrEqualToNumber(KwNumberRef left, KwNumberRef right,
                                                        bool& r_value) {
    r_value = RealOf(left) >= RealOf(right);
}

void KwArithmeticEvalIntegerIsLessThanInteger(int32_t left, int32_t right, bool& r_value) {
    KwArithmeticEvalIntegerIsLessThanIntegerInline(left, right, r_value);
}
void KwArithmeticEvalRealIsLessThanReal(double left, double right, bool& r_value) {
    KwArithmeticEvalRealIsLessThanRealInline(left, right, r_value);
}
void KwArithmeticEvalNumberIsLessThanNumber(KwNumberRef left, KwNumberRef right, bool& r_value) {
    r_value = RealOf(left) < RealOf(right);
}

void KwArithmeticEvalIntegerIsLessThanOrEqualToInteger(int32_t left, int32_t right, bool& r_value) {
    KwArithmeticEvalIntegerIsLessThanOrEqualToIntegerInline(left, right, r_value);
}
void KwArithmeticEvalRealIsLessThanOrEqualToReal(double left, double right, bool& r_value) {
    KwArithmeticEvalRealIsLessThanOrEqualToRealInline(left, right, r_value);
}
void KwArithmeticEvalNumberIsLessThanOrEqualToNumber(KwNumberRef left, KwNumberRef right,
                                                     bool& r_value) {
    r_value = RealOf(left) <= RealOf(right);
}

void KwArithmeticEvalEqualToInteger(int32_t left, int32_t right, bool& r_value) {
    KwArithmeticEvalEqualToIntegerInline(left, right, r_value);
}
void KwArithmeticEvalEqualToReal(double left, double right, bool& r_value) {
    KwArithmeticEvalEqualToRealInline(left, right, r_value);
}
void KwArithmeticEvalEqualToNumber(KwNumberRef left, KwNumberRef right, bool& r_value) {
    // Equality is exact, without a tolerance. An integer 3 equals a real 3.0, as both are read as
    // the same double, but the double sum 0.1 + 0.2 does not equal 0.3.
    r_value = RealOf(left) == RealOf(right);
}

void KwArithmeticEvalNotEqualToInteger(int32_t left, int32_t right, bool& r_value) {
    KwArithmeticEvalNotEqualToIntegerInline(left, right, r_value);
}
void KwArithmeticEvalNotEqualToReal(double left, double right, bool& r_value) {
    KwArithmeticEvalNotEqualToRealInline(left, right, r_value);
}
void KwArithmeticEvalNotEqualToNumber(KwNumberRef left, KwNumberRef right, bool& r_value) {
    // The exact opposite of KwArithmeticEvalEqualToNumber, NaN included: NaN is unequal to itself,
    // so this is true where equality is false.
    r_value = RealOf(left) != RealOf(right);
}

// Unary operators.

void KwArithmeticEvalPlusInteger(int32_t operand, int32_t& r_value) {
    KwArithmeticEvalPlusIntegerInline(operand, r_value);
}
void KwArithmeticEvalPlusReal(double operand, double& r_value) {
    KwArithmeticEvalPlusRealInline(operand, r_value);
}
void KwArithmeticEvalPlusNumber(KwNumberRef operand, KwNumberRef& r_value) {
    // No new number is made: the result is the operand itself with one more reference, so an
    // integer stays an integer and the caller releases it like a computed result.
    r_value = KwValueRetain(operand);
}

void KwArithmeticEvalMinusInteger(int32_t operand, int32_t& r_value) {
    KwArithmeticEvalMinusIntegerInline(operand, r_value);
}
void KwArithmeticEvalMinusReal(double operand, double& r_value) {
    KwArithmeticEvalMinusRealInline(operand, r_value);
}
// An integer stays an integer unless its negation does not fit.
void KwArithmeticEvalMinusNumber(KwNumberRef operand, KwNumberRef& r_value) {
    // INT32_MIN is excluded because its negation, 2147483648, is one more than an int32_t can
    // hold, and negating it as an integer would be undefined. It takes the real branch and comes
    // out as 2147483648.0; an integer 5 becomes the integer -5.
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
    // With "%g" as in printf, 3.14159265 reads "3.14159". The full double travels with the string,
    // and ParsedNumber looks for it before it reads the text.
    KwStringSetNumericValue(text, RealOf(target)); // parsing the text gives the whole number back
    return text;
}
void KwArithmeticEvalNumberFormattedAsString(KwNumberRef target, KwStringRef& r_value) {
    // Same result as the command form, null on failure included; only the way of returning it
    // differs.
    r_value = KwArithmeticExecFormatNumberAsString(target);
}

// The return type is KwValueRef, not KwNumberRef, because the answer may be kKwNull.
KwValueRef KwArithmeticExecParseStringAsNumber(KwStringRef target) { return ParsedNumber(target); }
void KwArithmeticEvalStringParsedAsNumber(KwStringRef target, KwValueRef& r_value) {
    r_value = ParsedNumber(target);
}

KwValueRef KwArithmeticExecParseListOfStringAsListOfNumber(KwProperListRef target) {
    // Null comes back when the target holds something other than strings, with "not a list of
    // string" raised, or when the new list could not be built.
    return ParsedList(target);
}
void KwArithmeticEvalListOfStringParsedAsListOfNumber(KwProperListRef target,
                                                      KwValueRef& r_value) {
    r_value = ParsedList(target);
}
}
