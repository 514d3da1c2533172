// The printer meta context: the page mapping, what the printer library is asked of each mark, and
// the raster areas at four times the page resolution for the rest.
#include "render/printer-meta-context.h"

#include "render/gradient-fill.h"

#include <algorithm>

namespace {

double Ratio(double to_near, double to_far, double from_near, double from_far) {
    // A source of 0 to 100 onto 50 to 250 gives 2. A source of no extent gives 1 instead of a
    // division by zero.
    double from = from_far - from_near;
    return from != 0 ? (to_far - to_near) / from : 1;
}

} // namespace

KwPrinterMetaContext::~KwPrinterMetaContext() {
    // Frees a raster that was begun but never ended.
    if (raster_ != nullptr)
        KwGContextRelease(raster_);
}

bool KwPrinterMetaContext::render(KwPrinterMarkDevice& device, const KwPrinterRect& source,
                                  const KwPrinterRect& destination, const KwPrinterRect& page) {
    // The device is borrowed for this call only and cleared again before returning.
    device_ = &device;
    scale_x_ = Ratio(destination.left, destination.right, source.left, source.right);
    scale_y_ = Ratio(destination.top, destination.bottom, source.top, source.bottom);
    // Chosen so that the source's corner lands on the destination's: with scale 2, source left 10
    // and destination left 50 the offset is 30, and 10 × 2 + 30 = 50.
    offset_x_ = destination.left - scale_x_ * source.left;
    offset_y_ = destination.top - scale_y_ * source.top;
    page_rect_ = page;
    // Cleared for each page, so an earlier failure does not carry over.
    failed_ = false;
    // The base class goes through the marks and calls back the overrides below, which record
    // trouble in failed_.
    KwMetaContext::render();
    device_ = nullptr;
    return !failed_;
}

KwPrinterRect KwPrinterMetaContext::mapRect(KwRectangle rect) const {
    double left = rect.x * scale_x_ + offset_x_;
    double top = rect.y * scale_y_ + offset_y_;
    return {left, top, left + rect.width * scale_x_, top + rect.height * scale_y_};
}

KwPrinterRect KwPrinterMetaContext::mapClip(KwRectangle rect) const {
    // Edges are clamped one by one, so a clip wholly off the page collapses to an empty rectangle
    // at its border: on a page from 0 to 600, a clip from 650 to 700 becomes 600 to 600. The
    // page's edges must be in ascending order.
    KwPrinterRect mapped = mapRect(rect);
    mapped.left = std::clamp(mapped.left, page_rect_.left, page_rect_.right);
    mapped.right = std::clamp(mapped.right, page_rect_.left, page_rect_.right);
    mapped.top = std::clamp(mapped.top, page_rect_.top, page_rect_.bottom);
    mapped.bottom = std::clamp(mapped.bottom, page_rect_.top, page_rect_.bottom);
    return mapped;
}

KwGAffineTransform KwPrinterMetaContext::getPageTransform() const {
    return {float(scale_x_), 0, 0, float(scale_y_), float(offset_x_), float(offset_y_)};
}

// True sends the mark to renderNatively, false to a raster area.
bool KwPrinterMetaContext::canRenderNatively(const KwMetaMark& mark) {
    // After a failure nothing more is composited: the rest goes to the device as it is.
    if (failed_ || device_ == nullptr)
        return true;
    switch (mark.kind) {
    case kKwMetaMarkLine:
    case kKwMetaMarkPolygon:
    case kKwMetaMarkText:
    case kKwMetaMarkRectangle:
    case kKwMetaMarkRoundRectangle:
    case kKwMetaMarkArc:
    case kKwMetaMarkPath: {
        const KwMetaFillAttributes* fill = mark.fill;
        // The gradient is looked at before the fill style. A kind the printer has no number for is
        // rasterised without asking the device.
        if (fill != nullptr && fill->gradient != nullptr) {
            uint32_t kind;
            return KwGradientKindToPrinterKind(fill->gradient->kind, kind) &&
                   device_->canPaintGradient(kind);
        }
        if (fill != nullptr && fill->style == kKwFillStyleTiled)
            return device_->canPaintPattern();
        return true;
    }
    case kKwMetaMarkImage: {
        KwGImageRef image = static_cast<const KwMetaImageMark&>(mark).descriptor.image;
        // An opaque image is accepted without a question; the device is asked only about those
        // with alpha.
        if (KwGImageIsOpaque(image))
            return true;
        return device_->canDrawImage(KwGImageHasPartialTransparency(image) ? 3 : 2);
    }
    case kKwMetaMarkGroup: {
        const auto& group = static_cast<const KwMetaGroupMark&>(mark);
        uint32_t blend;
        // Bitmap effects always force a raster, as does an ink without a blend code. Otherwise the
        // opacity byte is passed as a fraction: 51 becomes 0.2.
        if (group.effects != nullptr || !KwInkToPrinterBlendMode(group.ink, blend))
            return false;
        return device_->canCompositeGroup(blend, group.opacity / 255.0);
    }
    case kKwMetaMarkLink:
        return true;
    default: // data and theme marks
        return false;
    }
}

void KwPrinterMetaContext::renderNatively(const KwMetaMark& mark) {
    // The failure sticks until the next render(), and canRenderNatively then stops asking for
    // rasters.
    if (!device_->renderMark(*this, mark))
        failed_ = true;
}

bool KwPrinterMetaContext::beginRaster(KwRectangle area, KwGContextRef& r_context) {
    KwGContextRef context;
    // An area of 100 by 50 gets 400 by 200 pixels.
    if (!KwGContextCreate(uint32_t(area.width) * kRasterScale,
                          uint32_t(area.height) * kRasterScale, true, context)) {
        failed_ = true;
        return false;
    }
    KwGContextScaleCTM(context, float(kRasterScale), float(kRasterScale));
    // Marks keep their own coordinates: with the area at x 30, a point at x 31 falls on raster
    // pixel 4.
    KwGContextTranslateCTM(context, -float(area.x), -float(area.y));
    // An earlier raster is let go only once the new one exists.
    if (raster_ != nullptr)
        KwGContextRelease(raster_);
    raster_ = context;
    raster_area_ = area;
    r_context = context;
    return true;
}

void KwPrinterMetaContext::endRaster(int) {
    // Nothing to place when no raster is open.
    if (raster_ == nullptr)
        return;
    // The device is only lent the raster, which is released right after, so it must be done with
    // the pixels when it returns.
    if (!device_->endRaster(*this, raster_, raster_area_, kRasterScale))
        failed_ = true;
    KwGContextRelease(raster_);
    raster_ = nullptr;
}

bool KwInkToPrinterBlendMode(uint8_t ink, uint32_t& r_code) {
    // The compositing inks in their order, the copy ink as normal source over.
    if (ink == kKwInkSrcCopy)
        ink = kKwInkBlendSrcOver;
    if (ink < kKwInkBlendSrc || ink > kKwInkBlendSrc + 22)
        return false;
    r_code = ink - kKwInkBlendSrc;
    return true;
}

bool KwGradientKindToPrinterKind(uint8_t kind, uint32_t& r_kind) {
    if (kind < kKwGradientFillKindLinear || kind > kKwGradientFillKindSqrtXY)
        return false;
    // Printer kinds count from 1: kind 5 becomes 5 - 3 + 1 = 3.
    r_kind = kind - kKwGradientFillKindLinear + 1;
    return true;
}

bool KwGImageDescribeForPrinter(KwGImageRef image, KwPrinterImage& r_description) {
    KwGRaster raster;
    if (image == nullptr || !KwGImageGetRaster(image, raster))
        return false;
    // The same 2 and 3 that canDrawImage is asked with.
    r_description.kind = KwGImageIsOpaque(image)                  ? 1
                         : KwGImageHasPartialTransparency(image) ? 3
                                                                 : 2;
    // No reference is taken, so the caller must keep the image alive as long as it uses the
    // description.
    r_description.image = image;
    r_description.width = raster.width;
    r_description.height = raster.height;
    r_description.pixels = raster.pixels;
    // Counted by stride, so any padding at the row ends is included.
    r_description.byte_count = raster.stride * raster.height;
    return true;
}
