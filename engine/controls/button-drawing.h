// What the button's drawing and its pieces share: the slots by number and a painter that draws
// one button into a context in the button's colours.
#pragma once

#include "controls/button.h"
#include "render/context.h"

#include <initializer_list>

enum : uint32_t {
    kKwButtonSlotFore = 0,
    kKwButtonSlotBack = 1,
    kKwButtonSlotHilite = 2,
    kKwButtonSlotBorder = 3,
    kKwButtonSlotTop = 4,
    kKwButtonSlotBottom = 5,
    kKwButtonSlotShadow = 6,
    kKwButtonSlotFocus = 7,
};

// The slot a colour is taken from in the hilite variant: the background becomes the hilite, the
// top and bottom colours change places.
uint32_t KwButtonVariantSlot(uint32_t slot, bool hilite);

// Where the down arrow of a combo box (and of a Windows option menu) lies in the face r.
KwRectangle KwButtonComboArrowBox(const KwButton& button, KwRectangle r);

struct KwButtonPainter {
    KwButton& button;
    KwContext& context;

    // Whether the button sets a colour or a pattern of the slot itself.
    bool setsSlot(uint32_t slot) const;
    // The button's, else its nearest owner's, else the system's colour of the slot.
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
    // A key of the size at (x, y) with a triangle pointing 0 up, 1 down, 2 left or 3 right.
    void arrow(int32_t x, int32_t y, int32_t size, uint32_t direction, bool pressed);
    // Pressed, not selected, with the pointer inside.
    bool pressedInside() const;

    void drawCheckMark(KwRectangle r, bool inner_focus);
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
};
