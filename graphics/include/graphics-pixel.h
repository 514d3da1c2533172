// Arithmetic on packed premultiplied 0xAARRGGBB pixels, shared inline by kernels and combiners.
#pragma once

#include <cstdint>

// Every pixel operation is inlined wherever it is used: a pixel loop that calls one cannot be
// vectorised.
#define KW_PIXEL_INLINE inline __attribute__((always_inline))

// Two channels are handled at once in the 16-bit lanes of a 32-bit word: the low lanes hold red
// and blue, the high lanes alpha and green.
constexpr uint32_t kKwPixelLaneMask = 0x00FF00FF;

// Entry i is round(√i × 2048); read by KwSqrt16.
struct KwSqrtTableEntries {
    uint16_t entries[1024];
};
extern "C" {
extern const KwSqrtTableEntries kKwSqrtTable;
}

KW_PIXEL_INLINE uint32_t KwPixelAlpha(uint32_t p) { return p >> 24; }
KW_PIXEL_INLINE uint32_t KwPixelByte(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// x / 255 rounded to nearest, for 0 ≤ x ≤ 65535.
KW_PIXEL_INLINE uint32_t KwDiv255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

KW_PIXEL_INLINE uint32_t KwPixelLowLanes(uint32_t p) { return p & kKwPixelLaneMask; }
KW_PIXEL_INLINE uint32_t KwPixelHighLanes(uint32_t p) { return (p >> 8) & kKwPixelLaneMask; }

// Merges two words of 16-bit lane products, each lane divided by 255 with KwDiv255's rounding.
KW_PIXEL_INLINE uint32_t KwPixelPackRounded(uint32_t low, uint32_t high) {
    low += 0x00800080;
    high += 0x00800080;
    low = ((low + ((low >> 8) & kKwPixelLaneMask)) >> 8) & kKwPixelLaneMask;
    high = ((high + ((high >> 8) & kKwPixelLaneMask)) >> 8) & kKwPixelLaneMask;
    return low | (high << 8);
}

// Every byte of p, alpha included, times f / 255.
KW_PIXEL_INLINE uint32_t KwPixelScale(uint32_t p, uint32_t f) {
    return KwPixelPackRounded(KwPixelLowLanes(p) * f, KwPixelHighLanes(p) * f);
}

KW_PIXEL_INLINE uint32_t KwPixelScaleAdd(uint32_t p, uint32_t f, uint32_t q) { return q + KwPixelScale(p, f); }

// KwDiv255(p byte × f + q byte × g) per byte, one rounding for the sum; f + g ≤ 255.
KW_PIXEL_INLINE uint32_t KwPixelInterpolate(uint32_t p, uint32_t f, uint32_t q, uint32_t g) {
    return KwPixelPackRounded(KwPixelLowLanes(p) * f + KwPixelLowLanes(q) * g,
                              KwPixelHighLanes(p) * f + KwPixelHighLanes(q) * g);
}

// KwDiv255 of the product of each pair of bytes.
KW_PIXEL_INLINE uint32_t KwPixelMultiply(uint32_t p, uint32_t q) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= KwDiv255(KwPixelByte(p, shift) * KwPixelByte(q, shift)) << shift;
    return result;
}

// min(p byte + q byte, 255) per byte: a lane's sum of 256 or more has bit 8 set, and becomes 255.
KW_PIXEL_INLINE uint32_t KwPixelAddSaturate(uint32_t p, uint32_t q) {
    uint32_t low = KwPixelLowLanes(p) + KwPixelLowLanes(q), high = KwPixelHighLanes(p) + KwPixelHighLanes(q);
    low |= ((low >> 8) & 0x00010001) * 0xFF;
    high |= ((high >> 8) & 0x00010001) * 0xFF;
    return (low & kKwPixelLaneMask) | (high & kKwPixelLaneMask) << 8;
}

// Each colour byte × 255 / a, truncated; the alpha byte becomes 0. a must not be 0. Worked out in
// single precision with one reciprocal, which vectorises where integer division does not: for
// n = c × 255, (n + 1/2) / a lies at least 1/(2a) inside the whole number n div a and its
// successor, and n + 1/2 times the rounded 1/a is within (n + 1/2) × 2^-23 / a of it, less than
// that for every n below 2^22.
KW_PIXEL_INLINE uint32_t KwPixelUnpremultiply(uint32_t p, uint32_t a) {
    float reciprocal = 1.0f / float(a);
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= uint32_t((float(KwPixelByte(p, shift) * 255) + 0.5f) * reciprocal) << shift;
    return result;
}

KW_PIXEL_INLINE uint32_t KwMulDiv(uint32_t x, uint32_t y, uint32_t z) { return z == 0 ? 0 : x * y / z; }

// floor(√g), or one less for some g (1089 is the first), from the 1024-entry table.
KW_PIXEL_INLINE uint32_t KwSqrt16(uint32_t g) {
    if (g < 1024)
        return kKwSqrtTable.entries[g] >> 11;
    int top_bit = 31 - __builtin_clz(g);
    int half_shift = (top_bit - 9 + 1) / 2; // ceil((top_bit − 9) / 2)
    return kKwSqrtTable.entries[g >> (2 * half_shift)] >> (11 - half_shift);
}
