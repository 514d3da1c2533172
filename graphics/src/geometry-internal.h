// Shared helpers of the geometry code: degree conversion and the 32-bit float constants of the arc code.
#pragma once

#include "graphics-geometry.h"

// Degrees to radians in extended precision, rounded to a float, as every angle operation takes them.
inline float KwGDegreesToRadians(float degrees) {
    return float(static_cast<long double>(degrees) * 3.141592653589793L / 180.0L);
}

constexpr float kKwGTwoPiFloat = 6.2831855f;
constexpr float kKwGHalfPiFloat = 1.5707964f;
