// The Graphics module's type tests: conversions that are tried, never listed as errors.
#include "exec/exec-graphics-tests.h"

#include "exec/exec-context.h"

// Tests whether a value reads as a colour, point or rectangle by trying the context's conversion,
// and whether a point lies in a rectangle. The conversion reports through r_result and the
// converted value is dropped. Each negative form runs its positive twin into the same r_result and
// flips it.
void KwGraphicsEvalIsAColor(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    KwExecColor color;
    ctxt.tryConvertToColor(value, r_result, color);
}

// The flip reads r_result back, so it relies on the conversion having written it for a value that
// is no colour too.
void KwGraphicsEvalIsNotAColor(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    KwGraphicsEvalIsAColor(ctxt, value, r_result);
    r_result = !r_result;
}

void KwGraphicsEvalIsAPoint(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    KwPoint point;
    ctxt.tryConvertToPoint(value, r_result, point);
}

void KwGraphicsEvalIsNotAPoint(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    KwGraphicsEvalIsAPoint(ctxt, value, r_result);
    r_result = !r_result;
}

void KwGraphicsEvalIsARectangle(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    KwRectangle rect;
    ctxt.tryConvertToRect(value, r_result, rect);
}

void KwGraphicsEvalIsNotARectangle(KwExecContext& ctxt, KwValueRef value, bool& r_result) {
    KwGraphicsEvalIsARectangle(ctxt, value, r_result);
    r_result = !r_result;
}

// Point and rectangle arrive already converted, so the context goes unused.
void KwGraphicsEvalIsWithin(KwExecContext&, KwPoint point, KwRectangle rect, bool& r_result) {
    r_result = KwRectangleContainsPoint(rect, point.x, point.y);
}

void KwGraphicsEvalIsNotWithin(KwExecContext& ctxt, KwPoint point, KwRectangle rect,
                               bool& r_result) {
    KwGraphicsEvalIsWithin(ctxt, point, rect, r_result);
    r_result = !r_result;
}
