// Engine bitmaps in X drawables: pixels put into windows and pixmaps, read back from them, and
// made into cursors.
#pragma once

#include "base/rectangle.h"

#include <X11/Xlib.h>

#include <cstdint>

struct KwImageBitmap;

// Puts the bitmap's words (0xAARRGGBB, as a 24- or 32-bit TrueColor drawable with the usual masks
// takes them) at x, y; false for a drawable of another depth.
bool KwX11PutBitmap(Display* display, Drawable drawable, GC gc, int depth,
                    const KwImageBitmap* bitmap, int x, int y);

// The drawable's pixels in the rectangle as a new opaque bitmap; null when the server refuses the
// read (the rectangle is outside, the window went) or memory runs out.
KwImageBitmap* KwX11ReadBitmap(Display* display, Drawable drawable, int x, int y, uint32_t width,
                               uint32_t height);

// An ARGB cursor of the (unpremultiplied) bitmap with the hot spot clamped into it; None when the
// server has no RENDER extension of cursors or refuses.
Cursor KwX11CursorFromBitmap(Display* display, const KwImageBitmap* bitmap, KwPoint hot_spot);
