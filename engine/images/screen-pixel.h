// The colour the screen shows at a point, and the mouseColor function over it.
#pragma once

#include "base/color.h"
#include "foundation.h"

#include <cstdint>

class KwExecContext;

// The pixel at the point in screen coordinates; the display's black where it can take no
// snapshot (no screen, or a point off every screen).
KwColor KwScreenPixelColor(int32_t x, int32_t y);

// The colour under the mouse as "red,green,blue" (0-255 each); the display's black where no
// screen pixel can be read.
void KwInterfaceEvalMouseColor(KwExecContext& ctxt, KwStringRef& r_color);
