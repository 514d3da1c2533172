// The desktop's settings that the engine takes for its own defaults once GTK runs.
#pragma once

#include "foundation.h"

#include <cstdint>

// The double-click time and distance, the caret's blink, the drag threshold and the face of the
// interface fonts, where the desktop sets them (GTK's settings, which XSETTINGS feed). A setting
// the desktop leaves at GTK's own default keeps the engine's default.
void KwGtkApplyDesktopSettings();

// The desktop's interface font as the font of a control of the kind, part and state: its face
// and its size in pixels at 96 dots an inch; false while GTK does not run, when the desktop sets
// no font of its own, or for an object of the legacy theme.
bool KwGtkSystemFont(uint32_t control_type, uint32_t part, uint32_t state, KwNameRef& r_name,
                     uint16_t& r_size);
