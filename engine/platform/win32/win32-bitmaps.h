// Engine pixels meeting GDI: 32-bit top-down premultiplied DIB sections, icons and cursors made
// from image bitmaps, and window regions from a shape.
#pragma once

#include "base/rectangle.h"

#include <windows.h>

#include <cstdint>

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
