// The recording context of a printer that draws vector output itself: it asks the printer library,
// mark by mark, what it can draw, hands it those marks, and rasterises the rest at four times the
// page resolution.
#pragma once

#include "render/meta-context.h"

class KwPrinterMetaContext;

// Source and destination areas and the page, left, top, right, bottom, in doubles.
struct KwPrinterRect {
    double left, top, right, bottom;
};

// The printer library's side of a page. The questions are asked of each top-level mark before it
// is drawn; a false answer from renderMark or endRaster fails the page.
class KwPrinterMarkDevice {
  public:
    virtual ~KwPrinterMarkDevice() = default;
    virtual bool canPaintPattern() = 0;
    // The printer's gradient kind, 1-7 (KwGradientKindToPrinterKind).
    virtual bool canPaintGradient(uint32_t printer_kind) = 0;
    // 2 an image with alpha but no partial transparency, 3 with partial transparency.
    virtual bool canDrawImage(uint32_t image_kind) = 0;
    // The printer's blend code (KwInkToPrinterBlendMode) and the opacity, 0 to 1.
    virtual bool canCompositeGroup(uint32_t blend_code, double opacity) = 0;
    // Draws a mark it accepted, through the context's page mapping (mapRect, mapClip).
    virtual bool renderMark(KwPrinterMetaContext& context, const KwMetaMark& mark) = 0;
    // Places the raster area's pixels on the page: the context covers area scaled by scale.
    virtual bool endRaster(KwPrinterMetaContext& context, KwGContextRef raster, KwRectangle area,
                           uint32_t scale) = 0;
};

class KwPrinterMetaContext : public KwMetaContext {
  public:
    static constexpr uint32_t kRasterScale = 4;

    using KwMetaContext::KwMetaContext;
    ~KwPrinterMetaContext() override;

    // Maps the source area onto the destination and renders every mark through the device; false
    // when a raster area could not be made or the device failed.
    bool render(KwPrinterMarkDevice& device, const KwPrinterRect& source,
                const KwPrinterRect& destination, const KwPrinterRect& page);

    KwPrinterRect mapRect(KwRectangle rect) const;
    // A mark's clip mapped and limited to the page.
    KwPrinterRect mapClip(KwRectangle rect) const;
    // The mapping as an affine transform: scale x, 0, 0, scale y, offset x, offset y.
    KwGAffineTransform getPageTransform() const;

  protected:
    bool canRenderNatively(const KwMetaMark& mark) override;
    void renderNatively(const KwMetaMark& mark) override;
    bool beginRaster(KwRectangle area, KwGContextRef& r_context) override;
    void endRaster(int value) override;

  private:
    KwPrinterMarkDevice* device_ = nullptr;
    double scale_x_ = 1, scale_y_ = 1, offset_x_ = 0, offset_y_ = 0;
    KwPrinterRect page_rect_ = {0, 0, 0, 0};
    KwGContextRef raster_ = nullptr;
    KwRectangle raster_area_ = {0, 0, 0, 0};
    bool failed_ = false;
};

// The printer's blend code of an ink: 3 and 29 (normal) 2, 27 0, 28 1, 30 3, 31-49 4-22; false for
// the inks it has none for.
bool KwInkToPrinterBlendMode(uint8_t ink, uint32_t& r_code);
// Gradient kinds 3-9 as 1-7; false for the others.
bool KwGradientKindToPrinterKind(uint8_t kind, uint32_t& r_kind);

// An image as a printer takes it: kind 1 opaque, 2 alpha without partial transparency, 3 partial
// transparency; the pixels are the image's own, lent.
struct KwPrinterImage {
    uint32_t kind;
    KwGImageRef image;
    uint32_t width, height;
    const void* pixels;
    uint32_t byte_count;
};
bool KwGImageDescribeForPrinter(KwGImageRef image, KwPrinterImage& r_description);
