// The image control's test scene, each image drawn through its own draw operation.
#include "image-scenes.h"

#include "images/image.h"
#include "render/context.h"

#include <vector>

namespace {

// A 12 x 8 picture: a red frame about quarters of blue, green, yellow and half-transparent white,
// with a clear corner pixel.
KwImageBitmap* Picture() {
    KwImageBitmap* bitmap = nullptr;
    if (!KwImageBitmapCreate(12, 8, bitmap))
        return nullptr;
    for (uint32_t y = 0; y < 8; y++)
        for (uint32_t x = 0; x < 12; x++) {
            bool edge = x == 0 || y == 0 || x == 11 || y == 7;
            uint32_t quarter = (x < 6 ? 0 : 1) + (y < 4 ? 0 : 2);
            const uint32_t kQuarters[] = {0xFF2040C0, 0xFF20A040, 0xFFE0C020, 0x80FFFFFF};
            KwImageBitmapSetPixel(bitmap, x, y, edge ? 0xFFC02020 : kQuarters[quarter]);
        }
    KwImageBitmapSetPixel(bitmap, 0, 0, 0);
    KwImageBitmapCheckTransparency(bitmap);
    return bitmap;
}

void Place(KwImage& image, const KwImageBitmap* picture, KwRectangle rect) {
    image.setBitmap(picture, true);
    image.applyRect(rect);
}

void Draw(KwContext& context, KwImage& image) {
    image.draw(context, image.getRect(), false, false);
}

} // namespace

void DrawImageControls(KwContext& c) {
    KwImageBitmap* picture = Picture();
    if (picture == nullptr)
        return;
    uint32_t saved = Kwpaintcompression;
    Kwpaintcompression = 7;
    // At its size, then scaled to 36 x 24 at each quality.
    KwImage plain, normal, good, best;
    Place(plain, picture, {4, 4, 12, 8});
    Place(normal, picture, {20, 4, 36, 24});
    Place(good, picture, {60, 4, 36, 24});
    good.resize_quality_ = 1;
    Place(best, picture, {100, 4, 36, 24});
    best.resize_quality_ = 2;
    // Turned by 30 and 90 degrees about their centres, and flipped both ways.
    KwImage turned, quarter, flipped;
    Place(turned, picture, {4, 36, 12, 8});
    turned.applyAngle(30);
    turned.angle_ = 30;
    Place(quarter, picture, {28, 36, 12, 8});
    quarter.applyAngle(90);
    quarter.angle_ = 90;
    Place(flipped, picture, {48, 36, 24, 16});
    flipped.flip(true);
    flipped.flip(false);
    // In nine parts: the frame stays one pixel wide.
    KwImage nine;
    Place(nine, picture, {80, 36, 48, 24});
    nine.center_rect_ = {2, 2, 8, 4};
    // With a border, and a missing file's placeholder.
    KwImage bordered, missing;
    Place(bordered, picture, {4, 68, 12, 8});
    bordered.setFlag(true, kKwObjectFlagShowBorder);
    bordered.setBorderWidth(2);
    KwStringRef name = nullptr;
    KwStringCreateWithCString("/no/such/picture.png", name);
    missing.setFileName(name);
    KwValueRelease(name);
    missing.applyRect({24, 64, 20, 16});
    for (KwImage* image :
         {&plain, &normal, &good, &best, &turned, &quarter, &flipped, &nine, &bordered, &missing})
        Draw(c, *image);
    // As icons: centred on a point, aligned in a rectangle, stretched over one.
    KwImage icon;
    Place(icon, picture, {0, 0, 12, 8});
    icon.drawCentered(c, 62, 72, false);
    icon.drawAligned(c, {76, 64, 24, 16}, 8);
    icon.drawAligned(c, {104, 64, 32, 16}, 10);
    Kwpaintcompression = saved;
    KwImageBitmapDestroy(picture);
}
