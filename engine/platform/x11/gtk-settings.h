// The desktop's settings that the engine takes for its own defaults once GTK runs.
#pragma once

// The double-click time and distance, the caret's blink, the drag threshold and the face of the
// interface fonts, where the desktop sets them (GTK's settings, which XSETTINGS feed). A setting
// the desktop leaves at GTK's own default keeps the engine's default.
void KwGtkApplyDesktopSettings();
