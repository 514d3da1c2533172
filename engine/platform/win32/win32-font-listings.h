// The faces and sizes GDI offers, as the font list's listings take them once the display is
// open.
#pragma once

#include "foundation.h"

// The face names of the kind's device, each once, one a line in the system's order: kind
// "printer" (caseless) the system printer's device (none without a printer), any other kind a
// memory context of the screen. False only when the list cannot be made.
bool KwWin32CopyFontNames(KwStringRef kind, KwStringRef& r_names);
// The sizes of the face a font name stands for (its interface face, or the name cut at its first
// comma), one a line: "0" alone for a scalable face, each raster size once, empty for a face
// the system does not have. False only when the list cannot be made.
bool KwWin32CopyFontSizes(KwStringRef name, KwStringRef& r_sizes);
