// Pixel memory that the frames of one decoded animation share: frames are cut from a few large
// blocks rather than each being a block of its own, so that decoding many frames maps and faults
// in few blocks (large pages where the system gives them).
#pragma once

#include "images/image-bitmap.h"

#include <cstddef>
#include <cstdint>

// A block holding the pixels of several bitmaps; given back when the last bitmap (or graphics
// image made from one) over it lets go. A bitmap whose `store` is set holds one reference.
struct KwImagePixelStore;
void KwImagePixelStoreRelease(KwImagePixelStore* store);
// The release that a graphics image which takes over a store bitmap's pixels calls.
void KwImagePixelStoreReleaseCallback(void* store);

// Makes the same-sized bitmaps of one decode's frames, zeroed, from blocks that grow as frames
// come: the first holds one frame (a still picture costs no more than a bitmap of its own), each
// next as many as were made before it, up to kKwImageFrameBlockBytes. At most one block is left
// partly used when the decode ends. The bitmaps outlive the allocator.
constexpr size_t kKwImageFrameBlockBytes = size_t(32) << 20;

class KwImageFrameAllocator {
  public:
    KwImageFrameAllocator(uint32_t width, uint32_t height) : width_(width), height_(height) {}
    ~KwImageFrameAllocator();
    KwImageFrameAllocator(const KwImageFrameAllocator&) = delete;
    KwImageFrameAllocator& operator=(const KwImageFrameAllocator&) = delete;

    bool createBitmap(KwImageBitmap*& r_bitmap);

  private:
    bool startBlock();

    uint32_t width_, height_;
    KwImagePixelStore* block_ = nullptr; // the block frames are being cut from (one reference)
    uint32_t block_capacity_ = 0, block_used_ = 0;
    uint32_t made_ = 0;
};
