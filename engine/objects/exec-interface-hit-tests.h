// The Interface module's hit tests between objects and points.
#pragma once

#include "base/rectangle.h"

#include <cstdint>

class KwExecContext;
class KwObject;

// Stacks and cards: whether the point lies in the object's rectangle (its right and bottom
// edges out); controls: whether the control's shape covers the point.
bool KwInterfaceEvalWithin(KwExecContext& ctxt, KwObject* object, uint32_t part, KwPoint point);
