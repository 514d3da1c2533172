// The image's transform from its picture to its rectangle (rotation, flips, scaling), rotation's
// change of size, cropping, and the rotation of bitmaps by quarter turns and resampling.
#include "images/image.h"

#include "images/image-scale.h"

#include <algorithm>
#include <cmath>

namespace {
// Maps a picture from its natural size to the image's rectangle, and turns bitmaps themselves.
// recomputeTransform hands turned images to applyAngle, which may also resize the rectangle,
// builds flips and scaling itself, and then discards a resampled representation that no longer
// fits. Cropping takes the shown pixels through lockBitmap and stores them as a new picture. For
// bitmaps, KwImageBitmapRotate takes out whole quarter turns by copying and leaves the rest to
// RotateWalk with a nearest or blending sampler.
constexpr double kPi = 3.141592653589793;

bool HasNoRotation(const KwGAffineTransform& t) {
    return t.b == 0 && t.c == 0;
}

// The size of the bitmap turned by r radians, each side cut to 16 bits.
void RotatedOutputSize(const KwImageBitmap* bitmap, double r, uint32_t& r_width,
                       uint32_t& r_height) {
    // The bounding box of the turned rectangle. At 45 degrees a 100 by 50 bitmap needs 0.7071 *
    // 150 = 106.07, so 107 on both sides.
    double c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    r_width = uint16_t(std::ceil(c * bitmap->width + s * bitmap->height));
    r_height = uint16_t(std::ceil(c * bitmap->height + s * bitmap->width));
}

// Walks the output in 8.8 fixed point over the source, handing each output pixel's source
// position to sample.
template <typename Sample>
bool RotateWalk(const KwImageBitmap* bitmap, double angle, KwImageBitmap*& r_bitmap,
                Sample sample) {
    double r = angle * kPi / 180;
    uint32_t w, h;
    RotatedOutputSize(bitmap, r, w, h);
    KwImageBitmap* out = nullptr;
    if (!KwImageBitmapCreate(w, h, out))
        return false;
    // One output pixel's step in the source, with 256 standing for a whole pixel; 45 degrees gives
    // 181 for both.
    int32_t s = int32_t(std::sin(r) * 256), k = int32_t(std::cos(r) * 256);
    // A side times 128 is its half in 8.8, so this starts from the source's centre and steps back
    // half the output. For 100 by 50 at 45 degrees the output is 107 square: x0 = 12800 - 9593 +
    // 9593 = 12800 and y0 = 6400 - 9593 - 9593 = -12786, about 50 pixels above the source.
    int32_t x0 = int32_t(bitmap->width * 128) - k * int32_t(w / 2) + s * int32_t(h / 2);
    int32_t y0 = int32_t(bitmap->height * 128) - s * int32_t(w / 2) - k * int32_t(h / 2);
    for (uint32_t row = 0; row < h; row++) {
        int32_t x = x0, y = y0;
        uint32_t* line = KwImageBitmapRow(out, row);
        for (uint32_t column = 0; column < w; column++, x += k, y += s)
            line[column] = sample(x, y);
        x0 -= s;
        y0 += k;
    }
    out->has_transparency = out->has_alpha = true;
    r_bitmap = out;
    return true;
}

uint32_t Mix(uint32_t p, uint32_t q, uint32_t f) {
    uint32_t pixel = 0;
    // Each channel is divided by 255 with rounding, using shifts only. For 0 and 200 at f = 128, v
    // is 25728 and the result 100; f = 0 gives p exactly and f = 255 gives q.
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t v = ((p >> shift) & 0xFF) * (255 - f) + ((q >> shift) & 0xFF) * f + 128;
        pixel |= ((v + (v >> 8)) >> 8) << shift;
    }
    return pixel;
}

// A quarter, half or three-quarter turn counter-clockwise, copying pixels.
bool QuarterTurns(const KwImageBitmap* src, int turns, KwImageBitmap*& r_bitmap) {
    bool swap = turns % 2 != 0;
    KwImageBitmap* out = nullptr;
    if (!KwImageBitmapCreate(swap ? src->height : src->width, swap ? src->width : src->height, out))
        return false;
    for (uint32_t y = 0; y < src->height; y++)
        for (uint32_t x = 0; x < src->width; x++) {
            uint32_t pixel = KwImageBitmapRow(src, y)[x];
            switch (turns) {
            case 1:
                // In a 3 by 2 source the top right pixel, x = 2 and y = 0, lands at row 0, column
                // 0.
                KwImageBitmapRow(out, src->width - 1 - x)[y] = pixel;
                break;
            case 2:
                KwImageBitmapRow(out, src->height - 1 - y)[src->width - 1 - x] = pixel;
                break;
            default:
                KwImageBitmapRow(out, x)[src->height - 1 - y] = pixel;
                break;
            }
        }
    out->has_transparency = src->has_transparency;
    out->has_alpha = src->has_alpha;
    r_bitmap = out;
    return true;
}
} // namespace

float KwTransformGetMaxScale(const KwGAffineTransform& t) {
    // The larger length of the two transformed unit vectors, so a pure rotation gives about 1.
    return std::max(std::sqrt(t.a * t.a + t.b * t.b), std::sqrt(t.c * t.c + t.d * t.d));
}

void KwImageRotatedSize(uint32_t width, uint32_t height, uint32_t angle, uint32_t& r_width,
                        uint32_t& r_height) {
    double r = angle * kPi / 180;
    double c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
    r_width = uint32_t(std::ceil(c * width + s * height));
    r_height = uint32_t(std::ceil(s * width + c * height));
}

void KwImage::recomputeTransform() {
    uint32_t w, h;
    getNaturalSize(w, h);
    KwRectangle r = getRect();
    if (angle_ != 0)
        applyAngle(angle_);
    else if (w != r.width || h != r.height || flip_ != 0) {
        // Scaled, flipped, or both.
        transformed_ = true;
        KwGAffineTransform t = KwGAffineTransformMakeIdentity();
        // Mirroring happens about the picture's centre so that it stays in place: with w = 100, x
        // = 10 goes to -40, then 40, then 90.
        if (flip_ != 0) {
            t = KwGAffineTransformMakeTranslation(-float(w) / 2, -float(h) / 2);
            t = KwGAffineTransformPostScale(t, (flip_ & 1) ? -1 : 1, (flip_ & 2) ? -1 : 1);
            t = KwGAffineTransformPostTranslate(t, float(w) / 2, float(h) / 2);
        }
        if (w != r.width || h != r.height)
            t = KwGAffineTransformPostScale(t, float(r.width) / w, float(r.height) / h);
        transform_ = t;
    } else {
        transformed_ = false;
    }
    if (resampled_rep_ != nullptr) {
        // getRect is read anew because applyAngle may have changed the rectangle since r was
        // taken.
        bool keep = transformed_ && HasNoRotation(transform_) &&
                    KwImageRepResampledMatches(resampled_rep_, getRect().width, getRect().height,
                                               transform_.a == -1, transform_.d == -1, rep_);
        if (!keep)
            dropResampledRep();
    }
}

void KwImage::applyAngle(uint16_t angle) {
    uint32_t w, h;
    getNaturalSize(w, h);
    KwRectangle r = getRect();
    // With a locked location the turned picture is fitted into the present rectangle; otherwise
    // the rectangle takes the turned size.
    bool locked = getFlag(kKwImageFlagLockLocation);
    uint32_t new_w = w, new_h = h;
    if (angle != 0 || (locked && (w != r.width || h != r.height)) || flip_ != 0) {
        transformed_ = true;
        KwImageRotatedSize(w, h, angle, new_w, new_h);
        KwGAffineTransform t = KwGAffineTransformMakeTranslation(-float(w) / 2, -float(h) / 2);
        t = KwGAffineTransformPostRotate(t, -float(angle));
        // Flips follow the turn, so they mirror the picture as it appears on the card rather than
        // along its own axes.
        if (flip_ != 0)
            t = KwGAffineTransformPostScale(t, (flip_ & 1) ? -1 : 1, (flip_ & 2) ? -1 : 1);
        t = KwGAffineTransformPostTranslate(t, float(new_w) / 2, float(new_h) / 2);
        if (locked && new_w != 0 && new_h != 0) {
            t = KwGAffineTransformPostScale(t, float(r.width) / new_w, float(r.height) / new_h);
            new_w = r.width;
            new_h = r.height;
        }
        transform_ = t;
    } else {
        transformed_ = false;
    }
    if (new_w != r.width || new_h != r.height) {
        // About the centre: the half difference, one more when an odd side becomes even.
        auto shift = [](uint32_t old_side, uint32_t new_side) {
            // Growing from 100 to 107 gives -7 >> 1 = -4; shrinking from 101 to 50 gives 25 and
            // the extra one, 26.
            int32_t delta = (int32_t(old_side) - int32_t(new_side)) >> 1;
            return delta + ((old_side % 2 == 1 && new_side % 2 == 0) ? 1 : 0);
        };
        r.x = int16_t(r.x + shift(r.width, new_w));
        r.y = int16_t(r.y + shift(r.height, new_h));
        r.width = uint16_t(new_w);
        r.height = uint16_t(new_h);
        // setRect would call recomputeTransform again for a turned image, so the rectangle is
        // applied directly.
        applyRect(r);
    }
}

void KwImage::flip(bool horizontal) {
    flip_ ^= horizontal ? 1 : 2;
    recomputeTransform();
    layerRedrawAll();
    notifyReferrers(false);
}

void KwImage::cropToRect(const KwRectangle* rectangle) {
    KwRectangle old = getRect();
    if (rectangle != nullptr) {
        KwRectangle r = old;
        r.width = std::max<uint16_t>(rectangle->width, 1);
        r.height = std::max<uint16_t>(rectangle->height, 1);
        applyRect(r);
    }
    if (rep_ == nullptr || rep_->getType() == kKwImageRepVector)
        return;
    KwRectangle now = getRect();
    int32_t src_x = 0, src_y = 0, dst_x = 0, dst_y = 0;
    if (rectangle != nullptr) {
        // With old.x at 100, a crop at 130 skips 30 source columns, while one at 80 starts the
        // picture 20 columns in.
        src_x = std::max(0, rectangle->x - old.x);
        src_y = std::max(0, rectangle->y - old.y);
        dst_x = std::max(0, old.x - rectangle->x);
        dst_y = std::max(0, old.y - rectangle->y);
    } else {
        // The picture stays anchored where the keep-pixels drawing showed it.
        if ((getState() & 0x100) != 0)
            dst_x = int32_t(now.width) - int32_t(keep_width_);
        if ((getState() & 0x400) != 0)
            dst_y = int32_t(now.height) - int32_t(keep_height_);
        // A negative offset becomes pixels skipped in the source: 100 kept columns in a width of
        // 80 give dst_x = -20, so src_x = 20. This is worked out before dst_x is cut to 0.
        src_x = std::max(0, -dst_x);
        src_y = std::max(0, -dst_y);
        dst_x = std::max(0, dst_x);
        dst_y = std::max(0, dst_y);
    }
    KwImageBitmap* bitmap;
    // No transform update here: recomputing would scale the picture to the new rectangle instead
    // of cropping it.
    if (!lockBitmap(bitmap, false, false))
        return;
    KwImageBitmap* cropped = nullptr;
    if (KwImageBitmapCreate(now.width, now.height, cropped)) {
        KwImageBitmapBlit(bitmap, cropped, src_x, src_y, dst_x, dst_y, now.width, now.height);
        KwImageBitmapCheckTransparency(cropped);
    }
    unlockBitmap(bitmap);
    if (cropped == nullptr)
        return;
    setBitmap(cropped, false);
    KwImageBitmapDestroy(cropped);
    if (rectangle != nullptr) {
        KwRectangle r = getRect();
        r.x = rectangle->x;
        r.y = rectangle->y;
        applyRect(r);
    }
}

bool KwImageBitmapRotateNearest(const KwImageBitmap* bitmap, double angle, uint32_t fill,
                                KwImageBitmap*& r_bitmap) {
    if (angle == 0)
        return KwImageBitmapCopy(bitmap, r_bitmap);
    int32_t w = int32_t(bitmap->width), h = int32_t(bitmap->height);
    return RotateWalk(bitmap, angle, r_bitmap, [&](int32_t x, int32_t y) {
        // The shift rounds down for negatives, so -1 becomes pixel -1 and takes the fill rather
        // than column 0.
        int32_t xi = x >> 8, yi = y >> 8;
        return xi < 0 || yi < 0 || xi >= w || yi >= h ? fill
                                                      : KwImageBitmapRow(bitmap, uint32_t(yi))[xi];
    });
}

bool KwImageBitmapRotateSmooth(const KwImageBitmap* bitmap, double angle, uint32_t fill,
                               KwImageBitmap*& r_bitmap) {
    int32_t w = int32_t(bitmap->width), h = int32_t(bitmap->height);
    auto at = [&](int32_t x, int32_t y) {
        return x < 0 || y < 0 || x >= w || y >= h ? fill : KwImageBitmapRow(bitmap, uint32_t(y))[x];
    };
    return RotateWalk(bitmap, angle, r_bitmap, [&](int32_t x, int32_t y) {
        int32_t xi = x >> 8, yi = y >> 8;
        // Index -1 still passes because its right or lower neighbour can be inside, which lets the
        // edge blend into the fill.
        if (xi < -1 || yi < -1 || xi >= w || yi >= h)
            return fill;
        // x = -64 gives xi = -1 and fx = 192, three quarters of the way to column 0.
        uint32_t fx = uint32_t(x & 255), fy = uint32_t(y & 255);
        uint32_t left = Mix(at(xi, yi), at(xi, yi + 1), fy);
        uint32_t right = Mix(at(xi + 1, yi), at(xi + 1, yi + 1), fy);
        return Mix(left, right, fx);
    });
}

bool KwImageBitmapRotate(const KwImageBitmap* bitmap, int32_t angle, bool smooth, uint32_t fill,
                         KwImageBitmap*& r_bitmap) {
    // Quarter turns lose no pixels, so resampling is left with a small angle: 100 becomes one turn
    // and 10 degrees, 46 one turn and -44. Angles up to 45, negative ones and those above 315 get
    // no turn.
    int turns = angle > 45 && angle <= 135    ? 1
                : angle > 135 && angle <= 225 ? 2
                : angle > 225 && angle <= 315 ? 3
                                              : 0;
    KwImageBitmap* turned = nullptr;
    if (turns != 0 && !QuarterTurns(bitmap, turns, turned))
        return false;
    int32_t remaining = angle - 90 * turns;
    // The result is the caller's own in both cases: the turned bitmap is passed on, or the source
    // copied.
    if (remaining == 0)
        return turned != nullptr ? (r_bitmap = turned, true) : KwImageBitmapCopy(bitmap, r_bitmap);
    const KwImageBitmap* source = turned != nullptr ? turned : bitmap;
    bool done = smooth ? KwImageBitmapRotateSmooth(source, remaining, fill, r_bitmap)
                       : KwImageBitmapRotateNearest(source, remaining, fill, r_bitmap);
    if (turned != nullptr)
        KwImageBitmapDestroy(turned);
    return done;
}
