// Drawing contexts: graphics state, transform, clip, path building, filling, stroking, images and layers.
#pragma once

#include "graphics-blend.h"
#include "graphics-image.h"
#include "graphics-paint.h"
#include "graphics-path.h"
#include "graphics-region.h"

typedef struct __KwGContext* KwGContextRef;

enum KwGFillRule : uint32_t {
    kKwGFillRuleNonZero = 0,
    kKwGFillRuleEvenOdd = 1,
};

enum KwGPaintStyle : uint32_t {
    kKwGPaintStyleSolid = 0,
    kKwGPaintStyleStippled = 1, // full coverage only where column plus row is odd
};

// Any code other than those named draws as miter joins and butt caps.
enum KwGJoinStyle : uint32_t {
    kKwGJoinStyleBevel = 0,
    kKwGJoinStyleRound = 1,
    kKwGJoinStyleMiter = 2,
};

enum KwGCapStyle : uint32_t {
    kKwGCapStyleButt = 0,
    kKwGCapStyleRound = 1,
    kKwGCapStyleSquare = 2,
};

struct KwGColorOverlayEffect {
    uint32_t color; // packed ARGB
    KwGBlendMode blend_mode;
};

struct KwGGlowEffect {
    uint32_t color;
    KwGBlendMode blend_mode;
    float size;   // pixels
    float spread; // 0..1
    bool source;  // inner glow: true glows from the edges inwards
};

struct KwGShadowEffect {
    uint32_t color;
    KwGBlendMode blend_mode;
    float size;
    float spread;
    float x_offset, y_offset;
    bool knockout; // drop shadow: true removes the shadow under the object
};

enum KwGLayerEffectFlags : uint8_t {
    kKwGLayerEffectColorOverlay = 1 << 0,
    kKwGLayerEffectInnerGlow = 1 << 1,
    kKwGLayerEffectInnerShadow = 1 << 2,
    kKwGLayerEffectOuterGlow = 1 << 3,
    kKwGLayerEffectDropShadow = 1 << 4,
};

struct KwGLayerEffects {
    uint8_t flags;
    KwGColorOverlayEffect color_overlay;
    KwGGlowEffect inner_glow;
    KwGShadowEffect inner_shadow;
    KwGGlowEffect outer_glow;
    KwGShadowEffect drop_shadow;
};

extern "C" {

// Packs a unit channel: value × 255 (as a float), clamped to 0..255, truncated.
uint8_t KwUnitFloatToByte(float value);

// Creation answers false when memory runs out. KwGContextCreate leaves the pixels uncleared.
bool KwGContextCreate(uint32_t width, uint32_t height, bool has_alpha, KwGContextRef& r_context);
// Draws into the raster's pixels (an unpremultiplied raster: into a private premultiplied copy).
bool KwGContextCreateWithRaster(const KwGRaster& raster, KwGContextRef& r_context);
bool KwGContextCreateWithPixels(uint32_t width, uint32_t height, uint32_t stride, void* pixels, bool has_alpha,
                                KwGContextRef& r_context);
KwGContextRef KwGContextRetain(KwGContextRef context);
void KwGContextRelease(KwGContextRef context);
// Operations that fail clear the valid flag, after which every changing operation is skipped.
bool KwGContextIsValid(KwGContextRef context);

void KwGContextSetOpacity(KwGContextRef context, float opacity);
void KwGContextSetBlendMode(KwGContextRef context, KwGBlendMode mode);
void KwGContextSetFlatness(KwGContextRef context, float flatness);
void KwGContextSetShouldAntialias(KwGContextRef context, bool antialias);
void KwGContextSetFillRule(KwGContextRef context, KwGFillRule rule);
void KwGContextSetFillRGBAColor(KwGContextRef context, float red, float green, float blue, float alpha);
void KwGContextSetFillPattern(KwGContextRef context, KwGImageRef image, KwGAffineTransform transform,
                              KwGImageFilter filter);
void KwGContextSetFillGradient(KwGContextRef context, KwGGradientKind kind, const float* stops,
                               const uint32_t* colors, uint32_t count, bool mirror, bool wrap, uint32_t repeat,
                               KwGAffineTransform transform, KwGImageFilter filter);
void KwGContextSetFillPaintStyle(KwGContextRef context, KwGPaintStyle style);
void KwGContextSetFillOpacity(KwGContextRef context, float opacity);
void KwGContextSetStrokeRGBAColor(KwGContextRef context, float red, float green, float blue, float alpha);
void KwGContextSetStrokePattern(KwGContextRef context, KwGImageRef image, KwGAffineTransform transform,
                                KwGImageFilter filter);
void KwGContextSetStrokeGradient(KwGContextRef context, KwGGradientKind kind, const float* stops,
                                 const uint32_t* colors, uint32_t count, bool mirror, bool wrap, uint32_t repeat,
                                 KwGAffineTransform transform, KwGImageFilter filter);
void KwGContextSetStrokePaintStyle(KwGContextRef context, KwGPaintStyle style);
void KwGContextSetStrokeOpacity(KwGContextRef context, float opacity);
void KwGContextSetStrokeWidth(KwGContextRef context, float width); // 0: a one-pixel hairline
void KwGContextSetStrokeMiterLimit(KwGContextRef context, float limit);
void KwGContextSetStrokeJoinStyle(KwGContextRef context, KwGJoinStyle style);
void KwGContextSetStrokeCapStyle(KwGContextRef context, KwGCapStyle style);
void KwGContextSetStrokeDashes(KwGContextRef context, float phase, const float* lengths, uint32_t count);

void KwGContextSave(KwGContextRef context);
void KwGContextRestore(KwGContextRef context); // without a saved state: invalidates the context

void KwGContextConcatCTM(KwGContextRef context, KwGAffineTransform transform);
void KwGContextRotateCTM(KwGContextRef context, float angle);
void KwGContextTranslateCTM(KwGContextRef context, float tx, float ty);
void KwGContextScaleCTM(KwGContextRef context, float sx, float sy);
void KwGContextResetCTM(KwGContextRef context);
void KwGContextSetTransform(KwGContextRef context, KwGAffineTransform transform); // even when invalid
KwGAffineTransform KwGContextGetDeviceTransform(KwGContextRef context);

void KwGContextSetClipToRect(KwGContextRef context, KwGRectangle rect);
void KwGContextClipToRect(KwGContextRef context, KwGRectangle rect);
void KwGContextClipToRegion(KwGContextRef context, KwGRegionRef region);
void KwGContextSetClipToDeviceRegion(KwGContextRef context, KwGRegionRef region);
void KwGContextClipToDeviceRegion(KwGContextRef context, KwGRegionRef region);
void KwGContextClip(KwGContextRef context);
KwGRectangle KwGContextGetClipBounds(KwGContextRef context); // in user space
KwGRectangle KwGContextGetDeviceClipBounds(KwGContextRef context);

bool KwGContextCopyImage(KwGContextRef context, KwGImageRef& r_image);
void* KwGContextGetBasePixels(KwGContextRef context);
uint32_t KwGContextGetBaseWidth(KwGContextRef context);
uint32_t KwGContextGetBaseHeight(KwGContextRef context);

// The path under construction.
void KwGContextBeginPath(KwGContextRef context);
void KwGContextMoveTo(KwGContextRef context, float x, float y);
void KwGContextLineTo(KwGContextRef context, float x, float y);
void KwGContextQuadraticTo(KwGContextRef context, float cx, float cy, float x, float y);
void KwGContextCubicTo(KwGContextRef context, float c1x, float c1y, float c2x, float c2y, float x, float y);
void KwGContextArcTo(KwGContextRef context, float rx, float ry, float rotation, bool large_arc, bool sweep, float x,
                     float y);
void KwGContextCloseSubpath(KwGContextRef context);
void KwGContextAddRectangle(KwGContextRef context, float x, float y, float width, float height);
void KwGContextAddRoundedRectangle(KwGContextRef context, float x, float y, float width, float height, float rx,
                                   float ry);
void KwGContextAddEllipse(KwGContextRef context, float cx, float cy, float rx, float ry, float rotation);
void KwGContextAddArc(KwGContextRef context, float cx, float cy, float rx, float ry, float rotation, float start,
                      float end);
void KwGContextAddSector(KwGContextRef context, float cx, float cy, float rx, float ry, float rotation, float start,
                         float end);
void KwGContextAddSegment(KwGContextRef context, float cx, float cy, float rx, float ry, float rotation, float start,
                          float end);
void KwGContextAddLine(KwGContextRef context, float x1, float y1, float x2, float y2);
void KwGContextAddPolygon(KwGContextRef context, const KwGPoint* points, uint32_t count);
void KwGContextAddPolyline(KwGContextRef context, const KwGPoint* points, uint32_t count);
void KwGContextAddDot(KwGContextRef context, float x, float y);
void KwGContextAddPath(KwGContextRef context, KwGPathRef path);
void KwGContextCopyPath(KwGContextRef context, KwGPathRef& r_path);
void KwGContextThickenPath(KwGContextRef context);
void KwGContextFlattenPath(KwGContextRef context);
void KwGContextSimplifyPath(KwGContextRef context);

// Each releases the path when it succeeds.
void KwGContextFill(KwGContextRef context);
void KwGContextStroke(KwGContextRef context);
void KwGContextFillAndStroke(KwGContextRef context);

void KwGContextDrawImage(KwGContextRef context, KwGImageRef image, KwGRectangle destination, KwGImageFilter filter);
void KwGContextDrawRectOfImage(KwGContextRef context, KwGImageRef image, KwGRectangle source,
                               KwGRectangle destination, KwGImageFilter filter);
void KwGContextDrawImageWithCenter(KwGContextRef context, KwGImageRef image, KwGRectangle centre,
                                   KwGRectangle destination, KwGImageFilter filter);
void KwGContextDrawPixels(KwGContextRef context, const KwGRaster& raster, KwGRectangle destination,
                          KwGImageFilter filter);
// The mask's coverage, moved by (dx, dy) in device pixels, in the fill colour.
void KwGContextDrawMask(KwGContextRef context, KwGMaskRef mask, int32_t dx, int32_t dy);

// Layers: drawing between a begin and its end is composited with the opacity and blend mode
// current at the begin.
void KwGContextBegin(KwGContextRef context, bool force);
void KwGContextBeginWithEffects(KwGContextRef context, KwGRectangle rect, const KwGLayerEffects& effects);
void KwGContextEnd(KwGContextRef context);
}
