// The graphics drawing context's images: whole, transformed, at a pixel density, and in nine
// parts about a centre rectangle.
#include "render/graphics-context.h"

#include <algorithm>
#include <cmath>

namespace {

float DensityOf(float scale) {
    return scale == 0 ? 1 : scale;
}

// Scales the context about the point, so that an image of that many pixels per logical pixel
// draws at its logical size.
void ScaleAbout(KwGContextRef context, float x, float y, float scale_x, float scale_y) {
    KwGContextTranslateCTM(context, x, y);
    KwGContextScaleCTM(context, 1 / scale_x, 1 / scale_y);
    KwGContextTranslateCTM(context, -x, -y);
}

KwGRectangle Span(float left, float top, float right, float bottom) {
    return {left, top, right - left, bottom - top};
}

} // namespace

void KwGraphicsContext::drawImage(const KwImageDescriptor& image, int16_t sx, int16_t sy,
                                  uint16_t sw, uint16_t sh, int16_t dx, int16_t dy) {
    if (image.image == nullptr)
        return;
    const KwGAffineTransform& t = image.transform;
    bool transformed = (image.flags & KwImageDescriptor::kFlagTransform) != 0;
    bool nine_part = (image.flags & KwImageDescriptor::kFlagCentre) != 0 &&
                     (!transformed || (t.b == 0 && t.c == 0));
    if (nine_part)
        drawNinePartImage(image, int16_t(dx - sx), int16_t(dy - sy));
    else
        drawPlainImage(image, sx, sy, sw, sh, dx, dy);
}

// The whole image, the caller's clip alone limiting it unless the visible part starts inside it.
void KwGraphicsContext::drawPlainImage(const KwImageDescriptor& image, int16_t sx, int16_t sy,
                                       uint16_t sw, uint16_t sh, int16_t dx, int16_t dy) {
    float ox = float(dx - sx), oy = float(dy - sy);
    float density_x = DensityOf(image.density_scale_x),
          density_y = DensityOf(image.density_scale_y);
    KwGContextSave(context_);
    if (sx != 0 || sy != 0)
        KwGContextClipToRect(context_, {float(dx), float(dy), float(sw), float(sh)});
    if ((image.flags & KwImageDescriptor::kFlagTransform) != 0) {
        KwGAffineTransform about = KwGAffineTransformConcat(
            KwGAffineTransformMakeTranslation(ox, oy),
            KwGAffineTransformConcat(image.transform, KwGAffineTransformMakeTranslation(-ox, -oy)));
        KwGContextConcatCTM(context_, about);
    }
    if (density_x != 1 || density_y != 1)
        ScaleAbout(context_, ox, oy, density_x, density_y);
    KwGContextDrawImage(
        context_, image.image,
        {ox, oy, float(KwGImageGetWidth(image.image)), float(KwGImageGetHeight(image.image))},
        image.filter);
    KwGContextRestore(context_);
}

// Corners at their own size, edges stretched along their length and the centre both ways, over
// the image's size times the transform's scale; the centre's edges fall on device pixels.
void KwGraphicsContext::drawNinePartImage(const KwImageDescriptor& image, int16_t left_x,
                                          int16_t top_y) {
    float ox = left_x, oy = top_y;
    float iw = float(KwGImageGetWidth(image.image)), ih = float(KwGImageGetHeight(image.image));
    float density_x = DensityOf(image.density_scale_x),
          density_y = DensityOf(image.density_scale_y);
    KwGContextSave(context_);
    KwGRectangle centre = image.centre;
    if (density_x != 1 || density_y != 1) {
        ScaleAbout(context_, ox, oy, density_x, density_y);
        centre = {centre.x * density_x, centre.y * density_y, centre.width * density_x,
                  centre.height * density_y};
    }
    float cx = std::floor(centre.x), cy = std::floor(centre.y);
    float cr = std::ceil(centre.x + centre.width), cb = std::ceil(centre.y + centre.height);
    bool transformed = (image.flags & KwImageDescriptor::kFlagTransform) != 0;
    float scale_x = transformed ? image.transform.a : 1,
          scale_y = transformed ? image.transform.d : 1;
    float width = iw * scale_x, height = ih * scale_y;
    float left = std::max(cx, 0.0f), top = std::max(cy, 0.0f);
    float right = std::max(iw - cr, 0.0f), bottom = std::max(ih - cb, 0.0f);
    KwGRectangle middle = KwGraphicsContextSnapToDevicePixels(
        context_, {ox + left, oy + top, width - left - right, height - top - bottom});
    // Source and destination columns and rows: the image's edges and the centre's.
    const float source_x[4] = {0, cx, cr, iw}, source_y[4] = {0, cy, cb, ih};
    const float target_x[4] = {ox, middle.x, middle.x + middle.width, ox + width};
    const float target_y[4] = {oy, middle.y, middle.y + middle.height, oy + height};
    for (int row = 0; row < 3; row++)
        for (int column = 0; column < 3; column++)
            KwGContextDrawRectOfImage(
                context_, image.image,
                Span(source_x[column], source_y[row], source_x[column + 1], source_y[row + 1]),
                Span(target_x[column], target_y[row], target_x[column + 1], target_y[row + 1]),
                image.filter);
    KwGContextRestore(context_);
}
