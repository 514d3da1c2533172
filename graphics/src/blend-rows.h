// Row loops shared by the combiners, the transfer objects and the canvas compositor: source over at an opacity, and each kernel over a span with coverage.
#pragma once

#include "pixel-kernels.h"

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

template <KwBlendKernel Kernel>
void KwBlendSpanOf(uint32_t* destination, const uint32_t* source, uint32_t count, const uint8_t* coverage) {
    if (coverage == nullptr)
        return KwBlendRow<Kernel>(destination, source, count);
    for (uint32_t start = 0; start < count;) {
        // Runs of full coverage go through the plain row loop.
        uint32_t end = start;
        while (end < count && coverage[end] == 255)
            end++;
        KwBlendRow<Kernel>(destination + start, source + start, end - start);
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
