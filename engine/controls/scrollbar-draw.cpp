// Drawing a scrollbar through the drawing context in the Motif, Macintosh and Windows 95 looks:
// the track, arrows and thumb of a plain scrollbar, the groove, slider, ticks and value text of a
// scale, the blocks or ramp of a progress bar, and the border around them.
#include "controls/control-painter.h"
#include "controls/scrollbar.h"

#include "base/engine-settings.h"
#include "render/theme.h"
#include "text/field.h"
#include "text/font.h"

#include <algorithm>
#include <cmath>

namespace {
// Track fill of an inactive Macintosh bar that is not a scale. background() returns right after
// it, so such a bar gets no bevel there, and arrows() adds its separator lines.
constexpr KwColor kMacLightGray = {0xE8E8, 0xE8E8, 0xE8E8};
constexpr KwColor kMacGray = {0x7070, 0x7070, 0x7070};
// The Macintosh look's blue ramp, lightest first.
constexpr KwColor kMacRamp[6] = {
    {0, 0, 0},
    {0xCCCC, 0xCCCC, 0xFFFF},
    {0x9999, 0x9999, 0xFFFF},
    {0x6666, 0x6666, 0xCCCC},
    {0x3333, 0x3333, 0x9999},
    {0x0000, 0x0000, 0x5555},
};
// The accent colour of progress blocks when the scrollbar sets no hilite colour.
constexpr KwColor kAccentColor = {0x0000, 0x6363, 0xE1E1};
// Bar height from which the groove of scale() sits at its full depth. A lower bar scales the depth
// down by height / 26, so the groove moves up towards the top edge.
constexpr int32_t kScaleGrooveHeight = 26;

// Lives for one draw() call. It copies the look, the drag state and the active state when it is
// built, so a change to them during drawing has no effect on the picture. When the look matches
// none of the three flags, all are false and the general branches draw. The methods paint straight
// over each other, so the order in which draw() calls them decides what ends up on top.
struct Painter : KwControlPainter {
    KwScrollbar& bar;
    bool motif = Kwlookandfeel == kKwLookAndFeelMotif;
    bool macintosh = Kwlookandfeel == kKwScrollbarLookMacintosh;
    bool windows = Kwlookandfeel == kKwLookAndFeelWindowsVista;
    bool dragging;
    bool active;

    Painter(KwScrollbar& s, KwContext& c)
        : KwControlPainter{s, c}, bar(s), dragging(s.getState(kKwScrollbarStateDragging)),
          active(!s.isInactive()) {}

    bool plain() const { return !bar.isScale() && !bar.isProgress(); }
    // Narrows to 16 bits, so coordinates have to stay within -32768 to 32767 or the shape is drawn
    // in the wrong place.
    KwPoint P(int32_t x, int32_t y) const { return KwPoint{int16_t(x), int16_t(y)}; }

    void background(KwRectangle r);
    void arrows(KwRectangle r);
    void progress(KwRectangle r);
    void progressBlocks(KwRectangle r, int32_t end);
    void progressRamp(KwRectangle r, int32_t end);
    void thumb(KwRectangle t);
    void thumbGrip(KwRectangle t);
    void scale(KwRectangle thumb);
    void macScale(KwRectangle thumb);
    void ticks(int32_t thumb_width, int32_t thumb_bottom);
    void value(KwRectangle thumb);
    void frame();
};

// Takes the rectangle inside the border. The inactive Macintosh fill and the Windows checker come
// first and return, so they are painted even when the bar is not opaque. The plain fill further
// down needs a bar that is both active and opaque.
void Painter::background(KwRectangle r) {
    bool opaque = bar.getFlag(kKwObjectFlagOpaque);
    if (macintosh) {
        if (!active && !bar.isScale()) {
            use(kMacLightGray);
            fill(r.x, r.y, r.width, r.height);
            return;
        }
    } else if (windows && plain()) {
        // The Windows track: a checker of grey on white.
        uint16_t style;
        KwPatternRef pattern;
        int16_t ox, oy;
        // The fill style is saved because the checker replaces it in a context that later drawing
        // shares. The background colour is not saved but set back to the context's default.
        context.getFillStyle(style, pattern, ox, oy);
        context.setFillStyle(kKwFillStyleOpaqueStippled, nullptr, 0, 0);
        context.setBackground(context.getWhite());
        use(context.getGray());
        fill(r.x, r.y, r.width, r.height);
        context.setFillStyle(style, pattern, ox, oy);
        context.setBackground(context.getDefaultBackground());
        return;
    }
    if (!active || !opaque)
        return;
    // Outside Motif a horizontal scale is left unfilled here, since scale() and macScale() draw a
    // groove of their own.
    if (!(motif || bar.isProgress() || bar.isVertical() || (macintosh && plain())))
        return;
    useSlot(kKwSlotShadow, false);
    fill(r.x, r.y, r.width, r.height);
    if (!(macintosh && plain()))
        return;
    // The arrows take a square at each end with the bar's thickness as its side, and a black line
    // parts each square from the track. For a vertical bar 16 wide and 100 high at y 0, the lines
    // fall on rows 16 and 83 and the bevel covers the 66 rows 17 to 82 between them.
    use(context.getBlack());
    if (bar.isVertical()) {
        line(r.x, r.y + r.width, r.x + r.width - 1, r.y + r.width);
        line(r.x, r.y + r.height - r.width - 1, r.x + r.width - 1, r.y + r.height - r.width - 1);
        bevel(KwRectangleMake(r.x, r.y + r.width + 1, r.width, r.height - 2 * r.width - 2), 2, 1);
    } else {
        line(r.x + r.height, r.y, r.x + r.height, r.y + r.height - 1);
        line(r.x + r.width - r.height - 1, r.y, r.x + r.width - r.height - 1, r.y + r.height - 1);
        bevel(KwRectangleMake(r.x + r.height + 1, r.y, r.width - 2 * r.height - 2, r.height), 2, 1);
    }
}

// Draws both arrows as squares at the ends. The fourth argument is the direction: 0 and 1 for the
// top and bottom arrow, 2 and 3 for the left and right one.
void Painter::arrows(KwRectangle r) {
    bool filled = !(macintosh && !active);
    bool pressed = bar.getState(kKwScrollbarStatePressed);
    // The mode is a global shared by all scrollbars, so it counts only together with this bar's
    // own pressed state. Without that test, every bar on screen would show a pressed arrow.
    bool dec = pressed && Kwscrollbarmode == kKwScrollbarModeLineDec;
    bool inc = pressed && Kwscrollbarmode == kKwScrollbarModeLineInc;
    if (bar.isVertical()) {
        arrow(r.x, r.y, r.width, 0, dec, filled);
        arrow(r.x, r.y + r.height - r.width, r.width, 1, inc, filled);
        // An inactive Macintosh bar left background() before the separator lines were drawn, so
        // they are added here in grey, at the same places.
        if (!filled) {
            use(context.getGray());
            line(r.x, r.y + r.width, r.x + r.width - 1, r.y + r.width);
            line(r.x, r.y + r.height - r.width - 1, r.x + r.width - 1, r.y + r.height - r.width - 1);
        }
    } else {
        arrow(r.x, r.y, r.height, 2, dec, filled);
        arrow(r.x + r.width - r.height, r.y, r.height, 3, inc, filled);
        if (!filled) {
            use(context.getGray());
            line(r.x + r.height, r.y, r.x + r.height, r.y + r.height - 1);
            line(r.x + r.width - r.height - 1, r.y, r.x + r.width - r.height - 1, r.y + r.height - 1);
        }
    }
}

// Turns the position into the x coordinate where the filled part ends. With a start of 0, a range
// of 100, a position of 25 and an inner bar 200 wide at x 11, the part is 0.25 and the end is 11 +
// 50 = 61. The clamp keeps a position outside the range from drawing beyond the bar.
void Painter::progress(KwRectangle r) {
    r = KwRectangleInset(r, 1);
    double range = bar.span();
    // An empty range draws an empty bar rather than dividing by zero.
    double part = range != 0 ? (bar.thumb_position_ - bar.start_value_) / range : 0;
    part = std::clamp(part, 0.0, 1.0);
    int32_t end = r.x + int32_t(std::trunc(part * r.width));
    if (macintosh && !bar.isVertical())
        progressRamp(r, end);
    else
        progressBlocks(r, end);
}

// A hilite pattern fills the done part in one piece. Without a pattern the part is split into
// blocks, in the hilite colour if one is set.
void Painter::progressBlocks(KwRectangle r, int32_t end) {
    uint16_t index;
    if (bar.getPatternIndex(kKwSlotHilite, index)) {
        useSlot(kKwSlotHilite, false);
        fill(r.x, r.y, end - r.x, r.height);
        return;
    }
    use(bar.getColorIndex(kKwSlotHilite, index) ? bar.getColorAt(index) : kAccentColor);
    // Blocks are two thirds as wide as the bar is high, with gaps of 2. A height of 12 gives
    // blocks of 8 every 10 pixels, and a filled part of 25 pixels cuts the third one to 5. The
    // minimum of 1 also keeps the loop moving: a height of -3 would give a block of -2 and a step
    // of 0.
    int32_t block = std::max(1, (2 * r.height) / 3);
    for (int32_t x = r.x; x < end; x += block + 2)
        fill(x, r.y, std::min(block, end - x), r.height);
}

void Painter::progressRamp(KwRectangle r, int32_t end) {
    // Reaches one pixel beyond r on the left, top and bottom and stops just before end. An empty
    // bar therefore still has a width of 1, which is why a width above 1 is the test for visible
    // progress below.
    KwRectangle f = KwRectangleMake(r.x - 1, r.y - 1, end - (r.x - 1), r.height + 2);
    if (!active) {
        use(kMacRamp[2]);
        fill(f.x, f.y, f.width, f.height);
        useSlot(kKwSlotFore, false);
        line(end, r.y - 1, end, r.y + r.height + 1);
        return;
    }
    use(context.getBlack());
    line(end, r.y - 1, end, r.y + r.height + 1);
    if (f.width > 1) {
        use(kMacGray);
        line(end + 1, r.y - 1, end + 1, r.y + r.height + 1);
        use(context.getGray());
        polyline({P(end + 2, r.y + r.height + 1), P(end + 2, r.y), P(r.x + r.width, r.y)}, false);
        useSlot(kKwSlotTop, false);
        polyline({P(end + 3, r.y + r.height - 1), P(r.x + r.width - 1, r.y + r.height - 1),
                  P(r.x + r.width - 1, r.y)},
                 false);
    }
    // Draws nested rectangles, each one pixel further in and lighter towards the middle. With a
    // height of 14, half is 6 and the ramp entries run 5, 5, 4, 3, 2, 1, 1. The lower bound of 1
    // keeps the loop off entry 0, which is black, and off negative indexes.
    int32_t half = std::max(1, f.height / 2 - 1);
    for (int32_t i = 0; f.width > 0 && f.height > 0; i++) {
        use(kMacRamp[std::max(1, 5 - 5 * i / half)]);
        context.drawRect(f, true);
        f = KwRectangleInset(f, 1);
    }
    // The highlight: more lines as the bar grows.
    int32_t lines = r.height >= 30 ? 4 : r.height >= 24 ? 3 : r.height >= 14 ? 2 : 1;
    for (int32_t i = 0; i < lines && r.x + i < end; i++) {
        use(kMacRamp[3]);
        line(r.x + i, r.y - 1, r.x + i, r.y + r.height + 1);
        use(kMacRamp[2]);
        line(r.x + lines + i, r.y, r.x + lines + i, r.y + r.height);
    }
    useSlot(kKwSlotTop, false);
    // Centres the bright rows on the bar: a height of 20 gives 2 rows, at 9 and 10 below the top.
    // They start to the right of the upright stripes, so they appear once the filled part is wider
    // than those.
    int32_t middle = r.y + r.height / 2 - lines / 2;
    for (int32_t i = 0; i < lines && end > r.x + 2 * lines; i++)
        line(r.x + 2 * lines, middle + i, end - 1, middle + i);
}

// Draws the thumb of a plain bar, of a vertical scale and of a Motif scale. The other horizontal
// scales have pointer-shaped thumbs, drawn by scale() and macScale(). The fill has to come first,
// since edges, mark and text go on top of it.
void Painter::thumb(KwRectangle t) {
    if (motif || !bar.getFlag(kKwObjectFlagOpaque)) {
        useSlot(kKwSlotBack, false);
    } else if (macintosh) {
        use(dragging ? kMacRamp[3] : kMacRamp[2]);
    } else {
        // A field's scrollbar takes the field's own background.
        KwObject* owner = bar.getOwner();
        // The type test also guards the cast below: only an owner known to be a field is treated
        // as a control. A bar without an owner uses its own colour.
        bool field = owner != nullptr && owner->getType() == kKwObjectTypeField;
        use(KwControlPainter{field ? static_cast<KwControl&>(*owner) : static_cast<KwControl&>(bar),
                             context}
                .slotColor(kKwSlotBack, false));
    }
    fill(t.x, t.y, t.width, t.height);
    // At a depth of 1 the thumb stays a flat fill with no edges.
    if (context.getDepth() != 1) {
        if (macintosh && plain())
            thumbGrip(t);
        else if (bar.getFlag(kKwObjectFlagThreeD))
            bevel(t, 1, 2);
        else
            border(t, 2);
    }
    // Marks the middle of a scale's thumb with two touching lines, one in the top and one in the
    // bottom colour, across the direction of travel.
    if (bar.isScale()) {
        KwRectangle g = KwRectangleInset(t, 2);
        if (bar.isVertical()) {
            int32_t y = g.y + g.height / 2;
            useSlot(kKwSlotTop, false);
            line(g.x - 1, y, g.x + g.width - 1, y);
            useSlot(kKwSlotBottom, false);
            line(g.x - 1, y - 1, g.x + g.width - 1, y - 1);
        } else {
            int32_t x = g.x + g.width / 2;
            useSlot(kKwSlotTop, false);
            line(x, g.y - 1, x, g.y + g.height - 1);
            useSlot(kKwSlotBottom, false);
            line(x - 1, g.y - 1, x - 1, g.y + g.height - 1);
        }
    }
    if (bar.showsValue())
        value(t);
}

// Draws the ridges in the middle of the Macintosh thumb and then its edges. The fill is already
// there from thumb(), so a thumb too short for this keeps just the flat fill.
void Painter::thumbGrip(KwRectangle t) {
    int32_t x = t.x, y = t.y, w = t.width, h = t.height;
    // Dragging moves each shade one step down the ramp, as thumb() does with the fill.
    KwColor light = dragging ? kMacRamp[2] : kMacRamp[1], dark = dragging ? kMacRamp[5] : kMacRamp[4];
    KwColor edge_light = dragging ? kMacRamp[2] : kMacRamp[1];
    KwColor edge_dark = dragging ? kMacRamp[4] : kMacRamp[3];
    if (bar.isVertical()) {
        if (h < 5)
            return;
        // Ridges come in pairs of a light and a dark line, at most five pairs. A thumb 30 high
        // gets length 10, five pairs and a first line at y + 11, so they cover rows 11 to 20. At a
        // height of 5 the length is 1, there are no pairs, and just the edges are drawn.
        int32_t length = std::min(h - 4, 10), k = length / 2, g = y + 1 + (h - length) / 2;
        for (int32_t j = 0; j < k; j++) {
            use(light);
            line(x + w / 4, g + 2 * j, x + w - w / 4 - 2, g + 2 * j);
            use(dark);
            line(x + w / 4 + 1, g + 2 * j + 1, x + w - w / 4 - 1, g + 2 * j + 1);
        }
        use(context.getBlack());
        line(x, y, x + w - 1, y);
        line(x, y + h - 1, x + w - 1, y + h - 1);
        use(edge_light);
        polyline({P(x, y + h - 2), P(x, y + 1), P(x + w - 1, y + 1)}, false);
        use(edge_dark);
        polyline({P(x + 1, y + h - 2), P(x + w - 1, y + h - 2), P(x + w - 1, y + 2)}, false);
        return;
    }
    if (w < 7)
        return;
    // The same sums along x, but keeping 6 pixels free instead of 4, hence the larger minimum
    // width.
    int32_t length = std::min(w - 6, 10), k = length / 2, g = x + 1 + (w - length) / 2;
    for (int32_t j = 0; j < k; j++) {
        use(light);
        line(g + 2 * j, y + h / 4, g + 2 * j, y + h - h / 4 - 2);
        use(dark);
        line(g + 2 * j + 1, y + h / 4 + 1, g + 2 * j + 1, y + h - h / 4 - 1);
    }
    use(context.getBlack());
    line(x, y, x, y + h - 1);
    line(x + w - 1, y, x + w - 1, y + h - 1);
    use(edge_light);
    polyline({P(x + 1, y + h - 1), P(x + 1, y), P(x + w - 2, y)}, false);
    use(edge_dark);
    polyline({P(x + 2, y + h - 1), P(x + w - 2, y + h - 1), P(x + w - 2, y + 1)}, false);
}

// Draws a horizontal scale for looks other than Motif and Macintosh: the groove over the control's
// full width, then a thumb whose lower end tapers to a point.
void Painter::scale(KwRectangle t) {
    KwRectangle c = bar.getRect();
    KwRectangle r = KwRectangleInset(bar.getBarRect(), bar.getBorderWidth());
    // Puts the groove about a quarter of the way down, at most 8 pixels. A control and inner bar
    // both 20 high give 5 * 20 / 26, cut to 3, so the four groove lines start at row 4.
    int32_t k = int32_t(std::trunc(c.height / 4.0 * std::min(1.0, r.height / double(kScaleGrooveHeight))));
    int32_t g = std::min(8, k + 1);
    const KwColor grooves[4] = {context.getGray(), context.getBlack(), slotColor(kKwSlotTop, false),
                                slotColor(kKwSlotTop, false)};
    for (int32_t i = 0; i < 4; i++) {
        use(grooves[i]);
        line(c.x, c.y + g + i, c.x + c.width - 1, c.y + g + i);
    }
    int32_t x = t.x, y = t.y, w = t.width, h = t.height;
    // The point is below the middle column m, and b is the row where the sides start to slope in.
    // For a thumb 11 wide and 21 high, m is x + 5 and b is y + 15, which leaves slopes of 45
    // degrees.
    int32_t m = x + w / 2, b = y + h - w / 2 - 1;
    useSlot(active ? kKwSlotShadow : kKwSlotBack, false);
    polygon({P(x + 2, y + 2), P(x + w - 2, y + 2), P(x + w - 2, b), P(m, y + h - 2), P(x + 2, b)});
    useSlot(kKwSlotBack, false);
    polyline({P(x + w - 2, y + 1), P(x + 1, y + 1), P(x + 1, b), P(m - 1, y + h - 3)}, false);
    use(context.getGray());
    polyline({P(x + w - 2, y + 1), P(x + w - 2, b), P(m, y + h - 2)}, false);
    use(context.getBlack());
    polyline({P(x + w - 1, y), P(x + w - 1, b), P(m, y + h - 1)}, false);
    useSlot(kKwSlotTop, false);
    polyline({P(x + w - 2, y), P(x, y), P(x, b), P(m - 1, y + h - 2)}, false);
    if (bar.showsValue())
        value(t);
    else
        ticks(w, y + h);
}

// The groove and pointer have fixed pixel sizes, placed from the top of the bar's rectangle. The
// thumb rectangle gives the pointer just its x; its height and width do not change the shape.
void Painter::macScale(KwRectangle t) {
    KwRectangle r = KwRectangleInset(bar.getBarRect(), 1);
    int32_t right = r.x + r.width, y = r.y;
    useSlot(kKwSlotShadow, false);
    fill(r.x + 2, y + 4, r.width - 2, 3);
    use(active ? context.getBlack() : context.getGray());
    polyline({P(r.x + 3, y + 4), P(r.x + 3, y + 6), P(r.x + 4, y + 7), P(right - 2, y + 7),
              P(right - 1, y + 6), P(right - 1, y + 4), P(right - 2, y + 3), P(r.x + 4, y + 3)},
             true);
    if (active) {
        useSlot(kKwSlotTop, false);
        polyline({P(r.x + 3, y + 7), P(r.x + 4, y + 8), P(right - 1, y + 8), P(right - 1, y + 7),
                  P(right, y + 7), P(right, y + 4), P(right - 1, y + 3)},
                 false);
        use(context.getGray());
        polyline({P(right - 2, y + 2), P(r.x + 5, y + 2), P(r.x + 4, y + 2), P(r.x + 4, y + 3),
                  P(r.x + 3, y + 3), P(r.x + 3, y + 6)},
                 false);
    }
    int32_t x = t.x;
    // Declared as a named list, so its points live to the end of the function and serve both the
    // fill and the outline.
    std::initializer_list<KwPoint> pointer = {
        P(x, y + 2),      P(x, y),           P(x + 1, y - 1),  P(x + 13, y - 1), P(x + 14, y),
        P(x + 14, y + 8), P(x + 8, y + 14), P(x + 6, y + 14), P(x + 1, y + 9),  P(x, y + 8)};
    if (!active)
        useSlot(kKwSlotBack, false);
    else
        use(dragging ? kMacRamp[3] : kMacRamp[2]);
    polygon(pointer);
    use(active ? context.getBlack() : context.getGray());
    polyline(pointer, true);
    if (active) {
        use(kMacRamp[1]);
        polyline({P(x + 1, y + 8), P(x + 1, y), P(x + 13, y)}, false);
        use(kMacRamp[3]);
        polyline({P(x + 13, y), P(x + 13, y + 8), P(x + 8, y + 13), P(x + 6, y + 13), P(x + 2, y + 9)},
                 false);
        for (int32_t i = 0; i < 3; i++) {
            use(dragging ? kMacRamp[2] : kMacRamp[1]);
            line(x + 4 + 2 * i, y + 2, x + 4 + 2 * i, y + 7);
            use(dragging ? kMacRamp[5] : kMacRamp[4]);
            line(x + 5 + 2 * i, y + 3, x + 5 + 2 * i, y + 8);
        }
    }
    if (bar.showsValue())
        value(t);
    else
        ticks(27, y + 15);
}

// Draws a taller tick at each end and n shorter ones between them, which split the distance into n
// + 1 parts. A span of 100 with a page step of 30 and a line step of 10 gives 100 / 20 = 5 ticks
// between the ends.
void Painter::ticks(int32_t thumb_width, int32_t thumb_bottom) {
    KwRectangle c = bar.getRect();
    double step = bar.page_increment_ - bar.line_increment_;
    // Equal increments (or a line step beyond the page step) leave only the end ticks.
    int32_t n = step > 0 ? int32_t(std::min(std::fabs(bar.span()) / step, 1000.0)) : 0;
    int32_t x0 = macintosh ? c.x + 1 : c.x, w = thumb_width, top = thumb_bottom + 2;
    use(context.getBlack());
    line(x0 + w / 2, top, x0 + w / 2, top + 3);
    line(x0 + c.width - w / 2, top, x0 + c.width - w / 2, top + 3);
    for (int32_t i = 1; i <= n; i++) {
        // Multiplies before dividing, so rounding does not add up from tick to tick.
        int32_t x = x0 + w / 2 + i * (c.width - w + 1) / (n + 1);
        line(x, top, x, top + 2);
    }
}

// Draws the position as text beside the thumb. draw() also calls it after a native theme has drawn
// the rest. The font and the text are both held by this function and have to be released on each
// way out once obtained.
void Painter::value(KwRectangle t) {
    KwFont* font = nullptr;
    if (!bar.getFontRetained(font))
        return;
    KwRectangle c = bar.getRect();
    int32_t ascent = int32_t(KwFontGetAscent(font)), descent = int32_t(KwFontGetDescent(font));
    KwStringRef text = bar.formatPosition();
    // The text is left out when the space the thumb leaves in the control's height is not greater
    // than the font's ascent.
    if (text != nullptr && ascent < c.height - t.height) {
        int32_t w = KwFontMeasureText(font, text, context.getDeviceTransform());
        int32_t x, y;
        if (bar.isVertical()) {
            x = t.x + t.width + (c.width - t.width - w) / 2;
            y = t.y + (t.height + ascent) / 2;
        } else {
            // Centres the text on the thumb but keeps it inside the control. The inner maximum
            // covers text wider than the control: with x 0, width 40 and text 50 the upper bound
            // would be -10, below the lower one, which std::clamp does not allow. It becomes 0 and
            // the text starts at the left edge.
            x = std::clamp(t.x + (t.width - w) / 2, int32_t(c.x), std::max<int32_t>(c.x, c.x + c.width - w));
            y = motif ? c.y + ascent : c.y + c.height - descent;
        }
        useSlot(kKwSlotFore, false);
        context.drawText(float(x), int16_t(y), text, font, false, false, false);
    }
    if (text != nullptr)
        KwValueRelease(text);
    KwFontRelease(font);
}

// Runs last in draw(), over the edges of what is already painted. Horizontal scales get no frame
// in the Macintosh and Windows looks.
void Painter::frame() {
    if (!bar.getFlag(kKwObjectFlagShowBorder))
        return;
    KwRectangle r = bar.getBarRect();
    bool horizontal_scale = bar.isScale() && !bar.isVertical();
    if (macintosh) {
        if (bar.isProgress()) {
            int32_t x = r.x, y = r.y, w = r.width, h = r.height;
            std::initializer_list<KwPoint> outline = {P(x, y), P(x + w - 1, y), P(x + w - 1, y + h - 1),
                                                      P(x, y + h - 1), P(x, y)};
            if (active) {
                use(kMacGray);
                polyline({P(x + 1, y + h - 2), P(x + 1, y + 1), P(x + w - 2, y + 1)}, false);
                useSlot(kKwSlotTop, false);
                polyline({P(x + 2, y + h - 3), P(x + 2, y + 2), P(x + w - 3, y + 2)}, false);
                use(context.getBlack());
                polyline(outline, false);
            } else {
                useSlot(kKwSlotTop, false);
                polyline(outline, false);
                useSlot(kKwSlotFore, false);
                polyline(outline, false);
            }
        } else if (!horizontal_scale) {
            // The Macintosh border is 1 pixel whatever border width is set, matching the inset
            // that draw() uses.
            border(r, 1);
        }
        return;
    }
    if (windows && horizontal_scale)
        return;
    if (bar.getFlag(kKwObjectFlagThreeD))
        bevel(r, 2, bar.getBorderWidth());
    else
        border(r, bar.getBorderWidth());
}
} // namespace

// An isolated call expects the caller to have begun the drawing and to end it. A sprite call
// begins and ends here but leaves opacity and ink as the caller set them. The orientation is
// brought up to date first, since nearly every step below depends on it.
void KwScrollbar::draw(KwContext& context, KwRectangle, bool isolated, bool sprite) {
    updateOrientation();
    if (!isolated) {
        if (!sprite) {
            // Turns a percentage into 0 to 255, cutting off the fraction: 100 gives 255 and 50
            // gives 127.
            context.setOpacity(uint8_t(getBlendValue() * 255 / 100));
            context.setFunction(getInk());
        }
        context.begin(false);
    }
    Painter p(*this, context);
    // The native theme draws the control whole, border and all; only the value is the
    // control's.
    KwTheme* theme = KwThemeForWidget(getWidgetType());
    // When the theme declines, drawWidget() returns false and the bar is drawn by hand below. The
    // early return needs its own end() to match begin().
    if (theme != nullptr && theme->drawWidget(context, getThemeWidget(thumb_position_), getRect())) {
        if (showsValue())
            p.value(computeThumbRect(thumb_position_));
        if (!isolated)
            context.end();
        return;
    }
    KwRectangle r = getBarRect();
    if (p.motif && getState(kKwObjectStateFocused) &&
        (getExtraFlags() & kKwObjectExtraHideFocusBorder) == 0) {
        // The negative inset makes the rectangle larger, so the focus ring lies outside the
        // control.
        p.useSlot(kKwSlotFocus, false);
        p.border(KwRectangleInset(getRect(), -kKwFocusBorderWidth), kKwFocusBorderWidth);
    }
    if (getFlag(kKwObjectFlagShowBorder))
        r = KwRectangleInset(r, p.macintosh ? 1 : getBorderWidth());
    p.background(r);
    if (p.plain())
        p.arrows(r);
    if (isProgress()) {
        p.progress(r);
    } else {
        KwRectangle t = computeThumbRect(thumb_position_);
        // These scales are drawn even when inactive, in muted colours. The thumb of the other
        // kinds is left out when the bar is inactive or the thumb rectangle is empty.
        if (isScale() && !isVertical() && !p.motif) {
            if (p.macintosh)
                p.macScale(t);
            else
                p.scale(t);
        } else if (p.active && !KwRectangleIsEmpty(t)) {
            p.thumb(t);
        }
    }
    p.frame();
    if (!isolated)
        context.end();
}
