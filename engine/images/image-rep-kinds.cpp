// The representations over stored data: files and encoded data read through the loaders,
// compressed bitmap records, vector pictures and raw pixels.
#include "base/exec-status.h"
#include "base/script-error-globals.h"
#include "base/secure-mode.h"
#include "exec/exec-context.h"
#include "images/image-import.h"
#include "images/image-rep.h"
#include "objects/exec-urls.h"
#include "objects/object-globals.h"
#include "render/context.h"
#include "system/file-io.h"
#include "system/system-files.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace {

// Reads through a loader made on demand and dropped at the end of each read, so that an idle
// representation keeps no stream open. A loader that fails is not asked again within that read.
class KwLoaderImageRep : public KwLoadableImageRep {
  public:
    // Frames decoded along with the header may never have been asked for, so they are freed here
    // together with any open loader.
    ~KwLoaderImageRep() override {
        closeLoader();
        KwImageFreeBitmapFrames(pending_frames_, pending_count_);
    }
    // Once makeLoader has settled the compression it is returned at once. Until then the source is
    // opened just to identify its format and closed again. A source that cannot be opened or
    // identified leaves the value as it was, 0 at first.
    uint32_t getCompression() override {
        if (compression_known_)
            return compression_;
        KwFileHandle* stream = nullptr;
        KwImageLoaderFormat format;
        if (openStream(stream)) {
            if (KwImageLoaderIdentifyFormat(stream, format) && KwImageCompressionOfFormat(format) != 0)
                compression_ = KwImageCompressionOfFormat(format);
            KwS_close(stream);
        }
        return compression_;
    }

  protected:
    // On true the caller owns the stream and must close it, as getCompression and closeLoader do.
    // On false there must be nothing left to close.
    virtual bool openStream(KwFileHandle*& r_stream) = 0;

    // Reads size, frame count and metadata in one go and closes the loader on each way out, so no
    // stream stays open between the header and the frames.
    bool loadHeader(uint32_t& r_width, uint32_t& r_height, uint32_t& r_frame_count) override {
        if (!makeLoader())
            return false;
        bool read = loader_->getGeometry(r_width, r_height) && loader_->getFrameCount(r_frame_count);
        if (!read) {
            // A corrupt source is final: the same bytes would fail again.
            closeLoader();
            return false;
        }
        loader_->getMetadata(metadata_);
        // An animation is decoded whole to count its frames: they are kept for the frames read
        // that follows, so that it is decoded once.
        if (loader_->getFormat() == kKwImageFormatGIF)
            loader_->takeFrames(pending_frames_, pending_count_);
        // The loader can go now: the frames taken above belong to the representation until
        // loadFrames hands them on or the destructor frees them.
        closeLoader();
        return true;
    }

    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied) override {
        KwBitmapFrame* frames = pending_frames_;
        uint32_t count = pending_count_;
        // The members are cleared as the frames leave, or the destructor would free what the
        // caller now holds. A later call finds nothing pending and decodes again.
        pending_frames_ = nullptr;
        pending_count_ = 0;
        if (frames == nullptr) {
            if (!makeLoader())
                return false;
            bool taken = loader_->takeFrames(frames, count);
            // Closed before the result is tested, so that success and failure both release the
            // stream.
            closeLoader();
            if (!taken)
                return false;
        }
        // A single picture is given a scale of one here; the frames of an animation keep what the
        // loader gave them.
        if (count == 1)
            frames[0].x_scale = frames[0].y_scale = 1.0f;
        r_frames = frames;
        r_count = count;
        // Tells the caller that colours have not been multiplied by alpha, whichever loader
        // produced them.
        r_premultiplied = false;
        return true;
    }

  private:
    bool makeLoader() {
        if (loader_ != nullptr)
            return true;
        if (!openStream(stream_))
            return false;
        if (!KwImageLoaderCreate(stream_, loader_)) {
            // No loader exists at this point, but the stream was opened, and closeLoader copes
            // with having only one of the two.
            closeLoader();
            return false;
        }
        KwImageCompression compression = KwImageCompressionOfFormat(loader_->getFormat());
        // A format with no compression of its own does not count as known, so getCompression goes
        // on looking at the source for it.
        compression_known_ = compression != kKwImageCompressionNone;
        if (compression_known_)
            compression_ = compression;
        return true;
    }

    // The loader was made over the stream, so it is deleted before the stream is closed. Both
    // pointers are cleared, which makes a second call, such as the destructor's, harmless.
    void closeLoader() {
        delete loader_;
        loader_ = nullptr;
        if (stream_ != nullptr)
            KwS_close(stream_);
        stream_ = nullptr;
    }

  private:
    bool compression_known_ = false;
    uint32_t compression_ = 0;
    KwImageLoader* loader_ = nullptr;
    KwFileHandle* stream_ = nullptr;
    // Frames decoded with the header and not yet taken.
    KwBitmapFrame* pending_frames_ = nullptr;
    uint32_t pending_count_ = 0;
};

// Reads a picture from a path, keeping the search key apart from it because the two may differ.
// Both strings are retained for the object's life.
class KwFileImageRep : public KwLoaderImageRep {
  public:
    KwFileImageRep(KwStringRef path, KwStringRef key)
        : file_path_(KwValueRetain(path)), search_key_(KwValueRetain(key)) {}
    ~KwFileImageRep() override {
        KwValueRelease(file_path_);
        KwValueRelease(search_key_);
        if (fetched_ != nullptr)
            KwValueRelease(fetched_);
    }
    KwImageRepType getType() const override { return kKwImageRepFile; }
    KwStringRef getSearchKey() override { return search_key_; }

  protected:
    // A path that is no readable file (or that the secure mode keeps from the disk) is read as a
    // URL instead, once for the representation's life: its bytes are kept, even when the fetch
    // failed, so that a missing picture never costs a request at each draw.
    bool openStream(KwFileHandle*& r_stream) override {
        // The disk is tried at every open, even after a fetch, so a file that turns up later is
        // used in preference to the fetched bytes.
        if (KwSecureModeCanAccessDisk()) {
            r_stream = KwS_open(file_path_, kKwFileOpenRead, true, false, 0);
            if (r_stream != nullptr)
                return true;
        }
        if (!fetch_attempted_) {
            // Set before the fetch and not after it, so an open that happens while the fetch is
            // running cannot start a second one.
            fetch_attempted_ = true;
            fetch();
        }
        if (fetched_ == nullptr)
            return false;
        r_stream = KwS_openmemoryread(KwDataGetBytePtr(fetched_), KwDataGetLength(fetched_));
        return r_stream != nullptr;
    }

  private:
    void fetch() {
        // The fetch gets a context of its own, so its status and errors are judged apart from
        // those of the running script.
        KwExecContext ctxt(Kwdefaultstack.getObject(), nullptr, nullptr);
        ctxt.setStatus(kKwExecStatusNormal);
        KwValueRef value = nullptr;
        // Noted beforehand because clearing is right only if the list was empty: errors that were
        // already there belong to the caller and must stay.
        bool errors_before = Kwexecutionerrors.getCount() != 0;
        KwNetworkEvalUrlAsContainer(ctxt, file_path_, value);
        // A fetch that failed (a denied disk, a library's handler) only means no picture: it
        // leaves no error for the script that asked for the picture to find.
        if (ctxt.getStatus() == kKwExecStatusError && !errors_before)
            Kwexecutionerrors.clear();
        KwDataRef data = nullptr;
        if (!ctxt.hasError() && ctxt.convertToData(value, data)) {
            // Empty data is treated as no picture. Otherwise fetched_ takes over the reference,
            // which the destructor releases.
            if (KwDataGetLength(data) != 0)
                fetched_ = data;
            else
                KwValueRelease(data);
        }
        KwValueRelease(value);
    }

    KwStringRef file_path_, search_key_;
    bool fetch_attempted_ = false;
    KwDataRef fetched_ = nullptr;
};

// Owns an encoded picture held in memory. The block is freed with KwMemoryDeallocate, so it must
// come from the matching allocator, as CopyPictureBytes ensures for the creator below.
class KwEncodedImageRep : public KwLoaderImageRep {
  public:
    KwEncodedImageRep(void* data, uint32_t length) : data_(data), length_(length) {}
    ~KwEncodedImageRep() override {
        KwMemoryDeallocate(data_);
    }
    KwImageRepType getType() const override { return kKwImageRepEncoded; }
    const void* getData() const { return data_; }
    uint32_t getLength() const { return length_; }

  protected:
    bool openStream(KwFileHandle*& r_stream) override {
        // Each open makes a new stream over the same bytes, so the header and the frames are each
        // read from the start.
        r_stream = KwS_openmemoryread(data_, length_);
        return r_stream != nullptr;
    }

  private:
    void* data_;
    uint32_t length_;
};

// Representations of one frame whose header is known without reading anything.
class KwSingleFrameImageRep : public KwLoadableImageRep {
  public:
    // The size is fixed at construction, so whatever loadFrames decodes has to match it.
    KwSingleFrameImageRep(uint32_t width, uint32_t height) : width_(width), height_(height) {}
    uint32_t getCompression() override { return kKwImageCompressionNone; }

  protected:
    bool loadHeader(uint32_t& r_width, uint32_t& r_height, uint32_t& r_frame_count) override {
        r_width = width_;
        r_height = height_;
        r_frame_count = 1;
        return true;
    }
    // Wraps a finished bitmap as the only frame, at a scale of one. The bitmap is handed to
    // KwImageSingleFrame and is not freed here on either outcome.
    bool oneFrame(KwImageBitmap* bitmap, bool premultiplied, KwBitmapFrame*& r_frames, uint32_t& r_count,
                  bool& r_premultiplied) {
        if (!KwImageSingleFrame(bitmap, r_frames, r_count))
            return false;
        r_frames[0].x_scale = r_frames[0].y_scale = 1.0f;
        r_premultiplied = premultiplied;
        return true;
    }

    uint32_t width_, height_;
};

// Owns its record and takes the size from it once, at construction, so the record must not be null
// or be resized afterwards.
class KwCompressedImageRep : public KwSingleFrameImageRep {
  public:
    explicit KwCompressedImageRep(KwCompressedBitmap* record)
        : KwSingleFrameImageRep(record->width, record->height), record_(record) {}
    ~KwCompressedImageRep() override { KwCompressedBitmapDestroy(record_); }
    KwImageRepType getType() const override { return kKwImageRepCompressed; }
    const KwCompressedBitmap* getRecord() const { return record_; }

  protected:
    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied) override {
        KwImageBitmap* bitmap;
        // The frame is built only if decoding succeeded, so oneFrame does not see an unset bitmap.
        return KwCompressedBitmapToBitmap(record_, bitmap) && oneFrame(bitmap, false, r_frames, r_count, r_premultiplied);
    }

  private:
    KwCompressedBitmap* record_;
};

// Turns a block of four-byte pixels into a bitmap when frames are asked for. It retains the data
// value and makes no copy of the bytes.
class KwPixelDataImageRep : public KwSingleFrameImageRep {
  public:
    KwPixelDataImageRep(KwDataRef pixels, uint32_t width, uint32_t height, KwImagePixelOrder format, bool premultiplied)
        : KwSingleFrameImageRep(width, height), pixels_(KwValueRetain(pixels)), format_(format),
          premultiplied_source_(premultiplied) {}
    ~KwPixelDataImageRep() override { KwValueRelease(pixels_); }
    KwImageRepType getType() const override { return kKwImageRepPixels; }

  protected:
    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied) override {
        KwImageBitmap* bitmap;
        if (!KwImageBitmapCreate(width_, height_, bitmap))
            return false;
        // Counts the whole pixels that are both present and needed. For a 2 by 2 picture, 10 bytes
        // give 2 pixels and the other two get the filler; bytes beyond the last pixel are ignored.
        uint64_t given = std::min<uint64_t>(KwDataGetLength(pixels_) / 4, uint64_t(width_) * height_);
        const uint8_t* bytes = KwDataGetBytePtr(pixels_);
        // The running index gives both row and column: with a width of 3, index 7 is row 2, column
        // 1. It is 64 bits wide so that width times height cannot wrap.
        for (uint64_t i = 0; i < uint64_t(width_) * height_; i++)
            KwImageBitmapRow(bitmap, uint32_t(i / width_))[i % width_] =
                i < given ? KwImagePixelFromBytes(bytes + 4 * i, format_) : 0x01000000;
        // Has to wait until all the pixels are in, filler included, since it examines the finished
        // bitmap.
        KwImageBitmapCheckTransparency(bitmap);
        return oneFrame(bitmap, premultiplied_source_, r_frames, r_count, r_premultiplied);
    }

  private:
    KwDataRef pixels_;
    KwImagePixelOrder format_;
    bool premultiplied_source_;
};

// A vector picture (a metafile): measured, never decoded to pixels, so it lends no frames; it
// hands its bytes to the drawing context, which a printer keeps and a screen ignores.
class KwVectorImageRep : public KwLoadableImageRep {
  public:
    // Takes ownership of the block and frees it with KwMemoryDeallocate, like the encoded
    // representation.
    KwVectorImageRep(void* data, uint32_t length) : data_(data), length_(length) {}
    ~KwVectorImageRep() override { KwMemoryDeallocate(data_); }
    KwImageRepType getType() const override { return kKwImageRepVector; }
    uint32_t getCompression() override { return kKwImageCompressionVector; }
    // Answered without loading the header, so a metafile that cannot be measured still counts as
    // one frame.
    uint32_t getFrameCount() override { return 1; }
    const void* getData() const { return data_; }
    uint32_t getLength() const { return length_; }
    void draw(KwContext& context, bool copy, KwRectangle source, KwRectangle destination) {
        context.drawData(data_, length_, copy, source, destination);
    }

  protected:
    // The size comes from measuring the metafile, and the stream is closed before the outcome is
    // returned, so a failed measurement leaves nothing open.
    bool loadHeader(uint32_t& r_width, uint32_t& r_height, uint32_t& r_frame_count) override {
        KwFileHandle* stream = KwS_openmemoryread(data_, length_);
        if (stream == nullptr)
            return false;
        bool measured = KwImageMeasureMetafile(stream, r_width, r_height);
        KwS_close(stream);
        r_frame_count = 1;
        return measured;
    }
    // Callers have to be ready for this refusal; the picture is reached through
    // KwImageRepDrawVector or KwImageRepGetStoredBytes.
    bool loadFrames(KwBitmapFrame*&, uint32_t&, bool&) override { return false; }

  private:
    void* data_;
    uint32_t length_;
};

} // namespace

// A representation found in the cache is retained before it is returned, so the caller gets a
// reference to give up later. Otherwise the path serves as both the file path and the search key
// of a new one.
bool KwImageRepGetReferencedWithPath(KwStringRef path, KwImageRep*& r_rep) {
    if (KwImageRepCacheFind(path, r_rep)) {
        r_rep->retain();
        return true;
    }
    return KwImageRepCreateReferenced(path, path, r_rep);
}

bool KwImageRepCreateReferenced(KwStringRef file_path, KwStringRef search_key, KwImageRep*& r_rep) {
    // If the allocation fails, KwImageRepCacheHand is given null, and its answer is what the
    // caller gets. The other creators below rely on it in the same way.
    return KwImageRepCacheHand(new (std::nothrow) KwFileImageRep(file_path, search_key), r_rep);
}

// A copy of a stored picture's bytes. No bytes still get a block of their own: a record may hold
// an empty picture, with no data at all.
static bool CopyPictureBytes(const void* bytes, uint32_t length, void*& r_copy) {
    // The one-byte block only supplies a pointer to own and free; the length kept by the
    // representation is still 0.
    return length == 0 ? KwMemoryAllocate(1, r_copy) : KwMemoryAllocateCopy(bytes, length, r_copy);
}

// The bytes are copied, so the caller may free its own as soon as this returns.
bool KwImageRepCreateWithData(const void* bytes, uint32_t length, KwImageRep*& r_rep) {
    void* copy;
    if (!CopyPictureBytes(bytes, length, copy))
        return false;
    auto* rep = new (std::nothrow) KwEncodedImageRep(copy, length);
    // Once built, the representation frees the copy itself. If it could not be built there is no
    // destructor to do so, and the copy is released here.
    if (rep == nullptr)
        KwMemoryDeallocate(copy);
    return KwImageRepCacheHand(rep, r_rep);
}

bool KwImageRepCreateWithDataValue(KwDataRef data, KwImageRep*& r_rep) {
    return KwImageRepCreateWithData(KwDataGetBytePtr(data), KwDataGetLength(data), r_rep);
}

// Works on a copy of the record, so the caller still owns the one it passed and must destroy it.
bool KwImageRepCreateWithCompressedBitmap(const KwCompressedBitmap* record, KwImageRep*& r_rep) {
    KwCompressedBitmap* copy;
    if (!KwCompressedBitmapCopy(record, copy))
        return false;
    auto* rep = new (std::nothrow) KwCompressedImageRep(copy);
    if (rep == nullptr)
        KwCompressedBitmapDestroy(copy);
    return KwImageRepCacheHand(rep, r_rep);
}

bool KwImageRepCreateWithPixels(KwDataRef pixels, uint32_t width, uint32_t height, KwImagePixelOrder format,
                                bool premultiplied, KwImageRep*& r_rep) {
    // The size is checked first because the bitmap is made much later, in loadFrames, where a
    // refusal would be harder to trace to its cause.
    if (!KwImageSizeIsAcceptable(width, height))
        return false;
    return KwImageRepCacheHand(new (std::nothrow) KwPixelDataImageRep(pixels, width, height, format, premultiplied), r_rep);
}

// The bytes are not examined here; data that is no metafile shows up only when the header is
// loaded.
bool KwImageRepCreateWithVectorData(const void* bytes, uint32_t length, KwImageRep*& r_rep) {
    void* copy;
    if (!CopyPictureBytes(bytes, length, copy))
        return false;
    auto* rep = new (std::nothrow) KwVectorImageRep(copy, length);
    if (rep == nullptr)
        KwMemoryDeallocate(copy);
    return KwImageRepCacheHand(rep, r_rep);
}

bool KwImageRepDrawVector(KwImageRep* rep, KwContext& context, bool copy, KwRectangle source,
                          KwRectangle destination) {
    // Checking the type is what makes the cast below valid. False means that the representation is
    // missing or of another kind and nothing was drawn.
    if (rep == nullptr || rep->getType() != kKwImageRepVector)
        return false;
    static_cast<KwVectorImageRep*>(rep)->draw(context, copy, source, destination);
    return true;
}

// Lends pointers into the representation, valid only while it lives and not to be freed. Files and
// raw pixels return false with the results untouched. The representation must not be null.
bool KwImageRepGetStoredBytes(KwImageRep* rep, const void*& r_bytes, uint32_t& r_length) {
    switch (rep->getType()) {
    case kKwImageRepEncoded: {
        auto* encoded = static_cast<KwEncodedImageRep*>(rep);
        r_bytes = encoded->getData();
        r_length = encoded->getLength();
        return true;
    }
    case kKwImageRepVector: {
        auto* vector = static_cast<KwVectorImageRep*>(rep);
        r_bytes = vector->getData();
        r_length = vector->getLength();
        return true;
    }
    case kKwImageRepCompressed: {
        const KwCompressedBitmap* record = static_cast<KwCompressedImageRep*>(rep)->getRecord();
        // A record split into planes lends only its first plane. save writes all the planes itself
        // and calls this only for one-block pictures.
        bool one_block = record->data != nullptr || record->planes == nullptr || record->color_count == 0;
        r_bytes = one_block ? record->data : record->planes[0];
        r_length = one_block ? record->data_size : record->plane_sizes[0];
        return true;
    }
    default:
        return false;
    }
}

// Null, both for no representation and for one of another kind, tells save that there is no
// run-length record. The record is lent and still belongs to the representation.
const KwCompressedBitmap* KwImageRepGetCompressedBitmap(KwImageRep* rep) {
    return rep != nullptr && rep->getType() == kKwImageRepCompressed
               ? static_cast<KwCompressedImageRep*>(rep)->getRecord()
               : nullptr;
}
