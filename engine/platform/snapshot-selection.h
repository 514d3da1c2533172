// The rectangle a person drags out for a screen snapshot.
#pragma once

#include "base/rectangle.h"

// The rectangle spanned by the drag's start and end, both corners included and in either order.
// A selection narrower than 4 and shorter than 4 pixels is empty (a click, not a drag).
KwRectangle KwSnapshotSelection(KwPoint start, KwPoint end);
