// Shared helpers of the geometry code: degree conversion and the 32-bit float constants of the arc code.
#pragma once

#include "graphics-geometry.h"

#include <cstdint>

// Degrees to radians in extended precision, rounded to a float, as every angle operation takes them.
inline float KwGDegreesToRadians(float degrees) {
    return float(static_cast<long double>(degrees) * 3.141592653589793L / 180.0L);
}

constexpr float kKwGTwoPiFloat = 6.2831855f;
constexpr float kKwGHalfPiFloat = 1.5707964f;

// A float edge as a 32-bit integer, saturated at the range's ends (NaN gives 0): far-away
// geometry must not make the conversion undefined.
inline int32_t KwGFloatToInt32(float value) {
    if (!(value > float(INT32_MIN)))
        return value < 0 ? INT32_MIN : 0;
    if (value >= float(INT32_MAX))
        return INT32_MAX;
    return int32_t(value);
}
