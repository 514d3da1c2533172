// What the button's drawing and its pieces share: a painter that draws one button into a context.
#pragma once

#include "controls/button.h"
#include "controls/control-painter.h"
#include "render/theme.h"

// Where the down arrow of a combo box (and of a Windows option menu) lies in the face r.
KwRectangle KwButtonComboArrowBox(const KwButton& button, KwRectangle r);

// Draws one button into a context in the button's colours: the control painter's primitives and
// the button's own pieces.
struct KwButtonPainter : KwControlPainter {
    KwButton& button;

    KwButtonPainter(KwButton& b, KwContext& c) : KwControlPainter{b, c}, button(b) {}

    // Pressed, not selected, with the pointer inside.
    bool pressedInside() const;

    // The description of the button as a themed widget of the type: disabled, hilited (checked),
    // pressed inside and armed (hot).
    KwThemeWidget themeWidget(uint32_t widget_type) const;
    void drawCheckMark(KwRectangle r, bool inner_focus);
    // A check box's or radio button's mark in the box by the native theme, when it is in force
    // and the button is no menu item; false when the theme did not draw it.
    bool drawThemedMark(uint32_t widget_type, KwRectangle box);
    // The Macintosh look's pieces: a check box of 12 pixels, the default button's ring, the
    // rounded frame and face of push buttons, and the popup arrows of option menus and combo boxes.
    void drawMacintoshCheckMark(KwRectangle box);
    void drawDefaultRing(KwRectangle r);
    void drawRoundFrame(KwRectangle r);
    void drawNativeFace(KwRectangle r);
    void drawPopupArrows(KwRectangle box);
    // A filled triangle pointing up (0) or down (1) in a box of the size whose middle is at y.
    void arrowHead(int32_t x, int32_t y, int32_t size, uint32_t direction);
    void drawRadioMark(KwRectangle r, bool inner_focus);
    void drawPulldownFrame(KwRectangle r);
    void drawCascadeArrow(KwRectangle r);
    void drawComboBox(KwRectangle r);
    // Answers the area left for the label.
    KwRectangle drawOptionMenu(KwRectangle r);
    void drawTabs(KwRectangle r, KwFont* font);
    // The tabs and their pane by the native theme, when it draws both; false when it does not.
    bool drawThemedTabs(KwRectangle r, KwFont* font);
    // A tab's label from start for length characters, embossed when the tab is disabled.
    void drawTabText(KwStringRef text, uindex_t start, uindex_t length, int32_t x, int32_t y,
                     bool disabled, KwFont* font);
};
