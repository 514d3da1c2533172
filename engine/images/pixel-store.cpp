// Frames cut from shared, reference-counted blocks of pixels.
#include "images/pixel-store.h"

#include "foundation-large-memory.h"

#include <algorithm>
#include <atomic>

// Hands out bitmaps whose pixels lie one after another in shared blocks. The allocator holds one
// reference to its current block and each bitmap another, so a block lives until the last holder
// lets go.
struct KwImagePixelStore {
    // Graphics images release from whichever thread drops them last.
    std::atomic<uint32_t> references;
    void* block;
    size_t size;
};

void KwImagePixelStoreRelease(KwImagePixelStore* store) {
    // fetch_sub gives the count before the subtraction, so 1 marks the last holder.
    if (store == nullptr || store->references.fetch_sub(1) != 1)
        return;
    KwMemoryDeleteLarge(store->block, store->size);
    delete store;
}

void KwImagePixelStoreReleaseCallback(void* store) {
    KwImagePixelStoreRelease(static_cast<KwImagePixelStore*>(store));
}

KwImageFrameAllocator::~KwImageFrameAllocator() { KwImagePixelStoreRelease(block_); }

bool KwImageFrameAllocator::startBlock() {
    // The minimum of 4 keeps the division below from dividing by zero for an empty frame.
    size_t frame_bytes = std::max(size_t(width_) * height_ * 4, size_t(4));
    size_t most = std::max(kKwImageFrameBlockBytes / frame_bytes, size_t(1));
    // Frames of 1000 by 1000 take 4000000 bytes, so at most 8 fit, and the blocks hold 1, 1, 2, 4,
    // 8 and 8 frames.
    uint32_t capacity = uint32_t(std::clamp(size_t(made_), size_t(1), most));
    auto* store = new (std::nothrow) KwImagePixelStore{{1}, nullptr, frame_bytes * capacity};
    if (store == nullptr)
        return KwErrorThrowOutOfMemory();
    if (!KwMemoryNewLarge(store->size, store->block)) {
        delete store;
        return false;
    }
    KwImagePixelStoreRelease(block_);
    block_ = store;
    block_capacity_ = capacity;
    block_used_ = 0;
    return true;
}

bool KwImageFrameAllocator::createBitmap(KwImageBitmap*& r_bitmap) {
    KwImageBitmap* bitmap;
    if (!KwImageBitmapCreateRecord(width_, height_, bitmap))
        return false;
    // Both counters start at 0, so the first call starts a block.
    if (block_used_ == block_capacity_ && !startBlock()) {
        KwMemoryDelete(bitmap);
        return false;
    }
    bitmap->data = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(block_->block) +
                                               size_t(block_used_) * bitmap->stride * height_);
    bitmap->store = block_;
    block_->references.fetch_add(1);
    block_used_++;
    made_++;
    r_bitmap = bitmap;
    return true;
}
