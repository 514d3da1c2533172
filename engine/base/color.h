// The engine's colour: three 16-bit channels, the channels as fractions, and the bit runs of
// colour masks.
#pragma once

#include <cstdint>

// An 8-bit channel value c is the 16-bit value c * 257.
struct KwColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

// Colour components between 16-bit and fraction form: n / 65535, and x * 65535 truncated (x is
// clamped to [0, 1] first, so out-of-range fractions never wrap).
double KwFractionFrom16(uint16_t n);
uint16_t KwFractionTo16(double x);

// The position and width of the lowest run of one bits of a colour mask: shift counts the zero
// bits below it (32 for 0, with width 0), width the ones from there.
void KwMaskShiftAndWidth(uint32_t mask, uint32_t& r_shift, uint32_t& r_width);

// The byte orders of a 32-bit pixel word, from the most significant byte down.
enum KwPixelOrder : uint32_t {
    kKwPixelOrderABGR = 0,
    kKwPixelOrderARGB = 1,
    kKwPixelOrderRGBA = 2,
    kKwPixelOrderBGRA = 3,
};

// The channels' high bytes and alpha 255 in the order; 0 for an order not listed.
uint32_t KwColorPackPixel(const KwColor& color, uint32_t order);
// The channels of the word in the order, each byte widened to 16 bits (times 257); black for
// an order not listed.
KwColor KwColorUnpackPixel(uint32_t pixel, uint32_t order);
