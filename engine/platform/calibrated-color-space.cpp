// The calibrated colour space's primaries in fixed point and its gamma field.
#include "platform/calibrated-color-space.h"

#include "base/color-space-matrices.h"

#include <algorithm>
#include <cmath>

// Turns a calibrated image's chromaticities and gamma into fixed-point numbers. A gamma of zero,
// below zero or NaN gives 0, and one of 1/256 or less is held at 0xFFFF before the shift. For 2.2,
// 256 / 2.2 truncates to 116, stored as 0x7400.
uint32_t KwColorSpaceGammaField(double gamma) {
    if (!(gamma > 0))
        return 0;
    double inverse = 256.0 / gamma;
    uint16_t truncated = inverse >= 65536.0 ? 0xFFFF : uint16_t(inverse);
    return uint32_t(truncated) << 8;
}

bool KwCalibratedColorSpaceFor(const double (&values)[9], KwCalibratedColorSpace& r_space) {
    auto at = [&values](int i) { return KwChromaticity{float(values[i]), float(values[i + 1])}; };
    KwVector3 white;
    KwMatrix3x3 matrix;
    if (!KwMatrix3x3FromPrimaries(at(0), at(2), at(4), at(6), white, matrix))
        return false;
    // The matrix is stored row by row with a primary in each column, so every target array gathers
    // one column.
    int32_t* columns[3] = {r_space.red, r_space.green, r_space.blue};
    for (int column = 0; column < 3; column++)
        for (int row = 0; row < 3; row++) {
            double fixed = std::trunc(double(matrix.m[3 * row + column]) * (1 << 30));
            // Clamped first, since converting a double outside int32_t's range is undefined.
            columns[column][row] = int32_t(std::clamp(fixed, -2147483648.0, 2147483647.0));
        }
    r_space.gamma = KwColorSpaceGammaField(values[8]);
    return true;
}
