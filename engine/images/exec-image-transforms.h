// The Graphics module's transforms of images and of the paint selection: rotate, flip and crop.
#pragma once

#include "base/rectangle.h"
#include "objects/object-handle.h"

#include <cstdint>

class KwExecContext;
class KwImage;

// The image most recently painted, whose selection the selection commands act on.
extern KwObjectHandle Kweditedimage;

// An angle in degrees reduced to 0-359.
uint32_t KwGraphicsReduceAngle(int32_t angle);

// Turns the image's pixels counter-clockwise; an image showing a file is 514.
void KwGraphicsExecRotateImage(KwExecContext& ctxt, KwImage* image, int32_t angle);
// Turns the picture of the image being painted; nothing without one.
void KwGraphicsExecRotateSelection(KwExecContext& ctxt, int32_t angle);
// Mirrors an image: one showing a file as a whole through its flip, others in their pixels.
void KwGraphicsExecFlipImage(KwExecContext& ctxt, KwImage* image, bool horizontal);
// Mirrors the selection of the image being painted (all of it without one); nothing without such
// an image, 211 when it shows a file.
void KwGraphicsExecFlipSelection(KwExecContext& ctxt, bool horizontal);
// Nothing without an image; 136 for one showing a file; else cut or extended to the rectangle.
void KwGraphicsExecCropImage(KwExecContext& ctxt, KwImage* image, KwRectangle rectangle);
