// Pictures written out in an export kind (GIF, JPEG, PNG, raw rows, BMP, else PPM), optionally
// reduced to a palette first and with a separate PBM mask.
#pragma once

#include "images/image-loader.h"

class KwExecContext;

// The palette an export reduces to: none, the web palette, one generated from the picture, or
// the caller's (which holds palette_count entries).
struct KwExportPalette {
    enum Kind : uint32_t { kNone = 0, kWeb = 1, kOptimised = 2, kGiven = 3 };
    Kind kind = kNone;
    const KwPaletteColor* palette = nullptr;
    uint32_t palette_count = 0;
    uint32_t requested_count = 256;
};

// The export kinds the encoders know; any other writes PPM.
enum : uint32_t {
    kKwImageExportGIF = 4,
    kKwImageExportJPEG = 5,
    kKwImageExportPNG = 7,
    kKwImageExportRawIndexed = 26,
    kKwImageExportBMP = 27,
};

bool KwImageExport(const KwImageBitmap* bitmap, uint32_t kind, const KwExportPalette* palette,
                   bool dither, const KwImageMetadata* metadata, KwFileHandle* stream,
                   KwFileHandle* mask_stream, uint32_t& r_byte_count);
bool KwImageExportIndexed(const KwImageIndexedBitmap* indexed, uint32_t kind,
                          const KwImageMetadata* metadata, KwFileHandle* stream,
                          uint32_t& r_byte_count);
bool KwImageExportBitmap(const KwImageBitmap* bitmap, uint32_t kind, bool dither,
                         const KwImageMetadata* metadata, KwFileHandle* stream,
                         uint32_t& r_byte_count);
// Kinds 17 to 21 and 26 keep no alpha.
bool KwImageExportNeedsFlattening(uint32_t kind);
// The copy reduced to the request's palette; one slot is kept for transparency when asked and
// the picture has some.
bool KwImageToExportPalette(const KwImageBitmap* bitmap, const KwExportPalette& palette,
                            bool dither, bool keep_transparent, KwImageIndexedBitmap*& r_indexed);
// An element "density" that is a number sets the density; otherwise none is set. False, the status
// error, when memory runs out.
bool KwImageMetadataFromArray(KwExecContext& ctxt, KwArrayRef array, KwImageMetadata& r_metadata);
