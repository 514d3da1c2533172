// Back-end transfer objects over the library's kernels, and the span transfers every object shares.
#include "backend-transfer.h"

#include "graphics-pixel.h"

#include <new>

// Builds shared blend objects by mode number and blends 32-bit source pixels into 8-bit alpha.
// KwGBackendTransferModeCreate looks up a kernel and its matching span loop and wraps both in an
// object that also remembers its mode number. transferA8 needs no loop of its own per mode, since
// it runs the object's pixel kernel. The creator holds the first reference, and the unref that
// finds a count of 1 deletes the object.
void KwGTransferMode::unref() const {
    if (references_.fetch_sub(1) == 1)
        delete this;
}

bool KwGTransferMode::asMode(KwGBackendMode&) const { return false; }

void KwGTransferMode::transferA8(uint8_t* destination, const uint32_t* source, uint32_t count,
                                 const uint8_t* coverage) const {
    for (uint32_t i = count; i-- > 0;) {
        uint32_t a = coverage == nullptr ? 255 : coverage[i];
        if (a == 0)
            continue;
        // Only the top byte takes part: d = 100, r = 200 and a = 127 give 100 + (100 × 128 >> 8) =
        // 150.
        int32_t d = destination[i];
        int32_t r = int32_t(transferPixel(source[i], uint32_t(d) << 24) >> 24);
        // The shift rounds toward minus infinity, as an arithmetic shift does.
        destination[i] = uint8_t(a == 255 ? r : d + ((r - d) * int32_t(a + 1) >> 8));
    }
}

namespace {

// Adapts the argument order to a kernel's (destination, source) and gives KwBlendSpanOf a function
// to inline.
uint32_t KwModulate(uint32_t d, uint32_t s) { return KwPixelMultiply(s, d); }

// A back-end mode computed by one of the library's kernels.
class KwGBackendKernelMode final : public KwGTransferMode {
  public:
    KwGBackendKernelMode(KwGBackendMode mode, KwBlendKernel kernel, KwBlendSpan span)
        : KwGTransferMode(kernel, span), mode_(mode) {}
    bool asMode(KwGBackendMode& r_mode) const override {
        r_mode = mode_;
        return true;
    }

  private:
    KwGBackendMode mode_;
};

} // namespace

KwGTransferMode* KwGBackendTransferModeCreate(uint32_t mode) {
    // Kernel codes 24-47 by back-end number; none where the back end has no object.
    static const int8_t kKernels[] = {
        kKwBlendKernelPorterDuffClear, kKwBlendKernelSource,         kKwBlendKernelDestination,
        -1,                            kKwBlendKernelDestinationOver, kKwBlendKernelSourceIn,
        kKwBlendKernelDestinationIn,   kKwBlendKernelSourceOut,       kKwBlendKernelDestinationOut,
        kKwBlendKernelSourceAtop,      kKwBlendKernelDestinationAtop, kKwBlendKernelXor,
        kKwBlendKernelPlus,            -2 /* modulate */,            kKwBlendKernelScreen,
        kKwBlendKernelOverlay,         kKwBlendKernelDarken,          kKwBlendKernelLighten,
        kKwBlendKernelColorDodge,      kKwBlendKernelColorBurn,       kKwBlendKernelHardLight,
        kKwBlendKernelSoftLight,       kKwBlendKernelDifference,      kKwBlendKernelExclusion,
        kKwBlendKernelMultiply,
    };
    // The entries are one byte each, so sizeof is their count, and the range test must come before
    // the lookup.
    if (mode >= sizeof(kKernels) || kKernels[mode] == -1)
        return nullptr;
    if (kKernels[mode] == -2)
        return new (std::nothrow) KwGBackendKernelMode(KwGBackendMode(mode), KwModulate, KwBlendSpanOf<KwModulate>);
    // One code indexes both tables, so single pixels and spans use the same blend.
    return new (std::nothrow) KwGBackendKernelMode(KwGBackendMode(mode), KwBlendKernelTable[kKernels[mode]],
                                                   KwBlendSpanTable[size_t(kKernels[mode])]);
}
