// The canvas module of compiled code ("com.orvane.canvas"): immutable drawing values (rectangles,
// points, transforms, colours, paints, images, fonts, paths, effects) and the canvas, a drawing
// surface over a graphics context with a stack of drawing properties sent to it lazily.
//
// Every handler the module image binds is a plain exported function that reports failure by
// leaving an error pending and storing no out value. In parameters lend their values; out values
// are new references; in-out values are replaced only on success.
#pragma once

#include "foundation.h"
#include "graphics-context.h"

class KwImageRep;
class KwStackBase;
struct KwFont;

// The stack that relative image paths are resolved against (after it, the process's folder): the
// stack of the control hosting the current widget, which the widget module tells the canvas.
void KwCanvasSetPathStackCallback(KwStackBase* (*callback)());

// The pattern constructor with a plain transform, for native code.
void KwCanvasPatternMakeWithTransformedImage(KwValueRef image, float a, float b, float c, float d,
                                             float tx, float ty, KwValueRef& r_pattern);

// Fills the canvas module's row of the virtual machine's built-in table; before the machine starts.
void KwCanvasModuleSupply();

extern "C" {

// The value types, made by the module's initialiser and released by its finaliser; the getters
// are what the module image's foreign types bind to.
extern KwTypeInfoRef kKwCanvasRectangleTypeInfo;
extern KwTypeInfoRef kKwCanvasPointTypeInfo;
extern KwTypeInfoRef kKwCanvasColorTypeInfo;
extern KwTypeInfoRef kKwCanvasTransformTypeInfo;
extern KwTypeInfoRef kKwCanvasImageTypeInfo;
extern KwTypeInfoRef kKwCanvasPaintTypeInfo;
extern KwTypeInfoRef kKwCanvasSolidPaintTypeInfo;
extern KwTypeInfoRef kKwCanvasPatternTypeInfo;
extern KwTypeInfoRef kKwCanvasGradientTypeInfo;
extern KwTypeInfoRef kKwCanvasGradientStopTypeInfo;
extern KwTypeInfoRef kKwCanvasPathTypeInfo;
extern KwTypeInfoRef kKwCanvasEffectTypeInfo;
extern KwTypeInfoRef kKwCanvasFontTypeInfo;
extern KwTypeInfoRef kKwCanvasTypeInfo;
KwTypeInfoRef KwCanvasRectangleTypeInfo();
KwTypeInfoRef KwCanvasPointTypeInfo();
KwTypeInfoRef KwCanvasColorTypeInfo();
KwTypeInfoRef KwCanvasTransformTypeInfo();
KwTypeInfoRef KwCanvasImageTypeInfo();
KwTypeInfoRef KwCanvasPaintTypeInfo();
KwTypeInfoRef KwCanvasSolidPaintTypeInfo();
KwTypeInfoRef KwCanvasPatternTypeInfo();
KwTypeInfoRef KwCanvasGradientTypeInfo();
KwTypeInfoRef KwCanvasGradientStopTypeInfo();
KwTypeInfoRef KwCanvasPathTypeInfo();
KwTypeInfoRef KwCanvasEffectTypeInfo();
KwTypeInfoRef KwCanvasFontTypeInfo();
KwTypeInfoRef KwCanvasTypeInfo();

bool KwCanvasModuleInitialize();
void KwCanvasModuleFinalize();

// A new canvas over the context (retained), with default properties; not interned. r_canvas is
// untouched, with the error pending, when it cannot be made.
void KwCanvasCreate(KwGContextRef context, KwValueRef& r_canvas);

// Around a paint: a canvas on the context becomes the current canvas ("this canvas"), and the one
// that was current is handed back (null for none) to be made current again by the pop, which
// releases the canvas made by the push. Pushes and pops nest. When the canvas cannot be made,
// none is current until the pop (which then has nothing to release).
void KwCanvasPushCurrent(KwGContextRef context, KwValueRef& r_previous);
void KwCanvasPopCurrent(KwValueRef previous);
// The current canvas, lent; null outside drawing.
KwValueRef KwCanvasGetCurrent();

// The size of the canvas's raster, and its pixels as the bytes alpha, red, green, blue each.
void KwCanvasGetPixelWidthOfCanvas(KwValueRef canvas, uint32_t& r_width);
void KwCanvasGetPixelHeightOfCanvas(KwValueRef canvas, uint32_t& r_height);
void KwCanvasGetPixelDataOfCanvas(KwValueRef canvas, KwDataRef& r_data);

// Values over the engine's records, for native code (the widget module): each retains the record.
void KwCanvasImageCreateWithRep(KwImageRep* rep, KwValueRef& r_image);
void KwCanvasFontCreateWithFont(KwFont* font, KwValueRef& r_font);
}
