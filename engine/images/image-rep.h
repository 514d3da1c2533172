// Image representations: where an image's frames come from (a file, encoded data, a compressed
// record, raw pixels), answering the same questions whatever the kind. Those that decode keep
// their frames in a process-wide cache of least recent use, counted against a limit.
#pragma once

#include "images/compressed-bitmap.h"
#include "images/image-loader.h"

class KwContext;

enum KwImageRepType : uint32_t {
    kKwImageRepEditable = 1,
    kKwImageRepFile = 2,
    kKwImageRepEncoded = 3,
    kKwImageRepVector = 4,
    kKwImageRepCompressed = 5,
    kKwImageRepPixels = 6,
    kKwImageRepResampled = 8,
};

enum KwImageCompression : uint32_t {
    kKwImageCompressionNone = 0,
    kKwImageCompressionGIF = 0x20000,
    kKwImageCompressionJPEG = 0x40000,
    kKwImageCompressionPNG = 0x60000,
    kKwImageCompressionVector = 0x400000,
};
// The compression of a loader format; none for the others.
KwImageCompression KwImageCompressionOfFormat(KwImageLoaderFormat format);

// One frame lent for drawing; a scale of 0 reads as 1.
struct KwGImageFrame {
    KwGImageRef image;
    float x_scale, y_scale;
};
void KwImageFreeImageFrames(KwGImageFrame* frames, uint32_t count);
// The frame's bitmap made an image that takes over its pixels, copying nothing: the bitmap record
// is freed and the frame's bitmap cleared. On failure the frame keeps its bitmap, whose pixels
// may have been premultiplied where they lie.
bool KwImageFrameToGImage(KwBitmapFrame& x_frame, bool premultiplied, KwGImageRef& r_image);

class KwImageRep {
  public:
    virtual ~KwImageRep() = default;
    virtual KwImageRepType getType() const = 0;
    virtual uint32_t getCompression() = 0;
    virtual uint32_t getFrameCount() = 0;
    virtual bool getFrameDuration(uint32_t index, uint32_t& r_milliseconds) = 0;
    // A bitmap frame lock holds a reference to the representation until the frame's bitmap is
    // given back to unlockBitmapFrame. Whether several locks may be out at once is the
    // representation's own (see its override).
    virtual bool lockBitmapFrame(uint32_t index, float density, KwImageBitmap*& r_bitmap) = 0;
    virtual void unlockBitmapFrame(uint32_t index, KwImageBitmap* bitmap) = 0;
    // An image frame lock holds a reference to the frame's image only.
    virtual bool lockImageFrame(uint32_t index, float density, KwGImageFrame& r_frame) = 0;
    virtual void unlockImageFrame(uint32_t index, KwGImageFrame& frame) = 0;
    virtual bool getGeometry(uint32_t& r_width, uint32_t& r_height) = 0;
    virtual bool getMetadata(KwImageMetadata& r_metadata) = 0;
    virtual bool isBusy() { return false; }

    void retain() { reference_count_++; }
    // Destroys the representation with its last reference.
    void release() {
        if (--reference_count_ == 0)
            delete this;
    }
    uint32_t referenceCount() const { return reference_count_; }

  protected:
    uint32_t reference_count_ = 0;
    KwImageMetadata metadata_ = {};
};

// A representation in the cache's list, most recently used first.
class KwCachedImageRep : public KwImageRep {
  public:
    ~KwCachedImageRep() override;
    virtual KwStringRef getSearchKey() { return nullptr; }
    // Bytes of decoded frames held, in 64 bits: frame count times frame size may pass 4 GB.
    virtual uint64_t getFrameDataSize() = 0;
    virtual void flushFrames() = 0;

    KwCachedImageRep* next = nullptr;     // toward less recently used
    KwCachedImageRep* previous = nullptr; // toward more recently used
};

// Reads its header and frames from a source on demand and gives the frames back to the cache.
class KwLoadableImageRep : public KwCachedImageRep {
  public:
    ~KwLoadableImageRep() override;
    uint32_t getFrameCount() override;
    bool getFrameDuration(uint32_t index, uint32_t& r_milliseconds) override;
    // Any number of bitmap locks may be out at once, of one frame or several: they are counted,
    // and the decoded bitmaps stay valid until the last of them is given back.
    bool lockBitmapFrame(uint32_t index, float density, KwImageBitmap*& r_bitmap) override;
    void unlockBitmapFrame(uint32_t index, KwImageBitmap* bitmap) override;
    bool lockImageFrame(uint32_t index, float density, KwGImageFrame& r_frame) override;
    void unlockImageFrame(uint32_t index, KwGImageFrame& frame) override;
    bool getGeometry(uint32_t& r_width, uint32_t& r_height) override;
    bool getMetadata(KwImageMetadata& r_metadata) override;
    uint64_t getFrameDataSize() override;
    void flushFrames() override;

  protected:
    virtual bool loadHeader(uint32_t& r_width, uint32_t& r_height, uint32_t& r_frame_count) = 0;
    // A new array that the caller owns.
    virtual bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied) = 0;

  private:
    bool ensureHeader();
    bool ensureFrames();
    bool ensureImageFrames();
    bool ensureBitmapFrames();
    bool convertToImageFrames(bool premultiplied);
    void dropImageFrames(); // gives their bytes back to the cache's usage

    bool header_loaded_ = false, durations_loaded_ = false;
    uint32_t width_ = 0, height_ = 0, frame_count_ = 0;
    uint32_t* frame_durations_ = nullptr;
    uint32_t eviction_guard_ = 0;
    uint32_t bitmap_locks_ = 0; // bitmap frames lent and not yet given back
    bool images_of_lent_copies_ = false; // the images were made over copies of lent bitmaps
    KwBitmapFrame* bitmap_frames_ = nullptr;
    KwGImageFrame* image_frames_ = nullptr;
};

// Creation: each answers a new representation with one reference, at the front of the list.
bool KwImageRepGetReferencedWithPath(KwStringRef path, KwImageRep*& r_rep);
bool KwImageRepCreateReferenced(KwStringRef file_path, KwStringRef search_key, KwImageRep*& r_rep);
bool KwImageRepCreateWithData(const void* bytes, uint32_t length, KwImageRep*& r_rep);
bool KwImageRepCreateWithDataValue(KwDataRef data, KwImageRep*& r_rep);
bool KwImageRepCreateWithCompressedBitmap(const KwCompressedBitmap* record, KwImageRep*& r_rep);
bool KwImageRepCreateWithPixels(KwDataRef pixels, uint32_t width, uint32_t height, KwImagePixelOrder format,
                                bool premultiplied, KwImageRep*& r_rep);
// A vector picture's bytes kept as they are; its size is measured from them, and it lends no
// frames.
bool KwImageRepCreateWithVectorData(const void* bytes, uint32_t length, KwImageRep*& r_rep);
// A vector picture hands its bytes and the two rectangles to the context; false for other kinds.
bool KwImageRepDrawVector(KwImageRep* rep, KwContext& context, bool copy, KwRectangle source,
                          KwRectangle destination);
// The bytes a stored picture keeps, lent: those of encoded data and vector pictures, and of a
// compressed record its one block (or its first plane); false for the other kinds.
bool KwImageRepGetStoredBytes(KwImageRep* rep, const void*& r_bytes, uint32_t& r_length);
// The record of a compressed-bitmap representation (kind 5), lent; null for the other kinds.
const KwCompressedBitmap* KwImageRepGetCompressedBitmap(KwImageRep* rep);

// The process-wide cache (engine thread only).
void KwImageRepCacheInitialize();
bool KwImageRepCacheFind(KwStringRef search_key, KwImageRep*& r_rep); // no reference added
void KwImageRepCacheAdd(KwCachedImageRep* rep);
// A new representation (null when it could not be made) handed out with one reference, at the
// front of the list.
bool KwImageRepCacheHand(KwCachedImageRep* rep, KwImageRep*& r_rep);
void KwImageRepCacheRemove(KwCachedImageRep* rep);
void KwImageRepCacheTouch(KwCachedImageRep* rep);
void KwImageRepCacheCompact();
void KwImageRepCacheFlushAll();
// The limit and the usage are kept in 64 bits, so that a sum of large frames never wraps round.
uint64_t KwImageRepCacheGetLimit();
void KwImageRepCacheSetLimit(uint64_t limit);
uint64_t KwImageRepCacheGetUsage();
