// The graphic's edit tools: handle geometry, grabbing and dragging, and drawing the handles.
#include "controls/graphic-edit-tools.h"

#include "base/name-constants.h"
#include "controls/graphic.h"
#include "objects/interface-state.h"
#include "render/context.h"

#include <algorithm>


namespace {
KwPoint Centre(KwRectangle r) {
    return {int16_t(r.x + r.width / 2), int16_t(r.y + r.height / 2)};
}

KwRectangle UnionOfHandles(const KwPoint* points, size_t count) {
    KwRectangle all = kKwGraphicEmptyRect;
    for (size_t i = 0; i < count; i++) {
        if (KwPointIsSeparator(points[i]))
            continue;
        KwRectangle handle = KwGraphicHandleRect(points[i]);
        // The first handle replaces the empty rectangle instead of being joined to it, since that
        // one sits at INT16_MIN and would stretch the union all the way there. With no handles the
        // empty rectangle is returned.
        all = KwRectangleIsEmpty(all) ? handle : KwRectangleUnion(all, handle);
    }
    return all;
}
} // namespace

KwRectangle KwGraphicHandleRect(KwPoint point) {
    // The empty rectangle for separators lets the polygon tool's hit test run over the whole point
    // list without a check of its own.
    if (KwPointIsSeparator(point))
        return kKwGraphicEmptyRect;
    int32_t size = Kwhandlesize;
    // With a size of 8, the point (20,30) gives the square at (16,26).
    return KwRectangleMake(point.x - size / 2, point.y - size / 2, size, size);
}

// Clearing dragged_ is enough to end a drag in either tool: mouseMove looks at it first, and
// mouseDown sets the rest anew.
bool KwGraphicEditTool::mouseUp(int32_t, int32_t, uint16_t) {
    bool dragging = dragged_ != -1;
    dragged_ = -1;
    return dragging;
}

// Replaces whatever opacity, ink and fill style the graphic was drawn with, so handles look the
// same on all graphics. Quality may be left at 1, which is why both draw methods set it to 0 when
// they finish.
void KwGraphicEditTool::beginHandles(KwContext& context) const {
    context.setOpacity(255);
    context.setFunction(kKwInkSrcCopy);
    context.setFillStyle(kKwFillStyleSolid, nullptr, 0, 0);
    context.setLineAttributes(1, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleBevel);
    context.setQuality(graphic_.getFlag(kKwGraphicFlagAntialiased) ? 1 : 0);
}

// --- the gradient tool ---

int32_t KwGradientEditTool::handleAt(int32_t x, int32_t y) const {
    if (gradient_ == nullptr)
        return -1;
    const KwPoint points[] = {gradient_->origin, gradient_->primary, gradient_->secondary};
    // The reverse of the order in which draw paints them, so where handles overlap the one on top
    // is grabbed.
    for (int32_t handle : {2, 1, 0})
        if (KwRectangleContainsPoint(KwGraphicHandleRect(points[handle]), x, y))
            return handle;
    return -1;
}

KwRectangle KwGradientEditTool::getHandlesRect() const {
    if (gradient_ == nullptr)
        return kKwGraphicEmptyRect;
    const KwPoint points[] = {gradient_->origin, gradient_->primary, gradient_->secondary};
    return UnionOfHandles(points, 3);
}

// The box round the three points themselves, without their handles: (10,10), (50,20) and (0,40)
// give the origin (0,10), width 50 and height 30.
KwRectangle KwGradientEditTool::getEditedBounds() const {
    if (gradient_ == nullptr)
        return kKwGraphicEmptyRect;
    const KwGradientFill& g = *gradient_;
    int32_t min_x = std::min({g.origin.x, g.primary.x, g.secondary.x});
    int32_t min_y = std::min({g.origin.y, g.primary.y, g.secondary.y});
    int32_t max_x = std::max({g.origin.x, g.primary.x, g.secondary.x});
    int32_t max_y = std::max({g.origin.y, g.primary.y, g.secondary.y});
    return KwRectangleMake(min_x, min_y, max_x - min_x, max_y - min_y);
}

bool KwGradientEditTool::mouseDown(int32_t x, int32_t y, uint16_t) {
    if (gradient_ == nullptr)
        return false;
    dragged_ = handleAt(x, y);
    if (dragged_ == -1)
        return false;
    KwGradientFill& g = *gradient_;
    // Both points are kept as they were when the drag of handle 1 began; mouseMove works out the
    // third point from them.
    if (dragged_ == 1) {
        g.origin_offset = {INT16_MIN, INT16_MIN};
        start_to_ = g.primary;
        start_via_ = g.secondary;
    }
    KwPoint grabbed = dragged_ == 0 ? g.origin : dragged_ == 1 ? g.primary : g.secondary;
    // Keeps the handle from jumping to the mouse. Grabbing the point (100,100) at (103,98) stores
    // (3,-2), so a move to (113,98) puts the point at (110,100).
    grab_offset_ = {int16_t(x - grabbed.x), int16_t(y - grabbed.y)};
    return true;
}

bool KwGradientEditTool::mouseMove(int32_t x, int32_t y, bool shift) {
    // Without a drag this only reports whether the mouse is over a handle. If the gradient goes
    // away in the middle of a drag, handleAt finds nothing and the answer is false.
    if (dragged_ == -1 || gradient_ == nullptr)
        return handleAt(x, y) != -1;
    KwGradientFill& g = *gradient_;
    // Must be read before any point changes, as the redraw below needs the area the graphic
    // covered until now.
    KwRectangle old_area = graphic_.getEffectiveRect();
    KwPoint at = {int16_t(x - grab_offset_.x), int16_t(y - grab_offset_.y)};
    if (dragged_ == 0) {
        // The distance is taken before the origin is overwritten. The other two points follow by
        // the same amount, and with shift they stay where they are.
        int32_t dx = at.x - g.origin.x, dy = at.y - g.origin.y;
        g.origin = at;
        if (!shift) {
            g.primary = {int16_t(g.primary.x + dx), int16_t(g.primary.y + dy)};
            g.secondary = {int16_t(g.secondary.x + dx), int16_t(g.secondary.y + dy)};
        }
    } else if (dragged_ == 1) {
        g.primary = at;
        // With shift the third point stays put. The starting points are taken anew, so letting go
        // of shift in mid-drag carries on from here instead of jumping back.
        if (shift) {
            start_to_ = g.primary;
            start_via_ = g.secondary;
        } else {
            // Via turns and scales with the primary axis, from where the drag began.
            int64_t px = start_to_.x - g.origin.x, py = start_to_.y - g.origin.y;
            // Always reckoned from the start of the drag, so rounding does not build up from move
            // to move. The products multiply three coordinate differences and can outgrow 32 bits,
            // hence the 64-bit values.
            int64_t qx = start_via_.x - g.origin.x, qy = start_via_.y - g.origin.y;
            int64_t rx = g.primary.x - g.origin.x, ry = g.primary.y - g.origin.y;
            int64_t length2 = px * px + py * py;
            // If the drag began with the primary point on the origin there is no direction or
            // length to compare with, so the third point is left alone.
            if (length2 > 0) {
                // d and c hold the scaled cosine and sine of the turn. With the origin at (0,0), a
                // start of (10,0) and via (0,10), dragging to (0,20) gives d = 0, c = 200 and
                // length2 = 100, so via becomes (-20,0): a quarter turn at twice the length.
                int64_t d = px * rx + py * ry, c = px * ry - py * rx;
                g.secondary = {int16_t(g.origin.x + (d * qx - c * qy) / length2),
                               int16_t(g.origin.y + (d * qy + c * qx) / length2)};
            }
        }
    } else {
        g.secondary = at;
    }
    g.origin_offset = {INT16_MIN, INT16_MIN};
    // The handles may have left the graphic: both their old and their new places are drawn.
    graphic_.layerRedrawAllFrom(old_area);
    graphic_.messageWithTwoNumbers(KwN_mouseMove, x, y);
    return true;
}

void KwGradientEditTool::draw(KwContext& context) {
    if (Kwscripteddrag || gradient_ == nullptr)
        return;
    beginHandles(context);
    context.setForeground(context.getBlack());
    const KwPoint points[] = {gradient_->origin, gradient_->primary, gradient_->secondary};
    KwPoint from = Centre(KwGraphicHandleRect(points[0]));
    // The lines go first so that the round handles cover their ends.
    for (int handle : {1, 2}) {
        KwPoint to = Centre(KwGraphicHandleRect(points[handle]));
        context.drawLine(from.x, from.y, to.x, to.y);
    }
    context.setForeground(Kwselectionhandlecolor);
    for (KwPoint p : points)
        context.fillArc(KwGraphicHandleRect(p), 0, 360, false);
    context.setQuality(0);
}

// --- the polygon tool ---

int32_t KwPolygonEditTool::handleAt(int32_t x, int32_t y) const {
    const KwGraphic::Points& points = graphic_.getPoints();
    // The first match wins, so a closed sub-polygon yields its first vertex and not the closing
    // copy; mouseDown depends on this. The index counts separators too.
    for (size_t i = 0; i < points.size(); i++)
        if (KwRectangleContainsPoint(KwGraphicHandleRect(points[i]), x, y))
            return int32_t(i);
    return -1;
}

KwRectangle KwPolygonEditTool::getHandlesRect() const {
    const KwGraphic::Points& points = graphic_.getPoints();
    return UnionOfHandles(points.data(), points.size());
}

bool KwPolygonEditTool::mouseDown(int32_t x, int32_t y, uint16_t) {
    paired_ = -1;
    dragged_ = handleAt(x, y);
    if (dragged_ == -1)
        return false;
    const KwGraphic::Points& points = graphic_.getPoints();
    KwPoint grabbed = points[size_t(dragged_)];
    grab_offset_ = {int16_t(x - grabbed.x), int16_t(y - grabbed.y)};
    // A closed sub-polygon's first vertex is dragged as its closing copy, the first one paired.
    if (dragged_ == 0 || KwPointIsSeparator(points[size_t(dragged_) - 1])) {
        size_t last = size_t(dragged_);
        while (last + 1 < points.size() && !KwPointIsSeparator(points[last + 1]))
            last++;
        if (last != size_t(dragged_) && points[last].x == grabbed.x && points[last].y == grabbed.y) {
            paired_ = dragged_;
            dragged_ = int32_t(last);
        }
    }
    return true;
}

bool KwPolygonEditTool::mouseMove(int32_t x, int32_t y, bool) {
    if (dragged_ == -1)
        return handleAt(x, y) != -1;
    int16_t px = int16_t(x - grab_offset_.x), py = int16_t(y - grab_offset_.y);
    // The last argument is true only on the final setPoint of a move: on this call when nothing is
    // paired, otherwise on the next one, when both copies have their new place and the polygon is
    // closed again.
    graphic_.setPoint(uint32_t(dragged_), px, py, paired_ == -1);
    if (paired_ != -1)
        graphic_.setPoint(uint32_t(paired_), px, py, true);
    return true;
}

void KwPolygonEditTool::draw(KwContext& context) {
    const KwGraphic::Points& points = graphic_.getPoints();
    if (points.empty())
        return;
    beginHandles(context);
    context.setForeground(Kwselectionhandlecolor);
    // Both copies of a closing vertex get a handle, in the same place; separators get none.
    for (KwPoint p : points)
        if (!KwPointIsSeparator(p))
            context.fillArc(KwGraphicHandleRect(p), 0, 360, false);
    context.setQuality(0);
}
