// Export of pictures by kind, the reduction to an export palette, and export metadata.
#include "images/image-export.h"

#include "exec/exec-context.h"
#include "images/image-codecs.h"
#include "images/palette.h"

#include <algorithm>
#include <cstring>

// Writes a picture to a stream in the encoding chosen by a numeric kind, with an optional
// reduction to a palette beforehand. KwImageExport ties the steps together: with a palette request
// the bitmap goes through KwImageToExportPalette and KwImageExportIndexed, otherwise straight to
// KwImageExportBitmap, and a mask follows only once the picture is written. Indexed pictures whose
// kind has no indexed encoder are expanded and rejoin the bitmap path. The reduction works on its
// own copy, so the source keeps its pixels. KwImageMetadataFromArray stands apart and fills in the
// metadata that the JPEG and PNG encoders receive.
bool KwImageExportNeedsFlattening(uint32_t kind) {
    return (kind >= 17 && kind <= 21) || kind == kKwImageExportRawIndexed;
}

bool KwImageExportBitmap(const KwImageBitmap* bitmap, uint32_t kind, bool dither,
                         const KwImageMetadata* metadata, KwFileHandle* stream,
                         uint32_t& r_byte_count) {
    // Dither reaches only the GIF encoder, and metadata only the JPEG and PNG encoders; for the
    // other kinds both are ignored.
    switch (kind) {
    case kKwImageExportGIF:
        return KwImageEncodeGIF(bitmap, dither, stream, r_byte_count);
    case kKwImageExportJPEG:
        return KwImageEncodeJPEG(bitmap, metadata, stream, r_byte_count);
    case kKwImageExportPNG:
        return KwImageEncodePNG(bitmap, metadata, stream, r_byte_count);
    case kKwImageRawARGB:
    case kKwImageRawABGR:
    case kKwImageRawRGBA:
    case kKwImageRawBGRA:
        return KwImageEncodeRaw(bitmap, stream, KwImageRawKind(kind), r_byte_count);
    case kKwImageExportRawIndexed:
        return KwImageEncodeRawIndexed(bitmap, stream, r_byte_count);
    case kKwImageExportBMP:
        return KwImageEncodeBMP(bitmap, stream, r_byte_count);
    default:
        return KwImageEncodePPM(bitmap, stream, r_byte_count);
    }
}

bool KwImageExportIndexed(const KwImageIndexedBitmap* indexed, uint32_t kind,
                          const KwImageMetadata* metadata, KwFileHandle* stream,
                          uint32_t& r_byte_count) {
    switch (kind) {
    case kKwImageExportGIF:
        return KwImageEncodeIndexedGIF(indexed, stream, r_byte_count);
    case kKwImageExportPNG:
        return KwImageEncodeIndexedPNG(indexed, metadata, stream, r_byte_count);
    case kKwImageExportRawIndexed:
        return KwImageEncodeIndexedRows(indexed, stream, r_byte_count);
    // Kinds such as JPEG or BMP go through a temporary 32-bit bitmap, destroyed whether or not the
    // write succeeds. Passing false for dither changes nothing, as GIF, the one kind that uses it,
    // is handled above.
    default: {
        KwImageBitmap* bitmap = nullptr;
        if (!KwImageConvertIndexedToBitmap(indexed, bitmap))
            return false;
        bool written = KwImageExportBitmap(bitmap, kind, false, metadata, stream, r_byte_count);
        KwImageBitmapDestroy(bitmap);
        return written;
    }
    }
}

bool KwImageToExportPalette(const KwImageBitmap* bitmap, const KwExportPalette& request,
                            bool dither, bool keep_transparent, KwImageIndexedBitmap*& r_indexed) {
    KwImageBitmap* copy = nullptr;
    if (!KwImageBitmapCopy(bitmap, copy))
        return false;
    // A palette entry cannot express partial alpha, so the pass leaves each pixel either opaque
    // or, when transparency is kept, exactly 0.
    bool flatten = copy->has_transparency && (copy->has_alpha || !keep_transparent);
    if (flatten) {
        for (uint32_t y = 0; y < copy->height; y++) {
            uint32_t* row = KwImageBitmapRow(copy, y);
            for (uint32_t x = 0; x < copy->width; x++) {
                uint32_t alpha = row[x] >> 24;
                // Partial alpha is blended over black by premultiplying and then forcing alpha to
                // 255: white at alpha 128 becomes a grey of about 128 per channel.
                if (alpha == 0)
                    row[x] = keep_transparent ? 0 : 0xFF000000;
                else if (alpha != 255)
                    row[x] = 0xFF000000 | (KwPremultiplyPixel(row[x]) & 0x00FFFFFF);
            }
        }
        // The flags have to follow the changed pixels, because the reserve decision below reads
        // has_transparency.
        copy->has_transparency = keep_transparent;
        copy->has_alpha = false;
    }
    bool reserve = keep_transparent && copy->has_transparency;
    uint32_t wanted = request.requested_count;
    // The request is rounded up to a palette of 1, 2, 4 or 8 bits, and the transparent slot is
    // taken from that size. With a slot reserved, 16 wanted gives 15 colours but 10 wanted still
    // gives 10; without one, 1000 is cut to 256.
    uint32_t bits = wanted <= 2 ? 1 : wanted <= 4 ? 2 : wanted <= 16 ? 4 : 8;
    uint32_t colors = std::min((1u << bits) - (reserve ? 1 : 0), wanted);
    KwPaletteColor* palette = nullptr;
    uint32_t count = colors;
    bool made;
    switch (request.kind) {
    case KwExportPalette::kWeb:
        made = KwImageWebPalette(palette, count);
        // At most colors entries go on to the mapping, which keeps the reserved slot free.
        count = std::min(count, colors);
        break;
    case KwExportPalette::kOptimised:
        made = KwImageGeneratePalette(copy, colors, palette);
        break;
    case KwExportPalette::kGiven:
        // Only the entries the caller's palette holds are read.
        count = std::min(colors, request.palette_count);
        // A null or empty caller's palette fails the reduction here, before anything is allocated
        // for it.
        made = request.palette != nullptr && count != 0 && KwMemoryNewArray(count, palette);
        if (made)
            std::memcpy(palette, request.palette, count * sizeof(KwPaletteColor));
        break;
    default:
        made = false;
        break;
    }
    bool mapped = made && KwImageMapToPalette(copy, palette, count, dither, reserve, r_indexed);
    KwMemoryDeleteArray(palette);
    KwImageBitmapDestroy(copy);
    return mapped;
}

bool KwImageExport(const KwImageBitmap* bitmap, uint32_t kind, const KwExportPalette* palette,
                   bool dither, const KwImageMetadata* metadata, KwFileHandle* stream,
                   KwFileHandle* mask_stream, uint32_t& r_byte_count) {
    bool written;
    if (palette != nullptr && palette->kind != KwExportPalette::kNone) {
        KwImageIndexedBitmap* indexed = nullptr;
        // For kinds other than GIF and PNG, fully transparent pixels become opaque black before
        // mapping.
        bool keep = kind == kKwImageExportGIF || kind == kKwImageExportPNG;
        written = KwImageToExportPalette(bitmap, *palette, dither, keep, indexed) &&
                  KwImageExportIndexed(indexed, kind, metadata, stream, r_byte_count);
        if (indexed != nullptr)
            KwImageIndexedBitmapDestroy(indexed);
    } else {
        written = KwImageExportBitmap(bitmap, kind, dither, metadata, stream, r_byte_count);
    }
    if (written && mask_stream != nullptr) {
        // The mask is taken from the original bitmap, so it still shows transparency that the
        // reduction removed. Its size stays in a local, leaving r_byte_count to the picture alone.
        uint32_t mask_count;
        written = KwImageEncodePBMMask(bitmap, mask_stream, mask_count);
    }
    return written;
}

bool KwImageMetadataFromArray(KwExecContext& ctxt, KwArrayRef array, KwImageMetadata& r_metadata) {
    KwNameRef key = nullptr;
    KwValueRef value = nullptr;
    double density = 0;
    bool number = false;
    // Only the density bit is cleared and the other bits survive, so the caller must pass flags
    // that are already initialised.
    r_metadata.flags &= ~uint32_t(KwImageMetadata::kFlagDensity);
    // Starting from a failed result makes a key that could not be created end in the same error as
    // a failed fetch.
    KwArrayFetchResult found = KwArrayFetchResult::kFailed;
    if (KwNameCreateWithNativeChars(reinterpret_cast<const char_t*>("density"), 7, key))
        found = KwArrayFetchValue(array, false, key, value);
    if (found)
        ctxt.tryConvertToReal(value, number, density);
    if (number) {
        r_metadata.density = density;
        r_metadata.flags |= KwImageMetadata::kFlagDensity;
    }
    if (key != nullptr)
        KwValueRelease(key);
    if (found.failed())
        ctxt.setStatus(kKwExecStatusError);
    return !found.failed();
}
