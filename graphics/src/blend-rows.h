// Row loops shared by the combiners, the transfer objects and the canvas compositor: source over at an opacity, and each kernel over a span with coverage.
#pragma once

#include "pixel-lanes.h"

#include <array>

// One row of source over: the source scaled by the opacity (at 255 as it stands), over the
// destination. Vectorised where SSE2 is there, with the same rounding.
void KwSourceOverRow(uint32_t* destination, const uint32_t* source, uint32_t width, uint32_t opacity);

// Blends count source pixels into destinations with a kernel, through coverage (none: full):
// coverage 0 leaves a pixel, 255 stores the kernel's result r, and any other a stores
// (r × (a + 1) + d × (255 − a)) >> 8 per byte.
typedef void (*KwBlendSpan)(uint32_t* destination, const uint32_t* source, uint32_t count, const uint8_t* coverage);

// The kernel of every pixel of a row, inlined into the loop.
template <KwBlendKernel Kernel> inline void KwBlendRow(uint32_t* destination, const uint32_t* source, uint32_t count) {
    for (uint32_t i = 0; i < count; i++)
        destination[i] = Kernel(destination[i], source[i]);
}

inline uint32_t KwCoverageInterpolate(uint32_t r, uint32_t d, uint32_t a) {
    uint32_t blended = 0;
    for (int shift = 0; shift < 32; shift += 8)
        blended |= (((KwPixelByte(r, shift) * (a + 1) + KwPixelByte(d, shift) * (255 - a)) >> 8) & 0xFF) << shift;
    return blended;
}

typedef void (*KwBlendRowLoop)(uint32_t* destination, const uint32_t* source, uint32_t count);

// The raster operations blend four valid pixels at a time where SSE2 is there.
template <typename Op> inline void KwRasterRowSse2(uint32_t* destination, const uint32_t* source, uint32_t count) {
    uint32_t i = 0;
#ifdef __SSE2__
    for (; i + 4 <= count; i += 4)
        if (!KwBlendRasterOperationLanes<Op, KwSse2Lanes>(destination + i, source + i))
            KwBlendRow<KwRasterKernel<Op>>(destination + i, source + i, 4);
#endif
    KwBlendRow<KwRasterKernel<Op>>(destination + i, source + i, count - i);
}

#ifdef ORVANE_GRAPHICS_AVX2
// Eight at a time, on processors with AVX2 (compiled for them alone); the pixels that cannot go
// eight at a time, and the rest of the row, go to the given loop.
template <typename Op>
void KwRasterRowAvx2(uint32_t* destination, const uint32_t* source, uint32_t count, KwBlendRowLoop rest);
bool KwProcessorHasAvx2();
#endif

template <typename Op> inline void KwRasterRow(uint32_t* destination, const uint32_t* source, uint32_t count) {
#ifdef ORVANE_GRAPHICS_AVX2
    if (count >= 8 && KwProcessorHasAvx2())
        return KwRasterRowAvx2<Op>(destination, source, count, KwRasterRowSse2<Op>);
#endif
    KwRasterRowSse2<Op>(destination, source, count);
}

// Source over and plus as the vectorised loops give them: the same bytes as their kernels.
inline void KwSourceOverFullRow(uint32_t* destination, const uint32_t* source, uint32_t count) {
    KwSourceOverRow(destination, source, count, 255);
}

inline void KwPlusRow(uint32_t* destination, const uint32_t* source, uint32_t count) {
    uint32_t i = 0;
#ifdef __SSE2__
    for (; i + 4 <= count; i += 4) {
        __m128i* d = reinterpret_cast<__m128i*>(destination + i);
        _mm_storeu_si128(d, _mm_adds_epu8(_mm_loadu_si128(d), _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i))));
    }
#endif
    KwBlendRow<KwPorterDuff::Plus>(destination + i, source + i, count - i);
}

// Row is the loop of the kernel over pixels of full coverage.
template <KwBlendKernel Kernel, KwBlendRowLoop Row = KwBlendRow<Kernel>>
void KwBlendSpanOf(uint32_t* destination, const uint32_t* source, uint32_t count, const uint8_t* coverage) {
    // Runs of full coverage (all of them without coverage) go through the row loop, called from
    // one place so that it is inlined and vectorised once.
    for (uint32_t start = 0; start < count;) {
        uint32_t end = coverage == nullptr ? count : start;
        while (end < count && coverage[end] == 255)
            end++;
        Row(destination + start, source + start, end - start);
        for (; end < count && coverage[end] != 255; end++) {
            uint32_t a = coverage[end];
            if (a != 0)
                destination[end] = KwCoverageInterpolate(Kernel(destination[end], source[end]), destination[end], a);
        }
        start = end;
    }
}

// The span of each kernel, by kernel code.
extern const std::array<KwBlendSpan, kKwBlendKernelCount> KwBlendSpanTable;

// Every kernel by code, once: RASTER(operation) for the raster operations, whose spans blend four
// pixels at a time, LOOP(function, row) for kernels with a row loop of their own, KERNEL(function)
// for the others.
#define KW_BLEND_KERNELS(RASTER, LOOP, KERNEL)                                                                         \
    RASTER(KwRop::Clear) RASTER(KwRop::And) RASTER(KwRop::AndReverse) LOOP(KwBlendSourceOver, KwSourceOverFullRow)    \
    RASTER(KwRop::NotSrcAnd) RASTER(KwRop::Noop) RASTER(KwRop::Xor) RASTER(KwRop::Or) RASTER(KwRop::NotSrcAndReverse) \
    RASTER(KwRop::NotSrcXor) RASTER(KwRop::Reverse) RASTER(KwRop::SrcOrReverse) RASTER(KwRop::NotSrcCopy)             \
    RASTER(KwRop::NotSrcOr) RASTER(KwRop::NotSrcOrReverse) RASTER(KwRop::Set) RASTER(KwRop::Blend)                    \
    RASTER(KwRop::AddPin) RASTER(KwRop::AddOver) RASTER(KwRop::SubPin) RASTER(KwRop::Transparent)                     \
    RASTER(KwRop::AddMax) RASTER(KwRop::SubOver) RASTER(KwRop::AdMin) KERNEL(KwPorterDuff::Clear)                     \
    KERNEL(KwPorterDuff::Source) KERNEL(KwPorterDuff::Destination) LOOP(KwBlendSourceOver, KwSourceOverFullRow)       \
    KERNEL(KwPorterDuff::DestinationOver) KERNEL(KwPorterDuff::SourceIn) KERNEL(KwPorterDuff::DestinationIn)          \
    KERNEL(KwPorterDuff::SourceOut) KERNEL(KwPorterDuff::DestinationOut) KERNEL(KwPorterDuff::SourceAtop)             \
    KERNEL(KwPorterDuff::DestinationAtop) KERNEL(KwPorterDuff::Xor) LOOP(KwPorterDuff::Plus, KwPlusRow)               \
    KERNEL(KwPorterDuff::Multiply) KERNEL(KwPorterDuff::Screen) KERNEL(KwSeparableKernel<KwSeparable::Overlay>)       \
    KERNEL(KwSeparableKernel<KwSeparable::Darken>) KERNEL(KwSeparableKernel<KwSeparable::Lighten>)                    \
    KERNEL(KwSeparableKernel<KwSeparable::ColorDodge>) KERNEL(KwSeparableKernel<KwSeparable::ColorBurn>)              \
    KERNEL(KwSeparableKernel<KwSeparable::HardLight>) KERNEL(KwSeparableKernel<KwSeparable::SoftLight>)               \
    KERNEL(KwSeparableKernel<KwSeparable::Difference>) KERNEL(KwSeparableKernel<KwSeparable::Exclusion>)
