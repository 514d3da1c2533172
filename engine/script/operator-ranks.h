// Precedence ranks of expression nodes: a higher rank binds tighter.
#pragma once

#include <cstdint>

enum KwOperatorRank : uint32_t {
    kKwRankOpenGroup = 1, // an open parenthesis: below every operator
    kKwRankOr = 2,
    kKwRankAnd = 3,
    kKwRankBitOr = 4,
    kKwRankBitXor = 5,
    kKwRankBitAnd = 6,
    kKwRankEquality = 7,   // = <> is
    kKwRankComparison = 8, // < <= > >= contains, begins with, ends with
    kKwRankConcat = 9,     // &, && and the comma operator
    kKwRankAddition = 10,
    kKwRankMultiplication = 11, // * / div mod wrap
    kKwRankPower = 12,          // the one right-associative rank
    kKwRankUnary = 13,
    kKwRankFactor = 14, // literals, variables, chunks, properties, functions
};
