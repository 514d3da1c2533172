// The surface combiner loops: one row walk, instantiated with each ink's kernel inline.
#include "graphics-combiner.h"
#include "pixel-kernels.h"

namespace {

typedef uint32_t (*KwPixelBlend)(uint32_t destination, uint32_t source);

// Moves a row pointer on by a stride in bytes.
inline uint32_t* KwNextDestinationRow(uint32_t* row, int32_t stride) { return row + (stride >> 2); }
inline const uint32_t* KwNextSourceRow(const uint32_t* row, uint32_t stride) { return row + (stride >> 2); }

// The walk every combiner but source over shares: E = Blend(D, S), interpolated with D below
// full opacity. Blend is a template argument, so it is inlined: no call per pixel.
template <KwPixelBlend Blend>
void KwCombine(uint32_t* destination, int32_t destination_stride, const uint32_t* source, uint32_t source_stride,
               uint32_t width, uint32_t height, uint32_t opacity) {
    opacity &= 0xFF;
    if (opacity == 0)
        return;
    for (uint32_t y = 0; y < height; y++) {
        if (opacity == 255) {
            for (uint32_t x = 0; x < width; x++)
                destination[x] = Blend(destination[x], source[x]);
        } else {
            for (uint32_t x = 0; x < width; x++) {
                uint32_t d = destination[x];
                destination[x] = KwPixelInterpolate(Blend(d, source[x]), opacity, d, 255 - opacity);
            }
        }
        destination = KwNextDestinationRow(destination, destination_stride);
        source = KwNextSourceRow(source, source_stride);
    }
}

template <typename Op> uint32_t KwRaster(uint32_t d, uint32_t s) { return KwBlendRasterOperation<Op>(d, s); }
template <typename Op> uint32_t KwRasterOpaque(uint32_t d, uint32_t s) { return KwBlendRasterOperationOpaque<Op>(d, s); }
template <typename Mode> uint32_t KwSeparableAlpha(uint32_t d, uint32_t s) { return KwBlendSeparable<Mode>(d, s); }
template <typename Mode> uint32_t KwSeparableOpaque(uint32_t d, uint32_t s) { return KwBlendSeparable<Mode, true>(d, s); }

template <typename Op> constexpr KwCombiner kRaster = KwCombine<KwRaster<Op>>;
template <typename Op> constexpr KwCombiner kRasterOpaque = KwCombine<KwRasterOpaque<Op>>;
template <typename Mode> constexpr KwCombiner kSeparable = KwCombine<KwSeparableAlpha<Mode>>;
template <typename Mode> constexpr KwCombiner kSeparableOpaque = KwCombine<KwSeparableOpaque<Mode>>;

// Pixels of source alpha 0 need no test: S + D·255/255 is D exactly, so the loop stays free of
// branches and the compiler can vectorise it.
inline uint32_t KwSourceOverPixel(uint32_t d, uint32_t s) { return KwBlendSourceOver(d, s); }

} // namespace

extern "C" {

void KwCombinerSourceOver(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                          uint32_t source_stride, uint32_t width, uint32_t height, uint32_t opacity) {
    opacity &= 0xFF;
    if (opacity == 0)
        return;
    for (uint32_t y = 0; y < height; y++) {
        if (opacity == 255) {
            for (uint32_t x = 0; x < width; x++)
                destination[x] = KwSourceOverPixel(destination[x], source[x]);
        } else { // the source is scaled first, then composited
            for (uint32_t x = 0; x < width; x++)
                destination[x] = KwSourceOverPixel(destination[x], KwPixelScale(source[x], opacity));
        }
        destination = KwNextDestinationRow(destination, destination_stride);
        source = KwNextSourceRow(source, source_stride);
    }
}

void KwCombinerBlendStraight(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                             uint32_t source_stride, uint32_t width, uint32_t height, uint32_t opacity) {
    opacity &= 0xFF;
    if (opacity == 0)
        return;
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++) {
            uint32_t s = source[x], alpha = KwPixelAlpha(s);
            if (alpha == 0)
                continue;
            uint32_t m = opacity == 255 ? alpha : KwDiv255(alpha * opacity);
            destination[x] = KwPixelInterpolate(s | 0xFF000000, m, destination[x], 255 - m);
        }
        destination = KwNextDestinationRow(destination, destination_stride);
        source = KwNextSourceRow(source, source_stride);
    }
}

void KwCombinerCopyOpaque(uint32_t* destination, int32_t destination_stride, const uint32_t* source,
                          uint32_t source_stride, uint32_t width, uint32_t height, uint32_t opacity) {
    opacity &= 0xFF;
    if (opacity == 0)
        return;
    for (uint32_t y = 0; y < height; y++) {
        for (uint32_t x = 0; x < width; x++) {
            uint32_t s = source[x] | 0xFF000000;
            destination[x] = opacity == 255 ? s : KwPixelScale(s, opacity) + KwPixelScale(destination[x], 255 - opacity);
        }
        destination = KwNextDestinationRow(destination, destination_stride);
        source = KwNextSourceRow(source, source_stride);
    }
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
    KwCombine<KwPorterDuff::Plus>,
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
    KwCombine<KwPorterDuff::Plus>,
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
