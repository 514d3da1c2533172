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

namespace {
// The bit position of red, green, blue and alpha in each order.
struct PixelShifts {
    uint32_t red, green, blue, alpha;
};
constexpr PixelShifts kPixelShifts[] = {
    {0, 8, 16, 24}, // alpha, blue, green, red
    {16, 8, 0, 24}, // alpha, red, green, blue
    {24, 16, 8, 0}, // red, green, blue, alpha
    {8, 16, 24, 0}, // blue, green, red, alpha
};
} // namespace

uint32_t KwColorPackPixel(const KwColor& color, uint32_t order) {
    if (order > kKwPixelOrderBGRA)
        return 0;
    const PixelShifts& s = kPixelShifts[order];
    return uint32_t(color.red >> 8) << s.red | uint32_t(color.green >> 8) << s.green |
           uint32_t(color.blue >> 8) << s.blue | 0xffu << s.alpha;
}

KwColor KwColorUnpackPixel(uint32_t pixel, uint32_t order) {
    if (order > kKwPixelOrderBGRA)
        return {0, 0, 0};
    const PixelShifts& s = kPixelShifts[order];
    auto channel = [&](uint32_t shift) { return uint16_t(((pixel >> shift) & 0xff) * 257); };
    return {channel(s.red), channel(s.green), channel(s.blue)};
}
