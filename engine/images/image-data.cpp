// The image's data properties (imageData, alphaData, maskData, text) in their byte layouts, the
// import of picture data, the metafile measurer, PNG data and the alpha setters of bitmaps.
#include "images/image-import.h"

#include "images/image-codecs.h"
#include "images/image.h"
#include "system/file-io.h"

#include <algorithm>
#include <cstring>

namespace {
// Converts between an image's pixels and the byte layouts of its data properties, and turns
// picture files into a stored compressed record or a decoded bitmap. The getters run through
// ReadData, which borrows the pixels with ShownPicture and writes them with a small per-pixel
// function. The image and alpha setters change a WorkingBitmap and give it to Store, which
// installs and then destroys it. setText goes through KwImageImportData, which identifies the
// format first and measures a metafile before reading its remaining bytes.
uint16_t LittleU16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
int16_t LittleI16(const uint8_t* p) {
    return int16_t(LittleU16(p));
}
// The top byte is widened to unsigned before the shift, since a value of 128 or more would
// otherwise reach the sign bit of an int. The bytes D7 CD C6 9A give 0x9AC6CDD7.
uint32_t LittleU32(const uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
// The 16 bits are joined first and then read as signed, so FF FE gives -2.
int16_t BigI16(const uint8_t* p) {
    return int16_t((p[0] << 8) | p[1]);
}

// The shown picture lent for reading its bytes, and given back on leaving: the canvas of an
// editable picture as it is, any other one rendered at the control's size with the location
// locked for the while, so that reading does not resize the control.
class ShownPicture {
  public:
    ShownPicture(KwImage& image, bool premultiplied) : image_(image) {
        KwImageRep* rep = image.getRep();
        if (rep == nullptr)
            return;
        if (rep->getType() == kKwImageRepEditable) {
            editable_ = rep;
            if (!rep->lockBitmapFrame(0, 1, bitmap_))
                bitmap_ = nullptr;
            return;
        }
        // Remembers whether the flag was clear, so that the destructor clears it only if this
        // object set it and a lock placed by someone else survives.
        unlock_flag_ = !image.getFlag(kKwImageFlagLockLocation);
        image.setFlag(true, kKwImageFlagLockLocation);
        image.openRep();
        opened_ = true;
        if (!image.lockBitmap(bitmap_, premultiplied, true))
            bitmap_ = nullptr;
    }
    // Undoes just what the constructor achieved. An editable picture was never opened here, so it
    // only has its frame unlocked; an image without a picture needs nothing. For the rest the
    // bitmap is unlocked before the representation is closed.
    ~ShownPicture() {
        if (editable_ != nullptr) {
            if (bitmap_ != nullptr)
                editable_->unlockBitmapFrame(0, bitmap_);
            return;
        }
        if (!opened_)
            return;
        if (bitmap_ != nullptr)
            image_.unlockBitmap(bitmap_);
        if (unlock_flag_)
            image_.setFlag(false, kKwImageFlagLockLocation);
        image_.closeRep();
    }
    const KwImageBitmap* get() const { return bitmap_; }

  private:
    KwImage& image_;
    KwImageRep* editable_ = nullptr;
    KwImageBitmap* bitmap_ = nullptr;
    bool unlock_flag_ = false, opened_ = false;
};

// width x height values of size bytes a pixel from the shown picture (zero where it has none:
// an edited canvas may have kept another size).
template <typename Pixel>
bool ReadData(KwImage& image, uint32_t size, bool premultiplied, KwDataRef& r_data, Pixel write) {
    KwRectangle r = image.getRect();
    // Counted in 64 bits because the product can pass 32: 65535 by 65535 pixels of 4 bytes is
    // about 17 billion. Larger results than a 32-bit length can hold are refused.
    uint64_t count = uint64_t(r.width) * r.height * size;
    if (count > UINT32_MAX)
        return false;
    uint8_t* bytes = nullptr;
    if (!KwMemoryAllocate(count == 0 ? 1 : size_t(count), reinterpret_cast<void*&>(bytes)))
        return false;
    std::memset(bytes, 0, size_t(count));
    {
        // The inner block ends the loan, and with it the location lock, before the data value is
        // created.
        ShownPicture shown(image, premultiplied);
        if (const KwImageBitmap* b = shown.get(); b != nullptr) {
            // Only the overlap of control and bitmap is copied, while the output keeps the
            // control's row length. With a width of 10 and 4 bytes a pixel, column 2 of row 1
            // lands at byte (10 + 2) * 4 = 48.
            uint32_t w = std::min<uint32_t>(r.width, b->width),
                     h = std::min<uint32_t>(r.height, b->height);
            for (uint32_t y = 0; y < h; y++) {
                const uint32_t* row = KwImageBitmapRow(b, y);
                for (uint32_t x = 0; x < w; x++)
                    write(row[x], bytes + (size_t(y) * r.width + x) * size);
            }
        }
    }
    // On success the data value takes over the buffer; only a failure leaves it to be freed here.
    if (!KwDataCreateWithBytesAndRelease(bytes, uindex_t(count), r_data)) {
        KwMemoryDeallocate(bytes);
        return false;
    }
    return true;
}

// The working bitmap of a data setter: a copy of the shown picture, else opaque black of the
// control's size.
bool WorkingBitmap(KwImage& image, KwImageBitmap*& r_bitmap) {
    if (image.getRep() != nullptr)
        return image.copyBitmap(false, r_bitmap);
    KwRectangle r = image.getRect();
    if (!KwImageBitmapCreate(std::max<uint32_t>(r.width, 1), std::max<uint32_t>(r.height, 1),
                             r_bitmap))
        return false;
    KwImageBitmapFill(r_bitmap, 0xFF000000);
    KwImageBitmapCheckTransparency(r_bitmap);
    return true;
}

// Takes ownership: the bitmap is destroyed whether or not it could be installed, so callers must
// not use it afterwards. The control is refitted only after a success.
bool Store(KwImage& image, KwImageBitmap* bitmap) {
    bool stored = image.setBitmap(bitmap, false);
    KwImageBitmapDestroy(bitmap);
    if (stored)
        image.fitToRep();
    return stored;
}
} // namespace

// Each pixel gives four bytes in the order alpha, red, green, blue: 0xFF102030 is written as FF 10
// 20 30.
bool KwImage::getImageData(KwDataRef& r_data) {
    return ReadData(*this, 4, false, r_data, [](uint32_t pixel, uint8_t* out) {
        out[0] = uint8_t(pixel >> 24);
        out[1] = uint8_t(pixel >> 16);
        out[2] = uint8_t(pixel >> 8);
        out[3] = uint8_t(pixel);
    });
}

// As a mask, every alpha other than 0 reads as 255, so a half-clear pixel of 128 gives 255 here
// but 128 as alpha data.
bool KwImage::getAlphaData(bool mask, KwDataRef& r_data) {
    return ReadData(*this, 1, true, r_data, [mask](uint32_t pixel, uint8_t* out) {
        uint8_t alpha = uint8_t(pixel >> 24);
        *out = mask ? (alpha != 0 ? 255 : 0) : alpha;
    });
}

// Replaces the colours and keeps the alpha of the working bitmap; the first byte of each group of
// four is skipped. Empty data changes nothing and counts as success.
bool KwImage::setImageData(KwDataRef data) {
    uint32_t length = KwDataGetLength(data);
    if (length == 0)
        return true;
    KwImageBitmap* bitmap;
    if (!WorkingBitmap(*this, bitmap))
        return false;
    const uint8_t* bytes = KwDataGetBytePtr(data);
    // Data that is too short is shared evenly among the rows. For a 10 by 4 bitmap, 80 bytes give
    // 20 a row, so the first 5 pixels of each row change and the others keep their colour. Bytes
    // beyond a full picture are ignored.
    uint32_t per_row =
        uint32_t(std::min<uint64_t>(uint64_t(bitmap->width) * 4, length / bitmap->height));
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        const uint8_t* in = bytes + size_t(y) * per_row;
        for (uint32_t x = 0; x < per_row / 4; x++, in += 4)
            row[x] =
                (row[x] & 0xFF000000) | (uint32_t(in[1]) << 16) | (uint32_t(in[2]) << 8) | in[3];
    }
    return Store(*this, bitmap);
}

bool KwImage::setAlphaData(bool mask, KwDataRef data) {
    uint32_t length = KwDataGetLength(data);
    if (length == 0)
        return true;
    KwImageBitmap* bitmap;
    if (!WorkingBitmap(*this, bitmap))
        return false;
    KwImageBitmapSetAlphaFromBytes(bitmap, KwDataGetBytePtr(data), length, !mask);
    bool stored = Store(*this, bitmap);
    if (stored && !mask && getOpenCount() != 0)
        layerRedrawAll();
    return stored;
}

void KwImage::setText(KwDataRef data) {
    uint32_t length = KwDataGetLength(data);
    if (length != 0) {
        KwFileHandle* stream = KwS_openmemoryread(KwDataGetBytePtr(data), length);
        if (stream == nullptr)
            return;
        int16_t x = 1, y = 1;
        // These start as null because the import can fail on an unknown format before it sets its
        // outputs, and name is tested even after a failure.
        KwStringRef name = nullptr;
        KwCompressedBitmap* record = nullptr;
        KwImageBitmap* bitmap = nullptr;
        bool imported = KwImageImportData(stream, nullptr, x, y, name, record, bitmap);
        KwS_close(stream);
        if (name != nullptr)
            KwValueRelease(name);
        if (!imported)
            return;
        // A successful import fills either the record or the bitmap. Both belong to this method,
        // which destroys them once they have been handed to the image.
        if (record != nullptr) {
            setCompressedBitmap(record);
            KwCompressedBitmapDestroy(record);
        } else {
            setBitmap(bitmap, false);
            KwImageBitmapDestroy(bitmap);
        }
    } else if (!getFlag(kKwImageFlagFile)) {
        setFlag(false, kKwImageFlagTrueColor | kKwImageFlagFile | kKwImageFlagCompressionMask);
        setRep(nullptr);
    }
    fitToRep();
}

// --- import ---

bool KwImageReadRemaining(KwFileHandle* stream, uint8_t*& r_bytes, uint32_t& r_length) {
    int64_t left = KwS_fsize(stream) - KwS_tell(stream);
    if (left < 0 || left > int64_t(UINT32_MAX))
        return false;
    uint8_t* bytes = nullptr;
    if (!KwMemoryAllocate(left == 0 ? 1 : size_t(left), reinterpret_cast<void*&>(bytes)))
        return false;
    if (left != 0 && KwS_readfixed(bytes, uint32_t(left), stream) != kKwIOStatusNormal) {
        KwMemoryDeallocate(bytes);
        return false;
    }
    r_bytes = bytes;
    r_length = uint32_t(left);
    return true;
}

// Recognises three layouts by their leading bytes and writes the size only when one measures. The
// stream position is part of the result, as the importer reads on from it.
bool KwImageMeasureMetafile(KwFileHandle* stream, uint32_t& r_width, uint32_t& r_height) {
    const int64_t origin = KwS_tell(stream);
    int64_t start = origin;
    uint8_t head[80];
    if (origin < 0)
        return false;
    // 44 bytes reach the end of the signature at offset 40, the furthest field tested before the
    // layout is known. Shorter data is not measured.
    if (KwS_readfixed(head, 44, stream) != kKwIOStatusNormal) {
        KwS_seek_set(stream, origin);
        return false;
    }
    bool measured = false;
    // A frame whose far edge lies before its near one would measure as a size of 4 billion.
    if (LittleU32(head) == 0x9AC6CDD7) {
        int32_t left = LittleI16(head + 6), top = LittleI16(head + 8), right = LittleI16(head + 10),
                bottom = LittleI16(head + 12), units = LittleU16(head + 14);
        if (units != 0 && right >= left && bottom >= top) {
            // Scales the frame to 72 to the inch, with units as its steps per inch, and rounds up.
            // At 1440 units, a frame 2880 wide gives (1440 + 207360 - 1) / 1440 = 144, and one
            // 2881 wide gives 145.
            r_width = uint32_t((units + (right - left) * 72 - 1) / units);
            r_height = uint32_t((units + (bottom - top) * 72 - 1) / units);
            measured = true;
        }
    } else if (LittleU32(head + 40) == 0x464D4520) {
        // The size lies at offsets 72 and 76, past the first read, so the header is read again
        // from its start with 80 bytes.
        if (KwS_seek_set(stream, start) == kKwIOStatusNormal &&
            KwS_readfixed(head, 80, stream) == kKwIOStatusNormal) {
            r_width = LittleU32(head + 72);
            r_height = LittleU32(head + 76);
            measured = true;
        }
    } else {
        auto is_picture = [&head]() {
            return head[10] == 0x00 && head[11] == 0x11 && head[12] == 0x02 && head[13] == 0xFF;
        };
        // A picture is looked for where it stands first: one kept without its preamble may
        // itself begin with 8 zero bytes (size and frame origin 0), and read as a preamble it
        // would not measure again.
        static const uint8_t kZero[8] = {};
        bool read = true;
        if (!is_picture() && std::memcmp(head, kZero, 8) == 0) {
            // The header buffer is refilled from after the 512 bytes, so the edges below come from
            // the picture itself. If this fails, read keeps them from being used.
            start += 512;
            read = KwS_seek_set(stream, start) == kKwIOStatusNormal &&
                   KwS_readfixed(head, 44, stream) == kKwIOStatusNormal;
        }
        int32_t top = BigI16(head + 2), left = BigI16(head + 4), bottom = BigI16(head + 6),
                right = BigI16(head + 8);
        if (read && is_picture() && right >= left && bottom >= top) {
            r_width = uint32_t(right - left);
            r_height = uint32_t(bottom - top);
            measured = true;
        }
    }
    // A picture with a preamble is left after it; anything not measured is left as it was found.
    KwS_seek_set(stream, measured ? start : origin);
    return measured;
}

// On success exactly one of r_record and r_bitmap is set and the caller owns it, along with any
// name. The hot spot is written only for a decoded picture, so callers give it a starting value.
bool KwImageImportData(KwFileHandle* stream, KwFileHandle* mask_stream, int16_t& x_hot_x,
                       int16_t& x_hot_y, KwStringRef& r_name, KwCompressedBitmap*& r_record,
                       KwImageBitmap*& r_bitmap) {
    KwImageLoaderFormat format;
    if (!KwImageLoaderIdentifyFormat(stream, format))
        return false;
    r_record = nullptr;
    r_bitmap = nullptr;
    r_name = nullptr;
    if (KwImageCompression compression = KwImageCompressionOfFormat(format);
        compression != kKwImageCompressionNone) {
        uint32_t width = 0, height = 0;
        if (format == kKwImageFormatMetafile && !KwImageMeasureMetafile(stream, width, height))
            return false;
        KwCompressedBitmap* record;
        if (!KwCompressedBitmapCreate(compression, record))
            return false;
        record->width = width;
        record->height = height;
        // Measuring has left the stream after any preamble, so the bytes kept here begin with the
        // picture proper.
        if (!KwImageReadRemaining(stream, record->data, record->data_size)) {
            KwCompressedBitmapDestroy(record);
            return false;
        }
        r_record = record;
        return true;
    }
    KwImageLoader* loader = nullptr;
    if (!KwImageLoaderCreateForFormat(stream, format, loader))
        return false;
    uint32_t x, y;
    KwStringRef name = nullptr;
    KwBitmapFrame* frames = nullptr;
    uint32_t count = 0;
    bool ok = loader->getHotSpot(x, y) && loader->getName(name) &&
              loader->takeFrames(frames, count) && count != 0;
    if (ok && mask_stream != nullptr && format == kKwImageFormatNetpbm) {
        KwImageBitmap* mask = nullptr;
        KwImageBitmap* picture = frames[0].bitmap;
        // The mask must decode and match the picture's size, or the whole import fails.
        ok = KwImageDecodeNetpbm(mask_stream, mask) && mask->width == picture->width &&
             mask->height == picture->height;
        if (ok) {
            // Anything but opaque white in the mask clears the pixel's alpha and leaves its colour
            // bits: 0xFF336699 becomes 0x00336699.
            for (uint32_t row = 0; row < picture->height; row++)
                for (uint32_t column = 0; column < picture->width; column++)
                    if (KwImageBitmapRow(mask, row)[column] != 0xFFFFFFFF)
                        KwImageBitmapRow(picture, row)[column] &= 0x00FFFFFF;
            KwImageBitmapCheckTransparency(picture);
        }
        if (mask != nullptr)
            KwImageBitmapDestroy(mask);
    }
    delete loader;
    if (!ok) {
        if (name != nullptr)
            KwValueRelease(name);
        KwImageFreeBitmapFrames(frames, count);
        return false;
    }
    x_hot_x = int16_t(x);
    x_hot_y = int16_t(y);
    r_name = name;
    r_bitmap = frames[0].bitmap;
    // Detaches the first bitmap from the frames, so that freeing them spares the one being
    // returned. Further frames are discarded.
    frames[0].bitmap = nullptr;
    KwImageFreeBitmapFrames(frames, count);
    return true;
}

bool KwImageEncodePNGData(const KwImageBitmap* bitmap, KwDataRef& r_data) {
    KwFileHandle* stream = KwS_openmemorywrite();
    if (stream == nullptr)
        return false;
    uint32_t written;
    bool encoded = KwImageEncodePNG(bitmap, nullptr, stream, written);
    void* bytes = nullptr;
    uint32_t length = 0;
    // The stream is closed even if encoding failed, as closing is also what gives up its buffer.
    // The data value needs both steps to have worked.
    bool taken = KwS_closetakingbuffer(stream, bytes, length) == kKwIOStatusNormal;
    bool made =
        encoded && taken && KwDataCreateWithBytes(static_cast<uint8_t*>(bytes), length, r_data);
    KwMemoryDeallocate(bytes);
    return made;
}

void KwImageBitmapSetAlpha(KwImageBitmap* bitmap, uint8_t alpha) {
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++)
            row[x] = (row[x] & 0x00FFFFFF) | (uint32_t(alpha) << 24);
    }
    // An alpha of 128 sets both marks, 0 sets only has_transparency and 255 sets neither. So
    // has_alpha stands for partly clear pixels, the case makeCursorBitmap dithers.
    bitmap->has_transparency = alpha != 255;
    bitmap->has_alpha = alpha != 0 && alpha != 255;
}

void KwImageBitmapSetAlphaFromBytes(KwImageBitmap* bitmap, const uint8_t* bytes, uint32_t length,
                                    bool exact) {
    if (bitmap->height == 0)
        return;
    // One byte serves one pixel, and short data is shared among the rows: 20 bytes for a 10 by 4
    // bitmap set the first 5 pixels of each row.
    uint32_t per_row = std::min(bitmap->width, length / bitmap->height);
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        const uint8_t* in = bytes + size_t(y) * per_row;
        for (uint32_t x = 0; x < per_row; x++) {
            uint32_t alpha = exact || in[x] == 0 ? in[x] : 255;
            row[x] = (row[x] & 0x00FFFFFF) | (alpha << 24);
        }
    }
    KwImageBitmapCheckTransparency(bitmap);
}
