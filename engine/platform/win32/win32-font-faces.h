// The engine's text in the fonts GDI chooses: the font list's records filled from a GDI font,
// its face read from the font's own bytes so that our graphics library draws and measures the
// very glyphs GDI would, its metrics as GDI gives them.
#pragma once

#include "foundation.h"

#include <cstdint>

struct KwPlatformFont;

// The GDI font for the request (win32-fonts.h) and the face of its outlines at GDI's em; false
// when GDI makes no font or the font has no outline data to give (a raster face), which leaves
// the request to the font list.
bool KwWin32MakePlatformFont(KwStringRef name, uint16_t size, uint16_t style, bool printer,
                             KwPlatformFont& r_font);
// Deletes the GDI font of a record made above.
void KwWin32ReleasePlatformFont(KwPlatformFont& font);
