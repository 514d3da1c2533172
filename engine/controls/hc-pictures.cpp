// HyperCard pictures, icons and cursors as images: the image and mask planes of one-bit pixels
// laid into one rectangle and turned into black, white and transparent pixels.
#include "base/display-services.h"
#include "controls/hc-conversion-internal.h"
#include "images/image-bitmap.h"
#include "images/image.h"
#include "stacks/object-templates.h"

#include <algorithm>

namespace {

size_t RowBytes(int32_t width) {
    return size_t((width + 31) / 32) * 4;
}

// One plane of one-bit pixels (rows padded to 32 bits) of its rectangle, laid into the larger
// rectangle `into`, which holds it.
std::vector<uint8_t> Place(const std::vector<uint8_t>& bits, const KwHcRect& rect,
                           const KwHcRect& into) {
    size_t into_row = RowBytes(into.width), row = RowBytes(rect.width);
    std::vector<uint8_t> placed(into_row * size_t(into.height), 0);
    size_t down = size_t(rect.top - into.top), across = size_t(rect.left - into.left) / 8;
    for (size_t y = 0; y < size_t(rect.height); y++)
        for (size_t x = 0; x < row && across + x < into_row; x++)
            if (y * row + x < bits.size())
                placed[(down + y) * into_row + across + x] = bits[y * row + x];
    return placed;
}

KwHcRect Union(const KwHcRect& a, const KwHcRect& b) {
    int32_t left = std::min(a.left, b.left), top = std::min(a.top, b.top);
    int32_t right = std::max(a.left + a.width, b.left + b.width);
    int32_t bottom = std::max(a.top + a.height, b.top + b.height);
    return {left, top, right - left, bottom - top};
}

bool Bit(const std::vector<uint8_t>& plane, size_t row_bytes, int32_t x, int32_t y) {
    size_t at = size_t(y) * row_bytes + size_t(x) / 8;
    return at < plane.size() && (plane[at] & (0x80 >> (x % 8))) != 0;
}

} // namespace

KwImage* KwHcConvertBitmap(const KwHcBitmap& bitmap, uint32_t id, bool is_cursor) {
    if (bitmap.image.empty() || bitmap.image_rect.width <= 0 || bitmap.image_rect.height <= 0)
        return nullptr;
    bool masked = !bitmap.mask.empty() && bitmap.mask_rect.width > 0 && bitmap.mask_rect.height > 0;
    KwHcRect rect = masked ? Union(bitmap.image_rect, bitmap.mask_rect) : bitmap.image_rect;
    // A mask far from its image would make planes of a size no picture may have.
    if (!KwImageSizeIsAcceptable(uint64_t(rect.width), uint64_t(rect.height)))
        return nullptr;
    std::vector<uint8_t> image = Place(bitmap.image, bitmap.image_rect, rect);
    std::vector<uint8_t> mask = masked ? Place(bitmap.mask, bitmap.mask_rect, rect) : image;
    for (size_t i = 0; i < mask.size(); i++)
        mask[i] |= image[i]; // a black pixel is always shown

    KwImageBitmap* pixels = nullptr;
    if (!KwImageBitmapCreate(uint32_t(rect.width), uint32_t(rect.height), pixels))
        return nullptr;
    size_t row_bytes = RowBytes(rect.width);
    for (int32_t y = 0; y < rect.height; y++) {
        uint32_t* row = KwImageBitmapRow(pixels, uint32_t(y));
        for (int32_t x = 0; x < rect.width; x++)
            row[x] = Bit(image, row_bytes, x, y)  ? 0xFF000000
                     : Bit(mask, row_bytes, x, y) ? 0xFFFFFFFF
                                                  : 0;
    }
    KwImageBitmapCheckTransparency(pixels);

    auto* source = static_cast<KwImage*>(KwTemplateGet(kKwTemplateImage));
    KwImage* result =
        source != nullptr ? static_cast<KwImage*>(source->cloneControl()) : new (std::nothrow) KwImage;
    if (result == nullptr) {
        KwImageBitmapDestroy(pixels);
        return nullptr;
    }
    result->assignId(id);
    result->setRect(KwRectangleMake(rect.left, rect.top, rect.width, rect.height));
    if (!bitmap.show)
        result->setFlag(false, kKwObjectFlagVisible);
    // The display's bytes a pixel, as images of old files record them; only the low three bits
    // hold it, so that no deeper display can reach the flags above.
    uint16_t depth =
        Kwdisplayservices.getScreenDepth != nullptr ? Kwdisplayservices.getScreenDepth() : 0;
    result->setFlag(true, uint32_t(depth / 8) & 0x7);
    bool stored = result->setBitmap(pixels, false);
    KwImageBitmapDestroy(pixels);
    if (!stored) {
        delete result;
        return nullptr;
    }
    if (!bitmap.name.empty())
        result->assignNameFromCString(bitmap.name.c_str());
    if (is_cursor) {
        result->x_hot_ = int16_t(bitmap.hot_x);
        result->y_hot_ = int16_t(bitmap.hot_y);
    }
    return result;
}
