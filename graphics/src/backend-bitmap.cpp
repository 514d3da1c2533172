// Bitmap pixel memory: caller pixels, adopted and allocated heap blocks shared by reference count.
#include "backend-bitmap.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Keeps pixel memory alive through an atomic share count, so bitmaps copied from one another can
// be dropped in any order. Adopting and allocating both end in one take-over step, which gives the
// bitmap a storage record with a count of one. Sharing copies raise the count and resets lower it.
// Caller pixels have no record, so nothing here frees them.
struct KwGPixelStorage {
    std::atomic<uint32_t> references;
    void* block;
    KwGPixelRelease release;
};

static bool KwGBitmapTakeBlock(KwGBitmap& x_bitmap, void* block, KwGPixelRelease release) {
    KwGPixelStorage* storage = new (std::nothrow) KwGPixelStorage{{1}, block, release};
    // Nothing has changed yet, so a failed take-over leaves the bitmap with its old pixels.
    if (storage == nullptr)
        return false;
    KwGBitmapReset(x_bitmap);
    x_bitmap.pixels = block;
    x_bitmap.storage = storage;
    return true;
}

uint32_t KwGBitmapPackedRowBytes(KwGBitmapConfig config, uint32_t width) {
    uint64_t bytes = uint64_t(width) * (config == KwGBitmapConfig::kA8 ? 1 : 4);
    return bytes > UINT32_MAX ? 0 : uint32_t(bytes);
}

bool KwGBitmapConfigure(KwGBitmap& x_bitmap, KwGBitmapConfig config, uint32_t width, uint32_t height,
                        uint32_t row_bytes, bool opaque) {
    KwGBitmapReset(x_bitmap);
    x_bitmap = {config, opaque, 0, 0, 0, nullptr, nullptr};
    uint32_t packed = KwGBitmapPackedRowBytes(config, width);
    // A packed size of 0 for a non-zero width means overflow. Three 32-bit pixels need 12 bytes,
    // so row_bytes of 10 is refused.
    if ((width != 0 && packed == 0) || row_bytes < packed ||
        uint64_t(row_bytes) * height > SIZE_MAX / 2)
        return false;
    x_bitmap.width = width;
    x_bitmap.height = height;
    x_bitmap.row_bytes = row_bytes;
    return true;
}

size_t KwGBitmapByteSize(const KwGBitmap& bitmap) { return size_t(bitmap.row_bytes) * bitmap.height; }

void KwGBitmapSetExternalPixels(KwGBitmap& x_bitmap, void* pixels) {
    KwGBitmapReset(x_bitmap);
    x_bitmap.pixels = pixels;
}

bool KwGBitmapAdoptPixels(KwGBitmap& x_bitmap, void* block, KwGPixelRelease release) {
    return KwGBitmapTakeBlock(x_bitmap, block, release);
}

bool KwGBitmapAllocatePixels(KwGBitmap& x_bitmap) {
    size_t size = KwGBitmapByteSize(x_bitmap);
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr)
        return false;
    if (KwGBitmapTakeBlock(x_bitmap, block, {}))
        return true;
    std::free(block);
    return false;
}

KwGBitmap KwGBitmapCopySharing(const KwGBitmap& bitmap) {
    if (bitmap.storage != nullptr)
        bitmap.storage->references.fetch_add(1);
    return bitmap;
}

void KwGBitmapReset(KwGBitmap& x_bitmap) {
    KwGPixelStorage* storage = x_bitmap.storage;
    x_bitmap.pixels = nullptr;
    x_bitmap.storage = nullptr;
    // fetch_sub returns the count before the subtraction, so 1 marks the last holder.
    if (storage == nullptr || storage->references.fetch_sub(1) != 1)
        return;
    if (storage->release.release != nullptr)
        storage->release.release(storage->release.context);
    else
        std::free(storage->block);
    delete storage;
}

void KwGBitmapForgetPixels(KwGBitmap& x_bitmap) {
    // Deletes only the record, whatever its count, so no other bitmap may share it.
    delete x_bitmap.storage;
    x_bitmap.pixels = nullptr;
    x_bitmap.storage = nullptr;
}
