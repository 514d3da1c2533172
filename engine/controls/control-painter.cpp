// The primitives of controls' drawing: colours by slot, fills, lines, bevels, borders and keys.
#include "controls/control-painter.h"

#include <algorithm>
#include <vector>

namespace {
// What a slot shows when neither the control nor an owner sets it: the system's control colours.
constexpr KwColor kDefaultSlotColors[KwObject::kSlotCount] = {
    {0, 0, 0},                // foreground
    {0xE0E0, 0xE0E0, 0xE0E0}, // background: the button face
    {0xA8A8, 0xA8A8, 0xA8A8}, // hilite: the pressed face
    {0, 0, 0},                // border
    {0xFFFF, 0xFFFF, 0xFFFF}, // top
    {0x8080, 0x8080, 0x8080}, // bottom
    {0xA8A8, 0xA8A8, 0xA8A8}, // shadow
    {0, 0, 0},                // focus
};

KwRectangle Rect(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Negative sizes become 0 here, before they reach the rectangle.
    return KwRectangleMake(x, y, std::max(w, 0), std::max(h, 0));
}
} // namespace

bool KwControlPainter::setsSlot(uint32_t slot) const {
    // The index is only a place for the lookups to write to. Owners are not asked, unlike in
    // slotColor().
    uint16_t index;
    return control.getColorIndex(slot, index) || control.getPatternIndex(slot, index);
}

KwColor KwControlPainter::slotColor(uint32_t slot, bool hilite) const {
    // The slot is exchanged for its pressed variant before the search, so the owners and the
    // default table are asked for that variant too.
    if (hilite)
        slot = KwPressedColorCode(slot);
    // The nearest object with a colour wins. Patterns are not considered here.
    for (const KwObject* object = &control; object != nullptr; object = object->getOwner()) {
        uint16_t index;
        if (object->getColorIndex(slot, index))
            return object->getColorAt(index);
        // An object that is its own owner would keep this loop running for ever.
        if (object->getOwner() == object)
            break;
    }
    // The slot indexes the table unchecked, so after the exchange above it must be below
    // kSlotCount.
    return kDefaultSlotColors[slot];
}

void KwControlPainter::useSlot(uint32_t slot, bool hilite) {
    context.setForeground(slotColor(slot, hilite));
}

void KwControlPainter::use(KwColor color) {
    context.setForeground(color);
}

void KwControlPainter::fill(int32_t x, int32_t y, int32_t w, int32_t h) {
    // Empty and negative sizes draw nothing, so callers can pass the leftovers of small rectangles
    // without testing them.
    if (w > 0 && h > 0)
        context.fillRect(Rect(x, y, w, h), false);
}

void KwControlPainter::line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    // Coordinates are narrowed to 16 bits, so they must lie between -32768 and 32767.
    context.drawLine(int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2));
}

void KwControlPainter::polyline(std::initializer_list<KwPoint> points, bool closed) {
    // The copy gives the context a plain array, which is gone when this returns.
    std::vector<KwPoint> list(points);
    context.drawLines(list.data(), uint32_t(list.size()), closed);
}

void KwControlPainter::polygon(std::initializer_list<KwPoint> points) {
    std::vector<KwPoint> list(points);
    context.fillPolygon(list.data(), uint32_t(list.size()));
}

void KwControlPainter::bevel(KwRectangle r, uint32_t kind, int32_t width) {
    // Kinds 2 and 3 draw in the hilite variants, which exchange the top and bottom colours.
    bool sunken = kind >= 2;
    // Limits the rings to half the shorter side so that opposite edges do not cross: a 6 by 10
    // rectangle with width 5 gets min(5, 6 / 2) = 3 rings. A width of 0 draws nothing.
    width = std::min<int32_t>(width, std::min(r.width, r.height) / 2);
    for (int32_t i = 0; i < width; i++) {
        // Each pass draws a ring one pixel thick, one pixel further in than the last. The bottom
        // and right edges come second, so their colour takes the top right and bottom left corner
        // pixels.
        int32_t x = r.x + i, y = r.y + i, w = r.width - 2 * i, h = r.height - 2 * i;
        useSlot(kKwSlotTop, sunken);
        fill(x, y, w, 1);
        fill(x, y, 1, h);
        useSlot(kKwSlotBottom, sunken);
        fill(x, y + h - 1, w, 1);
        fill(x + w - 1, y, 1, h);
    }
}

void KwControlPainter::border(KwRectangle r, int32_t width) {
    useSlot(kKwSlotBorder, false);
    // Nested one-pixel frames, from the outside in, under the same limit as in bevel().
    width = std::min<int32_t>(width, std::min(r.width, r.height) / 2);
    for (int32_t i = 0; i < width; i++)
        context.drawRect(KwRectangleInset(r, int16_t(i)), true);
}

void KwControlPainter::arrow(int32_t x, int32_t y, int32_t size, uint32_t direction, bool pressed,
                             bool filled) {
    // A square key with a triangle in it, sunken while pressed.
    KwRectangle box = Rect(x, y, size, size);
    useSlot(kKwSlotBack, false);
    fill(x, y, size, size);
    // Drawn after the face, whose fill covers the whole square and would hide it.
    bevel(box, pressed ? 2 : 0, 2);
    if (!filled)
        return;
    // The triangle spans a quarter of the size to each side of the centre, at least 2 pixels. For
    // size 16, half is 4: an upward triangle has an 8-pixel base and is 4 pixels high, from cy + 2
    // to cy - 2.
    int32_t half = std::max(size / 4, 2);
    // A pressed key moves its triangle one pixel right and down, along with the sunken bevel.
    int32_t cx = x + size / 2 + (pressed ? 1 : 0), cy = y + size / 2 + (pressed ? 1 : 0);
    use(control.getFlag(kKwObjectFlagDisabled) ? slotColor(kKwSlotBottom, false) : KwColor{0, 0, 0});
    int16_t a = int16_t(cx - half), b = int16_t(cx + half), c = int16_t(cy - half / 2),
            d = int16_t(cy + half / 2), m = int16_t(cx), n = int16_t(cy);
    // Directions other than 0, 2 and 3 fall to the default and point down.
    switch (direction) {
    case 0: // up
        polygon({{a, d}, {b, d}, {m, c}});
        break;
    case 2: // left
        polygon({{int16_t(cx + half / 2), int16_t(cy - half)}, {int16_t(cx + half / 2), int16_t(cy + half)},
                 {int16_t(cx - half / 2), n}});
        break;
    case 3: // right
        polygon({{int16_t(cx - half / 2), int16_t(cy - half)}, {int16_t(cx - half / 2), int16_t(cy + half)},
                 {int16_t(cx + half / 2), n}});
        break;
    default: // down
        polygon({{a, c}, {b, c}, {m, d}});
        break;
    }
}

