// Object intersection by rectangles and by covered pixels.
#include "render/object-intersection.h"

#include "graphics-context.h"
#include "objects/control.h"
#include "render/graphics-context.h"
#include "render/stack-view.h"
#include "stacks/stack.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Written as a negated comparison so that a NaN size counts as empty, along with zero and negative
// ones.
bool IsEmpty(KwGRectangle rect) {
    return !(rect.width > 0) || !(rect.height > 0);
}

// The transform from the object's coordinates to the screen: a stack's rectangle is on the screen
// already; what lies on a card goes through its stack's view and then to the window's place.
KwGAffineTransform ScreenTransform(const KwObject& object, float* r_content_scale = nullptr) {
    // Set before any return, because DeviceTransform passes an uninitialised float and reads it
    // whichever path is taken.
    if (r_content_scale != nullptr)
        *r_content_scale = 1;
    if (object.getType() == kKwObjectTypeStack)
        return KwGAffineTransformMakeIdentity();
    auto* stack = static_cast<KwStack*>(object.getStack().getObject());
    if (stack == nullptr)
        return KwGAffineTransformMakeIdentity();
    KwRectangle window = stack->getRect();
    KwGAffineTransform content = KwGAffineTransformMakeIdentity();
    if (KwStackView* view = KwStackGetView(*stack); view != nullptr) {
        content = view->getContentTransform();
        if (r_content_scale != nullptr)
            *r_content_scale = view->getContentScale();
    }
    // The right-hand transform applies first: the view's content transform, then the move to the
    // window's position.
    return KwGAffineTransformConcat(
        KwGAffineTransformMakeTranslation(float(window.x), float(window.y)), content);
}

// The screen scaled into the device pixels of the object's stack.
KwGAffineTransform DeviceTransform(const KwObject& object) {
    float scale;
    KwGAffineTransform screen = ScreenTransform(object, &scale);
    // Scaling comes last and so covers the window's position too. With scale 2, a window at (100,
    // 50) and an identity content transform, the point (10, 10) goes to (110, 60) and then to
    // (220, 120).
    return KwGAffineTransformConcat(KwGAffineTransformMakeScale(scale, scale), screen);
}

// The largest whole-pixel rectangle inside the float rectangle.
KwGIntegerRectangle InnerPixels(KwGRectangle rect) {
    // Edges are rounded inwards: x = 10.3 with width 5.5 spans 11 to 15, a width of 4. With width
    // 0.4 the right edge, 10, falls left of 11, and the width is held at 0 instead of wrapping
    // round as unsigned.
    float left = std::ceil(rect.x), top = std::ceil(rect.y);
    float right = std::floor(rect.x + rect.width), bottom = std::floor(rect.y + rect.height);
    return {int32_t(left), int32_t(top), uint32_t(std::max(0.0f, right - left)),
            uint32_t(std::max(0.0f, bottom - top))};
}

// Draws the control into the library context, opened for the drawing when it is closed.
void DrawControl(KwControl& control, KwGContextRef gcontext, KwRectangle dirty) {
    // Remembered so that only a control opened here is closed again. A return added between the
    // two would leave the control open.
    bool opened = control.getOpenCount() == 0;
    if (opened)
        control.open();
    KwSnapshotContext context(gcontext);
    context.save();
    context.clipToRect(dirty);
    control.draw(context, dirty, true, false);
    context.restore();
    if (opened)
        control.close();
}

} // namespace

KwObjectShape KwObjectLockShape(KwObject& object) {
    KwObjectShape shape;
    shape.object = &object;
    KwRectangle rect = object.getRect();
    // An empty object keeps the default kind kNone, whose zero bounds overlap nothing.
    if (KwRectangleIsEmpty(rect))
        return shape;
    shape.kind = object.getType() > kKwObjectTypeCard ? KwShapeKind::kBounds
                                                      : KwShapeKind::kRectangle;
    shape.bounds = KwGRectangleApplyAffineTransform(KwGRectangleFromRectangle(rect), DeviceTransform(object));
    return shape;
}

KwGRectangle KwShapeGetBounds(const KwObjectShape& shape) {
    return shape.kind == KwShapeKind::kNone ? KwGRectangle{0, 0, 0, 0} : shape.bounds;
}

bool KwShapeToMask(const KwObjectShape& shape, KwGIntegerRectangle region, KwShapeMask& r_mask) {
    r_mask.x = region.x;
    r_mask.y = region.y;
    r_mask.width = region.width;
    r_mask.height = region.height;
    r_mask.scale = 1;
    // The pixels start fully transparent, and a shape that is not drawn leaves them so. Widening
    // to size_t before multiplying keeps large regions from overflowing 32 bits.
    r_mask.pixels.assign(size_t(region.width) * region.height, 0);
    if (region.width == 0 || region.height == 0)
        return true;
    if (shape.kind != KwShapeKind::kBounds)
        return true;
    KwGContextRef gcontext;
    // The context draws straight into the mask's pixels, with 4 bytes per pixel in each row, so
    // the vector must not be resized until the context is released.
    if (!KwGContextCreateWithPixels(region.width, region.height, region.width * 4,
                                    r_mask.pixels.data(), true, gcontext))
        return false;
    // Device pixels of the region from its origin, the object's coordinates mapped onto them.
    KwGContextSetTransform(
        gcontext, KwGAffineTransformConcat(
                      KwGAffineTransformMakeTranslation(-float(region.x), -float(region.y)),
                      DeviceTransform(*shape.object)));
    KwRectangle card_rect = shape.object->getRect();
    // The cast relies on KwObjectLockShape giving kBounds only to types above kKwObjectTypeCard;
    // the test of the kind above keeps stacks and cards from getting here.
    DrawControl(static_cast<KwControl&>(*shape.object), gcontext, card_rect);
    // Validity has to be read before the release. An error during drawing makes the whole mask
    // count as failed.
    bool drawn = KwGContextIsValid(gcontext);
    KwGContextRelease(gcontext);
    return drawn;
}

bool KwMaskHitTest(KwGIntegerRectangle region, const KwShapeMask& mask, uint32_t threshold) {
    // Clamping to the mask first keeps the indexes below within its pixels. With the mask at x =
    // 100 and the common part at 104, reading starts at column 4.
    KwGIntegerRectangle inside = KwGIntegerRectangleIntersection(
        region, KwGIntegerRectangle{mask.x, mask.y, mask.width, mask.height});
    for (uint32_t row = 0; row < inside.height; row++)
        for (uint32_t column = 0; column < inside.width; column++)
            if (mask.alphaAt(uint32_t(inside.x - mask.x) + column,
                             uint32_t(inside.y - mask.y) + row) > threshold)
                return true;
    return false;
}

void KwMaskRowBits(uint32_t threshold, const KwShapeMask& mask, int32_t row, float x_start,
                   float x_step, uint32_t count, uint8_t* r_bits) {
    // Clearing comes first, so a row outside the mask still yields valid, empty bits. The negative
    // test must precede the unsigned cast.
    std::fill_n(r_bits, (count + 7) / 8, uint8_t(0));
    if (row < 0 || uint32_t(row) >= mask.height)
        return;
    float x = x_start;
    for (uint32_t i = 0; i < count; i++, x += x_step) {
        // Rounding down sends -0.5 to column -1, which is rejected; a plain cast would cut it to
        // column 0.
        float column = std::floor(x);
        if (column >= 0 && column < float(mask.width) &&
            mask.alphaAt(uint32_t(column), uint32_t(row)) >= threshold)
            r_bits[i / 8] |= uint8_t(0x80u >> (i % 8));
    }
}

bool KwObjectIntersects(KwObject& a, KwObject& b, uint32_t threshold) {
    // An alpha value is at most 255, so no pixel could reach such a threshold.
    if (threshold >= 256)
        return false;
    // Screen coordinates are common to all stacks. This cheap test rejects most separate objects
    // before any shape is built or drawn, and it settles threshold 0 alone.
    KwGRectangle screen_a =
        KwGRectangleApplyAffineTransform(KwGRectangleFromRectangle(a.getRect()), ScreenTransform(a));
    KwGRectangle screen_b =
        KwGRectangleApplyAffineTransform(KwGRectangleFromRectangle(b.getRect()), ScreenTransform(b));
    if (IsEmpty(screen_a) || IsEmpty(screen_b) ||
        IsEmpty(KwGRectangleIntersection(screen_a, screen_b)))
        return false;
    if (threshold == 0)
        return true;

    KwObjectShape shape_a = KwObjectLockShape(a);
    KwObjectShape shape_b = KwObjectLockShape(b);
    KwGRectangle overlap =
        KwGRectangleIntersection(KwShapeGetBounds(shape_a), KwShapeGetBounds(shape_b));
    if (IsEmpty(overlap))
        return false;
    bool rect_a = shape_a.kind == KwShapeKind::kRectangle;
    bool rect_b = shape_b.kind == KwShapeKind::kRectangle;
    if (rect_a && rect_b)
        return true;
    // An overlap that holds no whole device pixel counts as no intersection once a mask is needed.
    KwGIntegerRectangle region = InnerPixels(overlap);
    if (region.width == 0 || region.height == 0)
        return false;
    // The region lies inside the overlap, so the rectangle covers all of it, and only the other
    // object has to be drawn.
    if (rect_a || rect_b) {
        KwShapeMask mask;
        return KwShapeToMask(rect_a ? shape_b : shape_a, region, mask) &&
               KwMaskHitTest(region, mask, threshold);
    }
    KwShapeMask mask_a, mask_b;
    // A mask that could not be made gives false, the same answer as no overlap.
    if (!KwShapeToMask(shape_a, region, mask_a) || !KwShapeToMask(shape_b, region, mask_b))
        return false;
    std::vector<uint8_t> bits_a((region.width + 7) / 8), bits_b(bits_a.size());
    for (uint32_t row = 0; row < region.height; row++) {
        int32_t y = region.y + int32_t(row);
        // Both masks start at the region's origin with scale 1, so this amounts to the row index,
        // a start of 0 and a step of 1. Bit i in either buffer then stands for the same device
        // pixel.
        KwMaskRowBits(threshold, mask_a, int32_t(float(y - mask_a.y) * mask_a.scale),
                      float(region.x - mask_a.x) * mask_a.scale, mask_a.scale, region.width,
                      bits_a.data());
        KwMaskRowBits(threshold, mask_b, int32_t(float(y - mask_b.y) * mask_b.scale),
                      float(region.x - mask_b.x) * mask_b.scale, mask_b.scale, region.width,
                      bits_b.data());
        // A shared bit means both objects reach the threshold at one pixel. Unused bits of the
        // last byte are clear in both buffers and cannot match.
        for (size_t i = 0; i < bits_a.size(); i++)
            if ((bits_a[i] & bits_b[i]) != 0)
                return true;
    }
    return false;
}
