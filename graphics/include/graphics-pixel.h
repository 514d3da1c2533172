// Arithmetic on packed premultiplied 0xAARRGGBB pixels, shared inline by kernels and combiners.
#pragma once

#include <cstdint>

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

inline uint32_t KwPixelAlpha(uint32_t p) { return p >> 24; }
inline uint32_t KwPixelByte(uint32_t p, int shift) { return (p >> shift) & 0xFF; }

// x / 255 rounded to nearest, for 0 ≤ x ≤ 65535.
inline uint32_t KwDiv255(uint32_t x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

inline uint32_t KwPixelLowLanes(uint32_t p) { return p & kKwPixelLaneMask; }
inline uint32_t KwPixelHighLanes(uint32_t p) { return (p >> 8) & kKwPixelLaneMask; }

// Merges two words of 16-bit lane products, each lane divided by 255 with KwDiv255's rounding.
inline uint32_t KwPixelPackRounded(uint32_t low, uint32_t high) {
    low += 0x00800080;
    high += 0x00800080;
    low = ((low + ((low >> 8) & kKwPixelLaneMask)) >> 8) & kKwPixelLaneMask;
    high = ((high + ((high >> 8) & kKwPixelLaneMask)) >> 8) & kKwPixelLaneMask;
    return low | (high << 8);
}

// Every byte of p, alpha included, times f / 255.
inline uint32_t KwPixelScale(uint32_t p, uint32_t f) {
    return KwPixelPackRounded(KwPixelLowLanes(p) * f, KwPixelHighLanes(p) * f);
}

inline uint32_t KwPixelScaleAdd(uint32_t p, uint32_t f, uint32_t q) { return q + KwPixelScale(p, f); }

// KwDiv255(p byte × f + q byte × g) per byte, one rounding for the sum; f + g ≤ 255.
inline uint32_t KwPixelInterpolate(uint32_t p, uint32_t f, uint32_t q, uint32_t g) {
    return KwPixelPackRounded(KwPixelLowLanes(p) * f + KwPixelLowLanes(q) * g,
                              KwPixelHighLanes(p) * f + KwPixelHighLanes(q) * g);
}

// KwDiv255 of the product of each pair of bytes.
inline uint32_t KwPixelMultiply(uint32_t p, uint32_t q) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8)
        result |= KwDiv255(KwPixelByte(p, shift) * KwPixelByte(q, shift)) << shift;
    return result;
}

inline uint32_t KwPixelAddSaturate(uint32_t p, uint32_t q) {
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t sum = KwPixelByte(p, shift) + KwPixelByte(q, shift);
        result |= (sum > 255 ? 255 : sum) << shift;
    }
    return result;
}

// Each colour byte × 255 / a, truncated; the alpha byte becomes 0. a must not be 0.
inline uint32_t KwPixelUnpremultiply(uint32_t p, uint32_t a) {
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
        result |= (KwPixelByte(p, shift) * 255 / a) << shift;
    return result;
}

inline uint32_t KwMulDiv(uint32_t x, uint32_t y, uint32_t z) { return z == 0 ? 0 : x * y / z; }

// floor(√g), or one less for some g (1089 is the first), from the 1024-entry table.
inline uint32_t KwSqrt16(uint32_t g) {
    if (g < 1024)
        return kKwSqrtTable.entries[g] >> 11;
    int top_bit = 31 - __builtin_clz(g);
    int half_shift = (top_bit - 9 + 1) / 2; // ceil((top_bit − 9) / 2)
    return kKwSqrtTable.entries[g >> (2 * half_shift)] >> (11 - half_shift);
}
