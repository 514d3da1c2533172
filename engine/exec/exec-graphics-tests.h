// The Graphics module's type tests: is a colour, a point, a rectangle, and is within.
#pragma once

#include "base/rectangle.h"
#include "foundation.h"

class KwExecContext;

// Whether the value reads as that kind, as a property of the kind would read it.
void KwGraphicsEvalIsAColor(KwExecContext& ctxt, KwValueRef value, bool& r_result);
void KwGraphicsEvalIsNotAColor(KwExecContext& ctxt, KwValueRef value, bool& r_result);
void KwGraphicsEvalIsAPoint(KwExecContext& ctxt, KwValueRef value, bool& r_result);
void KwGraphicsEvalIsNotAPoint(KwExecContext& ctxt, KwValueRef value, bool& r_result);
void KwGraphicsEvalIsARectangle(KwExecContext& ctxt, KwValueRef value, bool& r_result);
void KwGraphicsEvalIsNotARectangle(KwExecContext& ctxt, KwValueRef value, bool& r_result);
// Whether the point lies in the rectangle: its left and top edges in, right and bottom out.
void KwGraphicsEvalIsWithin(KwExecContext& ctxt, KwPoint point, KwRectangle rect, bool& r_result);
void KwGraphicsEvalIsNotWithin(KwExecContext& ctxt, KwPoint point, KwRectangle rect,
                               bool& r_result);
