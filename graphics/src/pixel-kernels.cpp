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

#ifdef ORVANE_GRAPHICS_AVX2
// Here, and not in the file built for AVX2, so that it runs on any processor.
bool KwProcessorHasAvx2() {
    static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
    return has;
}
#endif

const std::array<KwBlendSpan, kKwBlendKernelCount> KwBlendSpanTable = {
    KW_BLEND_KERNELS(KW_RASTER_SPAN, KW_LOOP_SPAN, KW_KERNEL_SPAN)};
