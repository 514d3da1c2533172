// The loader base: lazy, final-on-failure reading of header and frames; format identification.
#include "images/image-loader.h"

#include "images/image-import.h"
#include "system/file-io.h"

#include <cstring>
#include <new>

// Recognises a picture's format from its first bytes and supplies the shared base for the loaders
// that decode it. Getters for size, name or metadata trigger ensureHeader, while those for frames
// trigger ensureFrames, which needs the header first; the virtual loadHeader and loadFrames do the
// format's own work. Results are cached in header_ and frames_, and the destructor releases
// whatever the loader still owns. The stream must stay open while anything remains to be loaded.
void KwImageFreeBitmapFrames(KwBitmapFrame* frames, uint32_t count) {
    if (frames == nullptr)
        return;
    for (uint32_t i = 0; i < count; i++)
        KwImageBitmapDestroy(frames[i].bitmap);
    KwMemoryDeleteArray(frames);
}

bool KwImageSingleFrame(KwImageBitmap* bitmap, KwBitmapFrame*& r_frames, uint32_t& r_count) {
    KwBitmapFrame* frames;
    // The bitmap changes hands even on failure, so the caller must not destroy it after this call.
    if (!KwMemoryNewArray(1, frames)) {
        KwImageBitmapDestroy(bitmap);
        return false;
    }
    frames[0].bitmap = bitmap;
    r_frames = frames;
    r_count = 1;
    return true;
}

KwImageLoader::~KwImageLoader() {
    // The count may be 1 from the header while frames_ is null, because frames were not asked for;
    // the null test in KwImageFreeBitmapFrames covers that.
    KwImageFreeBitmapFrames(frames_, header_.frame_count);
    if (header_.name != nullptr)
        KwValueRelease(header_.name);
}

bool KwImageLoader::ensureHeader() {
    if (header_loaded_)
        return true;
    if (!valid_)
        return false;
    Header header;
    // Clearing valid_ on failure keeps later calls from reading the header again from a stream
    // that has already moved.
    header_loaded_ = valid_ = loadHeader(header);
    if (!header_loaded_) {
        if (header.name != nullptr)
            KwValueRelease(header.name);
        return false;
    }
    // With the empty string standing in for no name, getName and the destructor can rely on a real
    // reference.
    if (header.name == nullptr)
        header.name = KwValueRetain(kKwEmptyString);
    header_ = header;
    return true;
}

bool KwImageLoader::ensureFrames() {
    if (frames_loaded_)
        return true;
    if (!ensureHeader())
        return false;
    KwBitmapFrame* frames = nullptr;
    uint32_t count = 0;
    frames_loaded_ = valid_ = loadFrames(frames, count);
    if (frames_loaded_) {
        frames_ = frames;
        // The decoded count replaces the header's, so getFrameCount may answer differently before
        // and after the frames are loaded.
        header_.frame_count = count;
    }
    return frames_loaded_;
}

bool KwImageLoader::getFrameCount(uint32_t& r_count) {
    if (!ensureHeader())
        return false;
    r_count = header_.frame_count;
    return true;
}

bool KwImageLoader::getGeometry(uint32_t& r_width, uint32_t& r_height) {
    if (!ensureHeader())
        return false;
    r_width = header_.width;
    r_height = header_.height;
    return true;
}

bool KwImageLoader::getHotSpot(uint32_t& r_x, uint32_t& r_y) {
    if (!ensureHeader())
        return false;
    r_x = header_.hot_x;
    r_y = header_.hot_y;
    return true;
}

bool KwImageLoader::getName(KwStringRef& r_name) {
    if (!ensureHeader())
        return false;
    r_name = KwValueRetain(header_.name);
    return true;
}

bool KwImageLoader::getMetadata(KwImageMetadata& r_metadata) {
    if (!ensureHeader())
        return false;
    r_metadata = header_.metadata;
    return true;
}

bool KwImageLoader::getFrames(const KwBitmapFrame*& r_frames, uint32_t& r_count) {
    if (!ensureFrames())
        return false;
    r_frames = frames_;
    r_count = header_.frame_count;
    return true;
}

bool KwImageLoader::takeFrames(KwBitmapFrame*& r_frames, uint32_t& r_count) {
    if (!ensureFrames())
        return false;
    r_frames = frames_;
    r_count = header_.frame_count;
    // Dropping the pointer keeps the destructor from freeing frames the caller now owns. As
    // frames_loaded_ stays true, a later request succeeds with null and a count of 0.
    frames_ = nullptr;
    header_.frame_count = 0;
    return true;
}

bool KwImageStreamHolds(KwFileHandle* stream, uint64_t bytes) {
    int64_t left = KwS_fsize(stream) - KwS_tell(stream);
    // The sign is tested before the cast, since a negative remainder would turn into a huge
    // unsigned number. At position 60 of 100 bytes, 40 passes and 41 does not.
    return left >= 0 && uint64_t(left) >= bytes;
}

namespace {

// The measurer leaves a picture with a preamble positioned after it; identification puts the
// stream back where it was.
bool IsMetafile(KwFileHandle* stream) {
    int64_t position = KwS_tell(stream);
    uint32_t width, height;
    bool measured = KwImageMeasureMetafile(stream, width, height);
    KwS_seek_set(stream, position);
    return measured;
}

} // namespace

bool KwImageLoaderIdentifyFormat(KwFileHandle* stream, KwImageLoaderFormat& r_format) {
    uint8_t b[8];
    if (KwS_readfixed(b, 8, stream) != kKwIOStatusNormal ||
        KwS_seek_cur(stream, -8) != kKwIOStatusNormal)
        return false;
    // Each text compared must fit in the eight bytes read; the longest here, "#define", takes
    // seven.
    auto begins = [&b](const char* text) { return memcmp(b, text, strlen(text)) == 0; };
    // The order matters little to the stream, because IsMetafile restores the position before the
    // later tests and the loader use it.
    if (begins("GIF8") && (b[4] == '7' || b[4] == '9') && b[5] == 'a')
        r_format = kKwImageFormatGIF;
    else if (begins("\x89PNG"))
        r_format = kKwImageFormatPNG;
    else if (b[0] == 0xFF && b[1] == 0xD8)
        r_format = kKwImageFormatJPEG;
    else if (IsMetafile(stream))
        r_format = kKwImageFormatMetafile;
    else if (begins("BM"))
        r_format = kKwImageFormatBMP;
    else if (begins("#define"))
        r_format = kKwImageFormatXBM;
    else if (begins("/* XPM"))
        r_format = kKwImageFormatXPM;
    else if (b[0] == 'P' && b[1] >= '1' && b[1] <= '6')
        r_format = kKwImageFormatNetpbm;
    else
        r_format = kKwImageFormatUnknown;
    return true;
}

bool KwImageLoaderCreate(KwFileHandle* stream, KwImageLoader*& r_loader) {
    KwImageLoaderFormat format;
    // Identification leaves the position at the picture's start, which is where the new loader
    // begins.
    return KwImageLoaderIdentifyFormat(stream, format) &&
           KwImageLoaderCreateForFormat(stream, format, r_loader);
}
