// Colour transforms through Little CMS: pictures that carry a calibrated colour space or an ICC
// profile are brought to sRGB, the colour space this host's display is taken to show. Little CMS
// is in the program's colour library, loaded the first time a picture asks for a transform: a
// run that shows no such picture never loads it.
#pragma once

#include "base/color-space-description.h"

struct KwImageBitmap;

// From a colour-space description's bytes: null for bytes that describe none, a profile Little
// CMS cannot read or one of another colour model than RGB or CMYK. An sRGB picture needs no
// conversion: its transform changes nothing.
KwColorTransformRef KwX11ColorTransformCreate(KwDataRef description);
// Null allowed.
void KwX11ColorTransformFree(KwColorTransformRef transform);
// The bitmap's pixels in place: its own byte order (alpha kept), or the CMYK words of a CMYK
// profile's picture (C | M << 8 | Y << 16 | K << 24), which become opaque colours.
bool KwX11ColorTransformApply(KwColorTransformRef transform, KwImageBitmap* bitmap);

// The library's functions, the three above.
struct KwColorTransformLibrary {
    KwColorTransformRef (*create)(KwDataRef description);
    void (*free)(KwColorTransformRef transform);
    bool (*apply)(KwColorTransformRef transform, KwImageBitmap* bitmap);
};

// Loads the library on the first call; null when it cannot be loaded.
const KwColorTransformLibrary* KwColorTransformLibraryLoad();

// The library's entry: its table.
#define KW_COLOR_LIBRARY "orvane-color"
#define KW_COLOR_LIBRARY_ENTRY "KwColorTransformLibraryTable"
