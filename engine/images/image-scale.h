// Bitmap scaling, in-place flips, and the resampled representation (a picture's frames scaled once
// to a fixed size and cached like any decoded frames).
#pragma once

#include "images/image-rep.h"

enum KwImageScaleMode : uint8_t {
    kKwImageScaleNearest = 0,
    kKwImageScaleBilinear = 1,
    kKwImageScaleSmooth = 2, // cubic spline enlarging, spline area mean reducing
    kKwImageScaleNearestAlso = 3,
};

// A new bitmap of the size into the frame's bitmap, filled from the source by the mode's kernel.
// It takes the source's transparency flags, except that interpolation (modes 1 and 2) sets
// has_alpha from has_transparency. A size of 0 gives an empty bitmap without pixels.
bool KwImageBitmapScale(const KwImageBitmap* source, uint32_t width, uint32_t height,
                        KwImageScaleMode mode, KwBitmapFrame& r_frame);

void KwImageBitmapFlip(KwImageBitmap* bitmap, bool horizontal, bool vertical);
void KwImageBitmapFlipHorizontal(KwImageBitmap* bitmap);
void KwImageBitmapFlipVertical(KwImageBitmap* bitmap);
void KwImageBitmapFlipBoth(KwImageBitmap* bitmap);

// A representation (kind 8) of the source's frames at the size, mirrored as asked; it holds a
// reference to the source.
bool KwImageRepCreateResampled(uint32_t width, uint32_t height, bool flip_horizontal,
                               bool flip_vertical, KwImageRep* source, KwImageRep*& r_rep);
// Whether rep is a resampled representation of exactly these values.
bool KwImageRepResampledMatches(KwImageRep* rep, uint32_t width, uint32_t height,
                                bool flip_horizontal, bool flip_vertical, const KwImageRep* source);
