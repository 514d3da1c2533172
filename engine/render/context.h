// The drawing context: the one abstract surface every object draws itself through, in the engine's
// integer geometry.
#pragma once

#include "base/color.h"
#include "base/inks.h"
#include "base/rectangle.h"
#include "foundation.h"
#include "graphics.h"
#include "render/pattern.h"

// The engine's integer rectangle in the graphics library's geometry.
inline KwGRectangle KwGRectangleFromRectangle(KwRectangle rect) {
    return {float(rect.x), float(rect.y), float(rect.width), float(rect.height)};
}

struct KwBitmapEffects;
struct KwFont;
struct KwGradientFill;
struct KwPath;
struct KwThemeDrawInfo;

struct KwSegment {
    int16_t x1, y1, x2, y2;
};

enum KwContextType : uint32_t {
    kKwContextTypeScreen = 0,
    kKwContextTypeSnapshot = 1,
    kKwContextTypePrinter = 2,
};

enum KwFillStyle : uint16_t {
    kKwFillStyleSolid = 0,
    kKwFillStyleTiled = 1, // with a pattern
    kKwFillStyleStippled = 2,
    kKwFillStyleOpaqueStippled = 3,
};

enum KwLineStyle : uint16_t {
    kKwLineStyleSolid = 0,
    kKwLineStyleDashed = 1, // with the dashes last set; other styles leave the dashes as they are
};

// The codes of "Interface.GraphicCapStyle" and "Interface.GraphicJoinStyle". Caps may carry the
// flag values 4 and 8, which are cleared before a cap is used or kept.
enum KwCapStyle : uint16_t {
    kKwCapStyleButt = 1,
    kKwCapStyleRound = 2,
    kKwCapStyleSquare = 3,
};
constexpr uint16_t kKwCapStyleFlags = 4 | 8;

enum KwJoinStyle : uint16_t {
    kKwJoinStyleRound = 0,
    kKwJoinStyleMiter = 1,
    kKwJoinStyleBevel = 2,
};

// What drawImage draws. The descriptor lends its image; copies share it and the encoded data.
struct KwImageDescriptor {
    enum : uint32_t {
        kFlagTransform = 1 << 0, // the transform turns the image about its landing point
        kFlagCentre = 1 << 1,    // the centre rectangle makes it a nine-part image
    };
    enum DataType : uint32_t {
        kDataNone = 0,
        kDataPNG = 1,
        kDataGIF = 2,
        kDataJPEG = 3,
    };

    uint32_t flags = 0;
    KwGAffineTransform transform = {1, 0, 0, 1, 0, 0};
    KwGRectangle centre = {0, 0, 0, 0}; // in image pixels
    KwGImageFilter filter = kKwGImageFilterNone;
    // Image pixels per logical pixel; 0 reads as 1.
    float density_scale_x = 1, density_scale_y = 1;
    KwGImageRef image = nullptr;
    // For printing: the image's encoded form, which the image control fills when it draws for print.
    DataType data_type = kDataNone;
    const void* data_bits = nullptr;
    uint32_t data_size = 0;
};

// Two implementations: the graphics context draws at once into pixels, and the recording context
// keeps marks for a printer. The state every context keeps between operations: clip, origin, ink,
// opacity, colours, fill style and pattern, line attributes, dashes, miter limit, gradient,
// quality and a stack of compositing layers. It starts at ink srcCopy, opacity 255, a solid fill
// without pattern, width 0, solid lines, butt caps, bevel joins, no dashes, no gradient, the whole
// drawing area as clip and no layers.
//
// Geometry, the same for every context: integer coordinates address pixel corners. drawLine and
// drawLines stroke through pixel centres (+0.5), fillPolygon fills at a quarter-pixel offset and
// drawSegments takes its points as they are. The rectangle, rounded-rectangle and arc operations
// inset their rectangle before drawing: a stroke by half a pixel for a hairline, by half the line
// width when inside is set, not at all otherwise; a fill by half the line width (half a pixel for
// a hairline) when inside is set, not at all otherwise. A rounded rectangle's radius is the
// corner's diameter, limited to the rectangle's sides. Arc angles are whole degrees counter-
// clockwise from the positive x axis: the start taken modulo 360, the angle limited to 360; an
// angle of 0 or an empty rectangle draws nothing, and a full turn is closed.
//
// Calling order: begin or beginWithEffects pairs with end, save with restore, lockGContext with
// unlockGContext, with nothing else called on the context in between. A gradient replaces the
// paint until the fill style or the foreground is set. Only beginWithEffects, drawTheme and
// lockGContext report failure; a failure in the device leaves the context drawing nothing.
class KwContext {
  public:
    virtual ~KwContext() = default;

    // A compositing layer, composited at its end with the ink and opacity in force at its begin;
    // without force it may be skipped for plain source-over at opacity 255.
    virtual void begin(bool force) = 0;
    // A layer composited with the effects about the shape rectangle; false means no layer was
    // opened, and the caller must not call end.
    virtual bool beginWithEffects(const KwBitmapEffects* effects, KwRectangle shape) = 0;
    virtual void end() = 0;

    virtual KwContextType getType() const = 0;
    // Sets whether the device is opaque and answers the previous setting; true lets the caller
    // draw with an inverting ink.
    virtual bool changeOpaque(bool opaque) = 0;

    virtual void save() = 0;
    virtual void restore() = 0;

    virtual void clipToRect(KwRectangle rect) = 0;
    virtual void setClip(KwRectangle rect) = 0;
    // The clip's integer bounds in user space.
    virtual KwRectangle getClip() const = 0;
    // Back to the current layer's area where the context keeps one.
    virtual void clearClip() = 0;
    virtual void setOrigin(int16_t x, int16_t y) = 0;
    virtual void clearOrigin() = 0;
    // 1 antialiased, 0 aliased.
    virtual void setQuality(uint8_t quality) = 0;

    virtual void setFunction(uint8_t ink) = 0;
    virtual uint8_t getFunction() const = 0;
    virtual void setOpacity(uint8_t opacity) = 0;
    virtual uint8_t getOpacity() const = 0;
    // The colour of fills and strokes; the background is that behind text drawn with its image
    // flag.
    virtual void setForeground(const KwColor& color) = 0;
    virtual void setBackground(const KwColor& color) = 0;
    virtual void setDashes(uint16_t phase, const uint8_t* lengths, uint8_t count) = 0;
    // The pattern is lent, and answered without a new reference.
    virtual void setFillStyle(uint16_t style, KwPatternRef pattern, int16_t origin_x,
                              int16_t origin_y) = 0;
    virtual void getFillStyle(uint16_t& r_style, KwPatternRef& r_pattern, int16_t& r_origin_x,
                              int16_t& r_origin_y) const = 0;
    virtual void setLineAttributes(uint16_t width, uint16_t style, uint16_t cap, uint16_t join) = 0;
    virtual void getLineAttributes(uint16_t& r_width, uint16_t& r_style, uint16_t& r_cap,
                                   uint16_t& r_join) const = 0;
    virtual void setMiterLimit(double limit) = 0;
    virtual double getMiterLimit() const = 0;
    // The gradient, lent, as the paint of later fills and strokes; none leaves the paint alone.
    virtual void setGradient(const KwGradientFill* gradient) = 0;

    virtual void drawLine(int16_t x1, int16_t y1, int16_t x2, int16_t y2) = 0;
    virtual void drawLines(const KwPoint* points, uint32_t count, bool closed) = 0;
    virtual void drawSegments(const KwSegment* segments, uint32_t count) = 0;
    // drawTextSubstring over the whole text.
    virtual void drawText(float x, int16_t y, KwStringRef text, KwFont* font, bool image,
                          bool split_into_runs, bool right_to_left) = 0;
    // Code units start .. start + length with the baseline at (x, y); with image their extent is
    // first filled with the background colour.
    virtual void drawTextSubstring(float x, int16_t y, KwStringRef text, uint32_t start,
                                   uint32_t length, KwFont* font, bool image, bool split_into_runs,
                                   bool right_to_left) = 0;
    virtual void drawRect(KwRectangle rect, bool inside) = 0;
    virtual void fillRect(KwRectangle rect, bool inside) = 0;
    virtual void fillRects(const KwRectangle* rects, uint32_t count) = 0;
    virtual void fillPolygon(const KwPoint* points, uint32_t count) = 0;
    virtual void drawRoundRect(KwRectangle rect, uint16_t radius, bool inside) = 0;
    virtual void fillRoundRect(KwRectangle rect, uint16_t radius, bool inside) = 0;
    // The open arc of the inscribed ellipse; the closed pie segment, stroked and filled.
    virtual void drawArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside) = 0;
    virtual void drawSegmentArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside) = 0;
    virtual void fillArc(KwRectangle rect, uint16_t start, uint16_t angle, bool inside) = 0;
    virtual void drawPath(KwPath* path) = 0;
    virtual void fillPath(KwPath* path, bool even_odd) = 0;
    // Bytes with two rectangles for the device: a printer keeps them, a screen ignores them.
    virtual void drawData(const void* bytes, uint32_t length, bool copy, KwRectangle a,
                          KwRectangle b) = 0;
    // The image whose top-left pixel lands at (dx - sx, dy - sy); (dx, dy, sw, sh) is the part
    // to be seen.
    virtual void drawImage(const KwImageDescriptor& image, int16_t sx, int16_t sy, uint16_t sw,
                           uint16_t sh, int16_t dx, int16_t dy) = 0;
    // Marks a region as a link: printed documents get it, a screen ignores it.
    virtual void drawLink(KwStringRef link, KwRectangle region) = 0;
    // A native theme part; false when it could not be drawn.
    virtual bool drawTheme(uint32_t control_type, const KwThemeDrawInfo* info) = 0;

    // A graphics-library context to draw into directly until unlockGContext.
    virtual bool lockGContext(KwGContextRef& r_context) = 0;
    virtual void unlockGContext(KwGContextRef context) = 0;

    // From user space to device pixels.
    virtual KwGAffineTransform getDeviceTransform() const = 0;
    // 32 bits a pixel.
    virtual uint16_t getDepth() const;
    // The display's standard colours.
    virtual KwColor getBlack() const;
    virtual KwColor getWhite() const;
    virtual KwColor getGray() const;
    virtual KwColor getDefaultBackground() const;
};
