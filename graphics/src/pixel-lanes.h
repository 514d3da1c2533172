// Pixel arithmetic in vector registers: the lanes of SSE2 (those of AVX2 live in their own file) and the raster-operation kernel written once over any of them.
#pragma once

#include "pixel-kernels.h"

#include <array>

// A lanes type L gives, for its register type L::V of L::kPixels packed pixels, the operations
// the kernel below needs. Widening spreads the bytes of a register over two registers of 16-bit
// lanes (a "low" and a "high" one, each holding half of the pixels), and narrowing packs them
// back in the same order.

// What turns the bytes of a pixel of alpha a into its straight colour, in 16-bit lanes: in the
// three colour lanes 255 × 2^16 / a rounded up, as its low and high halves, so that
// c × high + (c × low) >> 16 is c × 255 div a for every c ≤ a (rounding up adds less than
// c / 2^16 ≤ 1/a, never enough to reach the next whole number); in the alpha lane, 255 for an
// opaque pixel and 0 for any other, as KwPixelStraight leaves it.
struct KwStraightLanes {
    uint16_t low[4], high[4];
};

constexpr std::array<KwStraightLanes, 256> KwMakeStraightLanes() {
    std::array<KwStraightLanes, 256> lanes{};
    for (uint32_t a = 1; a < 256; a++) {
        uint32_t reciprocal = (255 * 65536 + a - 1) / a;
        for (int lane = 0; lane < 3; lane++) {
            lanes[a].low[lane] = uint16_t(reciprocal & 0xFFFF);
            lanes[a].high[lane] = uint16_t(reciprocal >> 16);
        }
        lanes[a].high[3] = a == 255;
    }
    return lanes;
}

inline constexpr std::array<KwStraightLanes, 256> kKwStraightLanes = KwMakeStraightLanes();

#ifdef __SSE2__
#include <emmintrin.h>

struct KwSse2Lanes {
    using V = __m128i;
    static constexpr uint32_t kPixels = 4;

    static V load(const uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
    static void store(uint32_t* p, V v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
    static V zero() { return _mm_setzero_si128(); }
    static V set16(int16_t x) { return _mm_set1_epi16(x); }
    static V set32(int32_t x) { return _mm_set1_epi32(x); }
    static V widenLow(V v) { return _mm_unpacklo_epi8(v, zero()); }
    static V widenHigh(V v) { return _mm_unpackhi_epi8(v, zero()); }
    static V narrow(V low, V high) { return _mm_packus_epi16(low, high); }
    static V add16(V a, V b) { return _mm_add_epi16(a, b); }
    static V subtract16(V a, V b) { return _mm_sub_epi16(a, b); }
    static V multiplyLow16(V a, V b) { return _mm_mullo_epi16(a, b); }
    static V multiplyHigh16(V a, V b) { return _mm_mulhi_epu16(a, b); }
    static V greater16(V a, V b) { return _mm_cmpgt_epi16(a, b); }
    static V alphas32(V pixels) { return _mm_srli_epi32(pixels, 24); }
    static V equal32(V a, V b) { return _mm_cmpeq_epi32(a, b); }
    static V bitAnd(V a, V b) { return _mm_and_si128(a, b); }
    static V bitOr(V a, V b) { return _mm_or_si128(a, b); }
    static V bitXor(V a, V b) { return _mm_xor_si128(a, b); }
    static V bitAndNot(V a, V b) { return _mm_andnot_si128(a, b); } // ~a & b
    static V bitNot(V a) { return _mm_xor_si128(a, _mm_set1_epi32(-1)); }
    // Where the mask is set, a's bits; elsewhere b's.
    static V select(V mask, V a, V b) { return bitOr(bitAnd(mask, a), bitAndNot(mask, b)); }
    static bool any(V mask) { return _mm_movemask_epi8(mask) != 0; }
    static V add8(V a, V b) { return _mm_add_epi8(a, b); }
    static V subtract8(V a, V b) { return _mm_sub_epi8(a, b); }
    static V addSaturate8(V a, V b) { return _mm_adds_epu8(a, b); }
    static V subtractSaturate8(V a, V b) { return _mm_subs_epu8(a, b); }
    static V max8(V a, V b) { return _mm_max_epu8(a, b); }
    static V min8(V a, V b) { return _mm_min_epu8(a, b); }
    // The rounded-up average less the lost low bit.
    static V halfSum8(V a, V b) { return _mm_sub_epi8(_mm_avg_epu8(a, b), bitAnd(bitXor(a, b), _mm_set1_epi8(1))); }
    // Each widened pixel's alpha copied into its four lanes.
    static V alpha(V widened) { return _mm_shufflehi_epi16(_mm_shufflelo_epi16(widened, 0xFF), 0xFF); }
    // The straight-colour factors of the pixels that widenLow (half 0) or widenHigh (half 1) holds.
    static void straightFactors(const uint32_t* pixels, int half, V& r_low, V& r_high) {
        V first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kKwStraightLanes[pixels[2 * half] >> 24]));
        V second = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kKwStraightLanes[pixels[2 * half + 1] >> 24]));
        r_low = _mm_unpacklo_epi64(first, second);
        r_high = _mm_unpackhi_epi64(first, second);
    }
};
#endif

// KwDiv255 of 16-bit lanes up to 65025: (t + (t >> 8)) >> 8 with t = x + 128 equals
// (t × 257) >> 16 there.
template <typename L> inline typename L::V KwLanesDiv255(typename L::V x) {
    return L::multiplyHigh16(L::add16(x, L::set16(128)), L::set16(257));
}

// The straight colours of the widened valid pixels of one half.
template <typename L>
inline typename L::V KwLanesStraight(typename L::V widened, const uint32_t* pixels, int half) {
    typename L::V low, high;
    L::straightFactors(pixels, half, low, high);
    return L::add16(L::multiplyLow16(widened, high), L::multiplyHigh16(widened, low));
}

// One half of the blend: what source and destination have outside each other, plus B scaled by
// their overlap.
template <typename L>
inline typename L::V KwLanesRasterBlend(typename L::V s, typename L::V d, typename L::V sa, typename L::V da,
                                        typename L::V b) {
    typename L::V full = L::set16(255);
    typename L::V outside = KwLanesDiv255<L>(
        L::add16(L::multiplyLow16(s, L::subtract16(full, da)), L::multiplyLow16(d, L::subtract16(full, sa))));
    typename L::V overlap = KwLanesDiv255<L>(L::multiplyLow16(sa, da));
    return L::add16(outside, KwLanesDiv255<L>(L::multiplyLow16(b, overlap)));
}

// L::kPixels pixels of KwBlendRasterOperation<Op> at once, in 16-bit lanes, byte for byte the
// same for valid premultiplied pixels. False, with nothing stored, when a colour byte of one of
// them passes its alpha: those go one by one.
template <typename Op, typename L> inline bool KwBlendRasterOperationLanes(uint32_t* destination, const uint32_t* source) {
    using V = typename L::V;
    V s = L::load(source), d = L::load(destination);
    V s_low = L::widenLow(s), s_high = L::widenHigh(s), d_low = L::widenLow(d), d_high = L::widenHigh(d);
    V sa_low = L::alpha(s_low), sa_high = L::alpha(s_high), da_low = L::alpha(d_low), da_high = L::alpha(d_high);
    V past = L::bitOr(L::bitOr(L::greater16(s_low, sa_low), L::greater16(s_high, sa_high)),
                      L::bitOr(L::greater16(d_low, da_low), L::greater16(d_high, da_high)));
    if (L::any(past))
        return false;
    V s_straight = L::narrow(KwLanesStraight<L>(s_low, source, 0), KwLanesStraight<L>(s_high, source, 1));
    V d_straight = L::narrow(KwLanesStraight<L>(d_low, destination, 0), KwLanesStraight<L>(d_high, destination, 1));
    V b = L::bitOr(Op::template apply<L>(s_straight, d_straight), L::set32(int32_t(0xFF000000)));
    V r = L::narrow(KwLanesRasterBlend<L>(s_low, d_low, sa_low, da_low, L::widenLow(b)),
                    KwLanesRasterBlend<L>(s_high, d_high, sa_high, da_high, L::widenHigh(b)));
    // A transparent destination takes the source; a transparent source keeps the destination.
    r = L::select(L::equal32(L::alphas32(d), L::zero()), s, r);
    r = L::select(L::equal32(L::alphas32(s), L::zero()), d, r);
    L::store(destination, r);
    return true;
}
