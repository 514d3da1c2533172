// Image loaders: a loader is made for one identified format on an open stream, reads the format's
// header on first demand and decodes every frame on the next; and the frame records they deliver.
#pragma once

#include "images/image-bitmap.h"
#include "system/file-handle.h"

enum KwImageLoaderFormat : uint32_t {
    kKwImageFormatUnknown = 0,
    kKwImageFormatGIF = 1,
    kKwImageFormatPNG = 2,
    kKwImageFormatJPEG = 3,
    kKwImageFormatMetafile = 4,
    kKwImageFormatBMP = 5,
    kKwImageFormatXBM = 6,
    kKwImageFormatXPM = 7,
    kKwImageFormatNetpbm = 8,
    kKwImageFormatXWD = 9,
};

// What a format may say beside its pixels: bit 0 of flags says that density (pixels per inch) is
// given.
struct KwImageMetadata {
    enum : uint32_t { kFlagDensity = 1 };
    uint32_t flags;
    uint32_t reserved; // always 0
    double density;
};

// One decoded frame; the frame owns its bitmap.
struct KwBitmapFrame {
    KwImageBitmap* bitmap;
    uint32_t duration; // milliseconds
    float x_scale, y_scale;
};
// Destroys each frame's bitmap and the array; null allowed.
void KwImageFreeBitmapFrames(KwBitmapFrame* frames, uint32_t count);
// An array of one frame that takes over the bitmap (destroyed when the array cannot be made).
bool KwImageSingleFrame(KwImageBitmap* bitmap, KwBitmapFrame*& r_frames, uint32_t& r_count);

// The one frame of a picture decoded into a new bitmap of the size given; the bitmap is freed when
// decoding fails.
template <typename Decode>
bool KwImageLoadOneFrame(uint32_t width, uint32_t height, Decode decode, KwBitmapFrame*& r_frames,
                         uint32_t& r_count) {
    KwImageBitmap* bitmap;
    if (!KwImageBitmapCreate(width, height, bitmap))
        return false;
    if (!decode(bitmap)) {
        KwImageBitmapDestroy(bitmap);
        return false;
    }
    return KwImageSingleFrame(bitmap, r_frames, r_count);
}

class KwImageLoader {
  public:
    virtual ~KwImageLoader();
    virtual KwImageLoaderFormat getFormat() const = 0;
    virtual bool getFrameCount(uint32_t& r_count);

    bool getGeometry(uint32_t& r_width, uint32_t& r_height);
    bool getHotSpot(uint32_t& r_x, uint32_t& r_y);
    bool getName(KwStringRef& r_name); // a new reference
    bool getMetadata(KwImageMetadata& r_metadata);
    // The frames stay with the loader.
    bool getFrames(const KwBitmapFrame*& r_frames, uint32_t& r_count);
    // The caller owns the frames (KwImageFreeBitmapFrames); the loader keeps none.
    bool takeFrames(KwBitmapFrame*& r_frames, uint32_t& r_count);
    KwFileHandle* getStream() const { return stream_; }

  protected:
    // The stream is the caller's: opened before the loader is made, closed after it is destroyed.
    explicit KwImageLoader(KwFileHandle* stream) : stream_(stream) {}

    struct Header {
        uint32_t width = 0, height = 0;
        uint32_t hot_x = 0, hot_y = 0;
        KwStringRef name = nullptr; // none, or a new reference
        uint32_t frame_count = 1;
        KwImageMetadata metadata = {};
    };
    virtual bool loadHeader(Header& r_header) = 0;
    // Called once, after a successful header.
    virtual bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) = 0;

    bool ensureHeader();
    bool ensureFrames();
    uint32_t width() const { return header_.width; }
    uint32_t height() const { return header_.height; }

  private:
    KwFileHandle* stream_;
    // A failure is final: a loader that failed never reads its stream again.
    bool header_loaded_ = false, frames_loaded_ = false, valid_ = true;
    Header header_;
    KwBitmapFrame* frames_ = nullptr;
};

// Whether the rest of the stream holds at least this many bytes: formats whose pixels are stored
// plainly check it before making a picture of the size their header claims.
bool KwImageStreamHolds(KwFileHandle* stream, uint64_t bytes);

// Reads the first eight bytes and puts the stream back where it was; false for a shorter stream.
bool KwImageLoaderIdentifyFormat(KwFileHandle* stream, KwImageLoaderFormat& r_format);
// Unknown data goes to the X window dump loader, whose header refuses anything else.
bool KwImageLoaderCreateForFormat(KwFileHandle* stream, KwImageLoaderFormat format,
                                  KwImageLoader*& r_loader);
bool KwImageLoaderCreate(KwFileHandle* stream, KwImageLoader*& r_loader);
