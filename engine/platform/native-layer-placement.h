// Where a native layer's windows go in its stack's window: the container covers the part of the
// control seen through its viewport, and the view, at the control's whole rectangle, sits in it.
#pragma once

#include "base/rectangle.h"
#include "graphics-geometry.h"

class KwStack;

struct KwNativeLayerPlacement {
    KwGIntegerRectangle container; // device pixels of the stack's window
    KwGIntegerRectangle view;      // device pixels, relative to the container's origin
};

// Both empty without a view of the stack.
KwNativeLayerPlacement KwNativeLayerPlace(KwStack* stack, KwRectangle geometry,
                                          KwRectangle viewport);
