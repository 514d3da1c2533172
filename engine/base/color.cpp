// Colour channels as fractions, and the bit runs of colour masks.
#include "base/color.h"

double KwFractionFrom16(uint16_t n) {
    return n / 65535.0;
}

uint16_t KwFractionTo16(double x) {
    if (!(x > 0)) // also NaN
        return 0;
    if (x >= 1)
        return UINT16_MAX;
    return uint16_t(x * 65535);
}

void KwMaskShiftAndWidth(uint32_t mask, uint32_t& r_shift, uint32_t& r_width) {
    if (mask == 0) {
        r_shift = 32;
        r_width = 0;
        return;
    }
    uint32_t shift = uint32_t(__builtin_ctz(mask));
    // The shift brings in zeros from the top, so the run of ones stops by bit 31.
    uint32_t run = ~(mask >> shift);
    r_shift = shift;
    r_width = run == 0 ? 32 : uint32_t(__builtin_ctz(run));
}
