// The surface combiner loops: one row walk, instantiated with each ink's kernel inline.
#include "blend-rows.h"
#include "graphics-combiner.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

typedef uint32_t (*KwPixelBlend)(uint32_t destination, uint32_t source);

// The walk every combiner shares: nothing at opacity 0 (only its low byte counts), else Row
// (destination, source, opacity) once per row, the destination moving by whole pixels (its stride
// shifted arithmetically) and the source by its stride with the two low bits cleared. Row is
// inlined, so the pixel loops keep no call.
template <typename Row>
inline void KwWalkRows(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                       uint32_t source_stride, uint32_t height, uint32_t opacity, Row row) {
    opacity &= 0xFF;
    if (opacity == 0)
        return;
    for (uint32_t y = 0; y < height; y++) {
        row(destination, source, opacity);
        destination += destination_stride >> 2;
        source += source_stride >> 2;
    }
}

// Every combiner but source over, the straight blend and the opaque copy: E = Blend(D, S), interpolated with D below full opacity.
// Blend is a template argument, so it is inlined: no call per pixel.
template <KwPixelBlend Blend, KwBlendRowLoop Row = KwBlendRow<Blend>>
void KwCombine(uint32_t* destination, int32_t destination_stride, const uint32_t* source, uint32_t source_stride,
               uint32_t width, uint32_t height, uint32_t opacity) {
    KwWalkRows(destination, destination_stride, source, source_stride, height, opacity,
               [width](uint32_t* d_row, const uint32_t* s_row, uint32_t opacity) {
                   if (opacity == 255) {
                       Row(d_row, s_row, width);
                   } else {
                       for (uint32_t x = 0; x < width; x++) {
                           uint32_t d = d_row[x];
                           d_row[x] = KwPixelInterpolate(Blend(d, s_row[x]), opacity, d, 255 - opacity);
                       }
                   }
               });
}

template <typename Op> uint32_t KwRasterOpaque(uint32_t d, uint32_t s) { return KwBlendRasterOperationOpaque<Op>(d, s); }
template <typename Mode> uint32_t KwSeparableOpaque(uint32_t d, uint32_t s) { return KwBlendSeparable<Mode, true>(d, s); }

template <typename Op> constexpr KwCombiner kRaster = KwCombine<KwRasterKernel<Op>, KwRasterRow<Op>>;
template <typename Op> constexpr KwCombiner kRasterOpaque = KwCombine<KwRasterOpaque<Op>>;
template <typename Mode> constexpr KwCombiner kSeparable = KwCombine<KwSeparableKernel<Mode>>;
template <typename Mode> constexpr KwCombiner kSeparableOpaque = KwCombine<KwSeparableOpaque<Mode>>;

// Pixels of source alpha 0 need no test: S + D·255/255 is D exactly, so the loop has no branch.
inline uint32_t KwSourceOverPixel(uint32_t d, uint32_t s) { return KwBlendSourceOver(d, s); }

#ifdef __SSE2__
// Every byte of two pixels (widened to 16-bit lanes) times the factors in the matching lanes.
inline __m128i KwScaleWide(__m128i pixels, __m128i factors) {
    return KwLanesDiv255<KwSse2Lanes>(_mm_mullo_epi16(pixels, factors));
}

// Four pixels of source over, exactly as KwSourceOverPixel (the sum is a 32-bit addition per
// pixel); below full opacity the source is scaled by the opacity in every lane first.
inline __m128i KwSourceOverFour(__m128i d, __m128i s, bool scaled, __m128i opacity) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    __m128i s_low = _mm_unpacklo_epi8(s, zero), s_high = _mm_unpackhi_epi8(s, zero);
    if (scaled) {
        s_low = KwScaleWide(s_low, opacity);
        s_high = KwScaleWide(s_high, opacity);
        s = _mm_packus_epi16(s_low, s_high);
    }
    __m128i d_low = KwScaleWide(_mm_unpacklo_epi8(d, zero), _mm_sub_epi16(full, KwSse2Lanes::alpha(s_low)));
    __m128i d_high = KwScaleWide(_mm_unpackhi_epi8(d, zero), _mm_sub_epi16(full, KwSse2Lanes::alpha(s_high)));
    return _mm_add_epi32(s, _mm_packus_epi16(d_low, d_high));
}
#endif

} // namespace

void KwSourceOverRow(uint32_t* destination, const uint32_t* source, uint32_t width, uint32_t opacity) {
    uint32_t x = 0;
#ifdef __SSE2__
    bool scaled = opacity != 255;
    __m128i factor = _mm_set1_epi16(short(opacity));
    for (; x + 4 <= width; x += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(destination + x));
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + x), KwSourceOverFour(d, s, scaled, factor));
    }
#endif
    for (; x < width; x++) {
        uint32_t s = opacity == 255 ? source[x] : KwPixelScale(source[x], opacity);
        destination[x] = KwSourceOverPixel(destination[x], s);
    }
}

extern "C" {

void KwCombinerSourceOver(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                          uint32_t source_stride, uint32_t width, uint32_t height, uint32_t opacity) {
    KwWalkRows(destination, destination_stride, source, source_stride, height, opacity,
               [width](uint32_t* d_row, const uint32_t* s_row, uint32_t opacity) {
                   KwSourceOverRow(d_row, s_row, width, opacity);
               });
}

void KwCombinerBlendStraight(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                             uint32_t source_stride, uint32_t width, uint32_t height, uint32_t opacity) {
    KwWalkRows(destination, destination_stride, source, source_stride, height, opacity,
               [width](uint32_t* d_row, const uint32_t* s_row, uint32_t opacity) {
                   for (uint32_t x = 0; x < width; x++) {
                       uint32_t s = s_row[x], alpha = KwPixelAlpha(s);
                       if (alpha == 0)
                           continue;
                       uint32_t m = opacity == 255 ? alpha : KwDiv255(alpha * opacity);
                       d_row[x] = KwPixelInterpolate(s | 0xFF000000, m, d_row[x], 255 - m);
                   }
               });
}

void KwCombinerCopyOpaque(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                          uint32_t source_stride, uint32_t width, uint32_t height, uint32_t opacity) {
    KwWalkRows(destination, destination_stride, source, source_stride, height, opacity,
               [width](uint32_t* d_row, const uint32_t* s_row, uint32_t opacity) {
                   for (uint32_t x = 0; x < width; x++) {
                       uint32_t s = s_row[x] | 0xFF000000;
                       d_row[x] = opacity == 255 ? s
                                                 : KwPixelScale(s, opacity) + KwPixelScale(d_row[x], 255 - opacity);
                   }
               });
}

const KwCombiner KwCombinerTable[kKwCombinerCount] = {
    // Destinations with alpha: the kernel of each ink.
    kRaster<KwRop::Clear>,
    kRaster<KwRop::And>,
    kRaster<KwRop::AndReverse>,
    KwCombinerSourceOver,
    kRaster<KwRop::NotSrcAnd>,
    kRaster<KwRop::Noop>,
    kRaster<KwRop::Xor>,
    kRaster<KwRop::Or>,
    kRaster<KwRop::NotSrcAndReverse>,
    kRaster<KwRop::NotSrcXor>,
    kRaster<KwRop::Reverse>,
    kRaster<KwRop::SrcOrReverse>,
    kRaster<KwRop::NotSrcCopy>,
    kRaster<KwRop::NotSrcOr>,
    kRaster<KwRop::NotSrcOrReverse>,
    kRaster<KwRop::Set>,
    kRaster<KwRop::AndReverse>, // "srcBic" is "srcAndReverse"
    kRaster<KwRop::And>,        // "notSrcBic" is "srcAnd"
    kRaster<KwRop::Blend>,
    kRaster<KwRop::AddPin>,
    kRaster<KwRop::AddOver>,
    kRaster<KwRop::SubPin>,
    kRaster<KwRop::Transparent>,
    kRaster<KwRop::AddMax>,
    kRaster<KwRop::SubOver>,
    kRaster<KwRop::AdMin>,
    KwCombine<KwPorterDuff::Clear>,
    KwCombine<KwPorterDuff::Source>,
    KwCombine<KwPorterDuff::Destination>,
    KwCombinerSourceOver,
    KwCombine<KwPorterDuff::DestinationOver>,
    KwCombine<KwPorterDuff::SourceIn>,
    KwCombine<KwPorterDuff::DestinationIn>,
    KwCombine<KwPorterDuff::SourceOut>,
    KwCombine<KwPorterDuff::DestinationOut>,
    KwCombine<KwPorterDuff::SourceAtop>,
    KwCombine<KwPorterDuff::DestinationAtop>,
    KwCombine<KwPorterDuff::Xor>,
    KwCombine<KwPorterDuff::Plus, KwPlusRow>,
    KwCombine<KwPorterDuff::Multiply>,
    KwCombine<KwPorterDuff::Screen>,
    kSeparable<KwSeparable::Overlay>,
    kSeparable<KwSeparable::Darken>,
    kSeparable<KwSeparable::Lighten>,
    kSeparable<KwSeparable::ColorDodge>,
    kSeparable<KwSeparable::ColorBurn>,
    kSeparable<KwSeparable::HardLight>,
    kSeparable<KwSeparable::SoftLight>,
    kSeparable<KwSeparable::Difference>,
    kSeparable<KwSeparable::Exclusion>,
    // Opaque destinations: raster operations on the destination bytes as they stand.
    kRasterOpaque<KwRop::Clear>,
    kRasterOpaque<KwRop::And>,
    kRasterOpaque<KwRop::AndReverse>,
    KwCombinerSourceOver,
    kRasterOpaque<KwRop::NotSrcAnd>,
    kRasterOpaque<KwRop::Noop>,
    kRasterOpaque<KwRop::Xor>,
    kRasterOpaque<KwRop::Or>,
    kRasterOpaque<KwRop::NotSrcAndReverse>,
    kRasterOpaque<KwRop::NotSrcXor>,
    kRasterOpaque<KwRop::Reverse>,
    kRasterOpaque<KwRop::SrcOrReverse>,
    kRasterOpaque<KwRop::NotSrcCopy>,
    kRasterOpaque<KwRop::NotSrcOr>,
    kRasterOpaque<KwRop::NotSrcOrReverse>,
    kRasterOpaque<KwRop::Set>,
    kRasterOpaque<KwRop::AndReverse>,
    kRasterOpaque<KwRop::And>,
    kRasterOpaque<KwRop::Blend>,
    kRasterOpaque<KwRop::AddPin>,
    kRasterOpaque<KwRop::AddOver>,
    kRasterOpaque<KwRop::SubPin>,
    kRasterOpaque<KwRop::Transparent>,
    kRasterOpaque<KwRop::AddMax>,
    kRasterOpaque<KwRop::SubOver>,
    kRasterOpaque<KwRop::AdMin>,
    // Opaque destinations, Porter-Duff, multiply and screen: Da is 255 in every term.
    KwCombine<KwPorterDuff::Clear>,
    KwCombine<KwPorterDuff::Source>,
    KwCombine<KwPorterDuff::Destination>,
    KwCombinerSourceOver,
    KwCombine<KwPorterDuff::Destination>,    // destination over keeps the destination
    KwCombine<KwPorterDuff::Source>,         // source in is the source
    KwCombine<KwPorterDuff::DestinationIn>,
    KwCombine<KwPorterDuff::Clear>,          // source out is nothing
    KwCombine<KwPorterDuff::DestinationOut>,
    KwCombine<KwPorterDuff::SourceAtopOpaque>,
    KwCombine<KwPorterDuff::DestinationIn>,  // destination atop is destination in
    KwCombine<KwPorterDuff::DestinationOut>, // xor is destination out
    KwCombine<KwPorterDuff::Plus, KwPlusRow>,
    KwCombine<KwPorterDuff::MultiplyOpaque>,
    KwCombine<KwPorterDuff::Screen>,
    // Opaque destinations, separable modes: the alpha byte comes out 0.
    kSeparableOpaque<KwSeparable::Overlay>,
    kSeparableOpaque<KwSeparable::Darken>,
    kSeparableOpaque<KwSeparable::Lighten>,
    kSeparableOpaque<KwSeparable::ColorDodge>,
    kSeparableOpaque<KwSeparable::ColorBurn>,
    kSeparableOpaque<KwSeparable::HardLight>,
    kSeparableOpaque<KwSeparable::SoftLight>,
    kSeparableOpaque<KwSeparable::Difference>,
    kSeparableOpaque<KwSeparable::Exclusion>,
};
}
