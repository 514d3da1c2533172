// The formats' loaders (made by the loader factory) and every encoder. Each encoder writes one
// image at the stream's position and gives the number of bytes it wrote.
#pragma once

#include "images/image-loader.h"

// Loaders by format; null when memory runs out.
KwImageLoader* KwGIFImageLoaderCreate(KwFileHandle* stream);
KwImageLoader* KwBMPImageLoaderCreate(KwFileHandle* stream);
KwImageLoader* KwNetpbmImageLoaderCreate(KwFileHandle* stream);
KwImageLoader* KwXBMImageLoaderCreate(KwFileHandle* stream);
KwImageLoader* KwXPMImageLoaderCreate(KwFileHandle* stream);
KwImageLoader* KwXWDImageLoaderCreate(KwFileHandle* stream);

// The first picture of a netpbm stream (a mask that comes with an imported picture).
bool KwImageDecodeNetpbm(KwFileHandle* stream, KwImageBitmap*& r_bitmap);
KwImageLoader* KwPNGImageLoaderCreate(KwFileHandle* stream);
KwImageLoader* KwJPEGImageLoaderCreate(KwFileHandle* stream);
// The ICC profile a JPEG loader joined from its chunks, for the display's colour transform; false
// when the file has none (or the chunks were inconsistent).
bool KwJPEGImageLoaderGetProfile(KwImageLoader* loader, const uint8_t*& r_bytes, uint32_t& r_length);

// One still image: the exact palette, else the display's fixed palette (with the dither asked).
bool KwImageEncodeGIF(const KwImageBitmap* bitmap, bool dither, KwFileHandle* stream,
                      uint32_t& r_bytes_written);
bool KwImageEncodeIndexedGIF(const KwImageIndexedBitmap* indexed, KwFileHandle* stream,
                             uint32_t& r_bytes_written);

bool KwImageEncodePNG(const KwImageBitmap* bitmap, const KwImageMetadata* metadata,
                      KwFileHandle* stream, uint32_t& r_bytes_written);
bool KwImageEncodeIndexedPNG(const KwImageIndexedBitmap* indexed, const KwImageMetadata* metadata,
                             KwFileHandle* stream, uint32_t& r_bytes_written);

// Quality from the "jpegquality" setting; density in whole dots per inch; alpha dropped.
bool KwImageEncodeJPEG(const KwImageBitmap* bitmap, const KwImageMetadata* metadata,
                       KwFileHandle* stream, uint32_t& r_bytes_written);

// Uncompressed, with 1, 4 or 8 bits of palette when the exact palette serves, else 24 bits.
bool KwImageEncodeBMP(const KwImageBitmap* bitmap, KwFileHandle* stream, uint32_t& r_bytes_written);

// Binary P6 (alpha dropped), and the transparency as binary P4: a set bit for alpha above 0.
bool KwImageEncodePPM(const KwImageBitmap* bitmap, KwFileHandle* stream, uint32_t& r_bytes_written);
bool KwImageEncodePBMMask(const KwImageBitmap* bitmap, KwFileHandle* stream, uint32_t& r_bytes_written);

// Raw pixels in one of four byte orders, by export kind: 18 A R G B, 19 A B G R, 20 R G B A,
// 21 B G R A. No header and no padding.
enum KwImageRawKind : uint32_t {
    kKwImageRawARGB = 18,
    kKwImageRawABGR = 19,
    kKwImageRawRGBA = 20,
    kKwImageRawBGRA = 21,
};
bool KwImageEncodeRaw(const KwImageBitmap* bitmap, KwFileHandle* stream, KwImageRawKind kind,
                      uint32_t& r_bytes_written);
// Rows of palette indices packed most significant bit first, at the least depth of 1, 2, 4 or 8
// that holds the palette; no header, no palette.
bool KwImageEncodeIndexedRows(const KwImageIndexedBitmap* indexed, KwFileHandle* stream,
                              uint32_t& r_bytes_written);
// The exact paletted form of the bitmap (fails beyond 256 colours or with partial alpha) as rows.
bool KwImageEncodeRawIndexed(const KwImageBitmap* bitmap, KwFileHandle* stream,
                             uint32_t& r_bytes_written);

// Row converters over n pixels; each answers the advanced output pointer.
uint32_t* KwImageBGRToPixels(const uint8_t* in, uint32_t n, uint32_t* out);
uint32_t* KwImageBGRXToPixels(const uint8_t* in, uint32_t n, uint32_t* out);
uint8_t* KwImagePixelsToBGR(const uint32_t* in, uint32_t n, uint8_t* out);
uint8_t* KwImagePixelsToRGB(const uint32_t* in, uint32_t n, uint8_t* out);
