// Flattening onto white, capturing a drawing's transparency, pictures and shape masks.
#include "platform/bitmap-conversions.h"

#include "app/dispatcher.h"
#include "images/image-bitmap.h"
#include "images/image-scale.h"
#include "images/image.h"
#include "objects/object-globals.h"
#include "platform/flatten-onto-white.h"
#include "stacks/image-lookup.h"
#include "stacks/stack.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Converts bitmaps between the forms a host needs: opaque on white, with transparency recovered
// from a drawing, scaled to a size, or reduced to a one-bit mask. The picture functions chain
// together: an image id is resolved to an object, its bitmap is copied, and the copy is scaled.
// Bitmaps they return belong to the caller, and the scaling steps consume the one they are given.
// Flattening works in place instead.
void KwFlattenBitmapOntoWhite(KwImageBitmap* bitmap) {
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++)
            row[x] = KwFlattenPixelOntoWhite(row[x]);
    }
}

KwImageBitmap* KwRenderDrawingToImage(uint32_t width, uint32_t height, KwDrawIntoBitmap draw,
                                      void* context) {
    KwImageBitmap* over_black = nullptr;
    KwImageBitmap* over_white = nullptr;
    if (!KwImageBitmapCreate(width, height, over_black))
        return nullptr;
    if (!KwImageBitmapCreate(width, height, over_white)) {
        KwImageBitmapDestroy(over_black);
        return nullptr;
    }
    // The same drawing is made over black and over white, so draw must give the same result both
    // times. Where the two agree the drawing is opaque, and where they differ the background shows
    // through.
    KwImageBitmapFill(over_black, 0xFF000000);
    draw(over_black, context);
    KwImageBitmapFill(over_white, 0xFFFFFFFF);
    draw(over_white, context);

    bool transparent = false;
    bool partial = false;
    for (uint32_t y = 0; y < height; y++) {
        uint32_t* black_row = KwImageBitmapRow(over_black, y);
        const uint32_t* white_row = KwImageBitmapRow(over_white, y);
        for (uint32_t x = 0; x < width; x++) {
            uint32_t black_red = (black_row[x] >> 16) & 0xFF;
            uint32_t white_red = (white_row[x] >> 16) & 0xFF;
            // Red alone is enough, as both backgrounds are grey. Equal reds give -1, masked to
            // 255, opaque; 0 over black and 255 over white give -256, masked to 0, clear; 100 and
            // 227 give -128, masked to 128.
            uint32_t alpha = (black_red - white_red - 1) & 0xFF;
            transparent |= alpha != 255;
            partial |= alpha != 0 && alpha != 255;
            // What was drawn over black is already multiplied by its alpha, so the colour bits are
            // kept and just the alpha byte is replaced.
            black_row[x] = (alpha << 24) | (black_row[x] & 0xFFFFFF);
        }
    }
    KwImageBitmapDestroy(over_white);
    // Any pixel short of opaque sets has_transparency, while has_alpha needs one strictly between
    // clear and opaque.
    over_black->has_transparency = transparent;
    over_black->has_alpha = partial;
    return over_black;
}

KwImageBitmap* KwPictureOfImage(KwObject* object) {
    KwImage* image = KwImageFromObject(object);
    if (image == nullptr)
        return nullptr;
    // The copy is made between openRep and closeRep, and the close runs whether or not the copy
    // succeeded.
    image->openRep();
    KwImageBitmap* picture = nullptr;
    bool copied = image->copyBitmap(true, picture);
    image->closeRep();
    return copied ? picture : nullptr;
}

KwImageBitmap* KwPictureOfImageId(KwObject* from, uint32_t image_id) {
    return image_id != 0 && from != nullptr
               ? KwPictureOfImage(KwObjectResolveImageById(from, image_id))
               : nullptr;
}

namespace {
// The picture scaled smoothly to the size; the original is given up either way.
KwImageBitmap* PictureScaledTo(KwImageBitmap* picture, uint32_t width, uint32_t height) {
    KwBitmapFrame scaled{};
    bool made = KwImageBitmapScale(picture, width, height, kKwImageScaleSmooth, scaled);
    KwImageBitmapDestroy(picture);
    return made ? scaled.bitmap : nullptr;
}
} // namespace

KwImageBitmap* KwPictureAtScale(KwImageBitmap* picture, double scale) {
    // At scale 1 the same pointer comes back, so the caller must use the result and not the
    // pointer it passed in.
    if (picture == nullptr || scale == 1)
        return picture;
    // Each side is rounded and kept to at least 1: a width of 3 at scale 0.1 rounds to 0 and
    // becomes 1.
    return PictureScaledTo(picture, std::max(1u, uint32_t(std::lround(picture->width * scale))),
                           std::max(1u, uint32_t(std::lround(picture->height * scale))));
}

KwImageBitmap* KwIconFromImageId(uint32_t image_id, uint32_t width, uint32_t height) {
    // The image id needs an object to be resolved from: the default stack, or the dispatcher's
    // first stack when there is none.
    KwObject* from = Kwdefaultstack.getObject();
    if (from == nullptr && Kwdispatcher != nullptr)
        from = Kwdispatcher->getFirstStack();
    if (width == 0 || height == 0)
        return nullptr;
    KwImageBitmap* picture = KwPictureOfImageId(from, image_id);
    if (picture == nullptr)
        return nullptr;
    if (picture->width == width && picture->height == height)
        return picture;
    return PictureScaledTo(picture, width, height);
}

std::string KwShapeMaskBits(const KwImageBitmap* bitmap, uint8_t threshold) {
    // Rows are padded to whole bytes, so a width of 10 takes 2 bytes.
    uint32_t row_bytes = (bitmap->width + 7) / 8;
    std::string mask(size_t(row_bytes) * bitmap->height, '\0');
    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint32_t* row = KwImageBitmapRow(bitmap, y);
        for (uint32_t column = 0; column < bitmap->width; column++)
            if ((row[column] >> 24) >= threshold)
                mask[y * row_bytes + column / 8] |= char(1 << (column % 8));
    }
    return mask;
}
