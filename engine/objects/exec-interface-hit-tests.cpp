// The Interface module's hit tests between objects and points.
#include "objects/exec-interface-hit-tests.h"

#include "objects/control.h"

bool KwInterfaceEvalWithin(KwExecContext&, KwObject* object, uint32_t, KwPoint point) {
    if (object->getType() < kKwObjectTypeGroup)
        return KwRectangleContainsPoint(object->getRect(), point.x, point.y);
    return static_cast<KwControl*>(object)->maskRect(KwRectangleMake(point.x, point.y, 1, 1));
}
