// The graphic and the mouse: drawing out a new polygon, curve or line point by point, and the
// presses, moves and releases of the browse, pointer and graphic tools, the edit tool first.
#include "controls/graphic.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "base/rectangle.h"
#include "controls/graphic-edit-tools.h"

#include <cmath>

namespace {
// The most points one drag draws out: the display's limit on a drawn polygon.
constexpr size_t kCreationPointCapacity = 3500;
constexpr uint16_t kPropertyPoints = 519;

KwPoint Snapped(int32_t x, int32_t y) {
    int16_t px = int16_t(x), py = int16_t(y);
    KwSnapToGrid(px);
    KwSnapToGrid(py);
    return {px, py};
}

// The point at the same distance from the start, its angle rounded to the nearest of the
// slices' directions.
KwPoint ConstrainedToSlices(KwPoint from, KwPoint to) {
    double dx = to.x - from.x, dy = to.y - from.y;
    double step = 2 * M_PI / (Kwslices != 0 ? Kwslices : 16);
    double angle = std::round(std::atan2(dy, dx) / step) * step;
    double distance = std::hypot(dx, dy);
    return {int16_t(from.x + std::lround(distance * std::cos(angle))),
            int16_t(from.y + std::lround(distance * std::sin(angle)))};
}

bool SamePoint(KwPoint a, KwPoint b) {
    return a.x == b.x && a.y == b.y;
}
} // namespace

bool KwGraphic::shiftHeld() {
    return Kwdisplayservices.eventModifiers != nullptr && (Kwdisplayservices.eventModifiers() & 1) != 0;
}

void KwGraphic::beginPointCreation() {
    creating_points_ = true;
    // The points draw the shape out, not the handle the placing took.
    setState(false, kKwControlStateResizeMask);
    points_.clear();
    points_.reserve(kCreationPointCapacity);
    if (getStyle() != kKwGraphicStyleCurve) {
        KwRectangle r = getRect();
        last_fixed_ = Snapped(r.x, r.y);
        points_.assign(2, last_fixed_);
    }
    dropSnapshot();
}

void KwGraphic::followPointCreation(int32_t x, int32_t y) {
    KwRectangle old_rect = getRect();
    setMousePosition(int16_t(x), int16_t(y));
    if (getStyle() == kKwGraphicStyleCurve) {
        if (points_.size() < kCreationPointCapacity)
            points_.push_back({int16_t(x), int16_t(y)});
    } else {
        KwPoint p = Snapped(x, y);
        points_.back() = shiftHeld() ? ConstrainedToSlices(last_fixed_, p) : p;
    }
    dropSnapshot();
    recomputeRect();
    redrawAfterChange(old_rect);
    messageWithTwoNumbers(KwN_mouseMove, x, y);
    markPropertiesChanged(kPropertyPoints);
}

void KwGraphic::endPointCreation(bool send_up) {
    creating_points_ = false;
    setState(false, kKwControlStateMouseDown);
    endMoveOrResize(send_up, false);
}

bool KwGraphic::mouseMove(int32_t x, int32_t y) {
    if (getState(kKwControlStateCreating) && hasPointList() &&
        (creating_points_ || points_.empty())) {
        if (!creating_points_)
            beginPointCreation();
        followPointCreation(x, y);
        return true;
    }
    if (getState(kKwControlStateMoving | kKwControlStateResizeMask))
        dropCachedPoints();
    if (edit_tool_ != nullptr && edit_tool_->mouseMove(x, y, shiftHeld()))
        return true;
    return KwCardControl::mouseMove(x, y);
}

bool KwGraphic::mouseDown(uint16_t button) {
    if (creating_points_) {
        if (getStyle() != kKwGraphicStylePolygon)
            return true;
        // A click on the first point closes the polygon; any other begins a new side.
        if (points_.size() > 2 && SamePoint(points_.front(), points_.back())) {
            endPointCreation(true);
            return true;
        }
        last_fixed_ = points_.back();
        if (points_.size() < kCreationPointCapacity)
            points_.push_back(last_fixed_);
        return true;
    }
    if (getState(kKwControlStateMouseDown))
        return false;
    setState(true, kKwControlStateMouseDown);
    if (button != 1) {
        messageWithNumber(KwN_mouseDown, button);
        return true;
    }
    bool tool_took = false;
    switch (Kwtool) {
    case kKwToolBrowse:
        // A handler that took the press keeps it from the edit tool.
        if (messageWithNumber(KwN_mouseDown, 1) != kKwExecStatusNormal && edit_tool_ != nullptr)
            edit_tool_->mouseDown(getMouseX(), getMouseY(), 1);
        return true;
    case kKwToolGraphic:
    case kKwToolPointer:
        tool_took = edit_tool_ != nullptr && edit_tool_->mouseDown(getMouseX(), getMouseY(), 1);
        if (!tool_took)
            pointerMouseDown(true);
        return true;
    case kKwToolHelp:
        return true;
    default:
        setState(false, kKwControlStateMouseDown);
        return false;
    }
}

bool KwGraphic::mouseUp(uint16_t button, bool release) {
    if (creating_points_) {
        // A polygon goes on taking sides until it is closed or double-clicked.
        if (getStyle() != kKwGraphicStylePolygon)
            endPointCreation(true);
        return true;
    }
    setState(false, kKwControlStateMouseDown);
    bool inside = !release && maskRect(KwRectangleMake(getMouseX(), getMouseY(), 1, 1));
    if (button != 1) {
        messageWithNumber(inside ? KwN_mouseUp : KwN_mouseRelease, button);
        return true;
    }
    switch (Kwtool) {
    case kKwToolBrowse:
        if (edit_tool_ != nullptr)
            edit_tool_->mouseUp(getMouseX(), getMouseY(), 1);
        messageWithNumber(inside ? KwN_mouseUp : KwN_mouseRelease, 1);
        return true;
    case kKwToolGraphic:
    case kKwToolPointer:
        if (edit_tool_ != nullptr)
            edit_tool_->mouseUp(getMouseX(), getMouseY(), 1);
        endMoveOrResize(true, release);
        return true;
    case kKwToolHelp:
        messageHelp();
        return true;
    default:
        return false;
    }
}

bool KwGraphic::doubleDown(uint16_t button) {
    if (!creating_points_ || getStyle() != kKwGraphicStylePolygon)
        return KwCardControl::doubleDown(button);
    // The second click of the double click added a side that is not wanted.
    if (points_.size() > 2)
        points_.pop_back();
    KwRectangle old_rect = getRect();
    recomputeRect();
    redrawAfterChange(old_rect);
    endPointCreation(false);
    return true;
}
