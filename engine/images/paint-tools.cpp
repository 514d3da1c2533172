// The paint tools: mouse gestures on an editable image become paint on its canvas. Shapes are
// rubber-banded against a backup of the canvas; brush, eraser and spray stamps and the bucket's
// fill gather in a coverage mask that is painted through; curves and polygons collect points.
#include "images/editable-rep.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/rectangle.h"
#include "images/flood-fill.h"
#include "images/image.h"
#include "images/paint-settings.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <utility>

// Turns mouse gestures into paint on the canvas of an image. A move stores the mouse's card
// position in current_; press, move and release then run beginAction, continueAction and
// endAction, which branch on Kwtool. Shapes and polygon segments are redrawn from backup_bitmap_
// at each step, stamps and the bucket go through mask_, and the pencil and curve draw straight
// onto the canvas. Positions are card coordinates, while selection_rect_, the mask and the bitmaps
// use canvas coordinates. Changed areas gather in changed_ until takeChangedRect fetches them.
// This flag, shared by the painting steps, is set by a press of button 3 and lasts until the
// gesture ends.
bool Kwpainterasing = false;

namespace {

// Compared directly with Kwtool, so the numbers are fixed, gaps included.
enum Tool : uint16_t {
    kBrowse = 1,
    kBrush = 2,
    kBucket = 3,
    kCurve = 5,
    kEraser = 7,
    kHelp = 10,
    kImage = 11,
    kLine = 13,
    kOval = 14,
    kPencil = 15,
    kPointer = 16,
    kPolygon = 17,
    kRectangle = 18,
    kRegularPolygon = 19,
    kRoundedRectangle = 20,
    kSelect = 24,
    kSpray = 25,
};

// Bits that may be set together, so each is tested with a mask and not by equality.
enum : uint16_t {
    kModifierShift = 0x1,
    kModifierCommand = 0x2,
    kModifierOption = 0x4,
};

// A point list holds at most the display's largest polygon.
constexpr size_t kMostPoints = 3500;
// Counted in canvas pixels for both width and height; endSelect gives up a selection that falls
// short in either.
constexpr int32_t kSmallestSelection = 3;

// Asked anew at each step, so pressing or letting go of a key during a drag takes effect at the
// next redraw. Without the display service no modifier counts as down.
uint16_t modifiers() {
    return Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
}

// The polygon and the line are included here but end differently, so endAction tests for them
// before it asks this.
bool isShapeTool(uint16_t tool) {
    return tool == kLine || tool == kOval || tool == kRectangle || tool == kRegularPolygon ||
           tool == kRoundedRectangle || tool == kPolygon;
}

// These three tools share mask_ for the whole gesture: beginAction allocates it and endAction
// frees it.
bool isStampTool(uint16_t tool) {
    return tool == kBrush || tool == kEraser || tool == kSpray;
}

// Whatever is not the brush or the eraser falls through to the spray, so ask only for stamping
// tools.
const KwPaintShape& shapeOf(uint16_t tool) {
    return KwPaintGetShape(tool == kBrush    ? kKwPaintShapeBrush
                           : tool == kEraser ? kKwPaintShapeEraser
                                             : kKwPaintShapeSpray);
}

// Keeps a far-off position at the edge of the 16-bit range of KwRectangle instead of letting it
// wrap to the other side.
int16_t clamp16(int32_t value) {
    return int16_t(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

// The rectangle between two corners, both included.
KwRectangle boxBetween(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // The corners may come in any order. For example (9, 2) and (5, 4) give x 5, y 2, width 5,
    // height 3; equal corners give a box of one pixel, never an empty one.
    int32_t left = std::min(x1, x2), top = std::min(y1, y2);
    return {clamp16(left), clamp16(top), uint16_t(std::abs(x2 - x1) + 1),
            uint16_t(std::abs(y2 - y1) + 1)};
}

// Adds n on each side, so the size grows by twice that: {10, 10, 5, 5} grown by 2 is {8, 8, 9, 9}.
KwRectangle grow(KwRectangle r, int32_t n) {
    return {clamp16(r.x - n), clamp16(r.y - n), uint16_t(r.width + 2 * n),
            uint16_t(r.height + 2 * n)};
}

// A drawing context over the canvas's own premultiplied pixels; null when none can be made.
KwGContextRef canvasContext(KwImageBitmap* canvas) {
    // The caller owns the context and must release it, as each drawing method here does at its
    // end.
    KwGRaster raster;
    KwImageBitmapGetRaster(canvas, true, raster);
    KwGContextRef context = nullptr;
    return KwGContextCreateWithRaster(raster, context) ? context : nullptr;
}

// The paint as fill or stroke: transparent while erasing, else the pattern or the colour.
void setPaint(KwGContextRef context, const KwPaint& paint, KwColor color, bool fill) {
    if (Kwpainterasing) {
        (fill ? KwGContextSetFillRGBAColor : KwGContextSetStrokeRGBAColor)(context, 0, 0, 0, 0);
        return;
    }
    // The pattern is asked for with the context's current transform, so a caller that translates
    // the context must do so before it sets the paint. When there is no pattern, or it yields no
    // image, the plain colour below is used.
    KwGImageRef image = nullptr;
    KwGAffineTransform transform;
    if (paint.pattern != nullptr &&
        KwPatternGetImage(paint.pattern, KwGContextGetDeviceTransform(context), image, transform)) {
        KwGImageFilter filter = kKwGImageFilterNone;
        KwPatternGetFilter(paint.pattern, filter);
        (fill ? KwGContextSetFillPattern : KwGContextSetStrokePattern)(context, image, transform,
                                                                       filter);
        KwPatternReleaseImage(paint.pattern, image);
        return;
    }
    (fill ? KwGContextSetFillRGBAColor : KwGContextSetStrokeRGBAColor)(
        context, color.red / 65535.0f, color.green / 65535.0f, color.blue / 65535.0f, 1);
}

// The stroke of shapes: the line size (1 when 0), the dashes, round or square ends.
void setStroke(KwGContextRef context) {
    // With the option key down the outline takes the brush's paint instead of the pen's.
    bool with_brush = (modifiers() & kModifierOption) != 0;
    setPaint(context, with_brush ? Kwbrushpaint : Kwpenpaint,
             with_brush ? Kwbrushcolor : Kwpencolor, false);
    KwGContextSetStrokeWidth(context, Kwlinesize == 0 ? 1 : Kwlinesize);
    if (!Kwdashes.empty()) {
        // The dash list holds bytes while the context takes floats, hence the converted copy.
        std::vector<float> lengths(Kwdashes.begin(), Kwdashes.end());
        KwGContextSetStrokeDashes(context, 0, lengths.data(), uint32_t(lengths.size()));
    }
    if (Kwroundends) {
        KwGContextSetStrokeCapStyle(context, kKwGCapStyleRound);
        KwGContextSetStrokeJoinStyle(context, kKwGJoinStyleRound);
    } else {
        KwGContextSetStrokeCapStyle(context, kKwGCapStyleSquare);
        KwGContextSetStrokeJoinStyle(context, kKwGJoinStyleMiter);
        KwGContextSetStrokeMiterLimit(context, 1);
    }
}

// The grid function works on 16-bit values, so the coordinates are narrowed by clamping, snapped,
// and written back in place.
void snap(int32_t& x_x, int32_t& x_y) {
    int16_t x = clamp16(x_x), y = clamp16(x_y);
    KwSnapToGrid(x);
    KwSnapToGrid(y);
    x_x = x;
    x_y = y;
}

} // namespace

// --- the mouse ---

bool KwEditableImageRep::mouseDown(uint16_t button) {
    if (button != 1 && button != 3)
        return false;
    // Erasing is decided when a gesture starts. A press of button 3 during a running one, such as
    // an open polygon, must not switch it.
    if (button == 3 && !isActing())
        Kwpainterasing = true;
    if ((state_ & kStateDragging) != 0 && Kwtool == kPolygon) {
        // A press on the first point, or with a button other than the one that began the polygon,
        // finishes it. Both points have been through the grid, so exact equality is enough to
        // detect closing.
        if (current_ == points_.front() || button != polygon_button_) {
            if (current_ == points_.front())
                points_.push_back(current_);
            endAction();
            Kwpainterasing = false;
            return true;
        }
        // Stops at 3499 points, which leaves a place for the closing point added above: 3499 + 1 =
        // 3500. Beyond that, further corners are not recorded.
        if (points_.size() + 1 < kMostPoints)
            points_.push_back(current_);
        // The canvas with the segment just placed becomes the new backup. Otherwise the next
        // rubber-band step would restore the older picture and wipe that segment out.
        KwImageBitmap* copy = nullptr;
        if (KwImageBitmapCopy(canvas_, copy)) {
            KwImageBitmapDestroy(backup_bitmap_);
            backup_bitmap_ = copy;
        }
        // The next segment starts here, and the area to restore shrinks to this point, so earlier
        // segments are left alone.
        start_ = current_;
        shape_area_ = boxBetween(current_.x, current_.y, current_.x, current_.y);
        return true;
    }
    if (Kwtool == kPolygon) {
        // The polygon takes clicks until it is closed, also those outside the image's window.
        polygon_button_ = button;
        if (Kwdisplayservices.holdPointer != nullptr && owner_ != nullptr) {
            Kwdisplayservices.holdPointer(owner_->getStackObject());
            holds_pointer_ = true;
        }
    }
    beginAction();
    return true;
}

bool KwEditableImageRep::mouseMove(int32_t x, int32_t y) {
    current_ = {x, y};
    if (isActing()) {
        continueAction();
        return true;
    }
    // Moving the mouse with another tool chosen puts a leftover selection down; with the select
    // tool it stays.
    if (hasSelection()) {
        if (Kwtool == kSelect)
            return true;
        dropSelection();
    }
    return false;
}

bool KwEditableImageRep::mouseUp() {
    if (Kwtool == kBrowse || Kwtool == kHelp || Kwtool == kImage || Kwtool == kPointer)
        return false;
    // Returns before the erasing flag is cleared, because the polygon's later segments still need
    // it.
    if (Kwtool == kPolygon)
        return true; // goes on until it is closed
    if (isActing())
        endAction();
    Kwpainterasing = false;
    return true;
}

// An open polygon can be finished by a double click of button 1, or of button 3 if it is being
// drawn erasing. The release below repeats this test, so both halves of the click agree.
bool KwEditableImageRep::mouseDoubleDown(uint16_t button) {
    return (state_ & kStateDragging) != 0 && Kwtool == kPolygon &&
           (button == 1 || (button == 3 && Kwpainterasing));
}

bool KwEditableImageRep::mouseDoubleUp(uint16_t button) {
    if (!mouseDoubleDown(button))
        return false;
    endAction();
    Kwpainterasing = false;
    return true;
}

void KwEditableImageRep::releasePointer() {
    // The flag is cleared as it is read, so a second call does nothing and the pointer is let go
    // once for each hold.
    if (std::exchange(holds_pointer_, false) && Kwdisplayservices.releasePointer != nullptr)
        Kwdisplayservices.releasePointer();
}

void KwEditableImageRep::endIfDragging() {
    if (isActing())
        endAction();
}

// Reading also empties the record, so the caller must use the rectangle it gets; the next call
// reports just what changed since.
KwRectangle KwEditableImageRep::takeChangedRect() {
    KwRectangle changed = changed_;
    changed_ = {};
    return changed;
}

void KwEditableImageRep::noteChanged(KwRectangle card_rect) {
    // Takes card coordinates and drops whatever lies outside the image. A width of 0 in changed_
    // means nothing is recorded yet, in which case the new area replaces it instead of being
    // joined with the origin.
    KwRectangle limited = KwRectangleIntersect(card_rect, image_rect_);
    if (limited.width == 0 || limited.height == 0)
        return;
    changed_ = changed_.width == 0 ? limited : KwRectangleUnion(changed_, limited);
}

// --- actions ---

void KwEditableImageRep::beginAction() {
    start_ = previous_ = current_;
    uint16_t tool = Kwtool;
    // One image at a time holds the active selection: another's is put down first.
    if (KwImage* holder = KwImageFromObject(Kwselectedimage.getObject());
        tool == kSelect && holder != nullptr && holder != owner_)
        holder->finishEditableRep();
    // Comes before any tool touches the canvas, so the undo state holds the picture as it was
    // before the gesture.
    saveUndo();
    if (isStampTool(tool)) {
        // Without memory for the mask the drag never starts, and kStateDragging stays clear.
        if (!allocateMask())
            return;
        state_ |= kStateDragging;
        // From and to are the same point, so a press without movement still leaves one stamp.
        stampAlong(current_, current_);
    } else if (tool == kBucket) {
        // The bucket does all its work in the press and does not set kStateDragging, so endAction
        // has nothing to finish for it.
        bucketFill();
    } else if (isShapeTool(tool)) {
        beginShape();
        if (tool == kPolygon) {
            // beginShape has already snapped current_, so the first corner lies on the grid and
            // can be matched by the closing press.
            points_.assign(1, current_);
            drawPolyline(false);
        } else {
            rubberBandShape();
        }
    } else if (tool == kPencil) {
        state_ |= kStateDragging;
        drawPencilSegment();
    } else if (tool == kCurve) {
        points_.assign(1, current_);
        state_ |= kStateDragging;
    } else if (tool == kSelect) {
        beginSelect();
    }
    KwImageBitmapCheckTransparency(canvas_);
}

void KwEditableImageRep::continueAction() {
    uint16_t tool = Kwtool;
    if (tool == kSelect) {
        continueSelect();
        return;
    }
    if (isStampTool(tool)) {
        // The spray stamps once at the new position, while brush and eraser fill the way from the
        // last one so that quick moves leave no gaps.
        stampAlong(tool == kSpray ? current_ : previous_, current_);
        previous_ = current_;
    } else if (tool == kPencil) {
        drawPencilSegment();
    } else if (tool == kCurve) {
        if (points_.size() + 1 < kMostPoints)
            points_.push_back(current_);
        drawPolyline(false);
    } else if (tool == kPolygon) {
        drawPolyline(false);
    } else if (isShapeTool(tool)) {
        rubberBandShape();
    }
    KwImageBitmapCheckTransparency(canvas_);
}

void KwEditableImageRep::endAction() {
    bool dragging = (state_ & kStateDragging) != 0;
    // Cleared first, with the old value kept in a local, since the select branch must run even for
    // a move, which never sets this bit.
    state_ &= ~kStateDragging;
    uint16_t tool = Kwtool;
    // A polygon left by a change of tool (select all, a paste) lets the pointer go too.
    if (tool != kPolygon && tool != kCurve)
        releasePointer();
    if (tool == kSelect) {
        endSelect();
        return;
    }
    if (!dragging)
        return;
    if (isStampTool(tool)) {
        freeMask();
    } else if (tool == kLine) {
        // Drawn once more so that the final position and the modifiers held at release count.
        if (!Kwpainterasing)
            rubberBandShape();
    } else if (tool == kPolygon || tool == kCurve) {
        releasePointer();
        // Must run before the points are cleared, as it strokes the whole path from them.
        drawPolyline(true);
        points_.clear();
    } else if (isShapeTool(tool)) {
        rubberBandShape();
    }
    if (backup_bitmap_ != nullptr) {
        KwImageBitmapDestroy(backup_bitmap_);
        backup_bitmap_ = nullptr;
    }
    KwImageBitmapCheckTransparency(canvas_);
}

// --- shapes ---

void KwEditableImageRep::beginShape() {
    state_ |= kStateDragging;
    // The snap has to come before start_ is stored, so that the fixed corner lies on the grid too.
    snap(current_.x, current_.y);
    start_ = previous_ = current_;
    shape_area_ = boxBetween(current_.x, current_.y, current_.x, current_.y);
    // This copy is what each rubber-band step restores from. If it cannot be made, an earlier
    // backup is left as it is.
    KwImageBitmap* copy = nullptr;
    if (KwImageBitmapCopy(canvas_, copy)) {
        KwImageBitmapDestroy(backup_bitmap_);
        backup_bitmap_ = copy;
    }
}

void KwEditableImageRep::rubberBandShape() {
    drawShape(Kwtool);
}

void KwEditableImageRep::drawShape(uint16_t tool) {
    snap(current_.x, current_.y);
    // For a polygon this method draws just the open segment, from start_ to the mouse, in the same
    // way as a line.
    bool line_like = tool == kLine || tool == kPolygon;
    int32_t sx = start_.x, sy = start_.y, cx = current_.x, cy = current_.y;
    if ((modifiers() & kModifierShift) != 0) {
        if (line_like) {
            // Shift turns the line to the nearest multiple of a full turn divided by Kwslices,
            // keeping its length. With 16 slices the step is 22.5 degrees: a line from (0, 0) to
            // (100, 30) is about 104.4 long at 16.7 degrees, becomes 22.5 degrees and ends at (96,
            // 39). The lower bound of 2 also prevents a division by zero.
            double distance = std::hypot(cx - sx, cy - sy);
            double step = 2 * M_PI / std::max<uint16_t>(Kwslices, 2);
            double angle = std::round(std::atan2(cy - sy, cx - sx) / step) * step;
            cx = sx + int32_t(distance * std::cos(angle));
            cy = sy + int32_t(distance * std::sin(angle));
        } else if (tool != kRegularPolygon) {
            // The shorter side wins and each direction is kept: from (10, 10) to (50, 30) the side
            // is 20 and the corner becomes (30, 30).
            int32_t side = std::min(std::abs(cx - sx), std::abs(cy - sy));
            cx = sx + (cx < sx ? -side : side);
            cy = sy + (cy < sy ? -side : side);
        }
    }
    // With "centered" the start point is the middle: the far corner mirrors the mouse.
    int32_t fx = sx, fy = sy;
    if (Kwcentered && tool != kRegularPolygon && tool != kPolygon) {
        // With the start at (50, 50) and the mouse at (70, 60), the far corner is (30, 40), which
        // gives a box 41 wide and 21 high.
        fx = 2 * sx - cx;
        fy = 2 * sy - cy;
    }
    KwRectangle box = boxBetween(fx, fy, cx, cy);
    double radius = std::hypot(cx - sx, cy - sy);
    if (tool == kRegularPolygon) {
        // The regular polygon is built around the start point, so its box is the square that holds
        // the whole circle, rounded up to full pixels.
        int32_t r = int32_t(std::ceil(radius));
        box = boxBetween(sx - r, sy - r, sx + r, sy + r);
    }
    // Put back what the last step drew, then draw anew.
    int32_t margin = Kwlinesize / 2 + 1;
    // Covers both the previous shape and the new one, plus half the line width, so that a
    // shrinking shape leaves no remains behind.
    KwRectangle area = grow(KwRectangleUnion(box, shape_area_), margin);
    area.width++;
    area.height++;
    if (backup_bitmap_ != nullptr) {
        KwRectangle canvas_area = KwRectangleOffset(area, -image_rect_.x, -image_rect_.y);
        KwImageBitmapBlit(backup_bitmap_, canvas_, canvas_area.x, canvas_area.y, canvas_area.x,
                          canvas_area.y, canvas_area.width, canvas_area.height);
    }
    noteChanged(area);
    // Stores the bare box without the margin; the next step adds the margin itself.
    shape_area_ = box;

    KwGContextRef context = canvasContext(canvas_);
    if (context == nullptr)
        return;
    // Maps card coordinates to the canvas, and the half pixel puts whole coordinates on pixel
    // centres, so that a line of width 1 covers one row of pixels instead of straddling two.
    KwGContextTranslateCTM(context, float(-image_rect_.x) + 0.5f, float(-image_rect_.y) + 0.5f);
    // Lines are stroked even at line size 0, where setStroke uses 1. Other shapes then have no
    // outline, and with "filled" off nothing is drawn.
    bool stroke = line_like || Kwlinesize != 0;
    bool fill = Kwfilled && !line_like;
    // The box counts both edge pixels, while the path runs from centre to centre, hence one less:
    // a box 41 wide gives a path 40 long.
    float left = box.x, top = box.y, width = box.width - 1, height = box.height - 1;
    KwGContextBeginPath(context);
    switch (tool) {
    case kLine:
    case kPolygon:
        KwGContextMoveTo(context, float(fx), float(fy));
        KwGContextLineTo(context, float(cx), float(cy));
        break;
    case kRectangle:
        KwGContextAddRectangle(context, left, top, width, height);
        break;
    case kRoundedRectangle:
        KwGContextAddRoundedRectangle(context, left, top, width, height, Kwroundheight,
                                      Kwroundheight);
        break;
    case kOval: {
        float ox = left + width / 2, oy = top + height / 2;
        // The angles are mirrored for the context's direction, so start and end change places:
        // start 0 with arc 90 becomes 270 to 360. Full turns take the plain arc below, anything
        // else the sector.
        float start = 360.0f - Kwstartangle - Kwarcangle, end = 360.0f - Kwstartangle;
        if (Kwarcangle != 0 && Kwarcangle % 360 == 0)
            KwGContextAddArc(context, ox, oy, width / 2, height / 2, 0, start, end);
        else
            KwGContextAddSector(context, ox, oy, width / 2, height / 2, 0, start, end);
        break;
    }
    case kRegularPolygon: {
        // The first corner points at the mouse, so dragging both sizes and turns the polygon;
        // shift holds the turn to the slice steps.
        double first = std::atan2(cy - sy, cx - sx);
        if ((modifiers() & kModifierShift) != 0) {
            double step = 2 * M_PI / std::max<uint16_t>(Kwslices, 2);
            first = std::round(first / step) * step;
        }
        // Fewer than three sides would enclose nothing, so 3 is the least.
        uint16_t sides = std::max<uint16_t>(Kwpolysides, 3);
        for (uint16_t i = 0; i < sides; i++) {
            double angle = first + 2 * M_PI * i / sides;
            float x = float(sx + radius * std::cos(angle)),
                  y = float(sy + radius * std::sin(angle));
            (i == 0 ? KwGContextMoveTo : KwGContextLineTo)(context, x, y);
        }
        KwGContextCloseSubpath(context);
        break;
    }
    default:
        break;
    }
    if (fill)
        setPaint(context, Kwbrushpaint, Kwbrushcolor, true);
    if (stroke)
        setStroke(context);
    if (fill && stroke)
        KwGContextFillAndStroke(context);
    else if (fill)
        KwGContextFill(context);
    else if (stroke)
        KwGContextStroke(context);
    KwGContextRelease(context);
}

// A polygon's segments so far, or a curve's path; the final one fills a closed path of more than
// two points when "filled" is on and strokes it.
void KwEditableImageRep::drawPolyline(bool final) {
    // An open polygon shows just its current segment, since the finished ones are already in the
    // backup.
    if (!final && Kwtool == kPolygon) {
        drawShape(kPolygon);
        return;
    }
    if (points_.empty())
        return;
    KwGContextRef context = canvasContext(canvas_);
    if (context == nullptr)
        return;
    KwGContextTranslateCTM(context, float(-image_rect_.x) + 0.5f, float(-image_rect_.y) + 0.5f);
    KwGContextBeginPath(context);
    // During a curve's drag just the newest segment is added, the earlier ones being on the canvas
    // already. The final pass starts at 0 and strokes the whole path, so that joins and dashes run
    // through it.
    size_t first = final ? 0 : points_.size() >= 2 ? points_.size() - 2 : 0;
    for (size_t i = first; i < points_.size(); i++)
        (i == first ? KwGContextMoveTo : KwGContextLineTo)(context, float(points_[i].x),
                                                           float(points_[i].y));
    bool fill = final && Kwfilled && points_.size() > 2;
    if (fill) {
        KwGContextCloseSubpath(context);
        setPaint(context, Kwbrushpaint, Kwbrushcolor, true);
    }
    setStroke(context);
    if (fill)
        KwGContextFillAndStroke(context);
    else
        KwGContextStroke(context);
    KwGContextRelease(context);
    if (final) {
        // The final path may touch any part of the image, so all of it is reported.
        noteChanged(image_rect_);
        return;
    }
    Point a = points_[first], b = points_.back();
    noteChanged(grow(boxBetween(a.x, a.y, b.x, b.y), Kwlinesize / 2 + 1));
}

void KwEditableImageRep::drawPencilSegment() {
    KwGContextRef context = canvasContext(canvas_);
    if (context == nullptr)
        return;
    // The pencil makes hard pixels: no smoothing, a width of 1 whatever the line size, and the
    // plain pen colour without its pattern.
    KwGContextSetShouldAntialias(context, false);
    KwGContextTranslateCTM(context, float(-image_rect_.x) + 0.5f, float(-image_rect_.y) + 0.5f);
    if (Kwpainterasing) {
        // In this mode the stroke removes what it covers; the opaque colour makes it do so fully.
        KwGContextSetBlendMode(context, kKwGBlendModeClear);
        KwGContextSetStrokeRGBAColor(context, 1, 1, 1, 1);
    } else {
        KwGContextSetStrokeRGBAColor(context, Kwpencolor.red / 65535.0f,
                                     Kwpencolor.green / 65535.0f, Kwpencolor.blue / 65535.0f, 1);
    }
    KwGContextSetStrokeWidth(context, 1);
    KwGContextSetStrokeCapStyle(context, kKwGCapStyleSquare);
    KwGContextBeginPath(context);
    KwGContextMoveTo(context, float(previous_.x), float(previous_.y));
    KwGContextLineTo(context, float(current_.x), float(current_.y));
    KwGContextStroke(context);
    KwGContextRelease(context);
    noteChanged(grow(boxBetween(previous_.x, previous_.y, current_.x, current_.y), 1));
    // The next segment continues from here, which keeps the stroke connected.
    previous_ = current_;
}

// --- stamps, the mask and the bucket ---

bool KwEditableImageRep::allocateMask() {
    try {
        // One zeroed byte per canvas pixel, in rows of canvas width without padding; stampAlong
        // and paintMask rely on this layout. The product is formed in size_t so that it does not
        // overflow 32 bits on 64-bit systems.
        mask_.assign(size_t(canvas_->width) * canvas_->height, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void KwEditableImageRep::freeMask() {
    mask_.clear();
    // Clearing alone would keep the storage; this asks for it to be given back between gestures.
    mask_.shrink_to_fit();
}

// The tool's shape stamped into the mask at every point of the digital line between the two
// points (one step along the longer axis a stamp), its top-left corner at p + 1 - hot spot.
void KwEditableImageRep::stampAlong(Point from, Point to) {
    const KwPaintShape& shape = shapeOf(Kwtool);
    KwGRaster stamp;
    if (shape.image == nullptr || mask_.empty() || !KwGImageGetRaster(shape.image, stamp))
        return;
    auto stampAt = [&](Point card) {
        Point p = toCanvas(card);
        // May be negative or reach past the canvas, so each row and pixel of the stamp is tested
        // below and the parts outside are skipped.
        int32_t left = p.x + 1 - shape.hot_x, top = p.y + 1 - shape.hot_y;
        for (uint32_t y = 0; y < stamp.height; y++) {
            int32_t my = top + int32_t(y);
            if (my < 0 || uint32_t(my) >= canvas_->height)
                continue;
            auto* row = reinterpret_cast<const uint32_t*>(
                static_cast<const uint8_t*>(stamp.pixels) + size_t(y) * stamp.stride);
            for (uint32_t x = 0; x < stamp.width; x++) {
                int32_t mx = left + int32_t(x);
                if (mx < 0 || uint32_t(mx) >= canvas_->width)
                    continue;
                uint32_t alpha = row[x] >> 24;
                uint8_t& cover = mask_[size_t(my) * canvas_->width + size_t(mx)];
                // Lays the stamp's alpha over the cover already there, so overlaps build up
                // towards 255 without passing it: 128 over 128 gives about 192. Replacing the
                // value would let a soft edge thin out an earlier stamp.
                cover = uint8_t(alpha + KwImageMultiplyChannel(cover, 255 - alpha));
            }
        }
    };
    int32_t dx = std::abs(to.x - from.x), dy = std::abs(to.y - from.y);
    int32_t step_x = from.x < to.x ? 1 : -1, step_y = from.y < to.y ? 1 : -1;
    int32_t error = dx - dy;
    // From (0, 0) to (4, 2) this stamps at (0, 0), (1, 0), (2, 1), (3, 1) and (4, 2). The stamp
    // comes before the end test, so both ends are included.
    for (Point p = from;;) {
        stampAt(p);
        if (p == to)
            break;
        // Computed once for both tests below; working it out again after the first changes error
        // would bend the line.
        int32_t twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            p.x += step_x;
        }
        if (twice < dx) {
            error += dx;
            p.y += step_y;
        }
    }
    int32_t width = int32_t(stamp.width), height = int32_t(stamp.height);
    KwRectangle line = boxBetween(from.x, from.y, to.x, to.y);
    // The line's box moved by the same offset as the stamps and widened by the stamp's size, so it
    // covers the stamps at both ends.
    noteChanged({clamp16(line.x + 1 - shape.hot_x), clamp16(line.y + 1 - shape.hot_y),
                 uint16_t(line.width + width), uint16_t(line.height + height)});
    paintMask();
}

// The whole mask painted onto the canvas: through the brush paint, or clearing alpha in
// proportion to it for the eraser and while erasing.
void KwEditableImageRep::paintMask() {
    KwGContextRef context = canvasContext(canvas_);
    if (context == nullptr)
        return;
    if (Kwtool == kEraser || Kwpainterasing) {
        KwGContextSetBlendMode(context, kKwGBlendModeClear);
        KwGContextSetFillRGBAColor(context, 1, 1, 1, 1);
    } else {
        setPaint(context, Kwbrushpaint, Kwbrushcolor, true);
    }
    // The raster borrows mask_ without copying, so the mask must stay allocated until the drawing
    // is done. No translation is set, since the mask already matches the canvas pixel for pixel.
    KwGRaster raster = {kKwGRasterFormatA8, canvas_->width, canvas_->height, canvas_->width,
                        mask_.data()};
    KwGContextDrawPixels(context, raster, {0, 0, float(canvas_->width), float(canvas_->height)},
                         kKwGImageFilterNone);
    KwGContextRelease(context);
}

void KwEditableImageRep::bucketFill() {
    Point p = toCanvas(current_);
    // A press beside the canvas has no pixel to start from and changes nothing.
    if (p.x < 0 || p.y < 0 || uint32_t(p.x) >= canvas_->width || uint32_t(p.y) >= canvas_->height)
        return;
    if (!allocateMask())
        return;
    // The fill marks its area in the mask first, and the paint then goes through it in one step,
    // so a pattern cannot disturb the search for matching pixels.
    if (KwImageBitmapFloodFill(canvas_, p.x, p.y, mask_.data(), canvas_->width))
        paintMask();
    freeMask();
    noteChanged(image_rect_);
}

// --- the select tool ---

void KwEditableImageRep::beginSelect() {
    Point p = toCanvas(current_);
    // A press inside the selection starts moving it. The command key leaves a copy behind: a
    // selection not yet floating is then lifted without cutting, and a floating one is first put
    // onto the canvas where it is.
    if (hasSelection() && KwRectangleContainsPoint(selection_rect_, p.x, p.y)) {
        snap(current_.x, current_.y);
        start_ = previous_ = current_;
        bool leave_copy = (modifiers() & kModifierCommand) != 0;
        if ((state_ & kStateFloating) == 0)
            liftSelection(!leave_copy);
        else if (leave_copy)
            compositeSelection();
        state_ |= kStateMoving;
        return;
    }
    // A press outside what selectAll or a paste selected puts it down and gives the tool back.
    bool gave_back = giveBackSavedTool();
    dropSelection();
    if (gave_back)
        return;
    snap(current_.x, current_.y);
    start_ = previous_ = current_;
    // Worked out again because the snap moved current_.
    p = toCanvas(current_);
    selection_rect_ = KwRectangleMoveInto({clamp16(p.x), clamp16(p.y), 1, 1}, 0, 0,
                                          int32_t(canvas_->width), int32_t(canvas_->height));
    // The bit for an existing selection is set at once, although endSelect may take it back if the
    // rectangle stays too small.
    state_ |= kStateSelection | kStateDragging;
    markSelected();
}

void KwEditableImageRep::continueSelect() {
    KwRectangle old = selection_rect_;
    if ((state_ & kStateMoving) != 0) {
        // Moves by the distance since the last step and is held inside the canvas, so the
        // selection stops at the edge.
        selection_rect_ = KwRectangleMoveInto(
            KwRectangleOffset(selection_rect_, current_.x - previous_.x, current_.y - previous_.y),
            0, 0, int32_t(canvas_->width), int32_t(canvas_->height));
        previous_ = current_;
    } else {
        snap(current_.x, current_.y);
        int32_t cx = current_.x, cy = current_.y, sx = start_.x, sy = start_.y;
        if ((modifiers() & kModifierShift) != 0) {
            int32_t side = std::min(std::abs(cx - sx), std::abs(cy - sy));
            cx = sx + (cx < sx ? -side : side);
            cy = sy + (cy < sy ? -side : side);
        }
        if (Kwcentered) {
            sx = 2 * start_.x - cx;
            sy = 2 * start_.y - cy;
        }
        // Unlike boxBetween, the corners are treated as edges, without the extra pixel: (10, 10)
        // to (30, 25) selects 20 by 15, and a drag without movement selects nothing.
        Point a = toCanvas({sx, sy}), b = toCanvas({cx, cy});
        KwRectangle box = {clamp16(std::min(a.x, b.x)), clamp16(std::min(a.y, b.y)),
                           uint16_t(std::abs(b.x - a.x)), uint16_t(std::abs(b.y - a.y))};
        selection_rect_ =
            KwRectangleIntersect(box, {0, 0, uint16_t(canvas_->width), uint16_t(canvas_->height)});
    }
    // The old rectangle is reported too, so that its outline is redrawn where the selection has
    // left. The offset turns canvas coordinates into card coordinates.
    noteChanged(
        KwRectangleOffset(KwRectangleUnion(old, selection_rect_), image_rect_.x, image_rect_.y));
}

void KwEditableImageRep::endSelect() {
    if ((state_ & kStateMoving) != 0) {
        // Ends the move alone: the selection stays, still floating, and can be picked up again.
        state_ &= ~kStateMoving;
        return;
    }
    if ((state_ & kStateFloating) != 0 && floating_selection_ != nullptr) {
        KwImageBitmapDestroy(floating_selection_);
        floating_selection_ = nullptr;
        state_ &= ~kStateFloating;
    }
    // A click or a tiny drag thus leaves no selection: 2 by 40 is dropped, 3 by 3 is kept.
    if (selection_rect_.width < kSmallestSelection || selection_rect_.height < kSmallestSelection)
        state_ &= ~kStateSelection;
}
