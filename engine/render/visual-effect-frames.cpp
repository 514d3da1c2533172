// The renderers of the visual effects.
#include "render/visual-effect-frames.h"

#include "objects/visual-effect-queue.h"

#include <algorithm>

// Draws one piece with its own opacity and blend mode. The context is saved first and restored
// after, so neither setting carries over to the next piece or to the context's owner.
void KwEffectContextSurface::composite(KwGRectangle destination, KwGImageRef image,
                                       KwGRectangle source, float opacity, KwGBlendMode mode) {
    // Empty pieces are normal at the ends of an effect: a stretch at t = 0 asks for a height of 0,
    // a zoom that closes ends with a 0 by 0 image. They are dropped here, so the frame code need
    // not test for them.
    if (destination.width <= 0 || destination.height <= 0 || source.width <= 0 ||
        source.height <= 0)
        return;
    bool scaled = destination.width != source.width || destination.height != source.height;
    KwGContextSave(context_);
    KwGContextSetOpacity(context_, opacity);
    KwGContextSetBlendMode(context_, mode);
    // At equal sizes pixels map one to one and no filter is used; only a real change of size is
    // smoothed.
    KwGContextDrawRectOfImage(context_, image, source, destination,
                              scaled ? kKwGImageFilterLow : kKwGImageFilterNone);
    KwGContextRestore(context_);
}

namespace {
constexpr int64_t kSquare = 64; // the checkerboard's squares and the venetian blinds' bands

// Draws the images of one frame in the area's coordinates: (0, 0) is the area's top left, and
// the images cover the area.
class KwEffectPainter {
  public:
    KwEffectPainter(KwEffectSurface& surface, const KwEffectFrame& frame)
        : surface_(surface), area_(frame.area) {}

    // The image's part at the place, drawn where it lies (clipped to the image).
    void part(KwGImageRef image, int64_t x, int64_t y, int64_t width, int64_t height) {
        // Callers may pass rectangles that reach outside the area, as the checkerboard does with
        // rows that start at -64. With a height of 96 such a piece keeps rows 0 to 31; with a
        // height of 32 nothing is left of it.
        int64_t left = std::max<int64_t>(x, 0), top = std::max<int64_t>(y, 0);
        int64_t right = std::min<int64_t>(x + width, area_.width);
        int64_t bottom = std::min<int64_t>(y + height, area_.height);
        if (right <= left || bottom <= top)
            return;
        // Source and destination have the same size, so the piece is drawn unscaled; only the
        // destination is shifted by the area's origin.
        KwGRectangle source = {float(left), float(top), float(right - left), float(bottom - top)};
        KwGRectangle destination = source;
        destination.x += float(area_.x);
        destination.y += float(area_.y);
        surface_.composite(destination, image, source, 1, kKwGBlendModeCopy);
    }

    // The whole image scaled into the rectangle.
    void whole(KwGImageRef image, int64_t x, int64_t y, int64_t width, int64_t height,
               float opacity = 1, KwGBlendMode mode = kKwGBlendModeCopy) {
        // Unlike part, this does not clip: a moved image can hang outside the area, and the
        // surface has to cut it off. KwVisualEffectRun clips its context to the area for this.
        KwGRectangle source = {0, 0, float(area_.width), float(area_.height)};
        KwGRectangle destination = {float(area_.x + x), float(area_.y + y), float(width),
                                    float(height)};
        surface_.composite(destination, image, source, opacity, mode);
    }

    // The whole image unscaled, moved by the offset.
    void moved(KwGImageRef image, int64_t dx, int64_t dy) {
        whole(image, dx, dy, area_.width, area_.height);
    }

  private:
    KwEffectSurface& surface_;
    KwEffectArea area_;
};

bool IsHorizontal(int32_t direction) {
    return direction == kKwVisualEffectLeft || direction == kKwVisualEffectRight;
}

// The directions a sliding effect knows; without one it slides left.
int32_t SlidingDirection(int32_t direction) {
    switch (direction) {
    case kKwVisualEffectDown:
    case kKwVisualEffectUp:
    case kKwVisualEffectRight:
    case kKwVisualEffectLeft:
        return direction;
    default:
        return kKwVisualEffectLeft;
    }
}

// The offset of a band of the height h1 out of h: at the bottom, in the middle, or at the top
// (the middle without one of the three).
int64_t VerticalOffset(int32_t direction, int64_t h, int64_t h1) {
    // With h = 100 and h1 = 40 the offsets are 60 for bottom, 0 for top and 30 for the middle.
    switch (direction) {
    case kKwVisualEffectBottom:
        return h - h1;
    case kKwVisualEffectTop:
        return 0;
    default:
        return (h - h1) / 2;
    }
}

// In most effects the image underneath is drawn first over the whole area and the other one on
// top, so the order of the calls matters. The caller has made sure that d is not 0.
void DrawFrame(KwEffectPainter& paint, const KwEffectFrame& frame) {
    KwGImageRef a = frame.start, b = frame.end;
    const int64_t w = frame.area.width, h = frame.area.height;
    // t is held at d so that no fraction passes 1. The 64-bit signed type keeps products such as t
    // * w from overflowing and lets differences go below zero.
    const int64_t t = std::min(frame.t, frame.d), d = frame.d;
    const double f = double(t) / double(d);
    int32_t direction = frame.direction;
    // The distance a sliding effect has come.
    int32_t sliding = SlidingDirection(direction);
    // Multiplying before dividing keeps the precision: t = 250, d = 1000, w = 300 gives 75. At t =
    // d it is exactly w or h, so the last frame leaves no strip of the start image.
    const int64_t s = IsHorizontal(sliding) ? t * w / d : t * h / d;
    switch (frame.type) {
    case kKwVisualEffectBarnDoor:
        // Closing, the start image narrows to the middle: w = 300 at a quarter of the time leaves
        // 225 columns from column 37. Opening, the end image widens from the middle, 75 columns
        // from column 112.
        if (direction == kKwVisualEffectClose) {
            paint.moved(b, 0, 0);
            paint.part(a, t * (w / 2) / d, 0, w * (d - t) / d, h);
        } else {
            paint.moved(a, 0, 0);
            paint.part(b, (d - t) * (w / 2) / d, 0, t * w / d, h);
        }
        return;
    case kKwVisualEffectCheckerboard: {
        paint.moved(a, 0, 0);
        // The band grows to two squares, the distance between rows in a column, so the pieces meet
        // at t = d.
        int64_t band = 2 * kSquare * t / d;
        int64_t first_row = 0;
        // Every other column starts one square above the area. Without that row its top square
        // would never be covered; with it, the band reaches into the area in the second half.
        for (int64_t x = 0; x < w; x += kSquare, first_row = first_row == 0 ? -kSquare : 0)
            for (int64_t y = first_row; y < h; y += 2 * kSquare)
                paint.part(b, x, y, kSquare, band);
        return;
    }
    case kKwVisualEffectDissolve:
        // Both draws blend source-over, so the end image mixes with the start image below it: at f
        // = 0.25 an opaque pixel is a quarter end image.
        paint.whole(a, 0, 0, w, h, 1, kKwGBlendModeSourceOver);
        paint.whole(b, 0, 0, w, h, float(f), kKwGBlendModeSourceOver);
        return;
    case kKwVisualEffectIris:
        if (direction == kKwVisualEffectClose) {
            paint.moved(b, 0, 0);
            paint.part(a, int64_t(f * double(w >> 1)), int64_t(f * double(h >> 1)),
                       int64_t((1 - f) * double(w)), int64_t((1 - f) * double(h)));
        } else {
            paint.moved(a, 0, 0);
            paint.part(b, int64_t((1 - f) * double(w >> 1)), int64_t((1 - f) * double(h >> 1)),
                       int64_t(f * double(w)), int64_t(f * double(h)));
        }
        return;
    case kKwVisualEffectPush:
    case kKwVisualEffectReveal: {
        // A push moves the end image in along with the start image; a reveal leaves it in place
        // and uncovers it. Going down with h = 100 and s = 30, a push draws it at -70, a reveal
        // draws its rows 0 to 29.
        bool push = frame.type == kKwVisualEffectPush;
        switch (sliding) {
        case kKwVisualEffectDown:
            paint.moved(a, 0, s);
            push ? paint.moved(b, 0, s - h) : paint.part(b, 0, 0, w, s);
            return;
        case kKwVisualEffectUp:
            paint.moved(a, 0, -s);
            push ? paint.moved(b, 0, h - s) : paint.part(b, 0, h - s, w, s);
            return;
        case kKwVisualEffectRight:
            paint.moved(a, s, 0);
            push ? paint.moved(b, s - w, 0) : paint.part(b, 0, 0, s, h);
            return;
        default:
            paint.moved(a, -s, 0);
            push ? paint.moved(b, w - s, 0) : paint.part(b, w - s, 0, s, h);
            return;
        }
    }
    case kKwVisualEffectScroll:
        // The start image stands still while the end image slides over it.
        paint.moved(a, 0, 0);
        switch (sliding) {
        case kKwVisualEffectDown:
            paint.moved(b, 0, int64_t(double(h) * f) - h);
            return;
        case kKwVisualEffectUp:
            paint.moved(b, 0, h - int64_t(double(h) * f));
            return;
        case kKwVisualEffectRight:
            paint.moved(b, int64_t(double(w) * f) - w, 0);
            return;
        default:
            paint.moved(b, w - int64_t(double(w) * f), 0);
            return;
        }
    case kKwVisualEffectShrink: {
        // With h = 200 at a quarter of the time, h1 is 150 and the middle offset 25, so the end
        // image fills rows 0 to 24 and 175 to 199 around the squeezed start image.
        int64_t h1 = h - t * h / d;
        int64_t o = VerticalOffset(direction, h, h1);
        paint.whole(a, 0, o, w, h1);
        paint.part(b, 0, 0, w, o);
        paint.part(b, 0, o + h1, w, h - (o + h1));
        return;
    }
    case kKwVisualEffectStretch: {
        int64_t h1 = t * h / d;
        paint.moved(a, 0, 0);
        paint.whole(b, 0, VerticalOffset(direction, h, h1), w, h1);
        return;
    }
    case kKwVisualEffectVenetian: {
        paint.moved(a, 0, 0);
        // Bands lie 64 apart and grow to 64, so they join at t = d. A last band starting at h is
        // clipped away by part.
        int64_t band = t * kSquare / d;
        for (int64_t r = 0; r <= h; r += kSquare)
            paint.part(b, 0, r, w, band);
        return;
    }
    case kKwVisualEffectWipe:
        // Neither image moves. The two parts share the edge at s, so together they cover the area
        // without overlapping.
        switch (sliding) {
        case kKwVisualEffectDown:
            paint.part(a, 0, s, w, h - s);
            paint.part(b, 0, 0, w, s);
            return;
        case kKwVisualEffectUp:
            paint.part(a, 0, 0, w, h - s);
            paint.part(b, 0, h - s, w, s);
            return;
        case kKwVisualEffectRight:
            paint.part(a, s, 0, w - s, h);
            paint.part(b, 0, 0, s, h);
            return;
        default:
            paint.part(a, 0, 0, w - s, h);
            paint.part(b, w - s, 0, s, h);
            return;
        }
    case kKwVisualEffectZoom: {
        // Opening, the end image grows over the start image; for other directions the start image
        // shrinks over the end image.
        bool opening = direction == kKwVisualEffectOpen || direction == kKwVisualEffectOut;
        double scale = opening ? f : 1 - f;
        int64_t width = int64_t(scale * double(w)), height = int64_t(scale * double(h));
        paint.moved(opening ? a : b, 0, 0);
        paint.whole(opening ? b : a, (w - width) / 2, (h - height) / 2, width, height);
        return;
    }
    default:
        return;
    }
}
} // namespace

// The kinds here must match the cases in DrawFrame. KwVisualEffectRun makes an end image only for
// these, and a kind listed without a case would run its full time with nothing drawn.
bool KwVisualEffectHasRenderer(int32_t type) {
    switch (type) {
    case kKwVisualEffectBarnDoor:
    case kKwVisualEffectCheckerboard:
    case kKwVisualEffectDissolve:
    case kKwVisualEffectIris:
    case kKwVisualEffectPush:
    case kKwVisualEffectReveal:
    case kKwVisualEffectScroll:
    case kKwVisualEffectShrink:
    case kKwVisualEffectStretch:
    case kKwVisualEffectVenetian:
    case kKwVisualEffectWipe:
    case kKwVisualEffectZoom:
        return true;
    default:
        return false;
    }
}

void KwVisualEffectDrawFrame(KwEffectSurface& surface, const KwEffectFrame& frame) {
    // DrawFrame divides by d. The end image is null for a plain effect or when it could not be
    // made; Animate may still call this for an opacity change, which then goes on without drawing.
    if (frame.d == 0 || frame.start == nullptr || frame.end == nullptr)
        return;
    KwEffectPainter paint(surface, frame);
    DrawFrame(paint, frame);
}

void KwVisualEffectDrawStart(KwEffectSurface& surface, const KwEffectFrame& frame) {
    // The end image is not needed here, since this is also called for plain effects, which have
    // none.
    if (frame.start == nullptr)
        return;
    KwEffectPainter(surface, frame).moved(frame.start, 0, 0);
}

uint32_t KwVisualEffectDuration(int32_t type, int32_t speed, uint32_t rate) {
    // "very" with no speed after it goes at the normal speed.
    if (speed < kKwVisualEffectVerySlow || speed > kKwVisualEffectVeryFast)
        speed = kKwVisualEffectNormal;
    // A step of 3 at a rate of 2000 gives 666. A rate below the step would give 0, which the lower
    // bound of 1 prevents, as the duration is a divisor later.
    uint32_t duration = std::max<uint32_t>(rate / uint32_t(speed - kKwVisualEffectVery), 1);
    if (type != kKwVisualEffectDissolve)
        return duration;
    // Doubled in 64 bits and capped, so a huge rate cannot wrap around to a short duration.
    return uint32_t(std::min<uint64_t>(uint64_t(duration) * 2, UINT32_MAX));
}
