// Arithmetic on reals that the language and the layout code share: wrap, and single-precision
// ceiling and maximum.
#include "base/real-arithmetic.h"

#include <algorithm>
#include <cmath>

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
