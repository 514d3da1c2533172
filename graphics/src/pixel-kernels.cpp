// The table of the 48 blend kernels and of their spans, the square-root table and the transparent ink's colour key.
#include "blend-rows.h"

namespace {

constexpr uint32_t KwIntegerSquareRoot(uint64_t n) {
    uint64_t root = 0;
    for (uint64_t bit = uint64_t(1) << 31; bit != 0; bit >>= 1)
        if ((root + bit) * (root + bit) <= n)
            root += bit;
    return uint32_t(root);
}

// round(√i × 2048) = round(√(i × 2048²)), exactly, in integers.
constexpr KwSqrtTableEntries KwMakeSqrtTable() {
    KwSqrtTableEntries table{};
    for (uint64_t i = 0; i < 1024; i++) {
        uint64_t n = i << 22;
        uint64_t root = KwIntegerSquareRoot(n);
        table.entries[i] = uint16_t(n - root * root > root ? root + 1 : root);
    }
    return table;
}

static_assert(KwMakeSqrtTable().entries[1] == 2048 && KwMakeSqrtTable().entries[1023] == 65504);

template <typename Mode> uint32_t KwSeparableKernel(uint32_t d, uint32_t s) { return KwBlendSeparable<Mode>(d, s); }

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

#define KW_RASTER_KERNEL(operation) KwRasterKernel<operation>,
#define KW_LOOP_KERNEL(function, row) function,
#define KW_KERNEL(function) function,
#define KW_RASTER_SPAN(operation) KwBlendSpanOf<KwRasterKernel<operation>, KwRasterRow<operation>>,
#define KW_LOOP_SPAN(function, row) KwBlendSpanOf<function, row>,
#define KW_KERNEL_SPAN(function) KwBlendSpanOf<function>,

} // namespace

extern "C" {

constinit const KwSqrtTableEntries kKwSqrtTable = KwMakeSqrtTable();

const uint32_t KwTransparentKey = 0;

// Constant, so that each span inlines its kernel.
constexpr KwBlendKernel KwBlendKernelTable[kKwBlendKernelCount] = {KW_BLEND_KERNELS(KW_RASTER_KERNEL, KW_LOOP_KERNEL, KW_KERNEL)};
}

const std::array<KwBlendSpan, kKwBlendKernelCount> KwBlendSpanTable = {
    KW_BLEND_KERNELS(KW_RASTER_SPAN, KW_LOOP_SPAN, KW_KERNEL_SPAN)};
