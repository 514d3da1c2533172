// Engine pixels meeting GDI: 32-bit top-down premultiplied DIB sections, icons and cursors made
// from image bitmaps, and window regions from a shape.
#pragma once

#include "base/rectangle.h"

#include <windows.h>

#include <cstdint>
#include <string>

struct KwImageBitmap;

// A 32-bit top-down DIB section (version-4 header, alpha in the top byte); null when the system
// refuses. r_pixels receives its rows of width x 4 bytes.
HBITMAP KwWin32CreateDIBSection32(HDC dc, uint32_t width, uint32_t height, uint32_t*& r_pixels);
// An icon, or with cursor a cursor with the hot spot, of the size, the bitmap drawn over it
// whole; null when it cannot be made.
HICON KwWin32IconFromBitmap(const KwImageBitmap* bitmap, uint32_t width, uint32_t height,
                            bool cursor, KwPoint hot_spot);
// The region of the bitmap's pixels whose alpha is not 0; null for no bitmap or no memory.
HRGN KwWin32RegionFromShape(const KwImageBitmap* bitmap);

// Plays a Windows metafile with its placeable header (key 0x9AC6CDD7), or an enhanced metafile
// (" EMF" at byte 40), into the rectangle; with a mask context it is played there too, every
// record in white. False for anything else or a metafile the system refuses.
bool KwWin32PlayMetafileData(HDC dc, HDC mask_dc, const uint8_t* data, size_t count,
                             const RECT& destination);

// The image's pixels as GDI bitmaps: a 32-bit DIB section (flattened onto white when the image
// has alpha, since GDI's drawing ignores it) and, when the image has transparent pixels, a 1-bit
// mask (a bit set where the pixel is not clear; the colour table white, then black). False, with
// nothing left made, when the system refuses either.
bool KwWin32ImageBitmapToDIBs(HDC dc, const KwImageBitmap* bitmap, HBITMAP& r_colour,
                              HBITMAP& r_mask);
// A 1-bit top-down DIB section, rows padded to 32 bits, index 0 white and 1 black.
HBITMAP KwWin32CreateMaskDIBSection(HDC dc, uint32_t width, uint32_t height, uint8_t*& r_bits);

// Drawing by the system (a theme's part) captured with its transparency: the callback draws twice
// into a memory context, over black and over white, and the two give each pixel's alpha.
typedef void (*KwWin32DrawCallback)(HDC dc, void* context);
KwImageBitmap* KwWin32RenderGDIDrawingToImage(uint32_t width, uint32_t height,
                                              KwWin32DrawCallback draw, void* context);

// An arc, or with filled a pie, of the box between the angles (integer degrees) into the context
// and, when one is given, the mask context.
void KwWin32DrawArc(HDC dc, HDC mask_dc, bool filled, int32_t left, int32_t top, int32_t right,
                    int32_t bottom, int32_t start_angle, int32_t end_angle);
// Minus the font's logical height times factor / 256; 0 when the font cannot be read.
int32_t KwWin32ScaledFontHeight(int32_t factor, HFONT font);
// The packed DIB of a drag image: with alpha from Windows 5.1 on, flattened with a key colour
// for clear pixels before.
std::string KwWin32ImageToPackedDIB(const KwImageBitmap* bitmap);
