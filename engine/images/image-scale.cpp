// Bitmap scaling by nearest neighbour, bilinear and spline kernels, in-place flips, and the
// resampled representation that caches a picture scaled (and mirrored) to a fixed size.
#include "images/image-scale.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

namespace {

// Steps through the source in 16.16 fixed point and copies whole pixels without blending. The step
// is truncated, so the last position stays below the source size: going from 5 pixels to 3 the
// step is 109226, and the columns read are 0, 1 and 3. Both target sides must be nonzero, as they
// are divisors.
void ScaleNearest(const KwImageBitmap* src, KwImageBitmap* dst) {
    // 64 bits: a source of 65536 pixels or more overflows the 16.16 step in 32.
    uint64_t x_step = (uint64_t(src->width) << 16) / dst->width;
    uint64_t y_step = (uint64_t(src->height) << 16) / dst->height;
    for (uint32_t k = 0; k < dst->height; k++) {
        const uint32_t* in = KwImageBitmapRow(src, uint32_t((k * y_step) >> 16));
        uint32_t* out = KwImageBitmapRow(dst, k);
        uint64_t x = 0;
        for (uint32_t j = 0; j < dst->width; j++, x += x_step)
            out[j] = in[x >> 16];
    }
}

// Positions in 1/256 of a source pixel, carried exactly as a step and a remainder.
struct Walk {
    // After k calls of next, position is k * source * 256 / target rounded down, so no error
    // builds up over a long row. From 5 pixels to 3, step is 426 and carry 2: the positions run 0,
    // 426, 853, where repeated truncated steps would give 852.
    uint64_t position = 0, remainder = 0, step, carry, divisor;
    Walk(uint32_t source, uint32_t target)
        : step(uint64_t(source) * 256 / target), carry(uint64_t(source) * 256 % target),
          divisor(target) {}
    void next() {
        position += step;
        remainder += carry;
        // One subtraction is enough: carry and the old remainder are both below the divisor, so
        // their sum is below twice the divisor.
        if (remainder >= divisor) {
            remainder -= divisor;
            position++;
        }
    }
};

uint32_t Channel(uint32_t pixel, int shift) {
    return (pixel >> shift) & 0xFF;
}

// The source needs at least one row and one column, because the edge clamps subtract 1 from
// unsigned sizes. Within the target, the walk's whole part stays below the source size, so sy and
// sx need no clamp of their own.
void ScaleBilinear(const KwImageBitmap* src, KwImageBitmap* dst) {
    Walk row(src->height, dst->height);
    for (uint32_t k = 0; k < dst->height; k++, row.next()) {
        uint32_t sy = uint32_t(row.position >> 8), fy = uint32_t(row.position & 0xFF);
        const uint32_t* top = KwImageBitmapRow(src, sy);
        // The last row and column have no neighbour beyond them, so they blend with themselves.
        const uint32_t* bottom = KwImageBitmapRow(src, std::min(sy + 1, src->height - 1));
        uint32_t* out = KwImageBitmapRow(dst, k);
        Walk column(src->width, dst->width);
        for (uint32_t j = 0; j < dst->width; j++, column.next()) {
            uint32_t sx = uint32_t(column.position >> 8), fx = uint32_t(column.position & 0xFF);
            uint32_t sx1 = std::min(sx + 1, src->width - 1);
            uint32_t d = fx * fy;
            // Divides fx * fy by 255 with rounding, using shifts alone. With fx = fy = 128, d is
            // 16384 and e is 64.
            uint32_t e = (d + ((d + 128) >> 8) + 128) >> 8;
            // The four weights add up to exactly 255 whatever e is, and the rounding of e keeps
            // them from going below zero, which matters in unsigned arithmetic. For fx = fy = 128
            // they are 64, 64, 64 and 63.
            uint32_t w_br = e, w_tr = fx - e, w_bl = fy - e, w_tl = 255 + e - fx - fy;
            uint32_t pixel = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                uint32_t t = w_tl * Channel(top[sx], shift) + w_tr * Channel(top[sx1], shift) +
                             w_bl * Channel(bottom[sx], shift) +
                             w_br * Channel(bottom[sx1], shift) + 128;
                // The same rounded division by 255 brings the sum back to 8 bits. Its largest
                // value, 255 * 255 + 128, yields 255, so a channel cannot spill into the next one.
                pixel |= ((t + (t >> 8)) >> 8) << shift;
            }
            out[j] = pixel;
        }
    }
}

// One channel of m samples resampled to n through a natural cubic spline (linear for two
// samples, a mean for one output), into out.
class SplineResampler {
  public:
    // The order of the cases matters: the spline branch needs at least three samples, and the
    // two-sample branch divides by n - 1, which the earlier cases have made at least 2.
    void resample(const double* y, uint32_t m, double* out, uint32_t n) {
        if (m == n) {
            std::copy(y, y + m, out);
        } else if (m == 1) {
            std::fill(out, out + n, y[0]);
        } else if (n == 1) {
            double sum = 0;
            for (uint32_t i = 0; i < m; i++)
                sum += y[i];
            out[0] = sum / m;
        } else if (m == 2) {
            // The first and last outputs land on the two samples: for n = 3 the results are y[0],
            // their midpoint and y[1].
            for (uint32_t u = 0; u < n; u++)
                out[u] = y[0] + u * (y[1] - y[0]) / (n - 1);
        } else {
            solveSlopes(y, m);
            // The span between the first and last sample is cut into n equal parts. Enlarging
            // reads the curve at the start of a part: 3 samples to 4 reads at 0, 0.5, 1 and 1.5.
            // Shrinking averages over the part: 4 samples to 2 averages 0 to 1.5 and 1.5 to 3.
            double s = double(m - 1) / n;
            // The curve can overshoot its samples, so results are clamped; a value above 1 would
            // otherwise run into the neighbouring channel when packed.
            for (uint32_t j = 0; j < n; j++)
                out[j] = std::clamp(
                    m < n ? valueAt(y, m, j * s) : meanOver(y, m, j * s, (j + 1) * s), 0.0, 1.0);
        }
    }

  private:
    // 2D0 + D1 = 3(y1 - y0); D(i-1) + 4Di + D(i+1) = 3(y(i+1) - y(i-1)); D(m-2) + 2D(m-1) = 3(y(m-1) - y(m-2)).
    void solveSlopes(const double* y, uint32_t m) {
        // Solves the tridiagonal system in one sweep down and one back up, leaving the curve's
        // slope at sample i in slope_[i]. Samples 0, 1, 0 give the slopes 1.5, 0 and -1.5.
        slope_.resize(m);
        work_.resize(m);
        std::vector<double> rhs(m);
        rhs[0] = 3 * (y[1] - y[0]);
        for (uint32_t i = 1; i + 1 < m; i++)
            rhs[i] = 3 * (y[i + 1] - y[i - 1]);
        rhs[m - 1] = 3 * (y[m - 1] - y[m - 2]);
        // Forward elimination: work_ holds the modified upper diagonal.
        work_[0] = 0.5;
        rhs[0] /= 2;
        for (uint32_t i = 1; i < m; i++) {
            // The end rows have 2 on the diagonal and the inner rows 4. As work_ stays between 0
            // and 1, the divisor remains above 1 and no pivoting is needed.
            double diagonal = (i + 1 == m ? 2.0 : 4.0) - work_[i - 1];
            work_[i] = 1 / diagonal;
            rhs[i] = (rhs[i] - rhs[i - 1]) / diagonal;
        }
        slope_[m - 1] = rhs[m - 1];
        // The test reads i before decrementing it, so the unsigned index runs from m - 2 down to 0
        // and stops without wrapping.
        for (uint32_t i = m - 1; i-- > 0;)
            slope_[i] = rhs[i] - work_[i] * slope_[i + 1];
    }
    // The cubic of the interval i: y[i] + D t + c t² + d t³.
    void coefficients(const double* y, uint32_t i, double& c, double& d) const {
        // Chosen so that the cubic meets y[i + 1] with slope_[i + 1] at t = 1; neighbouring
        // intervals therefore join without a kink.
        c = 3 * (y[i + 1] - y[i]) - 2 * slope_[i] - slope_[i + 1];
        d = 2 * (y[i] - y[i + 1]) + slope_[i] + slope_[i + 1];
    }
    double valueAt(const double* y, uint32_t m, double x) const {
        // A position at the final sample belongs to the last interval, with t = 1, since no
        // interval starts there. For samples 0, 1, 0 the value at x = 0.5 is 0.6875.
        uint32_t i = std::min(uint32_t(x), m - 2);
        double t = x - i, c, d;
        coefficients(y, i, c, d);
        return y[i] + t * (slope_[i] + t * (c + t * d));
    }
    // The integral of interval i's cubic from t0 to t1.
    double integral(const double* y, uint32_t i, double t0, double t1) const {
        double c, d;
        coefficients(y, i, c, d);
        auto primitive = [&](double t) {
            return t * (y[i] + t * (slope_[i] / 2 + t * (c / 3 + t * d / 4)));
        };
        return primitive(t1) - primitive(t0);
    }
    // Splits the range at the sample positions, because the cubic changes there, and adds up the
    // exact integrals. For 0 to 1.5 it integrates 0 to 1, then 1 to 1.5, and divides by 1.5.
    double meanOver(const double* y, uint32_t m, double from, double to) const {
        constexpr double kTolerance = 1e-8;
        double sum = 0;
        for (double x = from; x < to - kTolerance;) {
            // The tolerance lets a position that rounding left just short of a sample count as
            // that sample, rather than giving a sliver of the interval before it.
            uint32_t i = std::min(uint32_t(x + kTolerance), m - 2);
            double end = std::min(to, double(i + 1));
            if (end <= x + kTolerance) // the last interval reaches past the final sample
                end = to;
            sum += integral(y, i, x - i, end - i);
            x = end;
        }
        return sum / (to - from);
    }

    std::vector<double> slope_, work_;
};

// The buffer must be as wide as the target and as high as the source. Channels are packed in with
// OR, so the pixels of both buffer and destination must be zero on entry.
void ScaleSmooth(const KwImageBitmap* src, KwImageBitmap* dst, KwImageBitmap* buffer) {
    SplineResampler spline;
    uint32_t longest = std::max({src->width, src->height, dst->width, dst->height});
    std::vector<double> in(longest), out(longest);
    // In the first pass a line is a row and in the second a column, so the callbacks take the line
    // first and the position along it second. The four channels are resampled independently, alpha
    // like the colours.
    auto pass = [&](uint32_t lines, uint32_t m, uint32_t n, auto read, auto write) {
        for (uint32_t line = 0; line < lines; line++)
            for (int shift = 0; shift < 32; shift += 8) {
                for (uint32_t i = 0; i < m; i++)
                    in[i] = Channel(read(line, i), shift) / 255.0;
                spline.resample(in.data(), m, out.data(), n);
                for (uint32_t i = 0; i < n; i++)
                    write(line, i, uint32_t(std::floor(255 * out[i] + 0.5)) << shift);
            }
    };
    // Rows first into the buffer (width x source height), then columns into the destination.
    pass(
        src->height, src->width, dst->width,
        [&](uint32_t y, uint32_t x) { return KwImageBitmapRow(src, y)[x]; },
        [&](uint32_t y, uint32_t x, uint32_t bits) { KwImageBitmapRow(buffer, y)[x] |= bits; });
    pass(
        dst->width, src->height, dst->height,
        [&](uint32_t x, uint32_t y) { return KwImageBitmapRow(buffer, y)[x]; },
        [&](uint32_t x, uint32_t y, uint32_t bits) { KwImageBitmapRow(dst, y)[x] |= bits; });
}

// Frames are made on demand from the source's bitmaps, then cached and flushed by the base class
// like those of a decoded file. The reference to the source lasts as long as this object, since
// flushed frames have to be made again from it.
class KwResampledImageRep : public KwLoadableImageRep {
  public:
    KwResampledImageRep(KwImageRep* source, uint32_t width, uint32_t height, bool flip_h,
                        bool flip_v)
        : target_width_(width), target_height_(height), flip_horizontal_(flip_h),
          flip_vertical_(flip_v), source_(source) {
        source_->retain();
    }
    ~KwResampledImageRep() override { source_->release(); }
    KwImageRepType getType() const override { return kKwImageRepResampled; }
    uint32_t getCompression() override { return source_->getCompression(); }
    bool matches(uint32_t width, uint32_t height, bool flip_h, bool flip_v,
                 const KwImageRep* source) const {
        // The source is compared by address. The reference held on it keeps that address from
        // being reused by another representation.
        return width == target_width_ && height == target_height_ && flip_h == flip_horizontal_ &&
               flip_v == flip_vertical_ && source == source_;
    }

  protected:
    bool loadHeader(uint32_t& r_width, uint32_t& r_height, uint32_t& r_frame_count) override {
        // A source that reports no frames makes the header fail, and the base class then asks
        // again at the next call.
        r_frame_count = source_->getFrameCount();
        r_width = target_width_;
        r_height = target_height_;
        return r_frame_count != 0;
    }

    bool loadFrames(KwBitmapFrame*& r_frames, uint32_t& r_count, bool& r_premultiplied) override {
        uint32_t width, height;
        if (!source_->getGeometry(width, height) || width == 0 || height == 0)
            return false;
        uint32_t count = source_->getFrameCount();
        KwBitmapFrame* frames = nullptr;
        if (count == 0 || !KwMemoryNewArray(count, frames))
            return false;
        // The larger of the two ratios, so that neither side is asked for too coarsely: 100 x 50
        // to 50 x 40 gives 0.8. Loadable sources ignore the value.
        float density = std::max(float(target_width_) / width, float(target_height_) / height);
        for (uint32_t i = 0; i < count; i++) {
            KwImageBitmap* bitmap = nullptr;
            bool done = false;
            source_->getFrameDuration(i, frames[i].duration);
            if (source_->lockBitmapFrame(i, density, bitmap)) {
                // Scaling writes to a new bitmap, so the flip below changes the copy and leaves
                // the lent pixels as they were. The bitmap is given back whether or not scaling
                // succeeded.
                done = KwImageBitmapScale(bitmap, target_width_, target_height_,
                                          kKwImageScaleSmooth, frames[i]);
                if (done)
                    KwImageBitmapFlip(frames[i].bitmap, flip_horizontal_, flip_vertical_);
                source_->unlockBitmapFrame(i, bitmap);
            }
            if (!done) {
                // Frame i got no bitmap, as a failed scale leaves it unset, so the count covers
                // just the frames finished before it.
                KwImageFreeBitmapFrames(frames, i);
                return false;
            }
            frames[i].x_scale = frames[i].y_scale = 0; // made at the target size
        }
        r_frames = frames;
        r_count = count;
        r_premultiplied = false;
        return true;
    }

  private:
    uint32_t target_width_, target_height_;
    bool flip_horizontal_, flip_vertical_;
    KwImageRep* source_;
};

} // namespace

// On success the caller owns the new bitmap. Only the frame's bitmap field is written, leaving
// duration and scales to the caller; on failure the frame is untouched.
bool KwImageBitmapScale(const KwImageBitmap* source, uint32_t width, uint32_t height,
                        KwImageScaleMode mode, KwBitmapFrame& r_frame) {
    KwImageBitmap* bitmap = nullptr;
    // Handled before the scalers run, since they divide by the target sides.
    if (width == 0 || height == 0) {
        // An empty bitmap: no pixels to fill.
        if (!KwMemoryNew(bitmap))
            return false;
        *bitmap = {width, height, width * 4, nullptr, false, false, nullptr};
        r_frame.bitmap = bitmap;
        return true;
    }
    if (!KwImageBitmapCreate(width, height, bitmap))
        return false;
    // Nearest neighbour keeps both flags as copied here; the two blending modes replace has_alpha
    // with the source's has_transparency.
    bitmap->has_transparency = source->has_transparency;
    bitmap->has_alpha = source->has_alpha;
    switch (mode) {
    case kKwImageScaleBilinear:
        ScaleBilinear(source, bitmap);
        bitmap->has_alpha = source->has_transparency;
        break;
    case kKwImageScaleSmooth: {
        KwImageBitmap* buffer = nullptr;
        // Scaling 400 x 300 to 100 x 50 uses a buffer of 100 x 300. If it cannot be made, the
        // target bitmap must be destroyed here, as the caller has not received it.
        if (!KwImageBitmapCreate(width, source->height, buffer)) {
            KwImageBitmapDestroy(bitmap);
            return false;
        }
        ScaleSmooth(source, bitmap, buffer);
        KwImageBitmapDestroy(buffer);
        bitmap->has_alpha = source->has_transparency;
        break;
    }
    default:
        ScaleNearest(source, bitmap);
        break;
    }
    r_frame.bitmap = bitmap;
    return true;
}

void KwImageBitmapFlipHorizontal(KwImageBitmap* bitmap) {
    for (uint32_t y = 0; y < bitmap->height; y++) {
        uint32_t* row = KwImageBitmapRow(bitmap, y);
        std::reverse(row, row + bitmap->width);
    }
}

void KwImageBitmapFlipVertical(KwImageBitmap* bitmap) {
    // Swaps rows from the outside in, and the middle row of an odd height stays put: with 5 rows,
    // 0 swaps with 4 and 1 with 3.
    for (uint32_t i = 0; i < bitmap->height / 2; i++)
        std::swap_ranges(KwImageBitmapRow(bitmap, i), KwImageBitmapRow(bitmap, i) + bitmap->width,
                         KwImageBitmapRow(bitmap, bitmap->height - 1 - i));
}

void KwImageBitmapFlipBoth(KwImageBitmap* bitmap) {
    KwImageBitmapFlipVertical(bitmap);
    KwImageBitmapFlipHorizontal(bitmap);
}

void KwImageBitmapFlip(KwImageBitmap* bitmap, bool horizontal, bool vertical) {
    // Empty bitmaps from KwImageBitmapScale have null data and pass through unchanged.
    if (bitmap == nullptr || bitmap->data == nullptr)
        return;
    if (horizontal && vertical)
        KwImageBitmapFlipBoth(bitmap);
    else if (horizontal)
        KwImageBitmapFlipHorizontal(bitmap);
    else if (vertical)
        KwImageBitmapFlipVertical(bitmap);
}

bool KwImageRepCreateResampled(uint32_t width, uint32_t height, bool flip_horizontal,
                               bool flip_vertical, KwImageRep* source, KwImageRep*& r_rep) {
    if (source == nullptr || !KwImageSizeIsAcceptable(width, height))
        return false;
    // No pixels are scaled yet; that waits until frames are first needed. If allocation fails the
    // constructor does not run, so the source gains no reference, and KwImageRepCacheHand turns
    // the null into false.
    return KwImageRepCacheHand(new (std::nothrow) KwResampledImageRep(
                                   source, width, height, flip_horizontal, flip_vertical),
                               r_rep);
}

bool KwImageRepResampledMatches(KwImageRep* rep, uint32_t width, uint32_t height,
                                bool flip_horizontal, bool flip_vertical,
                                const KwImageRep* source) {
    // The type test must come before the cast, which is valid only for a KwResampledImageRep.
    return rep != nullptr && rep->getType() == kKwImageRepResampled &&
           static_cast<KwResampledImageRep*>(rep)->matches(width, height, flip_horizontal,
                                                           flip_vertical, source);
}
