// The rules by which the engine's themed widgets meet the Windows visual styles: the style class
// that draws a widget type, the part and state numbers of a widget description, where the pieces
// of composite widgets lie, and the sizes the controls lay their themed parts out by. Kept apart
// from the system's calls so that every host tests them.
#pragma once

#include "render/theme.h"

#include <cstdint>

// The pieces composite widgets are drawn as: widget types of their own, which the styles draw
// like any other.
enum : uint32_t {
    kKwStylePieceOptionMenuButton = 7,
    kKwStylePieceOptionMenuFace = 8,
    kKwStylePieceComboButton = 10,
    kKwStylePieceComboFace = 11,
    kKwStylePieceScrollTrackVertical = 25,
    kKwStylePieceScrollTrackHorizontal = 26,
    kKwStylePieceScrollArrowUp = 27,
    kKwStylePieceScrollArrowDown = 28,
    kKwStylePieceScrollArrowLeft = 29,
    kKwStylePieceScrollArrowRight = 30,
    kKwStylePieceScrollThumbVertical = 31,
    kKwStylePieceScrollThumbHorizontal = 32,
    kKwStylePieceScrollGripperVertical = 33,
    kKwStylePieceScrollGripperHorizontal = 34,
    kKwStylePieceProgressBarHorizontal = 45,
    kKwStylePieceProgressBarVertical = 46,
    kKwStylePieceProgressChunkHorizontal = 47,
    kKwStylePieceProgressChunkVertical = 48,
    kKwStylePieceSliderTrackVertical = 50,
    kKwStylePieceSliderTrackHorizontal = 51,
    kKwStylePieceSliderThumbHorizontal = 52,
    kKwStylePieceSliderThumbVertical = 53,
    kKwStylePieceTooltip = 54,
    // A half of a short scrollbar, drawn as a spin button: the description's part is the spin
    // part plus kKwStyleSpinPartBase.
    kKwStylePieceSpinPart = 61,
};

// The spin parts a short scrollbar's halves take (up, down; right, left), carried in the part of
// a description of type kKwStylePieceSpinPart.
enum : uint32_t {
    kKwStyleSpinPartBase = 10,
    kKwStyleSpinUp = 1,
    kKwStyleSpinDown = 2,
    kKwStyleSpinRight = 3,
    kKwStyleSpinLeft = 4,
};

// The style classes, each opened once by its name; the spin halves of scrollbars have a handle
// of their own.
enum class KwStyleClass : uint8_t {
    kNone,
    kButton,
    kComboBox,
    kEdit,
    kTab,
    kSpin,
    kScrollbar,
    kHeader,
    kListView,
    kProgress,
    kTrackbar,
    kTooltip,
    kSpinPart,
};
constexpr uint32_t kKwStyleClassCount = 13;

// The class that draws a widget type; kNone for a type the styles do not draw. The option menu
// and its pieces (6 to 8) have a class only from Windows Vista on (vista).
KwStyleClass KwStyleClassOf(uint32_t type, bool vista);
// The name the system opens the class by ("Button", "Scrollbar", ...); null for kNone.
const char* KwStyleClassName(KwStyleClass style_class);

// A part of a style class and its state.
struct KwStylePart {
    int32_t part = 0, state = 0;
};

// The part and state of a description whose type the styles draw as one piece; false for
// composite widgets (option menus, combo boxes, scrollbars, little arrows, progress bars,
// sliders) and for types with no part.
bool KwStylePartOf(const KwThemeWidget& widget, KwStylePart& r_part);

// The sizes (pixels) the controls lay out their themed parts by, as the Windows theme has them:
// the tabs' overlap -1, extra width 12, text inset 11, drop and start 2, the option menu's arrow
// strip 20; 0 for anything else.
int32_t KwThemeWindowsMetric(uint32_t which);

// Where a tab item is drawn: an unselected one a pixel shorter (its drop leaves a pixel of the
// pane showing); the selected first tab 2 pixels further left, 2 wider and 1 taller; the
// selected tab otherwise 2 pixels wider to the left; the tab before the selected one 2 wider to
// the right.
KwRectangle KwStyleTabItemRect(KwRectangle rect, uint32_t state, uint32_t attributes);

// The option menu's drop-down button: a strip 15 pixels wide whose left edge is 17 pixels from
// the right edge, the control's height.
KwRectangle KwStyleOptionMenuButton(KwRectangle rect);
// The combo box's drop-down button, a square strip at the right edge as wide as the control is
// high less 2, inset by 1; and its text area left of it, inside the frame's two pixels.
KwRectangle KwStyleComboButton(KwRectangle rect);
KwRectangle KwStyleComboText(KwRectangle rect);

// A scrollbar thumb's gripper of the size centred on the thumb; false when it does not fit.
bool KwStyleGripperRect(KwRectangle thumb, int32_t width, int32_t height, KwRectangle& r_rect);

// The menus' parts. A menu's background: its whole rectangle (part 10), its inner rectangle 3
// pixels in (part 9) and the gutter of the check marks, 28 pixels wide at x + 3 (part 13).
struct KwStyleMenuBackground {
    KwStylePart whole, inner, gutter;
    KwRectangle inner_rect, gutter_rect;
};
KwStyleMenuBackground KwStyleMenuBackgroundOf(KwRectangle rect);
// The menu bar (part 7): state 1 while its window is active, else 2.
KwStylePart KwStyleMenuBarPart(bool active);
// A menu bar item (part 8) in the state flags: pushed while its menu is open, hot, normal; the
// disabled states 3 further.
KwStylePart KwStyleMenuBarItemPart(uint32_t state);
// A menu item (part 14) or a separator (part 15): hot or normal, the disabled states 2 further.
KwStylePart KwStyleMenuItemPart(bool separator, uint32_t state);
