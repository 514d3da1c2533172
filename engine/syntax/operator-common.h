// What the operator classes share: their precedence ranks and the check for a missing operand.
#pragma once

#include <cstdint>

#include "exec/exec-context.h"
#include "script/expression-parser.h" // the group, concatenation, power, unary and factor ranks

// Precedence ranks: a higher rank binds tighter.
enum : uint32_t {
    kKwRankOr = 2,
    kKwRankAnd = 3,
    kKwRankBitOr = 4,
    kKwRankBitXor = 5,
    kKwRankBitAnd = 6,
    kKwRankEquality = 7,   // = <> is
    kKwRankComparison = 8, // < <= > >= contains, begins with, ends with
    kKwRankAddition = 10,
    kKwRankMultiplication = 11, // * / div mod wrap
};

// The parser never leaves an operand out, but a tree built by hand may: that fails with the
// operand's code rather than crashing.
inline bool KwOperandIsPresent(KwExecContext& ctxt, KwExpression* operand, uint16_t error) {
    if (operand != nullptr)
        return true;
    ctxt.throwError(error);
    return false;
}
