// The loadable representation's decoding on demand, and the cache of decoded frames.
#include "images/image-rep.h"
#include "images/pixel-store.h"

#include <algorithm>
#include <cstring>

namespace {

struct FrameCache {
    KwCachedImageRep* head = nullptr;   // most recently used
    KwCachedImageRep* cursor = nullptr; // the least recently used that may still hold frames
    uint64_t usage = 0;
    uint64_t limit = 0x10000000;
};

FrameCache s_cache;

void Unlink(KwCachedImageRep* rep) {
    if (s_cache.cursor == rep)
        s_cache.cursor = rep->previous;
    if (rep->previous != nullptr)
        rep->previous->next = rep->next;
    else if (s_cache.head == rep)
        s_cache.head = rep->next;
    if (rep->next != nullptr)
        rep->next->previous = rep->previous;
    rep->next = rep->previous = nullptr;
}

void PushFront(KwCachedImageRep* rep) {
    rep->next = s_cache.head;
    rep->previous = nullptr;
    if (s_cache.head != nullptr)
        s_cache.head->previous = rep;
    s_cache.head = rep;
    if (s_cache.cursor == nullptr)
        s_cache.cursor = rep;
}

} // namespace

KwImageCompression KwImageCompressionOfFormat(KwImageLoaderFormat format) {
    switch (format) {
    case kKwImageFormatGIF: return kKwImageCompressionGIF;
    case kKwImageFormatPNG: return kKwImageCompressionPNG;
    case kKwImageFormatJPEG: return kKwImageCompressionJPEG;
    case kKwImageFormatMetafile: return kKwImageCompressionVector;
    default: return kKwImageCompressionNone;
    }
}

void KwImageFreeImageFrames(KwGImageFrame* frames, uint32_t count) {
    if (frames == nullptr)
        return;
    for (uint32_t i = 0; i < count; i++)
        KwGImageRelease(frames[i].image);
    KwMemoryDeleteArray(frames);
}

bool KwImageFrameToGImage(KwBitmapFrame& x_frame, bool premultiplied, KwGImageRef& r_image) {
    KwGRaster raster;
    KwImageBitmapGetRaster(x_frame.bitmap, premultiplied, raster);
    // A shared block's reference passes from the bitmap to the image.
    KwImagePixelStore* store = x_frame.bitmap->store;
    bool made = store != nullptr ? KwGImageCreateWithRasterAndReleaseCallback(raster, KwImagePixelStoreReleaseCallback,
                                                                             store, r_image)
                                 : KwGImageCreateWithRasterAndRelease(raster, r_image);
    if (made) {
        KwMemoryDelete(x_frame.bitmap);
        x_frame.bitmap = nullptr;
    }
    return made;
}

void KwImageRepCacheInitialize() { s_cache = FrameCache(); }

bool KwImageRepCacheFind(KwStringRef search_key, KwImageRep*& r_rep) {
    for (KwCachedImageRep* rep = s_cache.head; rep != nullptr; rep = rep->next) {
        KwStringRef key = rep->getSearchKey();
        if (key != nullptr && !KwStringIsEmpty(key) && KwStringIsEqualTo(key, search_key, kKwStringOptionExact)) {
            r_rep = rep;
            return true;
        }
    }
    return false;
}

void KwImageRepCacheAdd(KwCachedImageRep* rep) { PushFront(rep); }

bool KwImageRepCacheHand(KwCachedImageRep* rep, KwImageRep*& r_rep) {
    if (rep == nullptr)
        return false;
    rep->retain();
    KwImageRepCacheAdd(rep);
    r_rep = rep;
    return true;
}
void KwImageRepCacheRemove(KwCachedImageRep* rep) { Unlink(rep); }

void KwImageRepCacheTouch(KwCachedImageRep* rep) {
    // A representation at the front still becomes the cursor when there is none: it may have
    // just decoded while compaction walked past it, and without a cursor nothing would ever
    // flush it again.
    if (s_cache.head == rep) {
        if (s_cache.cursor == nullptr)
            s_cache.cursor = rep;
        return;
    }
    Unlink(rep);
    PushFront(rep);
}

void KwImageRepCacheCompact() {
    while (s_cache.usage > s_cache.limit && s_cache.cursor != nullptr) {
        KwCachedImageRep* rep = s_cache.cursor;
        rep->flushFrames();
        // Flushing may have unlinked nothing; the cursor moves toward the more recent.
        if (s_cache.cursor == rep)
            s_cache.cursor = rep->previous;
    }
}

void KwImageRepCacheFlushAll() {
    for (KwCachedImageRep* rep = s_cache.cursor; rep != nullptr; rep = rep->previous)
        rep->flushFrames();
    s_cache.cursor = nullptr;
}

uint64_t KwImageRepCacheGetLimit() { return s_cache.limit; }
void KwImageRepCacheSetLimit(uint64_t limit) { s_cache.limit = limit; }
uint64_t KwImageRepCacheGetUsage() { return s_cache.usage; }

KwCachedImageRep::~KwCachedImageRep() { Unlink(this); }

KwLoadableImageRep::~KwLoadableImageRep() {
    if (image_frames_ != nullptr && eviction_guard_ == 0)
        s_cache.usage -= std::min(s_cache.usage, getFrameDataSize());
    KwImageFreeImageFrames(image_frames_, frame_count_);
    KwImageFreeBitmapFrames(bitmap_frames_, frame_count_);
    KwMemoryDeleteArray(frame_durations_);
}

bool KwLoadableImageRep::ensureHeader() {
    if (!header_loaded_)
        header_loaded_ = loadHeader(width_, height_, frame_count_);
    return header_loaded_;
}

bool KwLoadableImageRep::ensureFrames() {
    if (image_frames_ != nullptr || bitmap_frames_ != nullptr)
        return true;
    if (!ensureHeader())
        return false;
    KwBitmapFrame* frames = nullptr;
    uint32_t count = 0;
    bool premultiplied = false;
    if (!loadFrames(frames, count, premultiplied))
        return false;
    uint32_t header_count = frame_count_;
    bitmap_frames_ = frames;
    frame_count_ = count;
    if (premultiplied && !convertToImageFrames(true)) {
        KwImageFreeBitmapFrames(bitmap_frames_, count);
        bitmap_frames_ = nullptr;
        frame_count_ = header_count;
        return false;
    }
    return true;
}

bool KwLoadableImageRep::convertToImageFrames(bool premultiplied) {
    uint32_t count = frame_count_;
    KwGImageFrame* images = nullptr;
    uint32_t* durations = nullptr;
    if (count != 0 && !KwMemoryNewArray(count, images))
        return false;
    if (!durations_loaded_ && count >= 2 && !KwMemoryNewArray(count, durations)) {
        KwMemoryDeleteArray(images);
        return false;
    }
    // The images take over the pixel blocks; nothing is copied. While a bitmap frame is lent
    // they are made over copies instead: the borrower keeps the pixels until it gives them back.
    bool keep_bitmaps = bitmap_locks_ != 0;
    for (uint32_t i = 0; i < count; i++) {
        KwBitmapFrame& frame = bitmap_frames_[i];
        images[i].x_scale = frame.x_scale;
        images[i].y_scale = frame.y_scale;
        if (durations != nullptr)
            durations[i] = frame.duration;
        KwBitmapFrame copy = frame;
        if (keep_bitmaps && !KwImageBitmapCopy(frame.bitmap, copy.bitmap))
            copy.bitmap = nullptr;
        KwBitmapFrame& converted = keep_bitmaps ? copy : frame;
        if (converted.bitmap == nullptr ||
            !KwImageFrameToGImage(converted, premultiplied, images[i].image)) {
            if (keep_bitmaps && copy.bitmap != nullptr)
                KwImageBitmapDestroy(copy.bitmap);
            // The frames before this one are images now and go with them: the representation
            // holds no images and makes them again when next asked.
            KwImageFreeImageFrames(images, i);
            KwMemoryDeleteArray(durations);
            if (!keep_bitmaps) {
                KwImageFreeBitmapFrames(bitmap_frames_, count);
                bitmap_frames_ = nullptr;
            }
            return false;
        }
    }
    if (!keep_bitmaps) {
        KwMemoryDeleteArray(bitmap_frames_);
        bitmap_frames_ = nullptr;
    }
    image_frames_ = images;
    images_of_lent_copies_ = keep_bitmaps;
    if (!durations_loaded_) {
        frame_durations_ = durations;
        durations_loaded_ = true;
    }
    s_cache.usage += getFrameDataSize();
    if (s_cache.usage > s_cache.limit) {
        eviction_guard_++;
        KwImageRepCacheCompact();
        eviction_guard_--;
    }
    return true;
}

bool KwLoadableImageRep::ensureImageFrames() {
    if (image_frames_ != nullptr)
        return true;
    if (!ensureFrames())
        return false;
    // Bitmap frames held here are always unpremultiplied: those decoded premultiplied became
    // images at once, and those lent were unpremultiplied for the borrower.
    return image_frames_ != nullptr || convertToImageFrames(false);
}

bool KwLoadableImageRep::ensureBitmapFrames() {
    if (bitmap_frames_ != nullptr)
        return true;
    if (!ensureFrames())
        return false;
    if (bitmap_frames_ != nullptr)
        return true;
    // Held only as images: decoding afresh loses nothing that converting back from them would
    // keep. Bitmaps are lent unpremultiplied.
    KwBitmapFrame* frames = nullptr;
    uint32_t count = 0;
    bool premultiplied = false;
    if (!loadFrames(frames, count, premultiplied))
        return false;
    if (count != frame_count_) {
        KwImageFreeBitmapFrames(frames, count);
        return false;
    }
    if (premultiplied)
        for (uint32_t i = 0; i < count; i++)
            KwImageBitmapUnpremultiply(frames[i].bitmap);
    bitmap_frames_ = frames;
    return true;
}

uint32_t KwLoadableImageRep::getFrameCount() { return ensureHeader() ? frame_count_ : 0; }

bool KwLoadableImageRep::getGeometry(uint32_t& r_width, uint32_t& r_height) {
    if (!ensureHeader())
        return false;
    r_width = width_;
    r_height = height_;
    return true;
}

bool KwLoadableImageRep::getMetadata(KwImageMetadata& r_metadata) {
    if (!ensureHeader())
        return false;
    r_metadata = metadata_;
    return true;
}

bool KwLoadableImageRep::getFrameDuration(uint32_t index, uint32_t& r_milliseconds) {
    if (!ensureHeader())
        return false;
    if (!durations_loaded_) {
        if (frame_count_ == 1)
            durations_loaded_ = true;
        else if (ensureFrames() && !durations_loaded_ && bitmap_frames_ != nullptr) {
            if (!KwMemoryNewArray(frame_count_ == 0 ? 1 : frame_count_, frame_durations_))
                return false;
            for (uint32_t i = 0; i < frame_count_; i++)
                frame_durations_[i] = bitmap_frames_[i].duration;
            durations_loaded_ = true;
        }
    }
    if (index >= frame_count_)
        return false;
    r_milliseconds = frame_durations_ != nullptr ? frame_durations_[index] : 0;
    return true;
}

bool KwLoadableImageRep::lockImageFrame(uint32_t index, float, KwGImageFrame& r_frame) {
    if (!ensureHeader() || index >= frame_count_ || !ensureImageFrames() || index >= frame_count_)
        return false;
    r_frame = image_frames_[index];
    KwGImageRetain(r_frame.image);
    KwImageRepCacheTouch(this);
    return true;
}

void KwLoadableImageRep::unlockImageFrame(uint32_t, KwGImageFrame& frame) { KwGImageRelease(frame.image); }

bool KwLoadableImageRep::lockBitmapFrame(uint32_t index, float, KwImageBitmap*& r_bitmap) {
    if (!ensureHeader() || index >= frame_count_ || !ensureBitmapFrames() || index >= frame_count_)
        return false;
    retain();
    bitmap_locks_++;
    r_bitmap = bitmap_frames_[index].bitmap;
    return true;
}

void KwLoadableImageRep::unlockBitmapFrame(uint32_t index, KwImageBitmap* bitmap) {
    // Bitmap frames may be held with none lent (decoded for their durations): an unlock without
    // a lock gives back nothing, and no reference.
    if (bitmap_locks_ == 0 || index >= frame_count_ || bitmap_frames_ == nullptr ||
        bitmap_frames_[index].bitmap != bitmap)
        return;
    // The bitmaps stay while another lock still holds one of them.
    if (--bitmap_locks_ == 0) {
        // The (possibly changed) pixels stay cached when no images were made of them yet, or
        // when the images were copied from them during the lend: the borrower may have written
        // to them since.
        if (images_of_lent_copies_)
            dropImageFrames();
        if (image_frames_ == nullptr)
            convertToImageFrames(false);
        KwImageFreeBitmapFrames(bitmap_frames_, frame_count_);
        bitmap_frames_ = nullptr;
    }
    KwImageRepCacheTouch(this);
    release(); // may destroy this representation, so it comes last
}

uint64_t KwLoadableImageRep::getFrameDataSize() {
    if (image_frames_ == nullptr || frame_count_ == 0)
        return 0;
    KwGRaster raster;
    if (!KwGImageGetRaster(image_frames_[0].image, raster))
        return 0;
    return uint64_t(frame_count_) * (uint64_t(raster.stride) * raster.height + 32);
}

void KwLoadableImageRep::flushFrames() {
    if (eviction_guard_ == 0)
        dropImageFrames();
}

void KwLoadableImageRep::dropImageFrames() {
    if (image_frames_ == nullptr)
        return;
    s_cache.usage -= std::min(s_cache.usage, getFrameDataSize());
    KwImageFreeImageFrames(image_frames_, frame_count_);
    image_frames_ = nullptr;
    images_of_lent_copies_ = false;
}
