// The graphic's construction, state and geometry: stroke extents, the outer and inner rectangles,
// rescaling from a snapshot, closing polygons and the vertices of each style.
#include "controls/graphic.h"

#include "base/point-lists.h"
#include "controls/graphic-edit-tools.h"
#include "objects/stack-base.h"
#include "stacks/group.h"

#include <algorithm>
#include <cmath>

namespace {
// Keeps a graphic's points, rectangle, gradients and edit tool in step. The rectangle encloses the
// shape together with its stroke, arrows and markers: computeOuterRect goes from the shape's box
// to it and computeInnerRect goes back. After a change of points, recomputeRect derives the
// rectangle from them; after a change of size, setRect derives the points from a snapshot taken at
// the first resize. Any edit of the points has to drop that snapshot, or the next resize would
// bring the old shape back.
constexpr double kSquareCapFactor = 1.414213562;
constexpr uint32_t kNewGraphicFlags = kKwGraphicFlagRoundCaps | kKwGraphicFlagJoinRound |
                                      kKwGraphicFlagAntialiased;

// The box of the points that are not separators; false when there are none.
bool BoundsOf(const KwGraphic::Points& points, int32_t& r_min_x, int32_t& r_min_y,
              int32_t& r_max_x, int32_t& r_max_y) {
    // Reversed extremes let the first real point set all four values. If there is none, the
    // minimum stays above the maximum and the result is false.
    r_min_x = r_min_y = INT32_MAX;
    r_max_x = r_max_y = INT32_MIN;
    for (KwPoint p : points) {
        if (KwPointIsSeparator(p))
            continue;
        r_min_x = std::min<int32_t>(r_min_x, p.x);
        r_min_y = std::min<int32_t>(r_min_y, p.y);
        r_max_x = std::max<int32_t>(r_max_x, p.x);
        r_max_y = std::max<int32_t>(r_max_y, p.y);
    }
    return r_min_x <= r_max_x && r_min_y <= r_max_y;
}

bool SameRect(KwRectangle a, KwRectangle b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The rectangle, a pixel wider on each side for the dashed outline, and its eight handles.
void DirtySelectedRect(const KwControl& control, KwRectangle rect) {
    auto* stack = static_cast<KwStackBase*>(control.getStack().getObject());
    if (stack == nullptr)
        return;
    stack->dirtyRect(KwRectangleInset(rect, -1));
    KwRectangle handles[8];
    KwControl::computeHandlesOf(rect, handles);
    for (KwRectangle handle : handles)
        stack->dirtyRect(handle);
}
} // namespace

// The style bits are left as the base class set them up; caps and joins start out round.
KwGraphic::KwGraphic() {
    // A new shape is drawn as an outline only: the object's opaque bit is the graphic's fill.
    setFlag(false, uint32_t(kKwGraphicFlagFilled) | kKwObjectFlagShowBorder);
    setFlag(true, kNewGraphicFlags);
}

// The label gains a reference and both gradients are duplicated, because each graphic releases its
// own in the destructor. The edit tool, the snapshot and the cached points start empty: a tool is
// bound to the graphic it was made for, and the other two are built again when needed.
KwGraphic::KwGraphic(const KwGraphic& source)
    : KwCardControl(source), line_size_(source.line_size_), angle_(source.angle_),
      start_angle_(source.start_angle_), arc_angle_(source.arc_angle_),
      round_radius_(source.round_radius_), arrow_size_(source.arrow_size_),
      poly_sides_(source.poly_sides_), marker_line_size_(source.marker_line_size_),
      miter_limit_(source.miter_limit_), points_(source.points_),
      marker_points_(source.marker_points_), dashes_(source.dashes_),
      label_(source.label_ != nullptr ? KwValueRetain(source.label_) : nullptr),
      fill_gradient_(KwGradientFillCopy(source.fill_gradient_)),
      stroke_gradient_(KwGradientFillCopy(source.stroke_gradient_)) {}

KwGraphic::~KwGraphic() {
    // The tool was made with this graphic and possibly one of its gradients, so it goes before
    // they are freed.
    edit_tool_.reset();
    if (label_ != nullptr)
        KwValueRelease(label_);
    KwGradientFillFree(fill_gradient_);
    KwGradientFillFree(stroke_gradient_);
}

// Null and the empty string both become null, so there is one form for having no label. The new
// value is retained before the old one is released; in the other order, assigning the label
// already held could destroy it midway. The label flag isn't touched here.
void KwGraphic::assignLabel(KwStringRef label) {
    KwStringRef old = label_;
    label_ = label != nullptr && !KwStringIsEmpty(label) ? KwValueRetain(label) : nullptr;
    if (old != nullptr)
        KwValueRelease(old);
}

KwStringRef KwGraphic::getEffectiveLabel() const {
    if (label_ != nullptr)
        return label_;
    return getName() != nullptr ? KwNameGetString(getName()) : kKwEmptyString;
}

uint16_t KwGraphic::getCapStyle() const {
    if (getFlag(kKwGraphicFlagRoundCaps))
        return 2;
    return getFlag(kKwGraphicFlagSquareCaps) ? 3 : 1;
}

// The two bits exclude each other. Any value besides 2 and 3 clears both, which getCapStyle
// reports as 1.
void KwGraphic::setCapStyle(uint16_t cap) {
    setFlag(cap == 2, kKwGraphicFlagRoundCaps);
    setFlag(cap == 3, kKwGraphicFlagSquareCaps);
}

uint16_t KwGraphic::getJoinStyle() const {
    switch (getFlags() & kKwGraphicFlagJoinMask) {
    case kKwGraphicFlagJoinMiter:
        return 1;
    case kKwGraphicFlagJoinMask:
        return 2;
    default:
        return 0;
    }
}

void KwGraphic::setJoinStyle(uint16_t join) {
    // Both bits have to be cleared first: bevel is the two together, so setting miter over a
    // leftover round bit would read back as bevel.
    setFlag(false, kKwGraphicFlagJoinMask);
    setFlag(true, join == 1   ? kKwGraphicFlagJoinMiter
                  : join == 2 ? kKwGraphicFlagJoinMask
                              : kKwGraphicFlagJoinRound);
}

void KwGraphic::setEditMode(uint32_t mode) {
    // The current tool ends whatever the mode is, so mode 0, an unknown mode or a missing gradient
    // leaves the graphic without one.
    edit_tool_.reset();
    if (mode == kKwGraphicEditModeFillGradient && fill_gradient_ != nullptr)
        edit_tool_.reset(new KwGradientEditTool(*this, fill_gradient_, kKwGraphicEditModeFillGradient));
    else if (mode == kKwGraphicEditModeStrokeGradient && stroke_gradient_ != nullptr)
        edit_tool_.reset(
            new KwGradientEditTool(*this, stroke_gradient_, kKwGraphicEditModeStrokeGradient));
    else if (mode == kKwGraphicEditModePolygon)
        edit_tool_.reset(new KwPolygonEditTool(*this));
}

void KwGraphic::slotPaintChanging(uint32_t slot) {
    KwGradientFill*& gradient = slot == 0 ? stroke_gradient_ : fill_gradient_;
    if ((slot != 0 && slot != 1) || gradient == nullptr)
        return;
    // A tool editing the gradient goes with it.
    if (KwGraphicEditTool* tool = edit_tool_.get();
        tool != nullptr && tool->getMode() == (slot == 0 ? kKwGraphicEditModeStrokeGradient
                                                         : kKwGraphicEditModeFillGradient)) {
        // Asked for while the tool still exists, as getEffectiveRect takes in its handles; after
        // the reset their area would be left out.
        layerRedrawRect(getEffectiveRect());
        edit_tool_.reset();
    }
    KwGradientFillFree(gradient);
    gradient = nullptr;
}

// The widest the stroke can reach, not its plain thickness. Miter joins count at their full limit
// and square caps by their diagonal: a polygon with line size 4 and limit 10 gives 40, and 57 with
// square caps as well. With round joins and square caps it is 6.
int32_t KwGraphic::strokeWidth() const {
    KwGraphicStyle style = getStyle();
    int32_t w = line_size_;
    bool open_style = style == kKwGraphicStylePolygon || style == kKwGraphicStyleCurve;
    if (open_style && getJoinStyle() == 1 && miter_limit_ > 1)
        w = int32_t(std::ceil(line_size_ * double(miter_limit_)));
    if ((open_style || style == kKwGraphicStyleLine) && getCapStyle() == 3)
        w = std::max(w, int32_t(std::ceil(w * kSquareCapFactor)));
    return w;
}

// Grows the shape's box by what is drawn around it. With DontResize set, box and rectangle are the
// same thing, here and in computeInnerRect.
KwRectangle KwGraphic::computeOuterRect(KwRectangle box) const {
    if (getFlag(kKwGraphicFlagDontResize))
        return box;
    KwGraphicStyle style = getStyle();
    bool arrows = getFlag(kKwGraphicFlagStartArrow | kKwGraphicFlagEndArrow) &&
                  (hasPointList() || style == kKwGraphicStyleRegular);
    KwRectangle r = box;
    // Arrows replace the stroke margin rather than add to it. Line size 1 and arrow size 3 give an
    // arrow length of 1 + 3 + 2 = 6 pixels a side, against 1 without arrows.
    if (line_size_ != 0)
        r = KwRectangleInset(r, -(arrows ? getArrowLength() : strokeWidth() / 2 + 1));
    if (style != kKwGraphicStylePolygon)
        return r;
    int32_t min_x, min_y, max_x, max_y;
    if (getFlag(kKwGraphicFlagMarkerDrawn)) {
        if (!BoundsOf(marker_points_, min_x, min_y, max_x, max_y))
            return r;
        // Marker points are offsets from a vertex, so zero is taken into the bounds: a marker
        // lying wholly to the right of its vertex widens the right side and leaves the left one
        // alone.
        int32_t left = std::min(min_x, 0), top = std::min(min_y, 0);
        int32_t right = std::max(max_x, 0), bottom = std::max(max_y, 0);
        r = KwRectangleMake(r.x + left, r.y + top, r.width - left + right, r.height - top + bottom);
        return KwRectangleInset(r, -(marker_line_size_ / 2 + 1));
    }
    int32_t x = r.x, y = r.y, width = r.width, height = r.height;
    // A polygon without markers is at least 8 pixels each way. A width of 3 moves x left by 2 and
    // becomes 8.
    if (width < 8) {
        x -= (8 - width) / 2;
        width = 8;
    }
    if (height < 8) {
        y -= (8 - height) / 2;
        height = 8;
    }
    return KwRectangleMake(x, y, width, height);
}

// Takes off the marker and stroke margins that computeOuterRect adds, so a change to one margin
// belongs in both. A rectangle 100 wide with line size 4, round joins and no arrows or markers
// loses 3 a side and gives 94. Extents too small for their margins stop at 0 before the final
// minimum of 1.
KwRectangle KwGraphic::computeInnerRect(KwRectangle rect) const {
    if (getFlag(kKwGraphicFlagDontResize))
        return rect;
    KwGraphicStyle style = getStyle();
    int32_t x = rect.x, y = rect.y, width = rect.width, height = rect.height;
    if (style == kKwGraphicStylePolygon && getFlag(kKwGraphicFlagMarkerDrawn)) {
        int32_t min_x, min_y, max_x, max_y;
        if (BoundsOf(marker_points_, min_x, min_y, max_x, max_y)) {
            int32_t grow = marker_line_size_ / 2 + 1;
            int32_t left = grow - std::min(min_x, 0), top = grow - std::min(min_y, 0);
            int32_t right = grow + std::max(max_x, 0), bottom = grow + std::max(max_y, 0);
            x += left;
            y += top;
            width = std::max(width - left - right, 0);
            height = std::max(height - top - bottom, 0);
        }
    }
    bool arrows = getFlag(kKwGraphicFlagStartArrow | kKwGraphicFlagEndArrow) &&
                  (hasPointList() || style == kKwGraphicStyleRegular);
    if (line_size_ != 0) {
        int32_t n = arrows ? getArrowLength() : strokeWidth() / 2 + 1;
        x += n;
        y += n;
        width = std::max(width - 2 * n, 0);
        height = std::max(height - 2 * n, 0);
    }
    // A zero extent would make the reference frame of relative points and scaling degenerate.
    return KwRectangleMake(x, y, std::max(width, 1), std::max(height, 1));
}

// Fits the rectangle to the points. It goes through applyRect, since setRect would move or scale
// the very points just measured. Styles without a point list, graphics with DontResize and lists
// without a real point keep their rectangle.
void KwGraphic::recomputeRect() {
    int32_t min_x, min_y, max_x, max_y;
    if (!hasPointList() || getFlag(kKwGraphicFlagDontResize) ||
        !BoundsOf(points_, min_x, min_y, max_x, max_y))
        return;
    applyRect(computeOuterRect(KwRectangleMake(min_x, min_y, max_x - min_x, max_y - min_y)));
}

KwRectangle KwGraphic::withHandles(KwRectangle rect) const {
    if (edit_tool_ == nullptr)
        return rect;
    KwRectangle handles = edit_tool_->getHandlesRect();
    return KwRectangleIsEmpty(handles) ? rect : KwRectangleUnion(rect, handles);
}

KwRectangle KwGraphic::getRectangle(bool effective) const {
    KwRectangle r = KwCardControl::getRectangle(effective);
    return effective ? withHandles(r) : r;
}

KwRectangle KwGraphic::getEffectiveRect() const {
    return withHandles(KwCardControl::getEffectiveRect());
}

// Saves the points relative to the inner rectangle's corner, once, until dropSnapshot. Each resize
// scales from this copy, so rounding doesn't pile up over a drag and a shape squeezed to nothing
// can grow again.
void KwGraphic::ensureSnapshot() {
    if (has_snapshot_)
        return;
    snapshot_ = points_;
    snapshot_rect_ = computeInnerRect(getRect());
    KwPointsOffset(snapshot_.data(), uint32_t(snapshot_.size()), -snapshot_rect_.x,
                   -snapshot_rect_.y);
    // A straight two-point line keeps an extent to scale along.
    if (snapshot_.size() == 2 && !KwPointIsSeparator(snapshot_[0]) && !KwPointIsSeparator(snapshot_[1])) {
        // Equal coordinates would scale to equal values at any size, so a level or upright line
        // could never be tilted by a resize. One unit of difference gives the scaling something to
        // work on.
        if (snapshot_[0].x == snapshot_[1].x) {
            snapshot_[1].x++;
            snapshot_rect_.width++;
        }
        if (snapshot_[0].y == snapshot_[1].y) {
            snapshot_[1].y++;
            snapshot_rect_.height++;
        }
    }
    has_snapshot_ = true;
}

void KwGraphic::setRect(KwRectangle new_rect) {
    KwRectangle old_rect = getRect();
    KwRectangle old_inner = computeInnerRect(old_rect), new_inner = computeInnerRect(new_rect);
    // A pure move shifts the points and keeps the snapshot, which stays valid because it is
    // relative to the inner corner.
    if (!points_.empty() && new_rect.width == old_rect.width && new_rect.height == old_rect.height) {
        KwPointsOffset(points_.data(), uint32_t(points_.size()), new_rect.x - old_rect.x,
                       new_rect.y - old_rect.y);
    } else if (!points_.empty()) {
        ensureSnapshot();
        for (size_t i = 0; i < points_.size() && i < snapshot_.size(); i++) {
            KwPoint s = snapshot_[i];
            if (KwPointIsSeparator(s)) {
                points_[i] = s;
                continue;
            }
            // Multiplied before dividing, as 25 / 100 alone would be 0 in integers. With a
            // snapshot width of 100, s.x = 25 and a new inner rectangle at 10 and 200 wide, x is
            // 10 + 200 * 25 / 100 = 60. The zero test matters with DontResize, where
            // computeInnerRect returns the rectangle without its minimum of 1.
            if (snapshot_rect_.width != 0)
                points_[i].x = int16_t(new_inner.x + int32_t(new_inner.width) * s.x /
                                                         int32_t(snapshot_rect_.width));
            if (snapshot_rect_.height != 0)
                points_[i].y = int16_t(new_inner.y + int32_t(new_inner.height) * s.y /
                                                         int32_t(snapshot_rect_.height));
        }
    }
    for (KwGradientFill* gradient : {fill_gradient_, stroke_gradient_})
        if (gradient != nullptr)
            KwGradientFillScale(*gradient, old_rect, old_inner, new_rect, new_inner);
    // Comes after the scaling, because ensureSnapshot measures the points against getRect(), which
    // must still give the old rectangle there.
    applyRect(new_rect);
    cached_points_.clear();
}

// Mirrors the snapshot and not the points: in a width of 100, x = 25 becomes 75. Separators are
// skipped, since a mirrored marker value would no longer be recognised.
void KwGraphic::flipHorizontal() {
    ensureSnapshot();
    for (KwPoint& p : snapshot_)
        if (!KwPointIsSeparator(p))
            p.x = int16_t(snapshot_rect_.width - p.x);
    for (KwGradientFill* gradient : {fill_gradient_, stroke_gradient_})
        if (gradient != nullptr)
            KwGradientFillFlipHorizontal(*gradient);
}

void KwGraphic::flipVertical() {
    ensureSnapshot();
    for (KwPoint& p : snapshot_)
        if (!KwPointIsSeparator(p))
            p.y = int16_t(snapshot_rect_.height - p.y);
    for (KwGradientFill* gradient : {fill_gradient_, stroke_gradient_})
        if (gradient != nullptr)
            KwGradientFillFlipVertical(*gradient);
}

bool KwGraphic::closePolygons(Points& x_points) {
    Points closed;
    bool changed = false;
    size_t start = 0;
    // Runs one step past the end so that the last sub-polygon, which has no separator after it, is
    // handled like the others. A B C | D E D becomes A B C A | D E D. A single point is its own
    // first and last and gets no copy.
    for (size_t i = 0; i <= x_points.size(); i++) {
        bool end = i == x_points.size() || KwPointIsSeparator(x_points[i]);
        if (!end)
            continue;
        closed.insert(closed.end(), x_points.begin() + long(start), x_points.begin() + long(i));
        if (i > start) {
            KwPoint first = x_points[start], last = x_points[i - 1];
            if (first.x != last.x || first.y != last.y) {
                closed.push_back(first);
                changed = true;
            }
        }
        if (i < x_points.size())
            closed.push_back(x_points[i]);
        start = i + 1;
    }
    if (!changed)
        return true;
    // The result is built in a separate list, so that giving up here leaves the caller's points as
    // they were.
    if (closed.size() > kKwGraphicMaxPoints)
        return false;
    x_points = std::move(closed);
    return true;
}

// An index beyond the list or an unchanged position does nothing. With update false only the point
// is stored and the snapshot dropped; closing, rectangle and redraw are left to the caller.
void KwGraphic::setPoint(uint32_t index, int16_t x, int16_t y, bool update) {
    if (index >= points_.size() || (points_[index].x == x && points_[index].y == y))
        return;
    KwRectangle old_rect = getRect();
    // Taken before the point moves, while the rectangle and the handles are still the old ones.
    KwRectangle old_effective = getEffectiveRect();
    points_[index] = {x, y};
    dropSnapshot();
    if (!update)
        return;
    if (getFlag(kKwGraphicFlagFilled) && getStyle() == kKwGraphicStylePolygon) {
        Points closed = points_;
        if (!closePolygons(closed))
            return;
        points_ = std::move(closed);
    }
    recomputeRect();
    if (!SameRect(old_rect, getRect()) && fill_gradient_ != nullptr)
        fill_gradient_->origin_offset = {INT16_MIN, INT16_MIN};
    if (redrawAfterChange(old_rect))
        return;
    // The handles of the point's old place may lie outside both rectangles.
    layerRedrawRect(old_effective);
}

bool KwGraphic::redrawAfterChange(KwRectangle old_rect) {
    // The group is asked only when the rectangle really changed; a change of look alone goes
    // straight on to the redraw below.
    if (!SameRect(old_rect, getRect()) && resizeParentGroup())
        return true;
    if (getOpenCount() == 0)
        return false;
    if (getState(kKwObjectStateSelected)) {
        // The outline and handles of a selection are marked at both places, to erase the old ones
        // and show the new.
        DirtySelectedRect(*this, old_rect);
        DirtySelectedRect(*this, getRect());
    }
    layerChangeEffectiveRect(old_rect, true);
    return false;
}

// Fewer than 3 sides count as 3. The vertices lie on an ellipse one pixel inside the rectangle,
// starting at angle_ degrees, and the first is repeated to close the outline. A 100 by 100
// rectangle at 0, 0 with 4 sides and angle 0 gives (99, 50), (50, 99), (1, 50), (50, 1) and (99,
// 50) again.
KwGraphic::Points KwGraphic::getRegularPolygonPoints(KwRectangle rect) const {
    uint32_t sides = std::max<uint16_t>(poly_sides_, 3);
    double rx = rect.width / 2 - 1, ry = rect.height / 2 - 1;
    int32_t cx = rect.x + rect.width / 2, cy = rect.y + rect.height / 2;
    double a = angle_ * M_PI / 180;
    Points vertices;
    vertices.reserve(sides + 1);
    for (uint32_t i = 0; i < sides; i++) {
        double t = a + 2 * M_PI * i / sides;
        vertices.push_back(
            {int16_t(cx + int32_t(std::cos(t) * rx)), int16_t(cy + int32_t(std::sin(t) * ry))});
    }
    vertices.push_back(vertices[0]);
    return vertices;
}

KwGraphic::Points KwGraphic::getEffectivePoints() const {
    KwRectangle r = getRect();
    switch (getStyle()) {
    case kKwGraphicStyleRectangle:
        // Four corners, without the first repeated at the end as the regular polygon has it.
        return {{r.x, r.y},
                {int16_t(r.x + r.width), r.y},
                {int16_t(r.x + r.width), int16_t(r.y + r.height)},
                {r.x, int16_t(r.y + r.height)}};
    case kKwGraphicStyleRoundRect:
    case kKwGraphicStyleOval: {
        bool oval = getStyle() == kKwGraphicStyleOval;
        // An oval goes through the same routine as a rounded rectangle, with half the longer side
        // as its radius; only an oval passes its start and arc angles.
        uint16_t radius = oval ? std::max(r.width, r.height) / 2 : round_radius_;
        KwPoint* outline = nullptr;
        uint32_t count = 0;
        if (!KwArcPoints(r, radius, oval ? start_angle_ : 0, oval ? arc_angle_ : 0, 0, outline,
                         count))
            return {};
        // The outline array belongs to this function once KwArcPoints succeeds, so it is copied
        // and then deleted. A failure gives an empty list.
        Points points(outline, outline + count);
        KwMemoryDeleteArray(outline);
        return points;
    }
    case kKwGraphicStyleRegular:
        return getRegularPolygonPoints(r);
    default:
        return points_;
    }
}
