// The colour the screen shows at a point, and the mouseColor function over it.
#pragma once

#include "base/color.h"
#include "foundation.h"

#include <cstdint>

class KwExecContext;

// The pixel at the point in screen coordinates; false when the display can take no snapshot
// there (no screen, or a point off every screen).
bool KwScreenPixelColor(int32_t x, int32_t y, KwColor& r_color);

// The colour under the mouse as "red,green,blue" (0-255 each); the display's black where no
// screen pixel can be read.
void KwInterfaceEvalMouseColor(KwExecContext& ctxt, KwStringRef& r_color);
