// The pieces of a button's drawing: colours by slot, bevels and borders, the check and radio
// marks, arrows, the pulldown frame, the cascade arrow, the combo box and option menu frames and
// the tab bar, in the Motif and Windows 95 manners (the Windows rules also stand beside the
// native theme, and for the Macintosh look where it has no piece of its own here).
#include "controls/button-drawing.h"

#include "base/engine-settings.h"
#include "render/theme.h"
#include "text/font.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// The fixed grey of the Macintosh look's pieces.
constexpr KwColor kKwButtonMacintoshGray = {0x7070, 0x7070, 0x7070};

// A negative width or height becomes 0; cast directly, -1 would turn into 65535. Positions are cut
// to 16 bits as they stand.
KwRectangle Rect(int32_t x, int32_t y, int32_t w, int32_t h) {
    return KwRectangleMake(int16_t(x), int16_t(y), uint16_t(std::max(w, 0)), uint16_t(std::max(h, 0)));
}
} // namespace

// Kwpressinside is set by the mouse handling and is not kept per button, so it counts only
// together with this button's own pressed bit. A selected button never looks pressed.
bool KwButtonPainter::pressedInside() const {
    return button.isPressed() && !button.getState(kKwObjectStateSelected) && Kwpressinside;
}

KwThemeWidget KwButtonPainter::themeWidget(uint32_t widget_type) const {
    KwThemeWidget widget;
    widget.type = widget_type;
    if (button.isDisabled())
        widget.state |= kKwThemeStateDisabled;
    if (button.isHilited())
        widget.state |= kKwThemeStateChecked;
    if (pressedInside())
        widget.state |= kKwThemeStatePressed;
    if (button.isArmed())
        widget.state |= kKwThemeStateHot;
    return widget;
}

// False tells the caller to draw the mark itself. Auto-arm buttons get false even with a theme,
// since their marks are drawn without a box.
bool KwButtonPainter::drawThemedMark(uint32_t widget_type, KwRectangle box) {
    KwTheme* theme = KwThemeForWidget(widget_type);
    if (theme == nullptr || button.getFlag(kKwButtonFlagAutoArm))
        return false;
    return theme->drawWidget(context, themeWidget(widget_type), box);
}

void KwButtonPainter::drawCheckMark(KwRectangle r, bool inner_focus) {
    // The mark is centred in the height, then moved one pixel down and two pixels left of the
    // margin. The Motif box takes both shifts back.
    int32_t bx = r.x + button.getLeftMargin() - 2, by = r.y + (r.height - kKwButtonMarkSize) / 2 + 1;
    bool hilited = button.isHilited();
    if (Kwlookandfeel == kKwLookAndFeelMotif) {
        KwRectangle box = Rect(r.x + button.getLeftMargin(), by - 1, kKwButtonMarkSize, kKwButtonMarkSize);
        if (button.getFlag(kKwObjectFlagThreeD))
            bevel(box, hilited ? 2 : 0, 2);
        else
            border(box, 2);
        useSlot(kKwSlotBack, hilited);
        fill(box.x + 2, box.y + 2, box.width - 4, box.height - 4);
        return;
    }
    if (drawThemedMark(kKwThemeWidgetCheckBox, Rect(bx, by, kKwButtonMarkSize, kKwButtonMarkSize)))
        return;
    // An auto-arm button is drawn as a menu item: no box, and the tick alone when it is hilited.
    bool item = button.getFlag(kKwButtonFlagAutoArm);
    if (Kwlookandfeel == kKwButtonLookMacintosh && !item) {
        drawMacintoshCheckMark(Rect(bx, by, kKwButtonMarkSize - 1, kKwButtonMarkSize - 1));
        return;
    }
    if (!item) {
        bevel(Rect(bx, by, kKwButtonMarkSize, kKwButtonMarkSize), 2, 2);
        if (!button.isDisabled()) {
            // A back colour that has been set wins over the white and the pressed grey, so such a
            // box does not change its fill while pressed. A disabled box gets no fill.
            if (setsSlot(kKwSlotBack))
                useSlot(kKwSlotBack, false);
            else
                use(pressedInside() ? context.getGray() : context.getWhite());
            fill(bx + 2, by + 2, kKwButtonMarkSize - 4, kKwButtonMarkSize - 4);
        }
    }
    if (!hilited)
        return;
    int16_t x = int16_t(bx + 2), y = int16_t(by + 2);
    use(inner_focus && button.isArmed() ? context.getWhite() : context.getBlack());
    // The tick is a V three pixels thick: the points (1,3), (3,5), (8,0) run along its top, and
    // the same three lie 3 pixels lower on the way back. The offsets are fixed, so they do not
    // follow a change of kKwButtonMarkSize.
    polygon({{int16_t(x + 1), int16_t(y + 3)}, {int16_t(x + 3), int16_t(y + 5)}, {int16_t(x + 8), y},
             {int16_t(x + 8), int16_t(y + 3)}, {int16_t(x + 3), int16_t(y + 8)},
             {int16_t(x + 1), int16_t(y + 6)}});
}

void KwButtonPainter::drawMacintoshCheckMark(KwRectangle box) {
    int32_t x = box.x + 1, y = box.y + 1, w = box.width - 2, h = box.height - 2;
    // A disabled box ends at its grey outline, so its tick is not shown even when the button is
    // hilited.
    if (button.isDisabled()) {
        use(context.getGray());
        context.drawRect(Rect(x, y, w, h), true);
        return;
    }
    bool pressed = pressedInside();
    if (pressed)
        use(kKwButtonMacintoshGray);
    else
        useSlot(kKwSlotBack, false);
    fill(x, y, w, h);
    bevel(Rect(x, y, w, h), pressed ? 2 : 0, 1);
    // Three strokes make the tick: black on top, then the shadow colour and the fixed grey below
    // and to the right. The order matters where they touch, as the later stroke covers the
    // earlier.
    if (button.isHilited()) {
        auto p = [&](int32_t dx, int32_t dy) { return KwPoint{int16_t(x + dx), int16_t(y + dy)}; };
        use(context.getBlack());
        polyline({p(1, 4), p(4, 7), p(11, 0), p(10, 0), p(4, 6), p(2, 4)}, false);
        useSlot(kKwSlotShadow, false);
        polyline({p(2, 6), p(4, 8), p(5, 8), p(12, 1)}, false);
        use(kKwButtonMacintoshGray);
        line(x + 4, y + 8, x + 11, y + 1);
    }
    use(context.getBlack());
    context.drawRect(box, true);
}

void KwButtonPainter::drawDefaultRing(KwRectangle r) {
    // rr and b lie one pixel past the rectangle, so rr - 1 is its last column. With x 0 and width
    // 60 the top line runs from 3 to 56 and the right side stands at 59, the corners being cut off
    // by three pixels.
    int32_t x = r.x, y = r.y, rr = r.x + r.width, b = r.y + r.height;
    auto p = [](int32_t px, int32_t py) { return KwPoint{int16_t(px), int16_t(py)}; };
    bool disabled = button.isDisabled();
    use(disabled ? context.getGray() : context.getBlack());
    polyline({p(x + 3, y), p(rr - 4, y), p(rr - 1, y + 3), p(rr - 1, b - 4), p(rr - 4, b - 1),
              p(x + 3, b - 1), p(x, b - 4), p(x, y + 3)},
             true);
    if (disabled)
        return;
    // The second ring keeps two pixels in from the outline; the grey stroke then fills the gap
    // between them along the bottom and right alone.
    useSlot(kKwSlotBottom, false);
    polyline({p(x + 4, y + 2), p(rr - 5, y + 2), p(rr - 5, y + 3), p(rr - 4, y + 3), p(rr - 4, y + 4),
              p(rr - 3, y + 3), p(rr - 3, b - 4), p(rr - 4, b - 5), p(rr - 4, b - 4), p(rr - 5, b - 4),
              p(rr - 4, b - 3), p(x + 2, b - 3), p(x + 4, b - 4), p(x + 3, b - 4), p(x + 3, b - 5),
              p(x + 2, b - 4), p(x + 2, y + 4), p(x + 3, y + 4), p(x + 3, y + 3), p(x + 4, y + 3)},
             false);
    use(kKwButtonMacintoshGray);
    polyline({p(x + 3, b - 2), p(rr - 4, b - 2), p(rr - 2, b - 4), p(rr - 2, y + 3)}, false);
}

void KwButtonPainter::drawRoundFrame(KwRectangle r) {
    int32_t x = r.x, y = r.y, rr = r.x + r.width, b = r.y + r.height;
    auto p = [](int32_t px, int32_t py) { return KwPoint{int16_t(px), int16_t(py)}; };
    use(button.isDisabled() ? context.getGray() : context.getBlack());
    polyline({p(x + 2, y), p(rr - 3, y), p(rr - 1, y + 2), p(rr - 1, b - 3), p(rr - 3, b - 1),
              p(x + 2, b - 1), p(x, b - 3), p(x, y + 2)},
             true);
}

void KwButtonPainter::drawNativeFace(KwRectangle r) {
    drawRoundFrame(r);
    if (button.isDisabled())
        return;
    int32_t x = r.x, y = r.y, rr = r.x + r.width, b = r.y + r.height;
    auto p = [](int32_t px, int32_t py) { return KwPoint{int16_t(px), int16_t(py)}; };
    bool hilited = button.isHilited();
    // The two inner shade lines exchange colours with the hilite: normally the bottom colour lies
    // inside and the grey outside, and when hilited the grey moves in. This test and the matching
    // one below have to change together, or the two lines would end up in one colour.
    if (hilited)
        use(kKwButtonMacintoshGray);
    else
        useSlot(kKwSlotBottom, false);
    polyline({p(x + 1, b - 3), p(rr - 4, b - 3), p(rr - 4, b - 4), p(rr - 3, b - 4), p(rr - 3, y + 1)},
             false);
    if (!hilited) {
        useSlot(kKwSlotTop, false);
        polyline({p(x + 2, b - 3), p(x + 2, y + 2), p(x + 3, y + 3), p(x + 2, y + 2), p(rr - 3, y + 2)},
                 false);
    }
    if (hilited)
        useSlot(kKwSlotBottom, false);
    else
        use(kKwButtonMacintoshGray);
    polyline({p(x + 2, b - 2), p(rr - 3, b - 2), p(rr - 3, b - 3), p(rr - 2, b - 3), p(rr - 2, y + 2)},
             false);
}

void KwButtonPainter::drawPopupArrows(KwRectangle box) {
    int32_t x = box.x, y = box.y, w = box.width, rr = box.x + box.width, b = box.y + box.height;
    bool open = button.getState(kKwButtonStateMenuOpen);
    if (!button.isDisabled()) {
        bevel(box, open ? 2 : 0, 1);
        use(kKwButtonMacintoshGray);
        // These points use b and rr, one pixel beyond the box on the bottom and right, so callers
        // pass a square already inset to leave room for the line.
        polyline({{int16_t(x), int16_t(b)}, {int16_t(rr - 1), int16_t(b)}, {int16_t(rr - 1), int16_t(b - 1)},
                  {int16_t(rr), int16_t(b - 1)}, {int16_t(rr), int16_t(y)}},
                 false);
    } else {
        use(context.getGray());
        line(x, y - 1, x, b);
    }
    // For a width of 16 the size is 12: both heads start 2 pixels in, the upper centred at y + 5
    // and the lower at y + 11.
    int32_t size = w - w / 4;
    arrowHead(x + w / 8, y - 1 + size / 2, size, 0);
    arrowHead(x + w / 8, y + w / 4 + 1 + size / 2, size, 1);
}

// y is the line halfway between tip and base; direction 0 points up and any other value down. A
// size of 12 gives a base of 6 pixels and a tip 2 pixels from it; below 8 the division gives 0 and
// the head is flat.
void KwButtonPainter::arrowHead(int32_t x, int32_t y, int32_t size, uint32_t direction) {
    use(button.isDisabled() ? context.getGray() : context.getBlack());
    int16_t left = int16_t(x + size / 4), right = int16_t(x + size - size / 4), middle = int16_t(x + size / 2);
    int16_t near = int16_t(direction == 0 ? y - size / 8 : y + size / 8);
    int16_t far = int16_t(direction == 0 ? y + size / 8 : y - size / 8);
    polygon({{left, far}, {right, far}, {middle, near}});
}

void KwButtonPainter::drawRadioMark(KwRectangle r, bool inner_focus) {
    int16_t c = int16_t(r.x + button.getLeftMargin()), e = int16_t(r.y + r.height / 2);
    auto p = [&](int32_t dx, int32_t dy) { return KwPoint{int16_t(c + dx), int16_t(e + dy)}; };
    bool hilited = button.isHilited();
    if (Kwlookandfeel == kKwLookAndFeelMotif) {
        // In Motif the colour of the diamond itself shows the hilite, so no dot follows.
        useSlot(kKwSlotBack, hilited);
        polygon({p(0, -1), p(6, -6), p(12, -1), p(6, 5)});
        bool three_d = button.getFlag(kKwObjectFlagThreeD);
        if (three_d)
            useSlot(kKwSlotTop, hilited);
        else
            useSlot(kKwSlotBorder, false);
        polygon({p(0, -1), p(6, -6), p(12, -1), p(9, -1), p(6, -3), p(3, -1)});
        // Without the three-D flag the border colour set above stays in use, so both halves of the
        // edge match.
        if (three_d)
            useSlot(kKwSlotBottom, hilited);
        polygon({p(12, -1), p(6, 5), p(0, -1), p(3, -1), p(6, 2), p(9, -1)});
        return;
    }
    // The Windows mark spans 12 pixels each way around its centre line.
    if (drawThemedMark(kKwThemeWidgetRadioButton, Rect(c - 1, e - 6, 12, 12)))
        return;
    // A disabled Macintosh radio button shows its two outer lines in grey and nothing else.
    bool grey = Kwlookandfeel == kKwButtonLookMacintosh && button.isDisabled();
    if (!button.getFlag(kKwButtonFlagAutoArm)) {
        if (grey)
            use(context.getGray());
        else
            useSlot(kKwSlotBottom, false);
        polyline({p(0, 3), p(0, 2), p(-1, 1), p(-1, -2), p(0, -3), p(0, -4), p(1, -5), p(2, -5),
                  p(3, -6), p(6, -6), p(7, -5), p(8, -5)},
                 false);
        if (!grey)
            useSlot(kKwSlotTop, false);
        polyline({p(1, 4), p(2, 4), p(3, 5), p(6, 5), p(7, 4), p(8, 4), p(9, 3), p(9, 2), p(10, 1),
                  p(10, -2), p(9, -3), p(9, -4)},
                 false);
        // Leaving here also skips the dot, so a hilited button looks the same as an unhilited one.
        if (grey)
            return;
        use(context.getBlack());
        polyline({p(1, 2), p(0, 1), p(0, -2), p(1, -3), p(1, -4), p(2, -4), p(3, -5), p(6, -5),
                  p(7, -4), p(8, -4)},
                 false);
        if (!button.isDisabled()) {
            if (setsSlot(kKwSlotBack))
                useSlot(kKwSlotBack, false);
            else
                use(pressedInside() ? context.getGray() : context.getWhite());
            // Naming the list keeps its points alive for both calls. The outline repeats the
            // polygon's points so that its edge pixels get the fill colour too.
            std::initializer_list<KwPoint> inside = {p(1, 1), p(1, -2), p(3, -4), p(6, -4),
                                                     p(8, -2), p(8, 1), p(6, 3), p(3, 3)};
            polygon(inside);
            polyline(inside, true);
        }
    }
    if (!hilited)
        return;
    // The dot's colour is chosen in order: a set hilite colour, even on a disabled button, then
    // the bottom colour for a disabled one, then white or black.
    if (setsSlot(kKwSlotHilite))
        useSlot(kKwSlotHilite, false);
    else if (button.isDisabled())
        useSlot(kKwSlotBottom, false);
    else
        use(inner_focus && button.isArmed() ? context.getWhite() : context.getBlack());
    // Two overlapping bars, 4 by 2 and 2 by 4, make a 4 by 4 dot without its corners.
    fill(c + 3, e - 1, 4, 2);
    fill(c + 4, e - 2, 2, 4);
}

void KwButtonPainter::drawPulldownFrame(KwRectangle r) {
    if (button.getBorderWidth() != 0)
        bevel(r, 0, button.getBorderWidth());
}

void KwButtonPainter::drawCascadeArrow(KwRectangle r) {
    int32_t m = r.y + r.height / 2;
    if (Kwlookandfeel == kKwLookAndFeelMotif) {
        // Height 24 and a right edge at 100 give q 6, tip 93 and base 84, and the back edge runs
        // from m - 4 to m + 4.
        int32_t q = r.height / 4, tip = r.x + r.width - q - 1, base = tip - r.height / 2 + 3;
        bool lit = button.isArmed() || button.getState(kKwButtonStateFocused);
        if (lit) {
            useSlot(kKwSlotHilite, false);
            polygon({{int16_t(tip), int16_t(m)}, {int16_t(base), int16_t(m - q + 2)},
                     {int16_t(base), int16_t(m + q - 2)}});
        }
        // Each pass draws one pixel further out, so the edge is as thick as the border. A border
        // width of 0 still gets one pass, or the arrow would have no outline.
        for (int32_t i = 0; i < std::max<int32_t>(button.getBorderWidth(), 1); i++) {
            useSlot(kKwSlotTop, lit);
            polyline({{int16_t(tip + i), int16_t(m)}, {int16_t(base - i), int16_t(m - q + 2 - i)},
                      {int16_t(base - i), int16_t(m + q - 2 + i)}},
                     false);
            useSlot(kKwSlotBottom, lit);
            line(base - i, m + q - 2 + i, tip + i, m);
        }
    } else {
        int16_t tip = int16_t(r.x + r.width - 9), base = int16_t(r.x + r.width - 13);
        // No colour is chosen here: the arrow takes the one the context already holds, which the
        // caller has to set first.
        polygon({{tip, int16_t(m)}, {base, int16_t(m - 4)}, {base, int16_t(m + 4)}});
    }
    if (button.getFlag(kKwObjectFlagShowBorder))
        bevel(button.getRect(), 0, button.getBorderWidth());
}

KwRectangle KwButtonComboArrowBox(const KwButton& button, KwRectangle r) {
    // With r 100 wide and 20 high at 0, 0 and a border of 2, the Windows box is 16 square at x 82,
    // y 2, so it stops at the inner edge of the border. Motif gives 10 square at 82, 5.
    int32_t bw = button.getBorderWidth();
    if (Kwlookandfeel == kKwLookAndFeelMotif)
        return Rect(r.x + r.width + bw - r.height, r.y + 2 * bw + 1, r.height - 2 * bw - 6,
                    r.height - 2 * bw - 6);
    return Rect(r.x + r.width + bw - r.height, r.y + bw, r.height - 2 * bw, r.height - 2 * bw);
}

void KwButtonPainter::drawComboBox(KwRectangle r) {
    if (KwTheme* theme = KwThemeForWidget(kKwThemeWidgetComboBox)) {
        KwThemeWidget widget = themeWidget(kKwThemeWidgetComboBox);
        widget.part = kKwThemePartSecondArrow;
        if (theme->drawWidget(context, widget, r))
            return;
    }
    if (Kwlookandfeel == kKwButtonLookMacintosh) {
        useSlot(kKwSlotBorder, false);
        // For 120 by 20 the text frame is 98 wide and the arrow square starts at 100, which leaves
        // a gap of 2 pixels.
        context.drawRect(Rect(r.x, r.y, r.width - r.height - 2, r.height), true);
        KwRectangle square = Rect(r.x + r.width - r.height, r.y, r.height, r.height);
        useSlot(kKwSlotBack, button.getState(kKwButtonStateMenuOpen));
        fill(square.x, square.y, square.width, square.height);
        drawRoundFrame(square);
        drawPopupArrows(KwRectangleInset(square, 2));
        return;
    }
    if (Kwlookandfeel == kKwLookAndFeelMotif) {
        useSlot(kKwSlotBack, false);
        fill(r.x + r.width - r.height, r.y, r.height, r.height);
    }
    KwRectangle box = KwButtonComboArrowBox(button, r);
    arrow(box.x, box.y, box.width, 1, button.isHilited());
    bevel(r, 2, button.getBorderWidth());
}

// Draws the frame and returns what is left of r for the label, so text laid out in the result
// keeps clear of the arrow or indicator.
KwRectangle KwButtonPainter::drawOptionMenu(KwRectangle r) {
    if (KwTheme* theme = KwThemeForWidget(kKwThemeWidgetOptionMenu);
        theme != nullptr &&
        theme->drawWidget(context, themeWidget(kKwThemeWidgetOptionMenu), r))
        return Rect(r.x, r.y, r.width - theme->getMetric(kKwThemeMetricOptionArrowWidth),
                    r.height);
    int32_t bw = button.getBorderWidth();
    if (Kwlookandfeel == kKwLookAndFeelMotif) {
        // With a width of 100 and a border of 2 the indicator covers 82 to 94 and the returned
        // area ends at 73, 9 pixels before it.
        KwRectangle indicator = Rect(r.x + r.width - bw - 4 - 12, r.y + (r.height - 8) / 2, 12, 8);
        if (button.getFlag(kKwObjectFlagThreeD))
            bevel(indicator, 0, 2);
        else
            border(indicator, 2);
        bevel(r, 0, bw);
        return Rect(r.x, r.y, r.width - (bw + 25), r.height);
    }
    if (Kwlookandfeel == kKwButtonLookMacintosh) {
        KwRectangle inner = KwRectangleInset(r, 1);
        if (!button.isDisabled())
            bevel(Rect(inner.x, inner.y, inner.width - inner.height, inner.height),
                  button.getState(kKwButtonStateMenuOpen) ? 2 : 0, 1);
        drawRoundFrame(r);
        KwRectangle square = Rect(inner.x + inner.width - inner.height, inner.y, inner.height, inner.height);
        drawPopupArrows(KwRectangleInset(square, 1));
        return Rect(r.x, r.y, r.width - r.height, r.height);
    }
    // The Windows option menu borrows the combo box drawing. At 100 by 20 the label gets 4 to 80,
    // where the arrow's square begins.
    drawComboBox(r);
    return Rect(r.x + 4, r.y, r.width - (r.height + 4), r.height);
}

void KwButtonPainter::drawTabText(KwStringRef text, uindex_t start, uindex_t length, int32_t x,
                                  int32_t y, bool disabled, KwFont* font) {
    // Disabled text is drawn twice, the top colour one pixel lower and the bottom colour over it,
    // so it looks engraved. The unshifted pass must come last.
    if (disabled) {
        useSlot(kKwSlotTop, false);
        context.drawTextSubstring(float(x), int16_t(y + 1), text, start, length, font, false, true,
                                  false);
        useSlot(kKwSlotBottom, false);
    } else {
        useSlot(kKwSlotFore, false);
    }
    context.drawTextSubstring(float(x), int16_t(y), text, start, length, font, false, true, false);
}

// False means nothing has been drawn yet, and drawTabs goes on with its own tabs. The theme has to
// support both the tab and the pane.
bool KwButtonPainter::drawThemedTabs(KwRectangle r, KwFont* font) {
    KwTheme* theme = KwThemeForWidget(kKwThemeWidgetTabItem);
    if (theme == nullptr || !theme->isSupported(kKwThemeWidgetTabPane))
        return false;
    int32_t th = int32_t(std::ceil(KwFontGetAscent(font) + KwFontGetDescent(font)));
    int32_t row = theme->getMetric(kKwThemeMetricTabRowHeight);
    // A row height metric of 0 stands for no fixed height, and the text height plus 4 is used.
    // With H 20 and th 14 the text starts 3 pixels down.
    int32_t H = row != 0 ? row : th + 4;
    int32_t baseline = r.y + (H - th + 1) / 2 +
                       int32_t(std::ceil(KwFontGetAscent(font) + KwFontGetLeading(font)));
    int32_t inset = theme->getMetric(kKwThemeMetricTabTextInset);
    int32_t extra = theme->getMetric(kKwThemeMetricTabExtraWidth);
    int32_t overlap = theme->getMetric(kKwThemeMetricTabOverlap);
    int32_t drop = theme->getMetric(kKwThemeMetricTabDrop);
    const std::vector<KwStringRef>& lines = button.tab_lines_;
    int32_t count = int32_t(lines.size());
    // menu_history_ counts from 1, so 0 gives -1 and no tab matches.
    int32_t selected = int32_t(button.menu_history_) - 1;
    // The tab under the pointer while it is over the button.
    uint16_t hot = button.getTabAtPoint(r.x + 2);
    KwGAffineTransform transform = context.getDeviceTransform();
    int32_t x = r.x + theme->getMetric(kKwThemeMetricTabStart);
    KwThemeWidget pane;
    pane.type = kKwThemeWidgetTabPane;
    if (button.isDisabled())
        pane.state |= kKwThemeStateDisabled;
    KwRectangle pane_rect = Rect(r.x, r.y + H, r.width - 1, r.height - H - 1);
    // Without a valid selected tab the loop would never draw the pane, so it is drawn up front.
    if (selected < 0 || selected >= count)
        theme->drawWidget(context, pane, pane_rect);
    for (int32_t i = 0; i < count; i++) {
        KwStringRef text = lines[size_t(i)];
        // A leading "(" marks a disabled tab and is neither measured nor drawn: "(Print" shows the
        // 5 letters after it. An empty line is let through with length 0.
        bool disabled_tab = KwStringGetLength(text) > 0 && KwStringGetCharAtIndex(text, 0) == '(';
        uindex_t start = disabled_tab ? 1 : 0, length = KwStringGetLength(text) - start;
        int32_t width =
            KwFontMeasureTextSubstring(font, text, start, length, transform) + inset + extra;
        KwThemeWidget tab;
        tab.type = kKwThemeWidgetTabItem;
        if (disabled_tab || button.isDisabled())
            tab.state |= kKwThemeStateDisabled;
        if (i == selected)
            tab.state |= kKwThemeStateChecked;
        if (i == int32_t(hot)) {
            tab.state |= kKwThemeStateHot;
            if (pressedInside())
                tab.state |= kKwThemeStatePressed;
        }
        if (i == selected)
            tab.attributes |= kKwThemeAttributeTabSelected;
        if (i + 1 == selected)
            tab.attributes |= kKwThemeAttributeTabBeforeSelected;
        if (i == 0)
            tab.attributes |= kKwThemeAttributeTabFirst;
        if (i == count - 1)
            tab.attributes |= kKwThemeAttributeTabLast;
        // The pane goes with the selected tab, which stands over its edge.
        if (i == selected)
            theme->drawWidget(context, pane, pane_rect);
        // Unselected tabs start lower and are shorter by the same amount, so they all end at the
        // pane. With H 20 and a drop of 2 that is 18 high from y + 2.
        int32_t tab_drop = i == selected ? 0 : drop;
        theme->drawWidget(context, tab, Rect(x, r.y + tab_drop, width, H - tab_drop));
        drawTabText(text, start, length, x + inset, baseline, disabled_tab || button.isDisabled(),
                    font);
        x += width - overlap;
    }
    return true;
}

void KwButtonPainter::drawTabs(KwRectangle r, KwFont* font) {
    if (drawThemedTabs(r, font))
        return;
    int32_t th = int32_t(std::ceil(KwFontGetAscent(font) + KwFontGetDescent(font)));
    // The division comes to 2 whatever the font, so the text starts 2 pixels below the top.
    int32_t baseline = r.y + (th + 4 - th + 1) / 2 + int32_t(std::ceil(KwFontGetAscent(font) + KwFontGetLeading(font)));
    const std::vector<KwStringRef>& lines = button.tab_lines_;
    int32_t x = r.x + 2, top = r.y;
    int32_t selected = int32_t(button.menu_history_) - 1;
    int32_t selected_left = -1, selected_right = -1;
    KwGAffineTransform transform = context.getDeviceTransform();
    for (int32_t i = 0; i < int32_t(lines.size()); i++) {
        KwStringRef text = lines[size_t(i)];
        bool disabled_tab = KwStringGetLength(text) > 0 && KwStringGetCharAtIndex(text, 0) == '(';
        uindex_t start = disabled_tab ? 1 : 0, length = KwStringGetLength(text) - start;
        int32_t w = KwFontMeasureTextSubstring(font, text, start, length, transform);
        int32_t W = w + 12;
        if (i == selected) {
            useSlot(kKwSlotBack, false);
            fill(x + 1, top + 1, W + 4, th + 2);
            useSlot(kKwSlotTop, false);
            polyline({{int16_t(x), int16_t(top + th)}, {int16_t(x), int16_t(top + 2)},
                      {int16_t(x + 2), int16_t(top)}, {int16_t(x + W), int16_t(top)}},
                     false);
            useSlot(kKwSlotBottom, false);
            line(x + W + 1, top + 2, x + W + 1, top + th);
            use(context.getBlack());
            polyline({{int16_t(x + W + 1), int16_t(top + 1)}, {int16_t(x + W + 2), int16_t(top + 2)},
                      {int16_t(x + W + 2), int16_t(top + th)}},
                     false);
            selected_left = x;
            selected_right = x + W + 2;
        } else {
            useSlot(setsSlot(kKwSlotShadow) ? kKwSlotShadow : kKwSlotBack, false);
            fill(x + 3, top + 2, W - 5, th - 3);
            useSlot(kKwSlotTop, false);
            // The tab after the selected one has no left side: the selected tab's right edge, at x
            // + 1 and x + 2 in this tab's terms, stands there.
            if (i == selected + 1)
                polyline({{int16_t(x + 3), int16_t(top + 3)}, {int16_t(x + 4), int16_t(top + 2)},
                          {int16_t(x + W - 1), int16_t(top + 2)}},
                         false);
            else
                polyline({{int16_t(x + 2), int16_t(top + th - 1)}, {int16_t(x + 2), int16_t(top + 4)},
                          {int16_t(x + 4), int16_t(top + 2)}, {int16_t(x + W - 1), int16_t(top + 2)}},
                         false);
            // In the same way the tab before the selected one drops its right side, which would
            // lie where the selected tab begins.
            if (i + 1 != selected) {
                useSlot(kKwSlotBottom, false);
                line(x + W, top + 4, x + W, top + th - 1);
                use(context.getBlack());
                polyline({{int16_t(x + W), int16_t(top + 3)}, {int16_t(x + W + 1), int16_t(top + 4)},
                          {int16_t(x + W + 1), int16_t(top + th - 1)}},
                         false);
            }
        }
        drawTabText(text, start, length, x + 8, baseline + (i == selected ? 0 : 2),
                    disabled_tab || button.isDisabled(), font);
        x += W;
    }
    // The pane below the tabs, open under the selected one.
    KwRectangle pane = Rect(r.x, r.y + th, r.width, r.height - th);
    int32_t right = pane.x + pane.width, bottom = pane.y + pane.height;
    useSlot(kKwSlotTop, false);
    line(pane.x + 2, bottom - 2, pane.x + 2, pane.y);
    // The top line breaks under the selected tab so that the tab joins the pane. With a left of 60
    // and a right of 114 it stops at 60 and starts again at 115; with no selected tab it runs
    // across unbroken.
    line(pane.x + 2, pane.y, selected_left >= 0 ? selected_left : right - 2, pane.y);
    if (selected_right >= 0)
        line(selected_right + 1, pane.y, right - 2, pane.y);
    useSlot(kKwSlotBottom, false);
    line(pane.x + 2, bottom - 2, right - 2, bottom - 2);
    line(right - 2, bottom - 2, right - 2, pane.y + 1);
    use(context.getBlack());
    line(pane.x + 2, bottom - 1, right - 1, bottom - 1);
    line(right - 1, bottom - 1, right - 1, pane.y);
}
