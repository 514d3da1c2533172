// The Interface module's intersect function: whether two objects overlap.
#pragma once

#include <cstdint>

#include "foundation.h"

class KwExecContext;
class KwObject;

// By the objects' rectangles.
bool KwInterfaceEvalIntersect(KwExecContext& ctxt, KwObject* first, uint32_t first_part,
                              KwObject* second, uint32_t second_part);
// With an alpha threshold: a number, or "bounds" (0), "pixels" (1) or "opaque pixels" (255);
// anything else is an execution error, and the answer false.
bool KwInterfaceEvalIntersectWithThreshold(KwExecContext& ctxt, KwObject* first,
                                           uint32_t first_part, KwObject* second,
                                           uint32_t second_part, KwStringRef threshold);
