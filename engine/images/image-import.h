// Pictures into and out of image controls as bytes: the import of picture data from a stream,
// the measure of vector pictures, PNG data values and setting a bitmap's alpha.
#pragma once

#include "images/compressed-bitmap.h"
#include "system/file-handle.h"

// A GIF, PNG, JPEG or vector picture as a record holding its bytes (from the stream's position);
// any other format decoded into its first frame's bitmap. A netpbm picture takes its
// transparency from a netpbm mask stream of the same size.
bool KwImageImportData(KwFileHandle* stream, KwFileHandle* mask_stream, int16_t& x_hot_x,
                       int16_t& x_hot_y, KwStringRef& r_name, KwCompressedBitmap*& r_record,
                       KwImageBitmap*& r_bitmap);
// The size of a placeable Windows metafile (points), an enhanced metafile (pixels) or a version 2
// picture; the stream is left where the picture begins.
bool KwImageMeasureMetafile(KwFileHandle* stream, uint32_t& r_width, uint32_t& r_height);
// From the position to the end, exactly.
bool KwImageReadRemaining(KwFileHandle* stream, uint8_t*& r_bytes, uint32_t& r_length);

bool KwImageEncodePNGData(const KwImageBitmap* bitmap, KwDataRef& r_data);
void KwImageBitmapSetAlpha(KwImageBitmap* bitmap, uint8_t alpha);
// Each row's first pixels take their alpha from the bytes, row by row (length / height bytes a
// row, at most the width); without exact any non-zero byte is 255.
void KwImageBitmapSetAlphaFromBytes(KwImageBitmap* bitmap, const uint8_t* bytes, uint32_t length,
                                    bool exact);
