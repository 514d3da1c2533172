// Scaling between logical and device coordinates, and bounding windows to a screen's work area.
#include "platform/screen-coordinates.h"

#include "app/display-base.h"

#include <algorithm>
#include <cmath>

// Scales points and rectangles between coordinate systems and shifts windows into a display's work
// area. Scaled and clamped results pass through two helpers that saturate at the limits of the
// 16-bit fields, so that an outsized value does not wrap round. Fitting a window first picks a
// display, then bounds each axis on its own; the window may move, but its size is kept.
static int16_t ClampCoordinate(double value) {
    return int16_t(std::clamp(value, -32768.0, 32767.0));
}

// A negative size becomes 0.
static uint16_t ClampSize(double value) {
    return uint16_t(std::clamp(value, 0.0, 65535.0));
}

KwPoint KwScaleScreenPoint(KwPoint point, double factor) {
    // A conversion to an integer truncates toward zero.
    return {ClampCoordinate(std::trunc(point.x * factor)),
            ClampCoordinate(std::trunc(point.y * factor))};
}

KwRectangle KwScaleScreenRect(KwRectangle rect, double factor, bool round_up) {
    // Position and size are rounded separately: at a factor of 1.5, x 3 with width 3 gives 4 and 4
    // rounded down, or 5 and 5 rounded up.
    auto round = [round_up](double value) { return round_up ? std::ceil(value) : std::floor(value); };
    return {ClampCoordinate(round(rect.x * factor)), ClampCoordinate(round(rect.y * factor)),
            ClampSize(round(rect.width * factor)), ClampSize(round(rect.height * factor))};
}

KwPoint KwClampedPoint(long x, long y) {
    return {ClampCoordinate(double(x)), ClampCoordinate(double(y))};
}

KwRectangle KwClampedRect(long x, long y, long width, long height) {
    return {ClampCoordinate(double(x)), ClampCoordinate(double(y)), ClampSize(double(width)),
            ClampSize(double(height))};
}

// One axis: the start and length of the window within the area's.
static int32_t BoundAxis(int32_t start, int32_t length, int32_t area_start, int32_t area_length) {
    if (start < area_start)
        return area_start;
    int32_t area_end = area_start + area_length;
    // A window longer than the area is aligned with the area's start, so its left or top edge
    // stays in view: start 50 and length 300 in an area from 0 to 200 give max(-100, 0) = 0.
    if (start + length > area_end)
        return std::max(area_end - length, area_start);
    return start;
}

KwRectangle KwBoundWindowRect(KwRectangle rect, KwRectangle area, bool title) {
    // The title's margin moves the top down and shortens the height by as much, so the bottom edge
    // stays: y 0 and height 600 become 16 and 584. An area lower than the margin gets height 0,
    // not a negative one.
    int32_t margin = title ? 16 : 0;
    int32_t area_top = area.y + margin, area_height = std::max(int32_t(area.height) - margin, 0);
    return KwRectangleMake(BoundAxis(rect.x, rect.width, area.x, area.width),
                           BoundAxis(rect.y, rect.height, area_top, area_height), rect.width,
                           rect.height);
}

void KwFitWindowToScreen(KwDisplayBase& display, KwRectangle& x_rect, bool title, int32_t mode) {
    const KwDisplayInfo* area = nullptr;
    // Modes below 5 use the first display listed, the others the one nearest the window. When no
    // display is found, the rectangle stays as it was.
    if (mode < 5) {
        const KwDisplayInfo* displays = nullptr;
        if (display.getDisplays(false, displays) > 0)
            area = &displays[0];
    } else {
        area = display.getNearestDisplay(x_rect);
    }
    if (area != nullptr)
        x_rect = KwBoundWindowRect(x_rect, area->work_area, title);
}
