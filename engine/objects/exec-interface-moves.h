// The Interface module's moves: objects animated along paths of points, and their end.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

#include <cstdint>

class KwExecContext;
class KwObject;

// Moves the object from one point to the other over the duration in the unit (a delay unit;
// seconds for any other), 0 meaning at "movespeed". With wait the command returns when the
// move is over (letting messages run with messages); a wait ended early adds 324. Without
// messages no "moveStopped" follows.
void KwInterfaceExecMoveObjectBetween(KwExecContext& ctxt, KwObject* object, KwPoint from,
                                      KwPoint to, double duration, uint32_t unit, bool wait,
                                      bool messages);
// The same along a path; a path of one point runs from the object's centre to it (to the centre
// moved by it when relative). Fewer than two points move nothing.
void KwInterfaceExecMoveObjectAlong(KwExecContext& ctxt, KwObject* object, const KwPoint* points,
                                    uint32_t count, bool relative, double duration,
                                    uint32_t unit, bool wait, bool messages);
// The object stays where its move has taken it; nothing when it is not moving.
void KwInterfaceExecStopMovingObject(KwExecContext& ctxt, KwObject* object);
// The long ids of the objects moving, one a line.
void KwInterfaceEvalMovingControls(KwExecContext& ctxt, KwStringRef& r_list);
