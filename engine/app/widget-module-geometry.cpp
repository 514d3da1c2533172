// The widget module's operations in canvas values: the current widget's rectangle, bounds, font
// and paint, the event's mouse and click positions, points within rectangles, and the rectangle
// and location of a child widget.
#include "app/widget-module.h"

#include "base/display-services.h"
#include "controls/canvas-internal.h"
#include "controls/widget-event-manager.h"
#include "controls/widget.h"
#include "images/image.h"
#include "images/pattern-cache.h"
#include "stacks/image-lookup.h"

namespace {

// The payload is read as the named struct, so the value must be a rectangle; the handlers'
// signatures in the module image declare it so. The reference is good only while the value lives.
const KwGRectangle& RectangleOf(KwValueRef rectangle) {
    return KwCanvasPayload<KwGRectangle>(rectangle);
}

const KwGPoint& PointOf(KwValueRef point) {
    return KwCanvasPayload<KwGPoint>(point);
}

void MakeRectangle(KwWidgetFrame frame, KwValueRef& r_rectangle) {
    KwCanvasMakeRectangle(KwGRectangle{frame.x, frame.y, frame.width, frame.height}, r_rectangle);
}

// A point of card coordinates in the current widget's own.
void MakeWidgetPoint(float x, float y, KwValueRef& r_point) {
    // Changes x and y in place, so it has to come before the point is made. Nothing here checks
    // Kwcurrentwidget: both callers run the guard first.
    KwWidgetMapPointFromHost(Kwcurrentwidget, x, y);
    KwCanvasMakePoint(KwGPoint{x, y}, r_point);
}

// The left and top edges belong to the rectangle, the right and bottom ones do not, so rectangles
// side by side never share a point. With x 10 and width 20, a point at 10 is within and one at 30
// is not; a rectangle of no width holds nothing.
bool IsWithin(const KwGPoint& point, const KwGRectangle& rect) {
    return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

} // namespace

// Relative image paths of the canvas are resolved against the stack of the control that hosts
// the current widget.
KwStackBase* KwWidgetModulePathStack() {
    // The canvas calls this back, perhaps with no widget current, so a missing widget or host
    // gives null and no error.
    KwWidget* host = Kwcurrentwidget != nullptr ? KwWidgetRefGetHost(Kwcurrentwidget) : nullptr;
    return host != nullptr ? host->getStackObject() : nullptr;
}

extern "C" {

// As in the other getters here, a failed guard leaves the out value unwritten with the error
// pending.
void KwWidgetGetMyRectangle(KwValueRef& r_rectangle) {
    if (KwWidgetEnsureCurrentWidget())
        MakeRectangle(KwWidgetRefGetFrame(Kwcurrentwidget), r_rectangle);
}

void KwWidgetGetMyBounds(KwValueRef& r_bounds) {
    if (!KwWidgetEnsureCurrentWidget())
        return;
    KwWidgetFrame frame = KwWidgetRefGetFrame(Kwcurrentwidget);
    // The same size in the widget's own coordinates: a frame at 10, 20 of 100 by 50 gives 0, 0,
    // 100, 50.
    MakeRectangle({0, 0, frame.width, frame.height}, r_bounds);
}

void KwWidgetGetMyFont(KwValueRef& r_font) {
    if (!KwWidgetEnsureCurrentWidget())
        return;
    KwWidget* host = KwWidgetRefGetHost(Kwcurrentwidget);
    if (host == nullptr) {
        KwErrorThrowGeneric(KwSTR("widget is not placed"));
        return;
    }
    // The font is held until the function returns, so the canvas font is made from it while it is
    // still there.
    KwScopedObjectFont font(host);
    if (font.get() == nullptr) {
        KwErrorThrowGeneric(KwSTR("no font"));
        return;
    }
    KwCanvasFontCreateWithFont(font.get(), r_font);
}

// A colour slot's colour as a solid paint; without a colour of its own, opaque black.
// The host's pattern as a pattern paint: its image's picture under the pattern's own transform,
// tiled from the pattern's origin in the control's coordinates. False when it gives none.
bool MakePatternPaint(KwWidget& host, uint32_t pattern_id, int16_t origin_x, int16_t origin_y, KwValueRef& r_paint) {
    KwImage* image = KwImageFromObject(KwObjectResolveImageById(&host, pattern_id));
    // From here each way out must unlock the pattern if the lock gave one, even when it is the
    // image that is missing.
    KwPatternRef pattern = Kwpatterns != nullptr ? Kwpatterns->lockImage(pattern_id, &host) : nullptr;
    if (image == nullptr || image->getRep() == nullptr || pattern == nullptr) {
        if (pattern != nullptr)
            Kwpatterns->unlockImage(pattern);
        return false;
    }
    // The transform is taken before the unlock, while the pattern is still held. The origin is
    // made relative to the host's corner: an origin of 30, 40 in a host at 10, 15 shifts the tiles
    // by 20, 25.
    KwGAffineTransform tiling = KwGAffineTransformConcat(
        pattern->transform, KwGAffineTransformMakeTranslation(float(origin_x - host.getRect().x),
                                                              float(origin_y - host.getRect().y)));
    Kwpatterns->unlockImage(pattern);
    KwValueRef picture = nullptr;
    KwCanvasImageCreateWithRep(image->getRep(), picture);
    // Answering true here keeps the caller from going on to make a solid paint while an error is
    // pending.
    if (picture == nullptr)
        return true; // with the error pending
    KwCanvasPatternMakeWithTransformedImage(picture, tiling.a, tiling.b, tiling.c, tiling.d, tiling.tx, tiling.ty,
                                            r_paint);
    KwValueRelease(picture);
    return true;
}

void KwWidgetGetMyPaint(uint32_t paint_type, KwValueRef& r_paint) {
    if (!KwWidgetEnsureCurrentWidget())
        return;
    KwWidget* host = KwWidgetRefGetHost(Kwcurrentwidget);
    KwColor color{0, 0, 0};
    uint32_t pattern;
    int16_t origin_x, origin_y;
    // With no host the black set above stands. A false answer means that the paint may come from a
    // pattern instead, named by the id and origin just filled in.
    if (host != nullptr &&
        !host->getEffectiveColor(paint_type, false, false, color, pattern, origin_x, origin_y, *host, false)) {
        if (MakePatternPaint(*host, pattern, origin_x, origin_y, r_paint))
            return;
        // The call may have written to the colour, so black is set again before the solid paint is
        // made.
        color = KwColor{0, 0, 0};
    }
    KwValueRef value;
    // Channels of 0 to 65535 become 0 to 1: 65535 gives 1 and 32768 about 0.5. The alpha is 1
    // throughout.
    if (!KwCanvasMakeColor({color.red / 65535.0f, color.green / 65535.0f, color.blue / 65535.0f, 1}, value))
        return;
    KwCanvasSolidPaintMakeWithColor(value, r_paint);
    KwValueRelease(value);
}

void KwWidgetGetMousePosition(bool current, KwValueRef& r_point) {
    if (!KwWidgetEnsureCurrentWidget())
        return;
    KwWidgetEventManager* manager = KwWidgetEventManagerGet();
    KwWidget* host = KwWidgetRefGetHost(Kwcurrentwidget);
    // The host has the live position and the event manager the one it keeps for the event. Without
    // a host, the manager's serves for both; without a manager it is 0, 0 before mapping.
    if (current && host != nullptr)
        MakeWidgetPoint(host->getMouseX(), host->getMouseY(), r_point);
    else
        MakeWidgetPoint(manager != nullptr ? manager->getMouseX() : 0, manager != nullptr ? manager->getMouseY() : 0,
                        r_point);
}

void KwWidgetGetClickPosition(bool current, KwValueRef& r_point) {
    if (!KwWidgetEnsureCurrentWidget())
        return;
    KwWidgetEventManager* manager = KwWidgetEventManagerGet();
    if (current) {
        // The position stays 0, 0 when the display supplies no click location, and is still mapped
        // into the widget.
        int32_t x = 0, y = 0;
        if (Kwdisplayservices.getClickLocation != nullptr)
            Kwdisplayservices.getClickLocation(x, y);
        MakeWidgetPoint(float(x), float(y), r_point);
    } else {
        MakeWidgetPoint(manager != nullptr ? manager->getClickX() : 0, manager != nullptr ? manager->getClickY() : 0,
                        r_point);
    }
}

void KwWidgetEvalIsPointWithinRect(KwValueRef point, KwValueRef rectangle, bool& r_within) {
    r_within = IsWithin(PointOf(point), RectangleOf(rectangle));
}

void KwWidgetEvalIsPointNotWithinRect(KwValueRef point, KwValueRef rectangle, bool& r_not_within) {
    // Sharing the one test keeps the two operators exact opposites, on the edges too.
    r_not_within = !IsWithin(PointOf(point), RectangleOf(rectangle));
}

void KwWidgetGetRectangleOfWidget(KwValueRef widget, KwValueRef& r_rectangle) {
    if (KwWidgetEnsureAccessToWidget(widget))
        MakeRectangle(KwWidgetRefGetFrame(widget), r_rectangle);
}

void KwWidgetSetRectangleOfWidget(KwValueRef rectangle, KwValueRef widget) {
    if (!KwWidgetEnsureAccessToWidget(widget))
        return;
    const KwGRectangle& r = RectangleOf(rectangle);
    KwWidgetRefSetFrame(widget, {r.x, r.y, r.width, r.height});
}

void KwWidgetGetLocationOfWidget(KwValueRef widget, KwValueRef& r_location) {
    if (!KwWidgetEnsureAccessToWidget(widget))
        return;
    KwWidgetFrame frame = KwWidgetRefGetFrame(widget);
    // A location is the centre of the frame: x 10, y 20, 100 by 50 gives 60, 45.
    KwCanvasMakePoint(KwGPoint{frame.x + frame.width / 2, frame.y + frame.height / 2}, r_location);
}

void KwWidgetSetLocationOfWidget(KwValueRef location, KwValueRef widget) {
    if (!KwWidgetEnsureAccessToWidget(widget))
        return;
    KwWidgetFrame frame = KwWidgetRefGetFrame(widget);
    const KwGPoint& centre = PointOf(location);
    // The reverse of the getter, with the size kept: a centre of 100, 100 for a widget of 100 by
    // 50 puts its corner at 50, 75.
    frame.x = centre.x - frame.width / 2;
    frame.y = centre.y - frame.height / 2;
    KwWidgetRefSetFrame(widget, frame);
}
}
