// Small numeric operations shared across the engine: byte order, 16-bit fractions, 80-bit reals,
// the wrap operator, colour masks and the steps of the statistics functions.
#include "runtime/math-helpers.h"

#include <algorithm>
#include <cmath>

// Gathers stateless numeric helpers that work on their arguments alone; the one exception is the
// median step, which writes to the caller's list. KwExtendedToDouble builds on BigEndian32, and
// the others stand by themselves. KwMathAccumulateStatistic is called once per value, with the
// running result kept by the caller between calls.
uint32_t KwByteSwap32(uint32_t value) {
    return __builtin_bswap32(value);
}

// Dividing by 65535 rather than 65536 makes the largest channel value exactly 1.
double KwFractionFrom16(uint16_t n) {
    return n / 65535.0;
}

uint16_t KwFractionTo16(double x) {
    if (!(x > 0)) // also NaN
        return 0;
    if (x >= 1)
        return UINT16_MAX;
    // Truncates: 0.5 gives 32767.5 and so 32767. The checks above keep the product in range, as
    // converting an out-of-range double to an integer is undefined.
    return uint16_t(x * 65535);
}

// Each byte is widened to unsigned before its shift; as a plain int, a first byte of 0x80 or more
// would be shifted into the sign bit.
static uint32_t BigEndian32(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 |
           uint32_t(bytes[3]);
}

double KwExtendedToDouble(const uint8_t bytes[10]) {
    bool negative = (bytes[0] & 0x80) != 0;
    int exponent = (bytes[0] & 0x7F) << 8 | bytes[1];
    uint32_t hi = BigEndian32(bytes + 2), lo = BigEndian32(bytes + 6);
    double value;
    // The scale is the exponent bias 16383 plus 31 for the high word, and 32 more for the low.
    // Bytes 40 0E AC 44 and six zeros give exponent 16398 and hi 0xAC440000, scaled by 2^-16 to
    // 44100. An all-ones exponent gives infinity whatever the mantissa, so a NaN reads as infinity
    // too.
    if (exponent == 0 && hi == 0 && lo == 0)
        value = 0;
    else if (exponent == 0x7FFF)
        value = HUGE_VAL;
    else
        value = ldexp(double(hi), exponent - 16414) + ldexp(double(lo), exponent - 16446);
    return negative ? -value : value;
}

// Results run from 1 to |n|, not from 0: with n = 5, 5 stays 5, 7 gives 2 and -7 gives -2. Zero
// stays 0, and n = 0 gives NaN through fmod.
double KwWrap(double x, double n) {
    double modulus = fabs(n);
    if (x >= 0)
        return fmod(x - 1, modulus) + 1;
    return -(fmod(-x - 1, modulus) + 1);
}

float KwCeilFloat(float x) {
    return ceilf(x);
}

float KwMaxFloat(float a, float b) {
    return std::max(a, b);
}

void KwMaskShiftAndWidth(uint32_t mask, uint32_t& r_shift, uint32_t& r_width) {
    // Handled apart because __builtin_ctz is undefined for 0.
    if (mask == 0) {
        r_shift = 32;
        r_width = 0;
        return;
    }
    uint32_t shift = uint32_t(__builtin_ctz(mask));
    // The shift brings in zeros from the top, so the run of ones stops by bit 31.
    uint32_t run = ~(mask >> shift);
    r_shift = shift;
    // For 0x00FF0000 the shift is 16 and run is 0xFFFFFF00, so the width is 8. A mask of all ones
    // leaves run at 0, which must not reach __builtin_ctz.
    r_width = run == 0 ? 32 : uint32_t(__builtin_ctz(run));
}

// Apart from max, min and the geometric mean, the accumulator must start at 0. Dividing by the
// count, inverting or taking a root is left to the caller.
bool KwMathAccumulateStatistic(uint32_t function, uint32_t index, double& x_accumulator,
                               double value, double reference, KwProperListRef store) {
    switch (function) {
    case kKwStatisticAverage:
    case kKwStatisticSum:
        x_accumulator += value;
        return true;
    case kKwStatisticAverageDeviation:
        x_accumulator += fabs(value - reference);
        return true;
    case kKwStatisticGeometricMean:
        if (index == 0)
            x_accumulator = 1;
        // Taking the root per value keeps the product small: 2 and 8 with a count of 2 give about
        // 1.414 * 2.828 = 4.
        x_accumulator *= pow(value, 1 / reference);
        return true;
    case kKwStatisticHarmonicMean:
        x_accumulator += 1 / value;
        return true;
    case kKwStatisticMax:
        x_accumulator = index == 0 ? value : std::max(x_accumulator, value);
        return true;
    case kKwStatisticMin: // like max, the first value starts the search
        x_accumulator = index == 0 ? value : std::min(x_accumulator, value);
        return true;
    case kKwStatisticMedian: {
        KwNumberRef number;
        if (!KwNumberCreateWithReal(value, number))
            return false;
        bool stored = KwProperListInsertElement(store, number, index);
        KwValueRelease(number);
        return stored;
    }
    case kKwStatisticPopulationStdDev:
    case kKwStatisticPopulationVariance:
    case kKwStatisticSampleStdDev:
    case kKwStatisticSampleVariance:
        x_accumulator += (value - reference) * (value - reference);
        return true;
    default:
        return true;
    }
}
