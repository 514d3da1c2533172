// The frames of the visual effects: each effect's renderer draws the frame at a time from the
// image the area showed before (the start image) and the one it is to show (the end image).
// What a frame is drawn onto is a surface, so that the same frames reach a window or an image.
#pragma once

#include "graphics.h"

#include <cstdint>

// Where frames are drawn: the window of a stack, or an image.
class KwEffectSurface {
  public:
    virtual ~KwEffectSurface() = default;
    // Draws the source rectangle of the image scaled into the destination rectangle with the
    // opacity (0 to 1) and the blend mode.
    virtual void composite(KwGRectangle destination, KwGImageRef image, KwGRectangle source,
                           float opacity, KwGBlendMode mode) = 0;
    // The frame drawn is to be shown now.
    virtual void flush() {}
};

// A surface over a graphics-library context, drawn in the context's user space.
class KwEffectContextSurface : public KwEffectSurface {
  public:
    explicit KwEffectContextSurface(KwGContextRef context) : context_(context) {}
    void composite(KwGRectangle destination, KwGImageRef image, KwGRectangle source, float opacity,
                   KwGBlendMode mode) override;

  private:
    KwGContextRef context_;
};

// The area of the effect in the surface's pixels.
struct KwEffectArea {
    int32_t x, y, width, height;
};

// One frame: the two images, each of the area's size, the effect's kind and direction codes, and
// the time t elapsed of the duration d (milliseconds, d at least 1).
struct KwEffectFrame {
    KwGImageRef start;
    KwGImageRef end;
    int32_t type;
    int32_t direction;
    KwEffectArea area;
    uint32_t t;
    uint32_t d;
};

// The renderer of the frame's kind; kinds without one (plain, curl, flip) draw nothing.
void KwVisualEffectDrawFrame(KwEffectSurface& surface, const KwEffectFrame& frame);
// The start image over the whole area.
void KwVisualEffectDrawStart(KwEffectSurface& surface, const KwEffectFrame& frame);
// Whether the kind animates between its two images (plain and the kinds without a renderer do
// not).
bool KwVisualEffectHasRenderer(int32_t type);
// The effect's length in milliseconds: the rate divided by the speed's step above "very", at
// least 1, and twice that for a dissolve.
uint32_t KwVisualEffectDuration(int32_t type, int32_t speed, uint32_t rate);
