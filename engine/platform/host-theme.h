// The host's native theme as the engine's theme: made at start-up once the display is open, in
// force while it loads, freed at shutdown.
#pragma once

#include "render/theme.h"

#include <cstdint>

// Takes the theme: it becomes the loaded one (Kwtheme), with its look, when it loads; else it is
// freed and false answered with look 0. A null theme (no memory) is refused.
bool KwHostThemeInstall(KwTheme* theme, uint16_t& r_look_and_feel);
// Unloads and frees the loaded theme, if any.
void KwHostThemeUninstall();
