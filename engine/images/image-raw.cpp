// The loader factory, the raw encoders and the row converters shared by the byte-level formats.
#include "images/image-codecs.h"

#include "system/file-io.h"

#include <vector>

// On failure, whether the format has no case or its creator gives back null, the function returns
// false and leaves r_loader as it was.
bool KwImageLoaderCreateForFormat(KwFileHandle* stream, KwImageLoaderFormat format,
                                  KwImageLoader*& r_loader) {
    KwImageLoader* loader = nullptr;
    switch (format) {
    case kKwImageFormatGIF: loader = KwGIFImageLoaderCreate(stream); break;
    case kKwImageFormatBMP: loader = KwBMPImageLoaderCreate(stream); break;
    case kKwImageFormatNetpbm: loader = KwNetpbmImageLoaderCreate(stream); break;
    case kKwImageFormatXBM: loader = KwXBMImageLoaderCreate(stream); break;
    case kKwImageFormatXPM: loader = KwXPMImageLoaderCreate(stream); break;
    // An unidentified format shares the XWD case, so such a stream is still offered to that loader
    // instead of being refused here.
    case kKwImageFormatUnknown:
    case kKwImageFormatXWD: loader = KwXWDImageLoaderCreate(stream); break;
    case kKwImageFormatPNG: loader = KwPNGImageLoaderCreate(stream); break;
    case kKwImageFormatJPEG: loader = KwJPEGImageLoaderCreate(stream); break;
    default: break;
    }
    if (loader == nullptr)
        return false;
    r_loader = loader;
    return true;
}

// Returns the position after the last pixel written, so a caller can go on from there. Alpha is
// forced to opaque: bytes 10 20 30 (hex) become 0xFF302010.
uint32_t* KwImageBGRToPixels(const uint8_t* in, uint32_t n, uint32_t* out) {
    for (uint32_t i = 0; i < n; i++, in += 3)
        *out++ = 0xFF000000 | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
    return out;
}

// The fourth byte of each group is stepped over and not taken as alpha.
uint32_t* KwImageBGRXToPixels(const uint8_t* in, uint32_t n, uint32_t* out) {
    for (uint32_t i = 0; i < n; i++, in += 4)
        *out++ = 0xFF000000 | uint32_t(in[2]) << 16 | uint32_t(in[1]) << 8 | in[0];
    return out;
}

// The reverse of KwImageBGRToPixels, dropping alpha: 0xFF302010 gives the bytes 10 20 30 (hex).
uint8_t* KwImagePixelsToBGR(const uint32_t* in, uint32_t n, uint8_t* out) {
    for (uint32_t i = 0; i < n; i++) {
        *out++ = uint8_t(in[i]);
        *out++ = uint8_t(in[i] >> 8);
        *out++ = uint8_t(in[i] >> 16);
    }
    return out;
}

uint8_t* KwImagePixelsToRGB(const uint32_t* in, uint32_t n, uint8_t* out) {
    for (uint32_t i = 0; i < n; i++) {
        *out++ = uint8_t(in[i] >> 16);
        *out++ = uint8_t(in[i] >> 8);
        *out++ = uint8_t(in[i]);
    }
    return out;
}

// Rows go out top down with no header or padding. A failed write returns at once, with the earlier
// rows already in the stream and r_bytes_written not set.
bool KwImageEncodeRaw(const KwImageBitmap* bitmap, KwFileHandle* stream, KwImageRawKind kind,
                      uint32_t& r_bytes_written) {
    KwImagePixelOrder order;
    switch (kind) {
    case kKwImageRawARGB: order = kKwImagePixelOrderARGB; break;
    case kKwImageRawABGR: order = kKwImagePixelOrderABGR; break;
    case kKwImageRawRGBA: order = kKwImagePixelOrderRGBA; break;
    case kKwImageRawBGRA: order = kKwImagePixelOrderBGRA; break;
    default: return false;
    }
    std::vector<uint8_t> row(size_t(bitmap->width) * 4);
    for (uint32_t y = 0; y < bitmap->height; y++) {
        const uint32_t* pixels = KwImageBitmapRow(bitmap, y);
        for (uint32_t x = 0; x < bitmap->width; x++)
            KwImagePixelToBytes(pixels[x], order, &row[size_t(x) * 4]);
        if (KwS_write(row.data(), 1, uint32_t(row.size()), stream) != kKwIOStatusNormal)
            return false;
    }
    r_bytes_written = bitmap->width * 4 * bitmap->height;
    return true;
}

bool KwImageEncodeIndexedRows(const KwImageIndexedBitmap* indexed, KwFileHandle* stream,
                              uint32_t& r_bytes_written) {
    uint32_t depth = 1;
    // Picks the smallest depth of 1, 2, 4 or 8 bits that holds every index: 2 colours take 1 bit,
    // 3 take 2, 5 take 4 and 17 take 8.
    if (indexed->palette_count >= 3)
        for (depth = 2; depth < 8 && (1u << depth) < indexed->palette_count; depth *= 2) {
        }
    // Rounds each row up to whole bytes: 10 pixels of 2 bits are 20 bits, so 3 bytes.
    uint32_t row_bytes = (depth * indexed->width + 7) / 8;
    std::vector<uint8_t> row(row_bytes);
    for (uint32_t y = 0; y < indexed->height; y++) {
        // The pixels are ORed in below, so bits left from the previous row must go first.
        std::fill(row.begin(), row.end(), 0);
        const uint8_t* in = indexed->data + size_t(y) * indexed->stride;
        for (uint32_t x = 0; x < indexed->width; x++) {
            uint32_t bit = x * depth;
            // The leftmost pixel takes the highest bits. At depth 2, pixel 5 starts at bit 10, so
            // it lands in byte 1 shifted left by 4. The mask keeps an index out of its neighbours'
            // bits.
            row[bit / 8] |= uint8_t((in[x] & ((1u << depth) - 1)) << (8 - depth - bit % 8));
        }
        if (KwS_write(row.data(), 1, row_bytes, stream) != kKwIOStatusNormal)
            return false;
    }
    r_bytes_written = row_bytes * indexed->height;
    return true;
}

bool KwImageEncodeRawIndexed(const KwImageBitmap* bitmap, KwFileHandle* stream,
                             uint32_t& r_bytes_written) {
    KwImageIndexedBitmap* indexed;
    if (!KwImageBitmapToIndexedExact(bitmap, false, indexed))
        return false;
    // The result is held back so that the temporary indexed bitmap is destroyed whether or not the
    // write succeeded.
    bool written = KwImageEncodeIndexedRows(indexed, stream, r_bytes_written);
    KwImageIndexedBitmapDestroy(indexed);
    return written;
}
