// The conversions through which engine pixels meet surfaces without alpha.
#pragma once

#include "base/color-space-description.h"

#include <cstdint>
#include <string>

struct KwImageBitmap;

// Every pixel of the (premultiplied) bitmap over white (KwFlattenPixelOntoWhite), in place.
void KwFlattenBitmapOntoWhite(KwImageBitmap* bitmap);

// A drawing that knows nothing of alpha, captured with its transparency: the callback draws into
// an opaque bitmap first filled with black and then into one filled with white. The result's alpha
// is (red over black - red over white - 1) mod 256, its colour the pixels over black;
// has_transparency when some alpha is below 255, has_alpha when some is neither 0 nor 255. Null
// when a bitmap cannot be made.
typedef void (*KwDrawIntoBitmap)(KwImageBitmap* target, void* context);
KwImageBitmap* KwRenderDrawingToImage(uint32_t width, uint32_t height, KwDrawIntoBitmap draw,
                                      void* context);

class KwObject;

// The picture of the image object in a new premultiplied bitmap of the image's own size; null
// for no image or no memory.
KwImageBitmap* KwPictureOfImage(KwObject* image);
// The picture of the image of that id, as the object finds it, in a new premultiplied bitmap of
// the image's own size; null for id 0, no such image, or no memory.
KwImageBitmap* KwPictureOfImageId(KwObject* from, uint32_t image_id);
// The picture scaled smoothly by the factor, in place of it (which is freed); null for a null
// picture or when the scaling fails.
KwImageBitmap* KwPictureAtScale(KwImageBitmap* picture, double scale);
// The image of that id (looked up from the default stack, else the first main stack) drawn over
// the whole of a new premultiplied bitmap of the size; null for id 0, no such image, or no memory.
KwImageBitmap* KwIconFromImageId(uint32_t image_id, uint32_t width, uint32_t height);

// The bitmap's shape as X bitmap data: rows of (width + 7) / 8 bytes, the lowest bit leftmost, a
// bit set where the pixel's alpha is at least the threshold.
std::string KwShapeMaskBits(const KwImageBitmap* bitmap, uint8_t threshold);
