// The graphics drawing context: the drawing context that draws at once into pixels through a
// graphics-library context, and its snapshot form.
#pragma once

#include "render/context.h"

// Owns one reference to its library context and the pattern it fills with. The library keeps the
// paint, transform, clip and layers; this keeps what the engine reads back (ink, opacity, fill
// style, line attributes, miter limit, dashes) and the background colour. A context whose device
// transform is not made of whole numbers draws antialiased whatever setQuality asks, as aliased
// edges at a fractional scale would fall between pixels.
class KwGraphicsContext : public KwContext {
  public:
    // Takes a reference to the library context.
    explicit KwGraphicsContext(KwGContextRef context);
    ~KwGraphicsContext() override;
    KwGraphicsContext(const KwGraphicsContext&) = delete;
    KwGraphicsContext& operator=(const KwGraphicsContext&) = delete;

    void begin(bool force) override;
    bool beginWithEffects(const KwBitmapEffects* effects, KwRectangle shape) override;
    void end() override;

    KwContextType getType() const override { return kKwContextTypeScreen; }
    bool changeOpaque(bool opaque) override;

    void save() override;
    void restore() override;

    void clipToRect(KwRectangle rect) override;
    void setClip(KwRectangle rect) override;
    KwRectangle getClip() const override;
    void clearClip() override {}
    void setOrigin(int16_t x, int16_t y) override;
    void clearOrigin() override;
    void setQuality(uint8_t quality) override;

    void setFunction(uint8_t ink) override;
    uint8_t getFunction() const override { return ink_; }
    void setOpacity(uint8_t opacity) override;
    uint8_t getOpacity() const override { return opacity_; }
    void setForeground(const KwColor& color) override;
    void setBackground(const KwColor& color) override { background_ = color; }
    void setDashes(uint16_t phase, const uint8_t* lengths, uint8_t count) override;
    void setFillStyle(uint16_t style, KwPatternRef pattern, int16_t origin_x,
                      int16_t origin_y) override;
    void getFillStyle(uint16_t& r_style, KwPatternRef& r_pattern, int16_t& r_origin_x,
                      int16_t& r_origin_y) const override;
    void setLineAttributes(uint16_t width, uint16_t style, uint16_t cap, uint16_t join) override;
    void getLineAttributes(uint16_t& r_width, uint16_t& r_style, uint16_t& r_cap,
                           uint16_t& r_join) const override;
    void setMiterLimit(double limit) override;
    double getMiterLimit() const override { return miter_limit_; }
    void setGradient(const KwGradientFill* gradient) override;

    void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) override;
    void drawLines(const KwPoint* points, uint32_t count, bool closed) override;
    void drawSegments(const KwSegment* segments, uint32_t count) override;
    void drawText(float x, int16_t y, KwStringRef text, KwFont* font, bool image,
                  bool split_into_runs, bool right_to_left) override;
    void drawTextSubstring(float x, int16_t y, KwStringRef text, uint32_t start, uint32_t length,
                           KwFont* font, bool image, bool split_into_runs,
                           bool right_to_left) override;
    void drawRect(KwRectangle rect, bool inside) override;
    void fillRect(KwRectangle rect, bool inside) override;
    void fillRects(const KwRectangle* rects, uint32_t count) override;
    void fillPolygon(const KwPoint* points, uint32_t count) override;
    void drawRoundRect(KwRectangle rect, uint16_t radius, bool inside) override;
    void fillRoundRect(KwRectangle rect, uint16_t radius, bool inside) override;
    void drawArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside) override;
    void drawSegmentArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside) override;
    void fillArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside) override;
    void drawPath(KwPath* path) override;
    void fillPath(KwPath* path, bool even_odd) override;
    void drawData(const void*, uint32_t, bool, KwRectangle, KwRectangle) override {}
    void drawImage(const KwImageDescriptor& image, int16_t sx, int16_t sy, uint16_t sw, uint16_t sh,
                   int16_t dx, int16_t dy) override;
    void drawLink(KwStringRef, KwRectangle) override {}
    bool drawTheme(uint32_t control_type, const KwThemeDrawInfo* info) override;

    bool lockGContext(KwGContextRef& r_context) override;
    void unlockGContext(KwGContextRef context) override;

    KwGAffineTransform getDeviceTransform() const override;

    // The library context drawn into (lent).
    KwGContextRef getGContext() const { return context_; }

  private:
    // The inset of the stroking (stroke true) or filling operations' rectangles, as floats.
    KwGRectangle insetRect(KwRectangle rect, bool inside, bool stroke) const;
    // False, with no path begun, for an angle of 0 or an empty rectangle.
    bool arcPath(KwRectangle rect, uint16_t start, uint16_t angle, bool inside, bool stroke,
                 bool pie);
    void roundRectPath(KwRectangle rect, uint16_t radius, bool inside, bool stroke);
    void drawPlainImage(const KwImageDescriptor& image, int16_t sx, int16_t sy, uint16_t sw,
                        uint16_t sh, int16_t dx, int16_t dy);
    void drawNinePartImage(const KwImageDescriptor& image, int16_t dx, int16_t dy);

    KwGContextRef context_;
    KwColor background_;
    uint8_t ink_ = kKwInkSrcCopy;
    uint8_t opacity_ = 255;
    int16_t pattern_origin_x_ = 0, pattern_origin_y_ = 0;
    KwPatternRef pattern_ = nullptr;
    uint16_t fill_style_ = kKwFillStyleSolid;
    uint16_t line_width_ = 0;
    uint16_t line_style_ = kKwLineStyleSolid;
    uint16_t cap_style_ = kKwCapStyleButt;
    uint16_t join_style_ = kKwJoinStyleBevel;
    double miter_limit_ = 0;
    float dash_phase_ = 0;
    float* dash_lengths_ = nullptr; // new[], dash_count_ lengths
    uint8_t dash_count_ = 0;
    bool antialias_locked_ = false;
};

// The context that renders an object into an image; it tells the object so.
class KwSnapshotContext : public KwGraphicsContext {
  public:
    using KwGraphicsContext::KwGraphicsContext;
    KwContextType getType() const override { return kKwContextTypeSnapshot; }
};

// A context on new pixels (uncleared) or on the caller's, which must outlive it; null when memory
// runs out.
KwGraphicsContext* KwGraphicsContextCreate(uint32_t width, uint32_t height, bool with_alpha);
KwGraphicsContext* KwGraphicsContextCreateWithPixels(uint32_t width, uint32_t height,
                                                     uint32_t stride, void* pixels,
                                                     bool with_alpha);

// The ink's blend mode: raster and arithmetic inks as the library's legacy modes, the compositing
// inks as its compositing modes, srcCopy and unknown codes as source over.
KwGBlendMode KwInkToGBlendMode(uint8_t ink);
// A bitmap effect's blend code (0-15) as a library blend mode.
KwGBlendMode KwEffectBlendModeToGBlendMode(uint8_t blend_mode);
// The effects as the library's layer description.
KwGLayerEffects KwBitmapEffectsToGLayerEffects(const KwBitmapEffects* effects);
// The path in the library's form, new and mutable; null when it cannot be made.
KwGPathRef KwGraphicsContextBuildGPath(const KwPath* path);
// The rectangle widened to whole device pixels of the context, in user space.
KwGRectangle KwGraphicsContextSnapToDevicePixels(KwGContextRef context, KwGRectangle rect);
// A rectangle's integer bounds (floor of its origin, ceiling of its far corner), clamped into the
// engine's rectangle.
KwRectangle KwRectangleFromGRectangle(KwGRectangle rect);
