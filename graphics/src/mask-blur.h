// Blur and spread of 8-bit coverage masks, the ground of shadows and glows.
#pragma once

#include "paint-internal.h"

// The radii a blur of sizes (sx, sy) with spreads (px, py) uses. Negative sizes (from mirroring
// or rotating transforms) count by their magnitude.
struct KwGBlurRadii {
    int32_t spread_x, spread_y;
    int32_t blur_x, blur_y;
};
KwGBlurRadii KwGMaskBlurRadii(float size_x, float size_y, float spread_x, float spread_y);
// The three box-pass radii of a blur radius (they sum to it).
void KwGBlurPassRadii(int32_t radius, int32_t r_passes[3]);

// A new 8-bit mask (image from KwGMaskImageAllocate, row bytes = width) grown by the spread and
// blur radii; a source without an image gives the bounds alone. False when the result is empty
// or memory runs out; nothing is then left allocated.
bool KwGMaskBlur(const __KwGMask& source, float size_x, float size_y, float spread_x, float spread_y,
                 __KwGMask& r_mask);
// The part of that blur within the given bounds, byte for byte, made from only the source pixels
// that reach it: its bounds are the part's within the whole blur's. A part outside the whole blur
// gives empty bounds and no image, and success; false only when memory runs out.
bool KwGMaskBlurPart(const __KwGMask& source, float size_x, float size_y, float spread_x, float spread_y,
                     KwGIntegerBounds part, __KwGMask& r_mask);
// One horizontal box pass over height rows of width bytes; answers the output row width.
uint32_t KwGBoxBlurPass(const uint8_t* source, uint32_t source_stride, uint8_t* destination, int32_t radius,
                        uint32_t width, uint32_t height, bool transpose);
// The hard-edged elliptical spread of a w × h image into (w + 2·rx) × (h + 2·ry).
void KwGMaskSpread(const uint8_t* source, uint32_t source_stride, uint8_t* destination, int32_t radius_x,
                   int32_t radius_y, uint32_t width, uint32_t height, uint32_t& r_width, uint32_t& r_height);
