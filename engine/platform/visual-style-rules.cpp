// The visual styles' classes, parts and states of the engine's widgets, and where their pieces lie.
#include "platform/visual-style-rules.h"

#include <algorithm>
#include <cmath>

namespace {
bool Has(uint32_t flags, uint32_t flag) {
    return (flags & flag) != 0;
}

// A press counts only while the mouse is still over the part, so dragging off it takes the pressed
// look away until the mouse returns.
bool PressedAndHot(uint32_t state) {
    return Has(state, kKwThemeStatePressed) && Has(state, kKwThemeStateHot);
}

// The states most parts share: disabled 4, pressed (and still under the mouse) 3, hot 2,
// normal 1.
int32_t StandardState(uint32_t state) {
    // The order of the tests is the order of precedence here and in the functions below: a
    // disabled widget shows 4 even if it is also hot or pressed.
    if (Has(state, kKwThemeStateDisabled))
        return 4;
    if (PressedAndHot(state))
        return 3;
    return Has(state, kKwThemeStateHot) ? 2 : 1;
}

// Tracks have no pressed look of their own but for a press under the mouse.
int32_t TrackState(uint32_t state) {
    // Hovering alone leaves a track at 1, so state 2 is not used for it.
    if (Has(state, kKwThemeStateDisabled))
        return 4;
    return PressedAndHot(state) ? 3 : 1;
}

int32_t DisabledOrNormal(uint32_t state) {
    return Has(state, kKwThemeStateDisabled) ? 4 : 1;
}

int32_t FieldState(uint32_t state) {
    if (Has(state, kKwThemeStateDisabled))
        return 4;
    // Read-only comes before the press, the focus and the mouse, so such a field does not react to
    // them. Focus in turn hides the hot state.
    if (Has(state, kKwThemeStateReadOnly))
        return 6;
    if (PressedAndHot(state))
        return 3;
    if (Has(state, kKwThemeStateFocused))
        return 5;
    return Has(state, kKwThemeStateHot) ? 2 : 1;
}

int32_t PushButtonState(uint32_t state) {
    if (Has(state, kKwThemeStateDisabled))
        return 4;
    if (PressedAndHot(state))
        return 3;
    // The default button shares state 5 with the focused one, and both take precedence over
    // hovering.
    if (Has(state, kKwThemeStateFocused) || Has(state, kKwThemeStateDefault))
        return 5;
    return Has(state, kKwThemeStateHot) ? 2 : 1;
}

int32_t TabItemState(uint32_t state) {
    if (Has(state, kKwThemeStateDisabled))
        return 4;
    // The selected tab uses the pressed state, so it looks the same whether or not it is focused
    // or under the mouse.
    if (Has(state, kKwThemeStateChecked) || PressedAndHot(state))
        return 3;
    if (Has(state, kKwThemeStateFocused))
        return 5;
    return Has(state, kKwThemeStateHot) ? 2 : 1;
}

// Spin buttons and scrollbar thumbs show the mouse over the whole control as a state of its own.
int32_t SpinState(uint32_t state) {
    if (Has(state, kKwThemeStateDisabled))
        return 4;
    if (PressedAndHot(state))
        return 3;
    if (Has(state, kKwThemeStateHot))
        return 2;
    // Reached only when the mouse is not over this part itself, so state 5 means that it is
    // elsewhere on the control.
    return Has(state, kKwThemeStateControlHot) ? 5 : 1;
}

// A thumb stays pressed while it is dragged away from the mouse.
int32_t ThumbState(uint32_t state) {
    if (Has(state, kKwThemeStateDisabled))
        return 4;
    if (Has(state, kKwThemeStatePressed))
        return 3;
    if (Has(state, kKwThemeStateHot))
        return 2;
    return Has(state, kKwThemeStateControlHot) ? 5 : 1;
}

// The arrows' states come in fours, one four for each direction (up, down, left, right), then
// the four states of the mouse over the control.
int32_t ArrowState(uint32_t type, uint32_t state) {
    // Up starts at 1, down at 5, left at 9 and right at 13. This relies on the four arrow types
    // being consecutive and in that order.
    int32_t normal = int32_t(type - kKwStylePieceScrollArrowUp) * 4 + 1;
    if (Has(state, kKwThemeStateDisabled))
        return normal + 3;
    if (PressedAndHot(state))
        return normal + 2;
    if (Has(state, kKwThemeStateHot))
        return normal + 1;
    // The last four states follow the sixteen directional ones: type 27 (up) gives 17 and type 30
    // (right) gives 20.
    return Has(state, kKwThemeStateControlHot) ? int32_t(type) - 10 : normal;
}

int32_t SliderThumbState(uint32_t state) {
    // The slider's thumb has its disabled state at 5, not 4, which is why it cannot share
    // ThumbState. Like that one, it stays pressed when the mouse leaves it during a drag.
    if (Has(state, kKwThemeStateDisabled))
        return 5;
    if (Has(state, kKwThemeStatePressed))
        return 3;
    return Has(state, kKwThemeStateHot) ? 2 : 1;
}

KwStylePart Part(int32_t part, int32_t state) {
    KwStylePart result;
    result.part = part;
    result.state = state;
    return result;
}
} // namespace

KwStyleClass KwStyleClassOf(uint32_t type, bool vista) {
    using C = KwStyleClass;
    // Scattered types are listed here; the contiguous blocks are tested as ranges after the
    // switch. Having a class does not mean that a type is drawn as one piece, which is for
    // KwStylePartOf to say.
    switch (type) {
    case 2:
    case 3:
    case 5:
    case 56:
    case 57:
    case 58:
    case 59:
        return C::kButton;
    case 6:
    case 7:
    case 8:
        return vista ? C::kComboBox : C::kNone;
    case 9:
    case 10:
        return C::kComboBox;
    case 11:
    case 12:
    case 16:
    case 17:
    case 18:
        return C::kEdit;
    case 14:
    case 15:
        return C::kTab;
    case 35:
    case 36:
        return C::kHeader;
    case 37:
    case 38:
    case 41:
    case 42:
    case 43:
        return C::kListView;
    case 54:
        return C::kTooltip;
    // The spin halves of scrollbars load the same style name as the spin buttons but count as a
    // class of their own.
    case 61:
        return C::kSpinPart;
    default:
        break;
    }
    if (type >= 19 && type <= 23)
        return C::kSpin;
    if (type >= 24 && type <= 34)
        return C::kScrollbar;
    if (type >= 44 && type <= 48)
        return C::kProgress;
    if (type >= 49 && type <= 53)
        return C::kTrackbar;
    return C::kNone;
}

const char* KwStyleClassName(KwStyleClass style_class) {
    // Indexed by the enum's value, so the names must stay in the order of KwStyleClass. A class
    // added there needs a name here and a higher kKwStyleClassCount. The second "Spin" belongs to
    // kSpinPart.
    static const char* const kNames[kKwStyleClassCount] = {
        nullptr,  "Button",   "Combobox", "Edit",     "Tab",     "Spin", "Scrollbar",
        "Header", "Listview", "Progress", "Trackbar", "Tooltip", "Spin"};
    return kNames[uint32_t(style_class)];
}

// On false r_part is left as it was, so callers must test the result before using it.
bool KwStylePartOf(const KwThemeWidget& widget, KwStylePart& r_part) {
    uint32_t state = widget.state;
    bool checked = Has(state, kKwThemeStateChecked);
    switch (widget.type) {
    case kKwThemeWidgetCheckBox:
        // The checked states repeat the four unchecked ones 4 further on: hot is 2 unchecked and 6
        // checked.
        r_part = Part(3, StandardState(state) + (checked ? 4 : 0));
        return true;
    case kKwThemeWidgetRadioButton:
        r_part = Part(2, StandardState(state) + (checked ? 4 : 0));
        return true;
    case kKwThemeWidgetPushButton:
        r_part = Part(1, PushButtonState(state));
        return true;
    case kKwStylePieceOptionMenuButton:
        // The button piece keeps one fixed state; the option menu's reaction to the mouse and to
        // being disabled shows in its face.
        r_part = Part(6, 1);
        return true;
    case kKwStylePieceOptionMenuFace:
        r_part = Part(5, StandardState(state));
        return true;
    case kKwStylePieceComboButton:
        r_part = Part(1, StandardState(state));
        return true;
    case kKwStylePieceComboFace:
    case 12:
    case 16:
    case kKwThemeWidgetTextFieldFrame:
    case 18:
        r_part = Part(1, FieldState(state));
        return true;
    case kKwThemeWidgetTabPane:
        r_part = Part(9, 1);
        return true;
    case kKwThemeWidgetTabItem:
        // The selected tab differs by part as well as state: 5 with state 3, or with state 4 when
        // disabled. Other tabs use part 4 with any of the five states.
        r_part = Part(checked ? 5 : 4, TabItemState(state));
        return true;
    case 20:
    case 21:
        // Types 20 and 21 map straight to parts 1 and 2, but 22 and 23 map crosswise to 4 and 3,
        // so they need cases of their own.
        r_part = Part(int32_t(widget.type) - 19, SpinState(state));
        return true;
    case 22:
        r_part = Part(4, SpinState(state));
        return true;
    case 23:
        r_part = Part(3, SpinState(state));
        return true;
    case kKwStylePieceScrollTrackVertical:
        r_part = Part(7, TrackState(state));
        return true;
    case kKwStylePieceScrollTrackHorizontal:
        r_part = Part(4, TrackState(state));
        return true;
    case kKwStylePieceScrollArrowUp:
    case kKwStylePieceScrollArrowDown:
    case kKwStylePieceScrollArrowLeft:
    case kKwStylePieceScrollArrowRight:
        // The four arrows share one part, and the direction is carried by the state alone.
        r_part = Part(1, ArrowState(widget.type, state));
        return true;
    case kKwStylePieceScrollThumbVertical:
        r_part = Part(3, ThumbState(state));
        return true;
    case kKwStylePieceScrollThumbHorizontal:
        r_part = Part(2, ThumbState(state));
        return true;
    case kKwStylePieceScrollGripperVertical:
        // The gripper takes its state by the same rule as the thumb beneath it, so the two change
        // together.
        r_part = Part(9, ThumbState(state));
        return true;
    case kKwStylePieceScrollGripperHorizontal:
        r_part = Part(8, ThumbState(state));
        return true;
    case 36:
        r_part = Part(4, 1);
        return true;
    case 37:
    case 41:
    case kKwStylePieceTooltip:
        r_part = Part(1, 1);
        return true;
    case kKwStylePieceProgressBarHorizontal:
        r_part = Part(1, DisabledOrNormal(state));
        return true;
    case kKwStylePieceProgressBarVertical:
        r_part = Part(2, DisabledOrNormal(state));
        return true;
    case kKwStylePieceProgressChunkHorizontal:
        r_part = Part(3, DisabledOrNormal(state));
        return true;
    case kKwStylePieceProgressChunkVertical:
        r_part = Part(4, DisabledOrNormal(state));
        return true;
    case kKwStylePieceSliderTrackVertical:
        r_part = Part(2, TrackState(state));
        return true;
    case kKwStylePieceSliderTrackHorizontal:
        r_part = Part(1, TrackState(state));
        return true;
    case kKwStylePieceSliderThumbHorizontal:
        r_part = Part(4, SliderThumbState(state));
        return true;
    case kKwStylePieceSliderThumbVertical:
        r_part = Part(8, SliderThumbState(state));
        return true;
    case kKwStylePieceSpinPart:
        // Valid parts are 11 to 14, giving spin parts 1 to 4. The bounds are tested before the
        // base is subtracted, so a part outside them never becomes a part number. StandardState is
        // used, so the mouse elsewhere on the scrollbar does not alter a half.
        if (widget.part <= kKwStyleSpinPartBase || widget.part > kKwStyleSpinPartBase + 4)
            return false;
        r_part = Part(int32_t(widget.part - kKwStyleSpinPartBase), StandardState(state));
        return true;
    default:
        // The group boxes are a range of types and so are tested here instead of as cases. Any
        // type that is neither in that range nor listed above has no single part.
        if (widget.type < kKwThemeWidgetGroupBox || widget.type > kKwThemeWidgetGroupBoxLast)
            return false;
        r_part = Part(4, DisabledOrNormal(state));
        return true;
    }
}

int32_t KwThemeWindowsMetric(uint32_t which) {
    switch (which) {
    case kKwThemeMetricTabOverlap:
    case 5:
        return -1;
    case kKwThemeMetricTabExtraWidth:
        return 12;
    case kKwThemeMetricTabTextInset:
        return 11;
    case kKwThemeMetricTabDrop:
    case kKwThemeMetricTabStart:
        return 2;
    case kKwThemeMetricOptionArrowWidth:
        return 20;
    default:
        return 0;
    }
}

KwRectangle KwStyleTabItemRect(KwRectangle rect, uint32_t state, uint32_t attributes) {
    // The sums are done in 32 bits so that a width or height may fall below zero on the way; the
    // last line brings it back to 0.
    int32_t x = rect.x, width = rect.width, height = rect.height;
    bool first = Has(attributes, kKwThemeAttributeTabFirst);
    if (!Has(state, kKwThemeStateChecked)) {
        height -= 1;
    } else if (first) {
        // A selected first tab 100 wide and 20 high at x 10 becomes 102 by 21 at x 8. Its right
        // edge stays where it was.
        x -= 2;
        width += 2;
        height += 1;
    }
    // The first tab is left out because it has already been widened above; without the test a
    // selected one would grow twice.
    if (Has(attributes, kKwThemeAttributeTabSelected) && !first) {
        x -= 2;
        width += 2;
    }
    // Only the width changes, so the left edge stays and the right one moves 2 pixels towards the
    // selected tab.
    if (Has(attributes, kKwThemeAttributeTabBeforeSelected))
        width += 2;
    return KwRectangleMake(x, rect.y, std::max(width, 0), std::max(height, 0));
}

// The buttons and the gutter keep to the control: a control narrower than they are wide shows
// what of them fits, never a piece drawn beside it.
KwRectangle KwStyleOptionMenuButton(KwRectangle rect) {
    // In a control 100 wide at x 0 the strip runs from 83 to 98, leaving 2 pixels at the right. In
    // one only 10 wide it would start at -7, and the intersection cuts it to 0 to 8.
    return KwRectangleIntersect(
        rect, KwRectangleMake(rect.x + rect.width - 17, rect.y, 15, rect.height));
}

KwRectangle KwStyleComboButton(KwRectangle rect) {
    // A control less than 2 pixels high would give a negative side; it becomes 0 and the button is
    // empty.
    int32_t side = std::max(rect.height - 2, 0);
    return KwRectangleIntersect(
        rect, KwRectangleMake(rect.x + rect.width - 1 - side, rect.y + 1, side, side));
}

KwRectangle KwStyleComboText(KwRectangle rect) {
    // The text area is measured from the button's actual left edge, so the two cannot drift apart.
    // At 100 by 22 from x 0 the button starts at 79 and the text runs from 2 to 79. The lower
    // bound of 0 covers controls too small for any text.
    KwRectangle button = KwStyleComboButton(rect);
    return KwRectangleMake(rect.x + 2, rect.y + 2, std::max(button.x - rect.x - 2, 0),
                           std::max(rect.height - 4, 0));
}

bool KwStyleGripperRect(KwRectangle thumb, int32_t width, int32_t height, KwRectangle& r_rect) {
    // A gripper exactly as large as the thumb still fits. When it does not fit, r_rect is left
    // untouched.
    if (width <= 0 || height <= 0 || width > thumb.width || height > thumb.height)
        return false;
    // An odd pixel goes to the right or bottom: 8 in a thumb of 17 leaves 4 before and 5 after.
    r_rect = KwRectangleMake(thumb.x + (thumb.width - width) / 2,
                             thumb.y + (thumb.height - height) / 2, width, height);
    return true;
}

KwStyleMenuBackground KwStyleMenuBackgroundOf(KwRectangle rect) {
    KwStyleMenuBackground background;
    background.whole = Part(10, 0);
    background.inner = Part(9, 0);
    background.gutter = Part(13, 0);
    background.inner_rect = KwRectangleInset(rect, 3);
    // The gutter is cut to the inner rectangle, so a narrow menu keeps its border: at a width of
    // 20 the inner part runs from 3 to 17, and the gutter with it instead of reaching 31.
    background.gutter_rect = KwRectangleIntersect(
        background.inner_rect,
        KwRectangleMake(rect.x + 3, background.inner_rect.y, 28, background.inner_rect.height));
    return background;
}

KwStylePart KwStyleMenuBarPart(bool active) {
    return Part(7, active ? 1 : 2);
}

KwStylePart KwStyleMenuBarItemPart(uint32_t state) {
    // A press counts here without the mouse over the item, and it takes precedence over hovering.
    // The disabled offset is added instead of replacing the state, so a disabled hot item is 5.
    int32_t value = Has(state, kKwThemeStatePressed) ? 3 : Has(state, kKwThemeStateHot) ? 2 : 1;
    return Part(8, value + (Has(state, kKwThemeStateDisabled) ? 3 : 0));
}

KwStylePart KwStyleMenuItemPart(bool separator, uint32_t state) {
    // The pressed flag plays no role in a menu item. Its states are 1 and 2, or 3 and 4 when
    // disabled, so a disabled item still shows the mouse over it.
    int32_t value = Has(state, kKwThemeStateHot) ? 2 : 1;
    return Part(separator ? 15 : 14, value + (Has(state, kKwThemeStateDisabled) ? 2 : 0));
}
