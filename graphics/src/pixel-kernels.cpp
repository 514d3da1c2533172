// The table of the 48 blend kernels and of their spans, the square-root table and the transparent ink's colour key.
#include "blend-rows.h"

#include <utility>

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

template <typename Op> uint32_t KwRasterKernel(uint32_t d, uint32_t s) { return KwBlendRasterOperation<Op>(d, s); }
template <typename Mode> uint32_t KwSeparableKernel(uint32_t d, uint32_t s) { return KwBlendSeparable<Mode>(d, s); }

} // namespace

extern "C" {

constinit const KwSqrtTableEntries kKwSqrtTable = KwMakeSqrtTable();

const uint32_t KwTransparentKey = 0;

// Constant, so that each span below inlines its kernel.
constexpr KwBlendKernel KwBlendKernelTable[kKwBlendKernelCount] = {
    KwRasterKernel<KwRop::Clear>,
    KwRasterKernel<KwRop::And>,
    KwRasterKernel<KwRop::AndReverse>,
    KwBlendSourceOver,
    KwRasterKernel<KwRop::NotSrcAnd>,
    KwRasterKernel<KwRop::Noop>,
    KwRasterKernel<KwRop::Xor>,
    KwRasterKernel<KwRop::Or>,
    KwRasterKernel<KwRop::NotSrcAndReverse>,
    KwRasterKernel<KwRop::NotSrcXor>,
    KwRasterKernel<KwRop::Reverse>,
    KwRasterKernel<KwRop::SrcOrReverse>,
    KwRasterKernel<KwRop::NotSrcCopy>,
    KwRasterKernel<KwRop::NotSrcOr>,
    KwRasterKernel<KwRop::NotSrcOrReverse>,
    KwRasterKernel<KwRop::Set>,
    KwRasterKernel<KwRop::Blend>,
    KwRasterKernel<KwRop::AddPin>,
    KwRasterKernel<KwRop::AddOver>,
    KwRasterKernel<KwRop::SubPin>,
    KwRasterKernel<KwRop::Transparent>,
    KwRasterKernel<KwRop::AddMax>,
    KwRasterKernel<KwRop::SubOver>,
    KwRasterKernel<KwRop::AdMin>,
    KwPorterDuff::Clear,
    KwPorterDuff::Source,
    KwPorterDuff::Destination,
    KwBlendSourceOver,
    KwPorterDuff::DestinationOver,
    KwPorterDuff::SourceIn,
    KwPorterDuff::DestinationIn,
    KwPorterDuff::SourceOut,
    KwPorterDuff::DestinationOut,
    KwPorterDuff::SourceAtop,
    KwPorterDuff::DestinationAtop,
    KwPorterDuff::Xor,
    KwPorterDuff::Plus,
    KwPorterDuff::Multiply,
    KwPorterDuff::Screen,
    KwSeparableKernel<KwSeparable::Overlay>,
    KwSeparableKernel<KwSeparable::Darken>,
    KwSeparableKernel<KwSeparable::Lighten>,
    KwSeparableKernel<KwSeparable::ColorDodge>,
    KwSeparableKernel<KwSeparable::ColorBurn>,
    KwSeparableKernel<KwSeparable::HardLight>,
    KwSeparableKernel<KwSeparable::SoftLight>,
    KwSeparableKernel<KwSeparable::Difference>,
    KwSeparableKernel<KwSeparable::Exclusion>,
};
}

namespace {
template <size_t... Codes>
constexpr std::array<KwBlendSpan, sizeof...(Codes)> KwMakeBlendSpans(std::index_sequence<Codes...>) {
    return {KwBlendSpanOf<KwBlendKernelTable[Codes]>...};
}
} // namespace

const std::array<KwBlendSpan, kKwBlendKernelCount> KwBlendSpanTable =
    KwMakeBlendSpans(std::make_index_sequence<kKwBlendKernelCount>());
