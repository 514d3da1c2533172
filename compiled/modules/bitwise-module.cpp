// The bitwise module: logic and shifts of 32-bit integers.
#include "library-modules.h"

#include <algorithm>

namespace {

// Implements the bit operations on signed 32-bit integers, each writing its result through the
// last parameter. The logic handlers and the right shift cannot fail, while the left shift throws
// when bits would be lost and then leaves its result unwritten. Both shifts pass their count
// through CountOf first.
constexpr const char* kBinary = "(in Left Int32, in Right Int32, out Value Int32)";
constexpr const char* kShift = "(in Target Int32, in Shift UInt32, out Value Int32)";

constexpr KwScriptImageHandler kHandlers[] = {
    {"KwBitwiseEvalBitwiseAnd", kBinary},
    {"KwBitwiseEvalBitwiseOr", kBinary},
    {"KwBitwiseEvalBitwiseXor", kBinary},
    {"KwBitwiseEvalBitwiseNot", "(in Operand Int32, out Value Int32)"},
    {"KwBitwiseEvalBitwiseShiftLeft", kShift},
    {"KwBitwiseEvalBitwiseShiftRight", kShift},
};

constexpr KwScriptImageSyntax kSyntax[] = {
    {"BitwiseAnd", "KwBitwiseEvalBitwiseAnd"},
    {"BitwiseOr", "KwBitwiseEvalBitwiseOr"},
    {"BitwiseXor", "KwBitwiseEvalBitwiseXor"},
    {"BitwiseNot", "KwBitwiseEvalBitwiseNot"},
    {"BitwiseShiftLeft", "KwBitwiseEvalBitwiseShiftLeft"},
    {"BitwiseShiftRight", "KwBitwiseEvalBitwiseShiftRight"},
};

// C++ leaves a shift of a 32-bit value by 32 or more undefined, so larger counts are cut to 31.
uint32_t CountOf(uint32_t shift) { return std::min<uint32_t>(shift, 31); }

} // namespace

extern "C" {

const KwScriptModuleImage kKwBitwiseModuleImage = {"com.orvane.bitwise", {}, kHandlers, {},
                                                   kSyntax};

void KwBitwiseEvalBitwiseAnd(int32_t left, int32_t right, int32_t& r_value) {
    r_value = left & right;
}
void KwBitwiseEvalBitwiseOr(int32_t left, int32_t right, int32_t& r_value) {
    r_value = left | right;
}
void KwBitwiseEvalBitwiseXor(int32_t left, int32_t right, int32_t& r_value) {
    r_value = left ^ right;
}
void KwBitwiseEvalBitwiseNot(int32_t operand, int32_t& r_value) { r_value = ~operand; }

// Only a shift that the arithmetic shift back undoes keeps every bit: -1 by 31 does, 1 by 31 not.
void KwBitwiseEvalBitwiseShiftLeft(int32_t target, uint32_t shift, int32_t& r_value) {
    uint32_t count = CountOf(shift);
    // Shifting as unsigned avoids undefined behaviour for negative targets.
    int32_t shifted = int32_t(uint32_t(target) << count);
    // For example, 1073741824 by 1 becomes -2147483648, which shifts back to -1073741824 and so
    // throws; 3 by 2 becomes 12, which shifts back to 3.
    if ((shifted >> count) != target)
        KwLibraryThrow("overflow in bitwise operation");
    else
        r_value = shifted;
}
void KwBitwiseEvalBitwiseShiftRight(int32_t target, uint32_t shift, int32_t& r_value) {
    // The sign bit fills in from the left, so with a count of 40, cut to 31, 8 gives 0 and -8
    // gives -1.
    r_value = target >> CountOf(shift);
}
}
