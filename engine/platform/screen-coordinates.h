// Logical and device coordinates on every host: scaling with the 16-bit clamps, and keeping a
// window on its screen.
#pragma once

#include "base/rectangle.h"

// The point times factor, each coordinate clamped to -32768..32767 and truncated toward zero.
KwPoint KwScaleScreenPoint(KwPoint point, double factor);
// The rectangle times factor, each field rounded down (round_up false) or up, then x and y clamped
// to -32768..32767 and the sizes to 0..65535. Logical to device rounds down, device to logical up,
// so that a round trip never loses a pixel of the window.
KwRectangle KwScaleScreenRect(KwRectangle rect, double factor, bool round_up);
// A point or rectangle of device pixels from the wider numbers the window system gives: x and y
// clamped to -32768..32767, the sizes to 0..65535.
KwPoint KwClampedPoint(long x, long y);
KwRectangle KwClampedRect(long x, long y, long width, long height);
// Moves a window's rectangle into the area: right to the area's left edge when it starts left of
// it, else left until its right edge meets the area's, never left of the area; the same
// vertically, where a window with a title keeps 16 pixels below the area's top for it.
KwRectangle KwBoundWindowRect(KwRectangle rect, KwRectangle area, bool title);

class KwDisplayBase;
// Keeps a window's rectangle on its screen: stacks of the modes below modal (5) on the first
// screen's working area, modal stacks and above on the working area of the screen nearest them.
void KwFitWindowToScreen(KwDisplayBase& display, KwRectangle& x_rect, bool title, int32_t mode);
