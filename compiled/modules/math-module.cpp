// The math module: powers, logarithms, trigonometry, absolute value, truncation, minimum and
// maximum, random numbers and integers written in other bases.
#include "library-modules.h"

#include <cmath>

namespace {

// Made by the module's initialise function and dropped by its finalise function. Checked throws
// with it, so the checked functions may only run between the two.
KwTypeInfoRef s_domain_error = nullptr;

// Adjacent string literals join, so the family Sin yields the names KwMathEvalSinReal and
// KwMathEvalSinNumber. The shape is itself the name of a macro, applied to each operand type to
// build the signature.
#define KW_REAL_AND_NUMBER(family, shape)                                                          \
    {"KwMathEval" family "Real", shape("Float64")}, {"KwMathEval" family "Number", shape("Number")}
// Adds the Int32 form, for the families where an integer operand has an integer result.
#define KW_ALL_FORMS(family, shape)                                                                \
    {"KwMathEval" family "Integer", shape("Int32")}, KW_REAL_AND_NUMBER(family, shape)
#define KW_UNARY(T) "(in Operand " T ", out Value " T ")"
#define KW_BINARY(T) "(in Left " T ", in Right " T ", out Value " T ")"

// Each name the macros produce needs a function of exactly that name below. A family added here
// without its functions would go unnoticed by the compiler, since these are only strings.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwMathEvalRealToPowerOfReal", KW_BINARY("Float64")},
    {"KwMathEvalNumberToPowerOfNumber", KW_BINARY("Number")},
    KW_REAL_AND_NUMBER("Base10Log", KW_UNARY),
    KW_REAL_AND_NUMBER("NaturalLog", KW_UNARY),
    KW_REAL_AND_NUMBER("Exp", KW_UNARY),
    KW_REAL_AND_NUMBER("Sin", KW_UNARY),
    KW_REAL_AND_NUMBER("Cos", KW_UNARY),
    KW_REAL_AND_NUMBER("Tan", KW_UNARY),
    KW_REAL_AND_NUMBER("Asin", KW_UNARY),
    KW_REAL_AND_NUMBER("Acos", KW_UNARY),
    KW_REAL_AND_NUMBER("Atan", KW_UNARY),
    KW_REAL_AND_NUMBER("Atan2", KW_BINARY),
    KW_ALL_FORMS("Abs", KW_UNARY),
    KW_ALL_FORMS("Trunc", KW_UNARY),
    KW_ALL_FORMS("Min", KW_BINARY),
    KW_ALL_FORMS("Max", KW_BINARY),
    {"KwMathEvalMinList", "(in ValueList List, out Value Number)"},
    {"KwMathEvalMaxList", "(in ValueList List, out Value Number)"},
    {"KwMathEvalRandomReal", "(out Value Float64)"},
    {"KwMathEvalConvertToBase10", "(in Operand String, in Source Int32, out Value Int32)"},
    {"KwMathEvalConvertFromBase10", "(in Operand Int32, in Target Int32, out Value String)"},
    {"KwMathEvalConvertBase",
     "(in Operand String, in Source Int32, in Target Int32, out Value String)"},
};

#undef KW_REAL_AND_NUMBER
#undef KW_ALL_FORMS
#undef KW_UNARY
#undef KW_BINARY

// Handlers in the compiled language over the Number forms.
constexpr const char* kOneNumber = "(in pOperand Number) returns Number";
constexpr const char* kTwoNumbers = "(in pY Number, in pX Number) returns Number";

// Each entry gives the public name, its signature, the handler it calls and the arguments in the
// order they are passed, where result marks the handler's out parameter. For Min, pY becomes the
// left operand and pX the right.
constexpr KwScriptImageForwarder kForwarders[] = {
    {"Sin", kOneNumber, "KwMathEvalSinNumber", "pOperand result"},
    {"Cos", kOneNumber, "KwMathEvalCosNumber", "pOperand result"},
    {"Tan", kOneNumber, "KwMathEvalTanNumber", "pOperand result"},
    {"Asin", kOneNumber, "KwMathEvalAsinNumber", "pOperand result"},
    {"Acos", kOneNumber, "KwMathEvalAcosNumber", "pOperand result"},
    {"Atan", kOneNumber, "KwMathEvalAtanNumber", "pOperand result"},
    {"log10", kOneNumber, "KwMathEvalBase10LogNumber", "pOperand result"},
    {"Ln", kOneNumber, "KwMathEvalNaturalLogNumber", "pOperand result"},
    {"Exp", kOneNumber, "KwMathEvalExpNumber", "pOperand result"},
    {"atan2", kTwoNumbers, "KwMathEvalAtan2Number", "pX pY result"},
    {"Min", kTwoNumbers, "KwMathEvalMinNumber", "pY pX result"},
    {"Max", kTwoNumbers, "KwMathEvalMaxNumber", "pY pX result"},
};

// The arithmetic operators are tied to the Number forms; the Real and Integer forms are reached
// only as handlers.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"PowOperator", "KwMathEvalNumberToPowerOfNumber"},
    {"SinOperator", "KwMathEvalSinNumber"},
    {"CosOperator", "KwMathEvalCosNumber"},
    {"TanOperator", "KwMathEvalTanNumber"},
    {"ArcsinOperator", "KwMathEvalAsinNumber"},
    {"ArccosOperator", "KwMathEvalAcosNumber"},
    {"ArctanOperator", "KwMathEvalAtanNumber"},
    {"BinaryArctanOperator", "KwMathEvalAtan2Number"},
    {"Base10LogOperator", "KwMathEvalBase10LogNumber"},
    {"BaseELogOperator", "KwMathEvalNaturalLogNumber"},
    {"ExpOperator", "KwMathEvalExpNumber"},
    {"TruncOperator", "KwMathEvalTruncNumber"},
    {"AbsOperator", "KwMathEvalAbsNumber"},
    {"RandomNumber", "KwMathEvalRandomReal"},
    {"MinOperator", "KwMathEvalMinNumber"},
    {"MaxOperator", "KwMathEvalMaxNumber"},
    {"MinListOperator", "KwMathEvalMinList"},
    {"MaxListOperator", "KwMathEvalMaxList"},
    {"BaseConvertFrom", "KwMathEvalConvertToBase10"},
    {"BaseConvertTo", "KwMathEvalConvertFromBase10"},
    {"BaseConvert", "KwMathEvalConvertBase"},
};

double RealOf(KwNumberRef number) { return KwNumberFetchAsReal(number); }

// Power, logarithms, arcsine and arccosine: a NaN from operands that are numbers is a domain
// error, raised after the result is stored.
double Checked(double result, double left, double right = 0) {
    // The logarithm of -1 is NaN from a number, so it throws; a NaN operand passes through
    // quietly. The logarithm of 0 is minus infinity, not NaN, and raises nothing. One-operand
    // callers leave right at 0, which never counts as NaN.
    if (std::isnan(result) && !std::isnan(left) && !std::isnan(right))
        KwErrorCreateAndThrow(s_domain_error, nullptr);
    // The NaN is still returned with the error pending, so callers write it to their out value.
    return result;
}

double Power(double left, double right) { return Checked(std::pow(left, right), left, right); }
double Log10(double x) { return Checked(std::log10(x), x); }
double Log(double x) { return Checked(std::log(x), x); }
double Asin(double x) { return Checked(std::asin(x), x); }
double Acos(double x) { return Checked(std::acos(x), x); }
// Rounds towards zero: -2.7 goes up to -2 and 2.7 goes down to 2. A NaN fails the comparison and
// comes back from floor as NaN.
double Truncated(double x) { return x < 0 ? std::ceil(x) : std::floor(x); }
// On ties the right operand.
double Minimum(double left, double right) { return left < right ? left : right; }
// A comparison with NaN is false, so here and in Minimum a NaN on either side selects the right
// operand: NaN and 1 give 1, but 1 and NaN give NaN.
double Maximum(double left, double right) { return left > right ? left : right; }

// The operand is read as a double and the result is created as a real, even when the operand was
// an integer number. Null comes back if the number can't be created.
KwNumberRef Unary(double (*operation)(double), KwNumberRef operand) {
    return KwLibraryReal(operation(RealOf(operand)));
}
KwNumberRef Binary(double (*operation)(double, double), KwNumberRef left, KwNumberRef right) {
    return KwLibraryReal(operation(RealOf(left), RealOf(right)));
}

// An integer number stays one where its result fits.
KwNumberRef IntegerOr(KwNumberRef operand, double (*operation)(double)) {
    // Each 32-bit integer is exact as a double, so nothing is lost on the way through the
    // operation. The smallest one is excluded because its absolute value, 2147483648, doesn't fit
    // in 32 signed bits; it takes the real path instead.
    if (KwNumberIsInteger(operand) && KwNumberFetchAsInteger(operand) != INT32_MIN)
        return KwLibraryInteger(int32_t(operation(KwNumberFetchAsInteger(operand))));
    return Unary(operation, operand);
}

KwNumberRef Extreme(KwProperListRef list, bool maximum) {
    if (KwProperListIsEmpty(list)) {
        KwLibraryThrow("list must be non-empty");
        return nullptr;
    }
    // The element type is checked over the whole list before anything is read, because the casts
    // below rely on it.
    if (!KwProperListIsListOfType(list, kKwValueTypeCodeNumber)) {
        KwLibraryThrow("list must be numeric");
        return nullptr;
    }
    // The head is the first candidate, which is why an empty list is refused above, and the walk
    // starts at index 1.
    double extreme = RealOf(static_cast<KwNumberRef>(KwProperListFetchHead(list)));
    uindex_t index = 1;
    KwValueRef element;
    while (KwProperListIterate(list, index, element)) {
        double value = RealOf(static_cast<KwNumberRef>(element));
        // The comparison is strict, so an equal value changes nothing. A NaN further on never
        // replaces the candidate, while a NaN at the head is never replaced.
        if (maximum ? value > extreme : value < extreme)
            extreme = value;
    }
    // The result is created as a real, even for a list of integers.
    return KwLibraryReal(extreme);
}

// The word passed in names the offending base in the message, so callers checking two bases can
// tell the user which one was wrong. The limits 2 and 32 are both allowed.
bool CheckBase(int32_t base, const char* which) {
    if (base >= 2 && base <= 32)
        return true;
    return KwErrorThrowGenericWithMessage(KwSTR("%{which} base must be between 2 and 32"), "which",
                                          KwSTR(which), nullptr);
}

// Whether the magnitude read is the text's own: the foundation's reading wraps at 32 bits, and a
// wrapped magnitude written back in the base is not the text's digits.
bool MagnitudeFits(KwStringRef text, uint32_t base, uint32_t magnitude) {
    // Checks by a round trip: the magnitude is written back in the same base and compared with the
    // digits of the text. In base 16, 100000000 wraps to 0, is written back as 0 and so doesn't
    // match.
    uindex_t length = KwStringGetLength(text), first = 0;
    if (first < length && (KwStringGetCharAtIndex(text, 0) == '+' || KwStringGetCharAtIndex(text, 0) == '-'))
        first++;
    // Leading zeros are skipped because the written form has none, but the last character is kept,
    // so that 000 is compared as 0 and not as an empty text.
    while (first + 1 < length && KwStringGetCharAtIndex(text, first) == '0')
        first++;
    KwStringRef written;
    if (!KwNumberFormatInBase(magnitude, false, base, written))
        return false;
    // Case is ignored because digits above 9 are letters, which the text may have in either case.
    bool fits = KwStringSubstringIsEqualTo(text, first, length - first, written,
                                           kKwStringOptionCaseless);
    KwValueRelease(written);
    return fits;
}

// The text as a magnitude and sign in the base.
bool ReadInBase(KwStringRef text, int32_t base, bool& r_negative, uint32_t& r_magnitude) {
    bool error;
    // The order matters: the magnitude is compared with the text only once parsing has succeeded.
    // Both failures share one message, so the parser's own error flag isn't looked at.
    if (!KwNumberParseInBase(text, uint32_t(base), r_negative, r_magnitude, error) ||
        !MagnitudeFits(text, uint32_t(base), r_magnitude))
        return KwLibraryThrow("integer overflow, or invalid character in source");
    return true;
}

} // namespace

extern "C" {

const KwScriptModuleImage kKwMathModuleImage = {"com.orvane.math", {}, kHandlers, kForwarders,
                                                kSyntax};

// Has to succeed before any checked function runs, since the domain error thrown there is created
// here.
bool KwMathModuleInitialize() {
    return KwNamedErrorTypeInfoCreate(KwNAME("com.orvane.math.DomainError"), KwNAME("math"),
                                      KwSTR("mathematical function domain error"), s_domain_error);
}

void KwMathModuleFinalize() {
    KwValueRelease(s_domain_error);
    // Clearing the pointer keeps the released type from being reached through it later.
    s_domain_error = nullptr;
}

void KwMathEvalRealToPowerOfReal(double left, double right, double& r_value) {
    r_value = Power(left, right);
}
void KwMathEvalNumberToPowerOfNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    // The operands are converted to doubles, so raising the integer number 2 to 3 gives the real
    // 8.
    r_value = Binary(Power, left, right);
}

void KwMathEvalBase10LogReal(double operand, double& r_value) { r_value = Log10(operand); }
void KwMathEvalBase10LogNumber(KwNumberRef operand, KwNumberRef& r_value) {
    r_value = Unary(Log10, operand);
}
void KwMathEvalNaturalLogReal(double operand, double& r_value) { r_value = Log(operand); }
void KwMathEvalNaturalLogNumber(KwNumberRef operand, KwNumberRef& r_value) {
    r_value = Unary(Log, operand);
}
// Not checked for domain errors: a large operand such as 1000 overflows to infinity, which is not
// NaN.
void KwMathEvalExpReal(double operand, double& r_value) { r_value = std::exp(operand); }
void KwMathEvalExpNumber(KwNumberRef operand, KwNumberRef& r_value) {
    // The parameter type of Unary picks the double overload of the standard function; the same
    // holds for the other standard functions passed this way.
    r_value = Unary(std::exp, operand);
}

// Sine, cosine and tangent are called without the domain check, so an infinite operand gives NaN
// and no error.
void KwMathEvalSinReal(double operand, double& r_value) { r_value = std::sin(operand); }
void KwMathEvalSinNumber(KwNumberRef operand, KwNumberRef& r_value) {
    r_value = Unary(std::sin, operand);
}
void KwMathEvalCosReal(double operand, double& r_value) { r_value = std::cos(operand); }
void KwMathEvalCosNumber(KwNumberRef operand, KwNumberRef& r_value) {
    r_value = Unary(std::cos, operand);
}
void KwMathEvalTanReal(double operand, double& r_value) { r_value = std::tan(operand); }
void KwMathEvalTanNumber(KwNumberRef operand, KwNumberRef& r_value) {
    r_value = Unary(std::tan, operand);
}
void KwMathEvalAsinReal(double operand, double& r_value) { r_value = Asin(operand); }
void KwMathEvalAsinNumber(KwNumberRef operand, KwNumberRef& r_value) {
    r_value = Unary(Asin, operand);
}
void KwMathEvalAcosReal(double operand, double& r_value) { r_value = Acos(operand); }
void KwMathEvalAcosNumber(KwNumberRef operand, KwNumberRef& r_value) {
    r_value = Unary(Acos, operand);
}
void KwMathEvalAtanReal(double operand, double& r_value) { r_value = std::atan(operand); }
void KwMathEvalAtanNumber(KwNumberRef operand, KwNumberRef& r_value) {
    r_value = Unary(std::atan, operand);
}
// Left is the y operand.
void KwMathEvalAtan2Real(double left, double right, double& r_value) {
    // Needs no domain check, since the function has a result for any pair of numbers, 0 and 0
    // included. The signs of both operands choose the quadrant: 1 and -1 give three quarters of
    // pi.
    r_value = std::atan2(left, right);
}
void KwMathEvalAtan2Number(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    r_value = Binary(std::atan2, left, right);
}

void KwMathEvalAbsInteger(int32_t operand, int32_t& r_value) {
    // Negating the smallest integer would overflow, which is undefined for signed integers, so it
    // is refused and r_value stays unwritten.
    if (operand == INT32_MIN)
        KwLibraryThrow("integer overflow");
    else
        r_value = operand < 0 ? -operand : operand;
}
void KwMathEvalAbsReal(double operand, double& r_value) { r_value = std::fabs(operand); }
// An integer -5 gives the integer 5, and a real -5 gives a real. The smallest integer raises no
// error here, unlike in the Int32 form, but gives the real 2147483648.
void KwMathEvalAbsNumber(KwNumberRef operand, KwNumberRef& r_value) {
    r_value = IntegerOr(operand, std::fabs);
}

void KwMathEvalTruncInteger(int32_t operand, int32_t& r_value) { r_value = operand; }
void KwMathEvalTruncReal(double operand, double& r_value) { r_value = Truncated(operand); }
void KwMathEvalTruncNumber(KwNumberRef operand, KwNumberRef& r_value) {
    // An integer number is already whole, so the same object is handed back with another
    // reference. A real stays a real: 2.7 becomes 2.0.
    r_value = KwNumberIsInteger(operand) ? KwValueRetain(operand) : Unary(Truncated, operand);
}

void KwMathEvalMinInteger(int32_t left, int32_t right, int32_t& r_value) {
    r_value = left < right ? left : right;
}
void KwMathEvalMinReal(double left, double right, double& r_value) {
    r_value = Minimum(left, right);
}
// Goes through doubles, so two integer numbers give a real; the Int32 form above stays in integers
// throughout.
void KwMathEvalMinNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    r_value = Binary(Minimum, left, right);
}
void KwMathEvalMaxInteger(int32_t left, int32_t right, int32_t& r_value) {
    r_value = left > right ? left : right;
}
void KwMathEvalMaxReal(double left, double right, double& r_value) {
    r_value = Maximum(left, right);
}
void KwMathEvalMaxNumber(KwNumberRef left, KwNumberRef right, KwNumberRef& r_value) {
    r_value = Binary(Maximum, left, right);
}

// Leaves r_value null, with the error pending, when the list is empty or holds something other
// than numbers.
void KwMathEvalMinList(KwProperListRef list, KwNumberRef& r_value) {
    r_value = Extreme(list, false);
}
void KwMathEvalMaxList(KwProperListRef list, KwNumberRef& r_value) {
    r_value = Extreme(list, true);
}

void KwMathEvalRandomReal(double& r_value) { r_value = KwSRandomReal(); }

void KwMathEvalConvertToBase10(KwStringRef operand, int32_t source, int32_t& r_value) {
    bool negative;
    uint32_t magnitude;
    if (!CheckBase(source, "source") || !ReadInBase(operand, source, negative, magnitude))
        return;
    // The negative side reaches one further than the positive. In base 16, -80000000 has magnitude
    // 2147483648 and is accepted, while 80000000 overflows.
    if (magnitude > (negative ? 2147483648u : 2147483647u))
        KwLibraryThrow("integer overflow");
    else
        r_value = negative ? int32_t(-int64_t(magnitude)) : int32_t(magnitude);
}

void KwMathEvalConvertFromBase10(int32_t operand, int32_t target, KwStringRef& r_value) {
    // Widening before negating gives the smallest integer its true magnitude of 2147483648. The
    // sign is passed on separately to the formatter.
    uint32_t magnitude = operand < 0 ? uint32_t(-int64_t(operand)) : uint32_t(operand);
    KwStringRef written;
    // The base is checked before it is converted to unsigned and used, and r_value is written only
    // when the text was made.
    if (CheckBase(target, "destination") &&
        KwNumberFormatInBase(magnitude, operand < 0, uint32_t(target), written))
        r_value = written;
}

void KwMathEvalConvertBase(KwStringRef operand, int32_t source, int32_t target,
                           KwStringRef& r_value) {
    bool negative;
    uint32_t magnitude;
    KwStringRef written;
    // The checks run from left to right and stop at the first failure, so one error is raised even
    // when both bases are wrong. Magnitude and sign go straight to the formatter without passing
    // through a signed integer, so FFFFFFFF in base 16 becomes 4294967295 in base 10, which the
    // conversion to Int32 above refuses.
    if (CheckBase(source, "source") && CheckBase(target, "destination") &&
        ReadInBase(operand, source, negative, magnitude) &&
        KwNumberFormatInBase(magnitude, negative, uint32_t(target), written))
        r_value = written;
}
}
