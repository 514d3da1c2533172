// The raster back end's transfer modes: shared per-pixel blend objects and their span transfers.
#pragma once

#include "blend-rows.h"
#include "graphics-blend.h"

#include <atomic>
#include <cstdint>

// The back end's numbering of its transfer modes.
enum KwGBackendMode : uint32_t {
    kKwGBackendModeClear = 0,
    kKwGBackendModeSource = 1,
    kKwGBackendModeDestination = 2,
    kKwGBackendModeSourceOver = 3, // no object: a paint without one draws source over
    kKwGBackendModeDestinationOver = 4,
    kKwGBackendModeSourceIn = 5,
    kKwGBackendModeDestinationIn = 6,
    kKwGBackendModeSourceOut = 7,
    kKwGBackendModeDestinationOut = 8,
    kKwGBackendModeSourceAtop = 9,
    kKwGBackendModeDestinationAtop = 10,
    kKwGBackendModeXor = 11,
    kKwGBackendModePlus = 12,
    kKwGBackendModeModulate = 13,
    kKwGBackendModeScreen = 14,
    kKwGBackendModeOverlay = 15,
    kKwGBackendModeDarken = 16,
    kKwGBackendModeLighten = 17,
    kKwGBackendModeColorDodge = 18,
    kKwGBackendModeColorBurn = 19,
    kKwGBackendModeHardLight = 20,
    kKwGBackendModeSoftLight = 21,
    kKwGBackendModeDifference = 22,
    kKwGBackendModeExclusion = 23,
    kKwGBackendModeMultiply = 24,
    // 25-28 hue, saturation, color and luminosity: no object (no part of the library uses them).
};

// A transfer object combines a source pixel with a destination pixel through a kernel. Objects
// are immutable and shared by paints and the blend-mode table; the count is atomic, 1 when made,
// and the last unref disposes of the object.
class KwGTransferMode {
  public:
    KwGTransferMode(KwBlendKernel kernel, KwBlendSpan span) : kernel_(kernel), span_(span) {}
    KwGTransferMode(const KwGTransferMode&) = delete;
    KwGTransferMode& operator=(const KwGTransferMode&) = delete;

    void ref() const { references_.fetch_add(1); }
    void unref() const;

    // The back end's mode number, for the back end's own objects only.
    virtual bool asMode(KwGBackendMode& r_mode) const;
    uint32_t transferPixel(uint32_t source, uint32_t destination) const { return kernel_(destination, source); }

    // Blends count source pixels into 32-bit destinations. Coverage (or none for full)
    // interpolates the result with the old pixel: (r × (a + 1) + d × (255 − a)) >> 8 per byte;
    // coverage 0 leaves the pixel. The span loop has the kernel inline.
    void transfer32(uint32_t* destination, const uint32_t* source, uint32_t count, const uint8_t* coverage) const {
        span_(destination, source, count, coverage);
    }
    // The same into 8-bit alpha: the destination alpha is blended as the top byte of a pixel of
    // zero colour.
    void transferA8(uint8_t* destination, const uint32_t* source, uint32_t count, const uint8_t* coverage) const;

  protected:
    virtual ~KwGTransferMode() = default;

  private:
    KwBlendKernel kernel_;
    KwBlendSpan span_;
    mutable std::atomic<uint32_t> references_{1};
};

// A new back-end object for the mode number (count 1); none for source over, for 25-28 and
// above, or when memory runs out.
KwGTransferMode* KwGBackendTransferModeCreate(uint32_t mode);
