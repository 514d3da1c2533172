// The raster-operation rows eight pixels at a time, built for processors with AVX2 and run only on them.
#include "blend-rows.h"

#ifdef __AVX2__
#include <immintrin.h>

namespace {

// The lanes of KwSse2Lanes twice over: AVX2 widens and narrows within each 128-bit half, so the
// low register holds pixels 0, 1, 4 and 5 and the high one 2, 3, 6 and 7. Nothing here is
// shared with code built for other processors.
struct KwAvx2Lanes {
    using V = __m256i;
    [[maybe_unused]] static constexpr uint32_t kPixels = 8; // the lanes contract; unread here

    static V load(const uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
    static void store(uint32_t* p, V v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
    static V zero() { return _mm256_setzero_si256(); }
    static V set16(int16_t x) { return _mm256_set1_epi16(x); }
    static V set32(int32_t x) { return _mm256_set1_epi32(x); }
    static V widenLow(V v) { return _mm256_unpacklo_epi8(v, zero()); }
    static V widenHigh(V v) { return _mm256_unpackhi_epi8(v, zero()); }
    static V narrow(V low, V high) { return _mm256_packus_epi16(low, high); }
    static V add16(V a, V b) { return _mm256_add_epi16(a, b); }
    static V subtract16(V a, V b) { return _mm256_sub_epi16(a, b); }
    static V multiplyLow16(V a, V b) { return _mm256_mullo_epi16(a, b); }
    static V multiplyHigh16(V a, V b) { return _mm256_mulhi_epu16(a, b); }
    static V greater16(V a, V b) { return _mm256_cmpgt_epi16(a, b); }
    static V alphas32(V pixels) { return _mm256_srli_epi32(pixels, 24); }
    static V equal32(V a, V b) { return _mm256_cmpeq_epi32(a, b); }
    static V bitAnd(V a, V b) { return _mm256_and_si256(a, b); }
    static V bitOr(V a, V b) { return _mm256_or_si256(a, b); }
    static V bitXor(V a, V b) { return _mm256_xor_si256(a, b); }
    static V bitAndNot(V a, V b) { return _mm256_andnot_si256(a, b); }
    static V bitNot(V a) { return _mm256_xor_si256(a, _mm256_set1_epi32(-1)); }
    static V select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }
    static bool any(V mask) { return _mm256_movemask_epi8(mask) != 0; }
    static V add8(V a, V b) { return _mm256_add_epi8(a, b); }
    static V subtract8(V a, V b) { return _mm256_sub_epi8(a, b); }
    static V addSaturate8(V a, V b) { return _mm256_adds_epu8(a, b); }
    static V subtractSaturate8(V a, V b) { return _mm256_subs_epu8(a, b); }
    static V max8(V a, V b) { return _mm256_max_epu8(a, b); }
    static V min8(V a, V b) { return _mm256_min_epu8(a, b); }
    static V halfSum8(V a, V b) { return _mm256_sub_epi8(_mm256_avg_epu8(a, b), bitAnd(bitXor(a, b), _mm256_set1_epi8(1))); }
    // One byte shuffle: the alpha lane of each pixel (bytes 6 and 7 of its eight) into all four.
    static V alpha(V widened) {
        const __m256i kAlphaBytes = _mm256_setr_epi8(6, 7, 6, 7, 6, 7, 6, 7, 14, 15, 14, 15, 14, 15, 14, 15, 6, 7, 6, 7, 6, 7,
                                                     6, 7, 14, 15, 14, 15, 14, 15, 14, 15);
        return _mm256_shuffle_epi8(widened, kAlphaBytes);
    }
    static void straightFactors(const uint32_t* pixels, int half, V& r_low, V& r_high) {
        auto entry = [](uint32_t pixel) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(&kKwStraightLanes[pixel >> 24]));
        };
        const uint32_t* first = pixels + 2 * half; // pixels 0 and 1, or 2 and 3; then four on
        __m128i a = entry(first[0]), b = entry(first[1]), c = entry(first[4]), d = entry(first[5]);
        r_low = _mm256_set_m128i(_mm_unpacklo_epi64(c, d), _mm_unpacklo_epi64(a, b));
        r_high = _mm256_set_m128i(_mm_unpackhi_epi64(c, d), _mm_unpackhi_epi64(a, b));
    }
};

} // namespace

template <typename Op>
void KwRasterRowAvx2(uint32_t* destination, const uint32_t* source, uint32_t count, KwBlendRowLoop rest) {
    uint32_t i = 0;
    for (; i + 8 <= count; i += 8)
        if (!KwBlendRasterOperationLanes<Op, KwAvx2Lanes>(destination + i, source + i))
            rest(destination + i, source + i, 8);
    rest(destination + i, source + i, count - i);
}

#define KW_AVX2_ROW(operation) \
    template void KwRasterRowAvx2<operation>(uint32_t*, const uint32_t*, uint32_t, KwBlendRowLoop);
#define KW_NO_ROW(...)
KW_BLEND_KERNELS(KW_AVX2_ROW, KW_NO_ROW, KW_NO_ROW)
#endif
