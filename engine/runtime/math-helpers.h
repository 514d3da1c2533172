// Small numeric operations shared across the engine: byte order, 16-bit fractions, 80-bit reals,
// the wrap operator, colour masks and the steps of the statistics functions.
#pragma once

#include "foundation.h"

uint32_t KwByteSwap32(uint32_t value);

// Colour components between 16-bit and fraction form: n / 65535, and x * 65535 truncated (x is
// clamped to [0, 1] first, so out-of-range fractions never wrap).
double KwFractionFrom16(uint16_t n);
uint16_t KwFractionTo16(double x);

// The big-endian 80-bit extended real of audio file headers (sign, 15-bit exponent, 64-bit
// mantissa with an explicit leading bit).
double KwExtendedToDouble(const uint8_t bytes[10]);

// The language's wrap: for x >= 0, fmod(x - 1, |n|) + 1; for x < 0, -(fmod(-x - 1, |n|) + 1).
double KwWrap(double x, double n);

float KwCeilFloat(float x);
float KwMaxFloat(float a, float b);

// The position and width of the lowest run of one bits of a colour mask: shift counts the zero
// bits below it (32 for 0, with width 0), width the ones from there.
void KwMaskShiftAndWidth(uint32_t mask, uint32_t& r_shift, uint32_t& r_width);

// Function ids of the statistics functions (the function numbers of the keyword table).
enum : uint32_t {
    kKwStatisticAverage = 6,
    kKwStatisticAverageDeviation = 10,
    kKwStatisticGeometricMean = 88,
    kKwStatisticHarmonicMean = 91,
    kKwStatisticMax = 121,
    kKwStatisticMedian = 125,
    kKwStatisticMin = 130,
    kKwStatisticPopulationStdDev = 167,
    kKwStatisticPopulationVariance = 168,
    kKwStatisticSampleStdDev = 207,
    kKwStatisticSampleVariance = 208,
    kKwStatisticSum = 215,
};

// One step of a statistics function over the value at index (0-based) of its list. reference is
// the mean for the deviations and variances and the count for the geometric mean. The median
// inserts the value as a number at position index of store (a mutable proper list, used by it
// alone); false only when that fails. Other ids change nothing.
bool KwMathAccumulateStatistic(uint32_t function, uint32_t index, double& x_accumulator,
                               double value, double reference, KwProperListRef store);
