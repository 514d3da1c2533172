// The math foundation module: rounding, floor, ceiling and pi.
#include "library-modules.h"

#include <cmath>

namespace {

// Rounds, floors and ceils numbers held either as plain doubles or as KwNumberRef objects, and
// supplies pi. Two tables publish the signatures of the functions and tie syntax names to them,
// and the module image gathers both. The Float64 functions compute on the double directly, while
// the Number functions go through Real, which unwraps the number, applies the operation and wraps
// the answer in a new number.
constexpr KwScriptImageHandler kHandlers[] = {
    {"KwMathFoundationExecRoundRealToNearest", "(inout Target Float64)"},
    {"KwMathFoundationExecRoundNumberToNearest", "(inout Target Number)"},
    {"KwMathFoundationEvalRoundedRealToNearest", "(in Target Float64, out Value Float64)"},
    {"KwMathFoundationEvalRoundedNumberToNearest", "(in Target Number, out Value Number)"},
    {"KwMathFoundationEvalFloorReal", "(in Target Float64, out Value Float64)"},
    {"KwMathFoundationEvalFloorNumber", "(in Target Number, out Value Number)"},
    {"KwMathFoundationEvalCeilingReal", "(in Target Float64, out Value Float64)"},
    {"KwMathFoundationEvalCeilingNumber", "(in Target Number, out Value Number)"},
    {"KwMathFoundationEvalPi", "(out Value Float64)"},
};

// Rounding, floor and ceiling are bound to their Number forms; pi alone is bound to a Float64
// function.
constexpr KwScriptImageSyntax kSyntax[] = {
    {"PiConstant", "KwMathFoundationEvalPi"},
    {"RoundToNearest", "KwMathFoundationExecRoundNumberToNearest"},
    {"RoundedToNearest", "KwMathFoundationEvalRoundedNumberToNearest"},
    {"FloorOperator", "KwMathFoundationEvalFloorNumber"},
    {"CeilOperator", "KwMathFoundationEvalCeilingNumber"},
};

// Half away from zero.
double Rounded(double x) { return x < 0 ? std::ceil(x - 0.5) : std::floor(x + 0.5); }

// The value passes through a double, so an integer beyond 2^53 can lose its lowest digits.
KwNumberRef Real(double (*operation)(double), KwNumberRef target) {
    return KwLibraryReal(operation(KwNumberFetchAsReal(target)));
}

} // namespace

extern "C" {

const KwScriptModuleImage kKwMathFoundationModuleImage = {"com.orvane.mathfoundation", {},
                                                          kHandlers, {}, kSyntax};

// 2.5 becomes floor(3.0) = 3, and -2.5 becomes ceil(-3.0) = -3.
void KwMathFoundationExecRoundRealToNearest(double& x_target) { x_target = Rounded(x_target); }
void KwMathFoundationExecRoundNumberToNearest(KwNumberRef& x_target) {
    // A null result skips the assignment, so the target keeps its old number.
    if (KwNumberRef rounded = Real(Rounded, x_target))
        KwLibraryAssign(x_target, rounded);
}
void KwMathFoundationEvalRoundedRealToNearest(double target, double& r_value) {
    r_value = Rounded(target);
}
void KwMathFoundationEvalRoundedNumberToNearest(KwNumberRef target, KwNumberRef& r_value) {
    r_value = Real(Rounded, target);
}

void KwMathFoundationEvalFloorReal(double target, double& r_value) { r_value = std::floor(target); }
void KwMathFoundationEvalFloorNumber(KwNumberRef target, KwNumberRef& r_value) {
    // The parameter type of Real selects the double overload of std::floor.
    r_value = Real(std::floor, target);
}
void KwMathFoundationEvalCeilingReal(double target, double& r_value) { r_value = std::ceil(target); }
void KwMathFoundationEvalCeilingNumber(KwNumberRef target, KwNumberRef& r_value) {
    r_value = Real(std::ceil, target);
}

void KwMathFoundationEvalPi(double& r_value) { r_value = M_PI; }
}
