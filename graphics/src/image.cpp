// Images: creation from rasters by reference, hand-over or copy, their getters and the transparency test.
#include "image-internal.h"

#include "foundation.h"
#include "graphics-geometry.h"

#include <atomic>
#include <cstring>

// Builds reference-counted images from caller rasters and answers questions about them. The four
// creators differ only in the mode they hand to KwGImageCreateWithRasterInMode, which sets up a
// temporary bitmap with KwGRasterToBitmap and then wraps a pixel-sharing copy of it in an image.
// Colour pixels are held premultiplied, so the getters and the transparency test read them as
// such.
static void KwGPremultiplyRows(const KwGRaster& raster, const KwGBitmap& bitmap) {
    for (uint32_t y = 0; y < raster.height; y++) {
        // The row is widened to size_t before the product, because y × stride can pass 32 bits.
        // The stride counts bytes, hence the step through a byte pointer.
        const uint32_t* source =
            reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(raster.pixels) + size_t(y) * raster.stride);
        uint32_t* destination = reinterpret_cast<uint32_t*>(KwGBitmapRow(bitmap, y));
        for (uint32_t x = 0; x < raster.width; x++)
            destination[x] = KwGPixelPremultiply(source[x]);
    }
}

bool KwGRasterToBitmap(const KwGRaster& raster, KwGRasterMode mode, KwGBitmap& r_bitmap,
                       KwGPixelRelease release) {
    // Values up to the unpremultiplied format are taken as 32-bit pixels and any later one as A8,
    // so this line depends on the order of the enum.
    bool argb = raster.format <= kKwGRasterFormatUnpremultipliedARGB;
    if (!KwGBitmapConfigure(r_bitmap, argb ? KwGBitmapConfig::kARGB32 : KwGBitmapConfig::kA8, raster.width,
                            raster.height, raster.stride, raster.format == kKwGRasterFormatxRGB) ||
        (raster.pixels == nullptr && KwGBitmapByteSize(r_bitmap) != 0)) // pixels it does not have
        return false;
    bool unpremultiplied = raster.format == kKwGRasterFormatUnpremultipliedARGB;
    if (unpremultiplied && mode == KwGRasterMode::kRefer)
        mode = KwGRasterMode::kCopy; // its pixels must change, and they are the caller's
    switch (mode) {
    case KwGRasterMode::kRefer:
        KwGBitmapSetExternalPixels(r_bitmap, raster.pixels);
        break;
    case KwGRasterMode::kAdopt:
        if (!KwGBitmapAdoptPixels(r_bitmap, raster.pixels, release))
            return false;
        break;
    case KwGRasterMode::kCopy:
        if (!KwGBitmapAllocatePixels(r_bitmap))
            return false;
        break;
    }
    // In adopt mode the bitmap holds the caller's own buffer, so this rewrites it in place; that
    // works because each pixel depends only on itself.
    if (unpremultiplied)
        KwGPremultiplyRows(raster, r_bitmap);
    else if (mode == KwGRasterMode::kCopy && KwGBitmapByteSize(r_bitmap) != 0)
        std::memcpy(r_bitmap.pixels, raster.pixels, KwGBitmapByteSize(r_bitmap));
    return true;
}

bool KwGImageCreateWithBitmap(const KwGBitmap& bitmap, KwGImageRef& r_image) {
    KwGImageRef image;
    if (!KwMemoryNew(image))
        return false;
    image->bitmap = KwGBitmapCopySharing(bitmap);
    image->valid = true;
    // The one reference belongs to the caller, who gives it up with KwGImageRelease. r_image is
    // written only on success.
    image->references = 1;
    r_image = image;
    return true;
}

static bool KwGImageCreateWithRasterInMode(const KwGRaster& raster, KwGRasterMode mode, KwGImageRef& r_image,
                                           KwGPixelRelease release = {}) {
    // This bitmap has its own hold on the pixels, apart from the image's, so each path below must
    // end it exactly once.
    KwGBitmap bitmap{};
    if (!KwGRasterToBitmap(raster, mode, bitmap, release))
        return false;
    if (!KwGImageCreateWithBitmap(bitmap, r_image)) {
        // A buffer taken over stays the caller's when the image cannot be made.
        if (mode == KwGRasterMode::kAdopt)
            KwGBitmapForgetPixels(bitmap);
        else
            KwGBitmapReset(bitmap);
        return false;
    }
    KwGBitmapReset(bitmap); // the image's copy keeps the pixels alive
    return true;
}

extern "C" {

bool KwGImageCreateWithRaster(const KwGRaster& raster, KwGImageRef& r_image) {
    return KwGImageCreateWithRasterInMode(raster, KwGRasterMode::kCopy, r_image);
}

// The image reads the caller's memory, which must outlive it and every bitmap sharing it.
// Unpremultiplied rasters are the exception: they are copied.
bool KwGImageCreateWithRasterNoCopy(const KwGRaster& raster, KwGImageRef& r_image) {
    return KwGImageCreateWithRasterInMode(raster, KwGRasterMode::kRefer, r_image);
}

bool KwGImageCreateWithRasterAndRelease(const KwGRaster& raster, KwGImageRef& r_image) {
    return KwGImageCreateWithRasterInMode(raster, KwGRasterMode::kAdopt, r_image);
}

bool KwGImageCreateWithRasterAndReleaseCallback(const KwGRaster& raster, KwGPixelReleaseCallback release,
                                                void* context, KwGImageRef& r_image) {
    return KwGImageCreateWithRasterInMode(raster, KwGRasterMode::kAdopt, r_image, {release, context});
}

KwGImageRef KwGImageRetain(KwGImageRef image) {
    if (image != nullptr)
        std::atomic_ref<uint32_t>(image->references).fetch_add(1);
    return image;
}

void KwGImageRelease(KwGImageRef image) {
    // fetch_sub gives the count before the decrement, so 1 marks the last holder. With two holders
    // the first release sees 2 and returns, the second sees 1 and frees.
    if (image == nullptr || std::atomic_ref<uint32_t>(image->references).fetch_sub(1) != 1)
        return;
    KwGBitmapReset(image->bitmap);
    KwMemoryDelete(image);
}

bool KwGImageIsValid(KwGImageRef image) { return image != nullptr && image->valid; }

// Unlike KwGImageGetSize, this and the height getter do not test for null: the caller must hold an
// image.
uint32_t KwGImageGetWidth(KwGImageRef image) { return image->bitmap.width; }

uint32_t KwGImageGetHeight(KwGImageRef image) { return image->bitmap.height; }

KwGSize KwGImageGetSize(KwGImageRef image) {
    if (!KwGImageIsValid(image))
        return {0, 0};
    return {float(image->bitmap.width), float(image->bitmap.height)};
}

bool KwGImageIsOpaque(KwGImageRef image) { return image != nullptr && image->bitmap.opaque; }

bool KwGImageHasPartialTransparency(KwGImageRef image) {
    if (image == nullptr || image->bitmap.opaque)
        return false;
    const KwGBitmap& bitmap = image->bitmap;
    if (bitmap.config == KwGBitmapConfig::kA8)
        return true; // reported without looking at the bytes
    for (uint32_t y = 0; y < bitmap.height; y++) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(KwGBitmapRow(bitmap, y));
        for (uint32_t x = 0; x < bitmap.width; x++) {
            // Alpha is the top byte. Fully clear and fully solid pixels do not count, so an image
            // with only 0 and 255 is scanned to the end and answers false.
            uint32_t alpha = row[x] >> 24;
            if (alpha != 0 && alpha != 255)
                return true;
        }
    }
    return false;
}

bool KwGImageGetRaster(KwGImageRef image, KwGRaster& r_raster) {
    if (!KwGImageIsValid(image))
        return false;
    const KwGBitmap& bitmap = image->bitmap;
    KwGRasterFormat format = bitmap.config == KwGBitmapConfig::kA8 ? kKwGRasterFormatA8
                             : bitmap.opaque                      ? kKwGRasterFormatxRGB
                                                                  : kKwGRasterFormatPremultipliedARGB;
    // The raster borrows the image's pixels without a copy or a reference, so it is good only
    // while the image is held. The unpremultiplied format is never reported, since such input was
    // converted on creation.
    r_raster = {format, bitmap.width, bitmap.height, bitmap.row_bytes, bitmap.pixels};
    return true;
}

bool KwGImageGetPixel(KwGImageRef image, uint32_t x, uint32_t y, uint32_t& r_value) {
    KwGRaster raster;
    if (!KwGImageGetRaster(image, raster) || x >= raster.width || y >= raster.height)
        return false;
    // For a 32-bit image with a stride of 16, pixel (3, 2) lies at byte 2 × 16 + 3 × 4 = 44. The
    // value comes back premultiplied; A8 gives the single coverage byte.
    const uint8_t* row = static_cast<const uint8_t*>(raster.pixels) + size_t(y) * raster.stride;
    if (raster.format == kKwGRasterFormatA8)
        r_value = row[x];
    else
        std::memcpy(&r_value, row + size_t(x) * 4, 4);
    return true;
}
}
