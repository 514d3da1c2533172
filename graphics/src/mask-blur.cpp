// Mask blur as three box passes each way, over an optional hard-edged elliptical spread.
#include "mask-blur.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Widens and softens an 8-bit coverage mask. The requested size is split into a hard spread and a
// soft blur; KwGMaskBlur spreads first, then blurs the rows in three box passes, turns the mask on
// its side, blurs again and turns it back, with two buffers taking turns as source and
// destination. KwGMaskBlurPart cuts the source down to what the wanted part depends on and goes
// through the same path.
KwGBlurRadii KwGMaskBlurRadii(float size_x, float size_y, float spread_x, float spread_y) {
    // Magnitudes: a mirroring or rotating transform hands over negative sizes, which would make
    // negative or huge buffers.
    size_x = std::fabs(size_x);
    size_y = std::fabs(size_y);
    // The whole pixels of the size given to the spread: 10 at 0.25 gives 2. The cap of 254 keeps
    // distances within a radius below 255, which KwGMaskSpread reserves for no covered pixel.
    auto spread = [](float size, float fraction) {
        float product = size * std::fabs(fraction);
        return std::isfinite(product) ? int32_t(std::min(std::floor(product), 254.0f)) : 254;
    };
    KwGBlurRadii radii;
    radii.spread_x = spread(size_x, spread_x);
    radii.spread_y = spread(size_y, spread_y);
    // The blur takes what the spread left, rounded up: size 10 with spread 2 gives 8. A size that
    // is not finite gives no blur.
    auto blur = [](float size, int32_t spread) {
        float rest = std::ceil(size - float(spread));
        return std::isfinite(rest) ? int32_t(std::clamp(rest, 0.0f, 65535.0f)) : 0;
    };
    radii.blur_x = blur(size_x, radii.spread_x);
    radii.blur_y = blur(size_y, radii.spread_y);
    return radii;
}

// The three radii add up to exactly the given one: 10 splits into 4, 3, 3 and 1 into 1, 0, 0.
// KwGMaskBlur relies on this, as each pass widens the mask by its radius on both sides and the
// total must match the bounds it computed.
void KwGBlurPassRadii(int32_t radius, int32_t r_passes[3]) {
    r_passes[0] = (radius + 2) / 3;
    r_passes[1] = (radius - r_passes[0] + 1) / 2;
    r_passes[2] = radius - r_passes[0] - r_passes[1];
}

uint32_t KwGBoxBlurPass(const uint8_t* source, uint32_t source_stride, uint8_t* destination, int32_t radius,
                        uint32_t width, uint32_t height, bool transpose) {
    uint32_t window = 2 * uint32_t(radius) + 1, out_width = width + 2 * uint32_t(radius);
    // The reciprocal of the window in 24-bit fixed point replaces a division per byte. It is
    // rounded down, so an average cannot pass 255 and wrap in the cast; a radius of 0 gives
    // exactly 2^24, and the pass copies its input.
    uint64_t k = (uint64_t(1) << 24) / window;
    for (uint32_t j = 0; j < height; j++) {
        const uint8_t* row = source + size_t(j) * source_stride;
        uint32_t sum = 0;
        for (uint32_t i = 0; i < out_width; i++) {
            // The window covers input columns i − 2r to i: one byte enters, one leaves.
            if (i < width)
                sum += row[i];
            if (i >= window && i - window < width)
                sum -= row[i - window];
            uint8_t value = uint8_t((sum * k) >> 24);
            // Transposed output has out_width rows of height bytes, so the next pass can blur the
            // other direction with the same row loop.
            if (transpose)
                destination[size_t(i) * height + j] = value;
            else
                destination[size_t(j) * out_width + i] = value;
        }
    }
    return out_width;
}

void KwGMaskSpread(const uint8_t* source, uint32_t source_stride, uint8_t* destination, int32_t radius_x,
                   int32_t radius_y, uint32_t width, uint32_t height, uint32_t& r_width, uint32_t& r_height) {
    uint32_t out_width = width + 2 * uint32_t(radius_x), out_height = height + 2 * uint32_t(radius_y);
    r_width = out_width;
    r_height = out_height;
    size_t size = size_t(out_width) * out_height;
    std::memset(destination, 0, size);
    uint8_t* map = static_cast<uint8_t*>(std::malloc(size));
    if (map == nullptr)
        return;
    std::memset(map, 255, size);
    // The horizontal distance of each padded column to the nearest covered pixel of its row.
    for (uint32_t y = 0; y < height; y++) {
        const uint8_t* row = source + size_t(y) * source_stride;
        uint8_t* distances = map + size_t(y + uint32_t(radius_y)) * out_width;
        // Two sweeps find the nearest covered pixel, first to the left, then to the right; −1
        // means none met yet. A single covered pixel with a radius of 2 gives 255, 255, 0, 1, 2
        // after the first sweep and 2, 1, 0, 1, 2 after the second.
        int64_t last = -1;
        for (uint32_t x = 0; x < out_width; x++) {
            int64_t c = int64_t(x) - radius_x;
            if (c >= 0 && c < int64_t(width) && row[c] != 0)
                last = c;
            if (last >= 0)
                distances[x] = uint8_t(std::min<int64_t>(c - last, 255));
        }
        last = -1;
        for (uint32_t x = out_width; x-- > 0;) {
            int64_t c = int64_t(x) - radius_x;
            if (c >= 0 && c < int64_t(width) && row[c] != 0)
                last = c;
            if (last >= 0)
                distances[x] = uint8_t(std::min<int64_t>({last - c, 255, distances[x]}));
        }
    }
    // Inside the ellipse: ry²·dx² + rx²·dy² < rx²·ry², summed in 64 bits (the 32-bit sum
    // overflows for large radii); a distance of 255 means no covered pixel.
    uint64_t rx2 = uint64_t(radius_x) * uint64_t(radius_x), ry2 = uint64_t(radius_y) * uint64_t(radius_y);
    uint64_t limit = rx2 * ry2;
    auto inside = [&](uint32_t x, uint32_t y, uint32_t y2) {
        uint32_t d = map[size_t(y2) * out_width + x];
        uint64_t dy = y2 > y ? y2 - y : y - y2;
        // The comparison is strict, so a pixel exactly one radius away stays out: with both radii
        // 2 the limit is 16, and a distance of 0 across and 2 down gives 16.
        return d != 255 && ry2 * d * d + rx2 * dy * dy < limit;
    };
    for (uint32_t y = 0; y < out_height; y++)
        for (uint32_t x = 0; x < out_width; x++) {
            bool covered = false;
            // Rows are tried from the pixel's own outwards, ending at the first hit. For y = 5 and
            // a vertical radius of 3 these are 5, 6, 7, then 4, 3, 2.
            uint32_t below_end = std::min(y + uint32_t(radius_y), out_height);
            for (uint32_t y2 = y; y2 < below_end && !covered; y2++)
                covered = inside(x, y, y2);
            uint32_t above_end = y > uint32_t(radius_y) ? y - uint32_t(radius_y) : 0;
            for (uint32_t y2 = y; y2-- > above_end && !covered;)
                covered = inside(x, y, y2);
            if (covered)
                destination[size_t(y) * out_width + x] = 255;
        }
    std::free(map);
}

bool KwGMaskBlur(const __KwGMask& source, float size_x, float size_y, float spread_x, float spread_y,
                 __KwGMask& r_mask) {
    KwGBlurRadii radii = KwGMaskBlurRadii(size_x, size_y, spread_x, spread_y);
    int32_t grow_x = radii.spread_x + radii.blur_x, grow_y = radii.spread_y + radii.blur_y;
    KwGIntegerBounds bounds = {source.bounds.left - grow_x, source.bounds.top - grow_y, source.bounds.right + grow_x,
                               source.bounds.bottom + grow_y};
    uint32_t width = uint32_t(int64_t(bounds.right) - bounds.left);
    r_mask = {nullptr, bounds, width, KwGMaskBackendFormat::k8};
    // A source without pixels only asks for the resulting bounds, which are already set.
    if (source.pixels == nullptr)
        return true;
    size_t size = KwGMaskImageSize(bounds.bottom - bounds.top, width);
    if (size == 0)
        return false;
    // Both buffers have the final size, which is enough for each step because the mask only grows
    // on the way.
    uint8_t* t = static_cast<uint8_t*>(KwGMaskImageAllocate(size));
    uint8_t* d = static_cast<uint8_t*>(KwGMaskImageAllocate(size));
    if (t == nullptr || d == nullptr) {
        KwGMaskImageRelease(t);
        KwGMaskImageRelease(d);
        return false;
    }
    uint32_t in_width = uint32_t(source.bounds.right - source.bounds.left);
    uint32_t in_height = uint32_t(source.bounds.bottom - source.bounds.top);
    const uint8_t* input = static_cast<const uint8_t*>(source.pixels);
    uint32_t input_stride = source.row_bytes;
    if (radii.spread_x != 0 || radii.spread_y != 0) {
        // The sizes go in by value and come back through the references, so from here in_width and
        // in_height describe the spread mask.
        KwGMaskSpread(input, input_stride, t, radii.spread_x, radii.spread_y, in_width, in_height, in_width, in_height);
        input = t;
        input_stride = in_width;
    }
    int32_t passes[3];
    KwGBlurPassRadii(radii.blur_x, passes);
    // The spread may have left its result in t, so the first pass must write to d. Six alternating
    // passes then end in t, which becomes the result.
    uint32_t w = KwGBoxBlurPass(input, input_stride, d, passes[0], in_width, in_height, false);
    w = KwGBoxBlurPass(d, w, t, passes[1], w, in_height, false);
    w = KwGBoxBlurPass(t, w, d, passes[2], w, in_height, true); // d: w rows of in_height
    KwGBlurPassRadii(radii.blur_y, passes);
    // d now holds columns as rows, so this blurs vertically. A 10 × 6 mask with blur radii 4 and 2
    // and no spread is 18 wide after the first three passes and ends as 10 rows of 18 bytes.
    uint32_t h = KwGBoxBlurPass(d, in_height, t, passes[0], in_height, w, false);
    h = KwGBoxBlurPass(t, h, d, passes[1], h, w, false);
    KwGBoxBlurPass(d, h, t, passes[2], h, w, true); // back to rows of w
    KwGMaskImageRelease(d);
    r_mask.pixels = t;
    return true;
}

bool KwGMaskBlurPart(const __KwGMask& source, float size_x, float size_y, float spread_x, float spread_y,
                     KwGIntegerBounds part, __KwGMask& r_mask) {
    // A blurred byte depends on the source within the spread and blur radii around it.
    KwGBlurRadii radii = KwGMaskBlurRadii(size_x, size_y, spread_x, spread_y);
    int32_t reach_x = radii.spread_x + radii.blur_x, reach_y = radii.spread_y + radii.blur_y;
    KwGIntegerBounds whole = KwGIntegerBoundsOutset(source.bounds, reach_x, reach_y);
    part = KwGIntegerBoundsIntersection(part, whole);
    // Source pixels farther from the part than the reach cannot change it, so they are left out of
    // the blur.
    KwGIntegerBounds read = KwGIntegerBoundsIntersection(KwGIntegerBoundsOutset(part, reach_x, reach_y), source.bounds);
    r_mask = {nullptr, {0, 0, 0, 0}, 0, KwGMaskBackendFormat::k8};
    if (part.right <= part.left || part.bottom <= part.top || read.right <= read.left || read.bottom <= read.top)
        return true;
    // The window borrows the source's pixels and keeps its row_bytes, so stepping down a row still
    // skips the columns outside it.
    __KwGMask window = source;
    window.bounds = read;
    if (source.pixels != nullptr)
        window.pixels = static_cast<uint8_t*>(source.pixels) + size_t(read.top - source.bounds.top) * source.row_bytes +
                        size_t(read.left - source.bounds.left);
    __KwGMask blurred;
    if (!KwGMaskBlur(window, size_x, size_y, spread_x, spread_y, blurred))
        return false;
    // Only the part is kept.
    uint32_t width = uint32_t(part.right - part.left), height = uint32_t(part.bottom - part.top);
    r_mask = {nullptr, part, width, KwGMaskBackendFormat::k8};
    if (blurred.pixels == nullptr)
        return true;
    uint8_t* kept = static_cast<uint8_t*>(KwGMaskImageAllocate(KwGMaskImageSize(int32_t(height), width)));
    if (kept == nullptr) {
        KwGMaskImageRelease(blurred.pixels);
        return false;
    }
    // The blurred bounds are the read area grown by the reach and contain the part, so the offsets
    // are not negative. With a source starting at 0, a reach of 5 and a part starting at 8,
    // reading starts at 3, the blurred mask at −2, and copying 10 bytes in.
    for (uint32_t y = 0; y < height; y++)
        std::memcpy(kept + size_t(y) * width,
                    static_cast<const uint8_t*>(blurred.pixels) +
                        size_t(part.top - blurred.bounds.top + int32_t(y)) * blurred.row_bytes +
                        size_t(part.left - blurred.bounds.left),
                    width);
    KwGMaskImageRelease(blurred.pixels);
    r_mask.pixels = kept;
    return true;
}
