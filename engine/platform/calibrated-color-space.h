// The colour-space numbers of calibrated images, as the Windows logical colour space takes them.
#pragma once

#include <cstdint>

// The gamma field of a calibrated colour space: the inverse gamma as a 16.16 number, from
// 256 / gamma truncated to 16 bits and shifted left by 8.
uint32_t KwColorSpaceGammaField(double gamma);

// A calibrated colour space as the Windows logical colour space takes it: each primary's XYZ (red,
// green, blue; luminance 1 at the white point) as 2.30 fixed-point numbers, truncated, and the
// gamma field above. From the white point's x and y, the red, green and blue primaries' x and y,
// and the file's gamma; false when the primaries make no colour space.
struct KwCalibratedColorSpace {
    int32_t red[3], green[3], blue[3];
    uint32_t gamma;
};
bool KwCalibratedColorSpaceFor(const double (&values)[9], KwCalibratedColorSpace& r_space);

