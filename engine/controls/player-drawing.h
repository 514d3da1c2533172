// The drawing the controller bar shares with its pop-ups: the sunk track of a slider and the
// shaded knob.
#pragma once

#include "base/rectangle.h"
#include "graphics.h"

// Inside a layer over the area with an inner shadow at the offset: a black rounded bar, then a
// grey strip in it.
void KwPlayerDrawSunkTrack(KwGContextRef g, KwRectangle area, float shadow_x, float shadow_y,
                           KwGRectangle bar, float bar_corner, KwGRectangle strip,
                           float strip_corner);
// The grey knob: an ellipse with a vertical gradient from from_y to to_y.
void KwPlayerFillThumbEllipse(KwGContextRef g, float cx, float cy, float width, float height,
                              float from_y, float to_y);
