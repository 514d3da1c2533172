// The Interface module's moves, handed to the display connection, which animates them.
#include "objects/exec-interface-moves.h"

#include "base/display-services.h"
#include "base/exec-errors.h"
#include "base/name-constants.h"
#include "exec/exec-context.h"
#include "objects/object.h"
#include "script/statement.h"

#include <limits>
#include <vector>

namespace {
double InSeconds(double duration, uint32_t unit) {
    switch (unit) {
    case kKwDelayUnitMilliseconds:
        return duration / 1000;
    case kKwDelayUnitTicks:
        return duration / 60;
    default:
        return duration;
    }
}

void Move(KwExecContext& ctxt, KwObject* object, std::vector<KwPoint>& points, double duration,
          uint32_t unit, bool wait, bool messages) {
    if (object == nullptr || points.size() < 2 || Kwdisplayservices.addMove == nullptr)
        return;
    uint16_t count = uint16_t(std::min<size_t>(points.size(), UINT16_MAX));
    double seconds = InSeconds(duration, unit);
    Kwdisplayservices.addMove(object, points.data(), count, seconds, !messages);
    if (!wait)
        return;
    KwObjectHandle handle(object);
    bool quitting = Kwdisplayservices.waitFor != nullptr &&
                    Kwdisplayservices.waitFor(seconds, !messages);
    if (quitting) {
        ctxt.throwError(kKwExecErrorMoveAborted);
        return;
    }
    // The wait may end a step before the animation does: the move then ends here, at its end,
    // with the message its last step would have sent.
    KwObject* moved = handle.getObject();
    if (moved == nullptr || Kwdisplayservices.isMoving == nullptr ||
        !Kwdisplayservices.isMoving(moved))
        return;
    Kwdisplayservices.stopMove(moved, true);
    if (messages)
        moved->message(KwN_moveStopped);
}
} // namespace

void KwInterfaceExecMoveObjectBetween(KwExecContext& ctxt, KwObject* object, KwPoint from,
                                      KwPoint to, double duration, uint32_t unit, bool wait,
                                      bool messages) {
    std::vector<KwPoint> points{from, to};
    Move(ctxt, object, points, duration, unit, wait, messages);
}

void KwInterfaceExecMoveObjectAlong(KwExecContext& ctxt, KwObject* object, const KwPoint* points,
                                    uint32_t count, bool relative, double duration,
                                    uint32_t unit, bool wait, bool messages) {
    if (object == nullptr || points == nullptr || count == 0)
        return;
    std::vector<KwPoint> path(points, points + count);
    if (count == 1) {
        KwRectangle rect = object->getRect();
        KwPoint centre{int16_t(rect.x + rect.width / 2), int16_t(rect.y + rect.height / 2)};
        KwPoint end = points[0];
        if (relative)
            end = KwPoint{int16_t(end.x + centre.x), int16_t(end.y + centre.y)};
        path = {centre, end};
    }
    Move(ctxt, object, path, duration, unit, wait, messages);
}

void KwInterfaceExecStopMovingObject(KwExecContext&, KwObject* object) {
    if (Kwdisplayservices.stopMove != nullptr)
        Kwdisplayservices.stopMove(object, false);
}

void KwInterfaceEvalMovingControls(KwExecContext& ctxt, KwStringRef& r_list) {
    if (Kwdisplayservices.listMovingControls == nullptr) {
        r_list = KwValueRetain(kKwEmptyString);
        return;
    }
    if (!Kwdisplayservices.listMovingControls(r_list))
        ctxt.throwError(kKwExecErrorOutOfMemory);
}
