// Whether two objects overlap: by their rectangles, or by the pixels they cover with an alpha
// threshold. Objects that have no mask of their own are drawn into a temporary image for the test.
#pragma once

#include "graphics-geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class KwObject;

// What an object covers: nothing, a rectangle it fills completely, or plain bounds inside which
// it must be drawn to know the coverage.
enum class KwShapeKind { kNone, kRectangle, kBounds };
struct KwObjectShape {
    KwShapeKind kind = KwShapeKind::kNone;
    KwGRectangle bounds = {0, 0, 0, 0}; // device pixels
    KwObject* object = nullptr;
};

// A coverage image: premultiplied ARGB pixels over a device-pixel origin, scale pixels to one
// device pixel (0 counts as 1).
struct KwShapeMask {
    int32_t x = 0, y = 0;
    uint32_t width = 0, height = 0;
    float scale = 1;
    std::vector<uint32_t> pixels;
    uint8_t alphaAt(uint32_t column, uint32_t row) const {
        return uint8_t(pixels[size_t(row) * width + column] >> 24);
    }
};

// The shape of the object in device pixels of the screen: stacks and cards fill their rectangle,
// controls give their bounds, to be drawn.
KwObjectShape KwObjectLockShape(KwObject& object);
// The device-pixel bounds of a shape.
KwGRectangle KwShapeGetBounds(const KwObjectShape& shape);
// The coverage of a shape with plain bounds over the device-pixel region: the object drawn
// (opened for the drawing when it is closed) into an image of the region's size; nothing for
// the other kinds. False when memory runs out.
bool KwShapeToMask(const KwObjectShape& shape, KwGIntegerRectangle region, KwShapeMask& r_mask);
// Whether some pixel of the mask inside the device-pixel region has an alpha above the
// threshold.
bool KwMaskHitTest(KwGIntegerRectangle region, const KwShapeMask& mask, uint32_t threshold);
// For count samples along the mask's row from x_start by x_step (positions rounded down), one bit
// each, most significant first within each byte, set when the sample's alpha is at least the
// threshold; samples outside the mask are clear. r_bits holds (count + 7) / 8 bytes.
void KwMaskRowBits(uint32_t threshold, const KwShapeMask& mask, int32_t row, float x_start,
                   float x_step, uint32_t count, uint8_t* r_bits);

// Whether the objects overlap with the alpha threshold: 0 by their rectangles, 256 and more
// never. Objects of different stacks compare on the screen.
bool KwObjectIntersects(KwObject& a, KwObject& b, uint32_t threshold);
