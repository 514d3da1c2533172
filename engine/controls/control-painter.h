// Drawing primitives that controls share: colours by slot (the control's, its owners' or the
// system's), rectangles, lines, bevels, borders and arrow keys, painted into a context.
#pragma once

#include "objects/control.h"
#include "render/context.h"
#include "render/object-drawing.h"

#include <initializer_list>


struct KwControlPainter {
    KwControl& control;
    KwContext& context;

    // Whether the control sets a colour or a pattern of the slot itself.
    bool setsSlot(uint32_t slot) const;
    // The control's, else its nearest owner's, else the system's colour of the slot.
    KwColor slotColor(uint32_t slot, bool hilite) const;
    void useSlot(uint32_t slot, bool hilite);
    void use(KwColor color);
    void fill(int32_t x, int32_t y, int32_t w, int32_t h);
    void line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void polyline(std::initializer_list<KwPoint> points, bool closed);
    void polygon(std::initializer_list<KwPoint> points);
    // Kinds 0 and 1 raised (top colour at the top and left), 2 and 3 sunken.
    void bevel(KwRectangle r, uint32_t kind, int32_t width);
    void border(KwRectangle r, int32_t width);
    // A key of the size at (x, y) with a triangle pointing 0 up, 1 down, 2 left or 3 right; the
    // triangle is drawn only when filled.
    void arrow(int32_t x, int32_t y, int32_t size, uint32_t direction, bool pressed,
               bool filled = true);
};
