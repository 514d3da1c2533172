// Drawing a button through the drawing context: the face of its style, the border or bevel, the
// default ring and focus border, the label with its alignment, accelerator text and mnemonic, the
// icon, the check and radio marks and the menu variants; and the formatted sizes of its label.
#include "controls/button-drawing.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/text-style.h"
#include "images/image.h"
#include "render/object-drawing.h"
#include "render/theme.h"
#include "stacks/stack.h"
#include "text/field.h"
#include "text/font.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {
// Paints a button through a short-lived Drawing, whose computeFace must run first because the
// later steps read the face, centre and flags it sets. A themed face or menu item is tried next,
// and the fill, default ring and border follow only when neither was drawn. Then come the tabs, or
// the icon and label, and last the check or radio mark. A combo box takes a shorter path: its box,
// then its field. The formatted sizes are worked out separately, from the font, margins, icon and
// mark, without painting.
constexpr uint16_t kRoundCorner = 15;
// drawLabelLine compares the right margin with this to tell an untouched margin from one widened
// to make a column for the accelerator text.
constexpr int16_t kDefaultMargin = 4;
constexpr uint16_t kModifierAlt = 4;
constexpr uint32_t kThemeLegacy = 2;
// The colour code of a themed menu item's text: the foreground that the theme gives the item.
constexpr uint32_t kThemedItemTextCode = 13;

// A run of characters in the label, as an offset into the whole text; the line break itself is not
// counted.
struct Line {
    uindex_t start, length;
};

// The loop runs one step past the last character so that the end of the text closes the last line.
// "ab\ncd" gives {0, 2} and {3, 2}; an empty text gives one empty line, so the result never has
// zero lines.
std::vector<Line> SplitLines(KwStringRef text) {
    std::vector<Line> lines;
    uindex_t length = KwStringGetLength(text), start = 0;
    for (uindex_t i = 0; i <= length; i++)
        if (i == length || KwStringGetCharAtIndex(text, i) == '\n') {
            lines.push_back({start, i - start});
            start = i + 1;
        }
    return lines;
}

bool IsMarkStyle(uint8_t style) {
    return style == kKwButtonStyleCheckBox || style == kKwButtonStyleRadioButton;
}

// Narrows int arithmetic to the rectangle's 16-bit fields. A negative width or height becomes 0
// here, as the unsigned cast would otherwise turn it into a huge size.
KwRectangle Rect(int32_t x, int32_t y, int32_t w, int32_t h) {
    return KwRectangleMake(int16_t(x), int16_t(y), uint16_t(std::max(w, 0)), uint16_t(std::max(h, 0)));
}

// Everything one drawing of a button works out before it paints.
struct Drawing : KwButtonPainter {
    // The button's rectangle less the label strip and the shadow; the border, fill and text are
    // placed against it.
    KwRectangle face{};
    int32_t cx = 0, cy = 0;
    // Focus is shown by the face and text colours rather than by a dotted rectangle; fillFace,
    // setTextColor and drawLabel must agree on it.
    bool inner_focus = false;
    bool press_offset = false;
    bool native = false;
    bool motif = Kwlookandfeel == kKwLookAndFeelMotif;
    bool windows = Kwlookandfeel == kKwLookAndFeelWindowsVista;
    bool macintosh = Kwlookandfeel == kKwButtonLookMacintosh;
    // Set by whichever step draws the icon first; drawLabel then treats the button as having none
    // left to draw.
    bool icon_drawn = false;
    // Holds the theme's answer from drawThemedMenuItem. It stays false when the theme drew a push
    // button face, because that step is then skipped.
    bool themed_item = false;

    void computeFace();
    bool drawThemedFace();
    bool drawThemedMenuItem();
    void fillFace();
    void drawDefaultRing();
    void drawBorder();
    void setTextColor();
    void drawIconWithGravity();
    void drawLabel();
    void drawLabelLine(KwStringRef text, Line part, int32_t x, int32_t y, KwFont* font,
                       uint16_t style, int32_t mnemonic_at);
    void drawFocusRectangle(KwRectangle around);
};

// Takes the label strip off the left first, then makes room for the shadow, and only then finds
// the centre, so that the centre belongs to what is left.
void Drawing::computeFace() {
    face = button.getRect();
    if (button.label_width_ != 0) {
        face.x = int16_t(face.x + button.label_width_);
        face.width = uint16_t(std::max(0, face.width - button.label_width_));
    }
    if (button.getFlag(kKwObjectFlagShadow)) {
        // The sign gives the side the shadow falls on. With a 100 by 30 button at 10,10, an offset
        // of 4 leaves a 96 by 26 face at 10,10, and an offset of -4 leaves the same size at 14,14.
        int32_t s = button.getShadowOffset();
        if (s > 0)
            face = Rect(face.x, face.y, face.width - s, face.height - s);
        else
            face = Rect(face.x - s, face.y - s, face.width + s, face.height + s);
    }
    uint8_t style = button.getStyleCode();
    // The Macintosh push button face is used only for the plain case; a back colour set on the
    // button, a shadow or auto-arm falls back to the ordinary fill and bevel.
    native = macintosh && style == kKwButtonStyleStandard && button.getFlag(kKwObjectFlagThreeD) &&
             button.getFlag(kKwObjectFlagShowBorder) && !button.getFlag(kKwButtonFlagAutoArm) &&
             !button.getFlag(kKwObjectFlagShadow) && button.getFlag(kKwObjectFlagOpaque) &&
             !setsSlot(kKwSlotBack);
    // The middle between the margins, not of the face. A face at 10 of width 100 with margins 20
    // and 4 gives 10 + 20 + 76 / 2 = 68, where the face's own middle is 60.
    cx = face.x + button.getLeftMargin() +
         (face.width - button.getLeftMargin() - button.getRightMargin()) / 2;
    cy = face.y + button.getTopMargin() +
         (face.height - button.getTopMargin() - button.getBottomMargin()) / 2;
    bool menu = button.isMenuStyle();
    bool list_mode = menu && (button.menu_mode_ == kKwButtonMenuModeOption ||
                              button.menu_mode_ == kKwButtonMenuModeComboBox);
    // Option menus and combo boxes qualify at all times, borderless auto-arm buttons only while
    // armed. Motif is left out altogether, and the Macintosh look for the list modes.
    inner_focus = (list_mode || (button.getFlag(kKwButtonFlagAutoArm) && button.isArmed() &&
                                 !button.getFlag(kKwObjectFlagShowBorder))) &&
                  !motif && !(list_mode && macintosh);
    // A pressed Windows button shows it by moving its icon one pixel right and down; fillFace
    // therefore leaves out the hilite colour while this is set.
    press_offset = windows && button.getFlag(kKwObjectFlagThreeD) && button.isHilited() &&
                   (style == kKwButtonStyleStandard ||
                    (IsMarkStyle(style) && button.getFlag(kKwButtonFlagShowIcon)));
}

// A standard push button with the plain face and border takes the native theme's face, which
// stands for the fill, the default ring and the border.
bool Drawing::drawThemedFace() {
    // A null theme, a button that is not plain, and a theme that declines to draw all end in
    // false, on which draw goes on to the menu item and then to the ordinary face.
    KwTheme* theme = KwThemeForWidget(kKwThemeWidgetPushButton);
    if (theme == nullptr || button.getStyleCode() != kKwButtonStyleStandard ||
        button.isMenuStyle() || !button.getFlag(kKwObjectFlagThreeD) ||
        !button.getFlag(kKwObjectFlagShowBorder) || !button.getFlag(kKwObjectFlagOpaque) ||
        button.getFlag(kKwObjectFlagShadow) || setsSlot(kKwSlotBack))
        return false;
    KwThemeWidget widget;
    widget.type = kKwThemeWidgetPushButton;
    if (button.isDisabled())
        widget.state |= kKwThemeStateDisabled;
    if (button.isHilited())
        widget.state |= kKwThemeStatePressed;
    if (button.isArmed())
        widget.state |= kKwThemeStateHot;
    if (button.getFlag(kKwButtonFlagDefault) || button.getState(kKwButtonStateDefaultShown))
        widget.state |= kKwThemeStateDefault;
    if (button.getState(kKwButtonStateFocused))
        widget.state |= kKwThemeStateFocused;
    return theme->drawWidget(context, widget, face);
}

// Whether the button is a pulldown menu of the group its stack names as its menu bar.
bool IsMenuBarItem(const KwButton& button, uint8_t menu_mode) {
    if (!button.isMenuStyle() || menu_mode != kKwButtonMenuModePulldown)
        return false;
    // The owner must be a group, since the stack identifies its menu bar by the name of a group; a
    // button without an owner or a stack is no menu bar item.
    KwObject* owner = button.getOwner();
    auto* stack = dynamic_cast<KwStack*>(button.getStackObject());
    return owner != nullptr && stack != nullptr && owner->getType() == kKwObjectTypeGroup &&
           stack->isMenuBar(owner->getName());
}

// An item of a menu built from text, or a separator, takes the theme's menu item: normal, or hot
// while armed, and disabled; a pulldown of the menu bar takes the bar's item, pushed while its
// menu is open.
bool Drawing::drawThemedMenuItem() {
    KwTheme* theme = KwThemeInForce();
    if (theme == nullptr)
        return false;
    uint32_t state = 0;
    if (button.isDisabled())
        state |= kKwThemeStateDisabled;
    if (button.isArmed())
        state |= kKwThemeStateHot;
    // The menu bar case is settled here either way. If the theme declines, the item kind is not
    // tried and the ordinary face is drawn.
    if (IsMenuBarItem(button, button.menu_mode_)) {
        if (button.getState(kKwButtonStateMenuOpen))
            state |= kKwThemeStatePressed;
        themed_item = theme->drawMenuBarItem(context, face, state);
        return themed_item;
    }
    if (button.item_kind_ == kKwButtonItemNone)
        return false;
    themed_item = theme->drawMenuItem(context, face, button.item_kind_ == kKwButtonItemSeparator,
                                      state);
    return themed_item;
}

void Drawing::fillFace() {
    // Themed tabs and their pane are the theme's whole drawing.
    if (!button.getFlag(kKwObjectFlagOpaque) ||
        (button.isTabbed() && KwThemeForWidget(kKwThemeWidgetTabPane) != nullptr))
        return;
    uint8_t style = button.getStyleCode();
    // The fill stays inside the border so that the two don't overlap. With a border width of 4, a
    // rounded rectangle is inset by 2, as its outline is stroked with a wide line, and other
    // styles by 4.
    KwRectangle f = face;
    if (button.getFlag(kKwObjectFlagShowBorder) && !native)
        f = KwRectangleInset(f, int16_t(style == kKwButtonStyleRoundRect ? button.getBorderWidth() / 2
                                                                         : button.getBorderWidth()));
    bool hilited = button.isHilited(), armed = button.isArmed();
    bool focused = button.getState(kKwButtonStateFocused);
    bool menu_open = button.getState(kKwButtonStateMenuOpen);
    // Picks the hilited back colour for a pressed or armed button whose flags ask for it, and
    // outside Motif for a borderless armed one. Check boxes and radio buttons with marks keep
    // their plain face, as the mark shows their state.
    bool hilite_variant =
        ((hilited && button.getFlag(kKwButtonFlagHiliteFill)) ||
         (armed && button.getFlag(kKwButtonFlagArmFill)) ||
         (armed && !button.getFlag(kKwObjectFlagShowBorder) && !motif)) &&
        !press_offset && !(IsMarkStyle(style) && !button.getFlag(kKwButtonFlagShowIcon));
    // Added after the exclusions above, so a focused list button is coloured even then; an open
    // menu takes the colour away again.
    hilite_variant = hilite_variant || (inner_focus && focused && !menu_open);
    useSlot(kKwSlotBack, hilite_variant);
    switch (style) {
    case kKwButtonStyleRoundRect:
        context.fillRoundRect(f, kRoundCorner, false);
        return;
    case kKwButtonStyleOval:
        context.fillArc(f, 0, 360, false);
        return;
    default:
        break;
    }
    // The native frame needs one more pixel. A hilite colour set on the button wins over the
    // context's grey.
    if (native) {
        f = KwRectangleInset(f, 1);
        if (hilited) {
            if (setsSlot(kKwSlotHilite))
                useSlot(kKwSlotHilite, false);
            else
                use(context.getGray());
        }
    }
    if (button.isTabbed()) {
        KwFont* font = nullptr;
        if (button.getFontRetained(font)) {
            // The tabs stand above the pane, so the fill starts below them. An ascent of 12 moves
            // the top down by 19 and takes 19 off the height; Rect stops the height at 0 on a very
            // low button.
            int32_t drop = int32_t(KwFontGetAscent(font) + 7);
            f = Rect(f.x, f.y + drop, f.width, f.height - drop);
            KwFontRelease(font);
        }
    }
    context.fillRect(f, false);
}

// The ring lies outside the face, hence the negative insets, which grow the rectangle.
void Drawing::drawDefaultRing() {
    if (!button.getState(kKwButtonStateDefaultShown))
        return;
    if (motif) {
        // Half the border width, but at least 1, so that the ring remains with a border of 0 or 1.
        // A width of 4 gives a bevel of 2 starting 4 pixels out and a border of 2 directly inside
        // it.
        int32_t half = std::max(button.getBorderWidth() / 2, 1);
        KwRectangle ring = KwRectangleInset(face, -4);
        bevel(ring, 2, half);
        border(KwRectangleInset(ring, int16_t(half)), half);
    } else if (macintosh) {
        // The qualified name is needed: this method hides the painter's one of the same name,
        // which takes a rectangle.
        KwButtonPainter::drawDefaultRing(KwRectangleInset(face, -3));
    } else {
        border(KwRectangleInset(face, -1), 1);
    }
}

// Round and oval styles and the framed menu modes finish in the switch, before any shadow or
// bevel. What remains gets its shadow, then either a flat border or a raised, pressed or native
// one.
void Drawing::drawBorder() {
    uint8_t style = button.getStyleCode();
    int32_t bw = button.getBorderWidth();
    bool show_border = button.getFlag(kKwObjectFlagShowBorder);
    bool hilited = button.isHilited(), armed = button.isArmed();
    bool focused = button.getState(kKwButtonStateFocused);
    bool arm_border = button.getFlag(kKwButtonFlagArmBorder);
    bool hilite_border = button.getFlag(kKwButtonFlagHiliteBorder);
    bool cascade_item = style == kKwButtonStyleMenu &&
                        button.menu_mode_ == kKwButtonMenuModeCascade &&
                        button.getFlag(kKwButtonFlagAutoArm);
    switch (style) {
    case kKwButtonStyleRoundRect:
        if (bw > 0) {
            useSlot(kKwSlotFore, false);
            context.setLineAttributes(uint16_t(bw - 1), kKwLineStyleSolid, kKwCapStyleButt,
                                      kKwJoinStyleBevel);
            context.drawRoundRect(face, kRoundCorner, false);
            // Puts the line width back to 0, or the wide line would carry over into later line
            // drawing on the same context.
            context.setLineAttributes(0, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleBevel);
        }
        return;
    case kKwButtonStyleOval:
        if (show_border || (hilite_border && hilited) || (arm_border && (armed || focused))) {
            useSlot(kKwSlotFore, false);
            context.drawArc(face, 0, 360, false);
        }
        return;
    case kKwButtonStyleMenu:
        if (!cascade_item) {
            switch (button.menu_mode_) {
            case kKwButtonMenuModeTabbed:
                return; // the tabs draw their own pane
            case kKwButtonMenuModePulldown:
                if (show_border || (motif && armed))
                    drawPulldownFrame(face);
                return;
            case kKwButtonMenuModeOption:
                return; // drawn with the label area
            default:
                break;
            }
        }
        break;
    default:
        break;
    }
    if (button.getFlag(kKwObjectFlagShadow)) {
        // Fills an L of two strips in the room that computeFace gave up. For 100 by 30 at 0,0 and
        // an offset of 4, the bottom strip is 96 by 4 at 4,26 and the right one 4 by 26 at 96,4. A
        // negative offset puts them along the top and left.
        int32_t s = button.getShadowOffset();
        KwRectangle r = button.getRect();
        useSlot(kKwSlotShadow, false);
        if (s > 0) {
            fill(r.x + s, r.y + r.height - s, r.width - s, s);
            fill(r.x + r.width - s, r.y + s, s, r.height - s);
        } else if (s < 0) {
            fill(r.x, r.y, r.width + s, -s);
            fill(r.x, r.y, -s, r.height + s);
        }
    }
    // Flat buttons have one look for every state: a border appears if it is shown at all times or
    // if the hilite, arm or focus state asks for one.
    if (!button.getFlag(kKwObjectFlagThreeD)) {
        if (show_border || (hilited && hilite_border) || ((armed || focused) && arm_border))
            border(face, bw);
        return;
    }
    // Hiliting presses the button in every look. Arming does so only under Motif, for auto-arm
    // buttons other than check boxes and radio buttons.
    bool pressed_form = (hilited && hilite_border) ||
                        (motif && button.getFlag(kKwButtonFlagAutoArm) && armed && arm_border &&
                         !IsMarkStyle(style));
    if (!pressed_form) {
        // At rest, a button that doesn't show its border gets no bevel, except under Motif, where
        // arming or focus can bring it out.
        if (!show_border && !(motif && (armed || focused) && arm_border))
            return;
        if (native)
            drawNativeFace(face);
        else
            bevel(face, bw >= face.height ? 3 : 0, bw);
        return;
    }
    if (native) {
        drawNativeFace(face);
        return;
    }
    // Outside Motif, a pressed default button with a border of exactly 2 gets a single rectangle
    // in place of the bevel.
    if (!motif && button.getState(kKwButtonStateDefaultShown) && bw == 2) {
        useSlot(kKwSlotBottom, false);
        context.drawRect(face, true);
        return;
    }
    bevel(face, show_border ? 3 : 0, bw);
}

// Called by drawLabel before each line that isn't embossed. Disabled text under Windows doesn't
// reach it, as drawLabel picks both of its colours itself.
void Drawing::setTextColor() {
    // A themed menu item's text takes the theme's colour for its state.
    if (themed_item) {
        KwObjectSetForeground(button, context, kThemedItemTextCode, false, true,
                              button.isArmed());
        return;
    }
    if (button.isDisabled()) {
        if (macintosh) {
            use(context.getGray());
        } else {
            useSlot(kKwSlotFore, false);
            // Motif greys its text out by drawing every other pixel of it.
            if (motif)
                context.setFillStyle(kKwFillStyleStippled, nullptr, 0, 0);
        }
        return;
    }
    bool focused = button.getState(kKwButtonStateFocused);
    // The text must turn white in the cases where the face turns dark, so the focus test here
    // repeats the one in fillFace; change the two together.
    bool reversed = (inner_focus && focused && !button.getState(kKwButtonStateMenuOpen)) ||
                    (native && button.isHilited()) ||
                    (!motif && button.isMenuStyle() && button.getFlag(kKwObjectFlagOpaque) &&
                     button.isArmed() && !button.getFlag(kKwObjectFlagShowBorder));
    // The highlighted text of the system: white.
    if (reversed)
        use(context.getWhite());
    else
        useSlot(kKwSlotFore, false);
}

void Drawing::drawIconWithGravity() {
    KwImage* icon = button.getShownIcon();
    // A gravity of 0 leaves the icon to drawLabel, which centres it or sets it beside the text.
    if (icon == nullptr || button.icon_gravity_ == 0)
        return;
    int32_t bw = button.getBorderWidth();
    KwRectangle r = button.getRect();
    int32_t x = r.x + button.getLeftMargin() + bw, y = r.y + button.getTopMargin() + bw;
    int32_t w = r.width - button.getLeftMargin() - button.getRightMargin() - 2 * bw;
    int32_t h = r.height - button.getTopMargin() - button.getBottomMargin() - 2 * bw;
    // If margins and borders leave no room, the area shrinks to a point in the middle instead of
    // wrapping: x = 10 and w = -6 give a point at 7.
    KwRectangle area = w < 0 || h < 0 ? Rect(x + w / 2, y + h / 2, 0, 0) : Rect(x, y, w, h);
    icon->drawAligned(context, area, button.icon_gravity_);
    icon_drawn = true;
}

void Drawing::drawLabelLine(KwStringRef text, Line part, int32_t x, int32_t y, KwFont* font,
                            uint16_t style, int32_t mnemonic_at) {
    if (button.isMenuStyle() && button.menu_mode_ == kKwButtonMenuModeOption && !windows)
        x += 2;
    context.drawTextSubstring(float(x), int16_t(y), text, part.start, part.length, font, false, true,
                              false);
    KwGAffineTransform transform = context.getDeviceTransform();
    // The width covers the line's own text only, so underline and strikeout do not run under the
    // accelerator.
    int32_t width = KwFontMeasureTextSubstring(font, text, part.start, part.length, transform);
    if (KwStringRef accelerator = button.getAcceleratorText(); accelerator != nullptr) {
        int32_t right = face.x + face.width - button.getRightMargin();
        // With the default margin, or in a menu item, the accelerator ends at the margin; with
        // another margin it starts there, which lines accelerators up in a column. In a face 200
        // wide from 0, a text 30 wide starts at 166 with a margin of 4, and at 150 with one of 50.
        if (button.getRightMargin() == kDefaultMargin || button.item_kind_ != kKwButtonItemNone)
            right -= KwFontMeasureText(font, accelerator, transform);
        context.drawText(float(right), int16_t(y), accelerator, font, false, true, false);
    }
    if (style & kKwTextStyleUnderline)
        line(x, y + 1, x + width, y + 1);
    if (style & kKwTextStyleStrikeout) {
        int32_t strike = y - int32_t(KwFontGetDescent(font) / 2);
        line(x, strike, x + width, strike);
    }
    // The service may be absent, in which case no modifier counts as held.
    uint16_t modifiers = Kwdisplayservices.queryModifiers != nullptr ? Kwdisplayservices.queryModifiers() : 0;
    // The legacy theme underlines the mnemonic at all times, other themes only while Alt is down,
    // and the Macintosh look never.
    bool shown = !macintosh && mnemonic_at >= 0 &&
                 (button.getEffectiveTheme() == kThemeLegacy || (modifiers & kModifierAlt) != 0);
    // Each line is offered the mnemonic, and this bound keeps it to the line that holds the
    // character. The stroke starts after the measured text before it: for offset 2 in "Save",
    // after "Sa" and under "v".
    if (shown && uindex_t(mnemonic_at) < part.length) {
        int32_t before = KwFontMeasureTextSubstring(font, text, part.start, uindex_t(mnemonic_at), transform);
        int32_t wide = KwFontMeasureTextSubstring(font, text, part.start + uindex_t(mnemonic_at), 1, transform);
        line(x + before - 1, y + 1, x + before - 1 + wide - 1, y + 1);
    }
}

void Drawing::drawFocusRectangle(KwRectangle around) {
    static constexpr uint8_t kDots[] = {1, 1};
    use(context.getBlack());
    // The previous function is kept and put back, because draw may have set the button's own ink
    // on this context.
    uint8_t ink = context.getFunction();
    context.setFunction(10); // reverse
    context.setLineAttributes(0, kKwLineStyleDashed, kKwCapStyleButt, kKwJoinStyleBevel);
    context.setDashes(0, kDots, 2);
    // One less each way, so that the outline's last pixels stay inside the given rectangle.
    context.drawRect(Rect(around.x, around.y, around.width - 1, around.height - 1), false);
    context.setFunction(ink);
    context.setLineAttributes(0, kKwLineStyleSolid, kKwCapStyleButt, kKwJoinStyleBevel);
}

void Drawing::drawLabel() {
    KwStringRef label = button.getLabelText();
    bool has_label = button.getFlag(kKwButtonFlagShowName) && label != nullptr &&
                     !KwStringIsEmpty(label) && button.item_kind_ != kKwButtonItemSeparator;
    uint8_t style = button.getStyleCode();
    bool marks = IsMarkStyle(style) && !button.getFlag(kKwButtonFlagShowIcon);
    // Null once drawIconWithGravity has drawn the icon, which also turns off the placement beside
    // the text below.
    KwImage* icon = icon_drawn ? nullptr : button.getShownIcon();
    bool show_icon = icon != nullptr && button.getFlag(kKwButtonFlagShowIcon);
    KwFont* font = nullptr;
    // The font is asked for only when there is text, so this early return has nothing to release;
    // from here on the font is held until the end of the method.
    if (!has_label || !button.getFontRetained(font)) {
        if (show_icon) {
            icon->drawCentered(context, cx + (press_offset ? 1 : 0), cy + (press_offset ? 1 : 0),
                               button.isHilited());
            icon_drawn = true;
        }
        return;
    }
    KwNameRef font_name;
    uint16_t size, text_style;
    button.getEffectiveFont(font_name, size, text_style);
    std::vector<Line> lines = SplitLines(label);
    float a = KwFontGetAscent(font), d = KwFontGetDescent(font), l = KwFontGetLeading(font);
    float pitch = a + d + l;
    int32_t n = int32_t(lines.size());
    // The baseline that centres the block of lines on cy. With ascent 12, descent 4, leading 2 and
    // cy 50, one line sits at 54; two lines have a pitch of 18 and sit at 50 - 18 + 1 + 12 = 45
    // and at 63.
    int32_t first = n == 1 ? cy + int32_t(std::lround((a - d) / 2))
                           : int32_t(std::lround(cy - n * pitch / 2 + l / 2 + a));
    // The clip keeps long text within the button. Nothing may return between here and the matching
    // restore.
    context.save();
    context.clipToRect(button.getRect());
    uint32_t align = button.getFlags() & kKwObjectFlagTextAlignMask;
    bool option = button.isMenuStyle() && button.menu_mode_ == kKwButtonMenuModeOption;
    bool combo = button.isMenuStyle() && button.menu_mode_ == kKwButtonMenuModeComboBox;
    bool cascade_item = button.item_kind_ == kKwButtonItemText &&
                        button.menu_mode_ == kKwButtonMenuModeCascade;
    KwRectangle area = face;
    if (option)
        area = drawOptionMenu(face);
    if (show_icon) {
        // The icon takes the side that the text leaves free: left of right-aligned text, right of
        // left-aligned text, and above centred text.
        int32_t ix = cx, iy = cy;
        if (align == kKwObjectFlagTextAlignRight)
            ix = face.x + button.getLeftMargin() + icon->getRect().width / 2;
        else if (align != kKwObjectFlagTextAlignCenter)
            ix = face.x + face.width - button.getRightMargin() - icon->getRect().width / 2;
        else {
            // Centred text moves to the bottom to make room. With a face 60 high at 0, bottom
            // margin 4, ascent 12 and descent 4, one line has its baseline at 60 - 4 - 12 + 8 - 1
            // = 51, and the icon is centred at 30 - 6 - 1 = 23.
            int32_t t = n == 1 ? int32_t(a) : int32_t(n * pitch);
            iy = cy - t / 2 - 1;
            first = face.y + face.height - button.getBottomMargin() - t + int32_t(a - d) - 1;
        }
        icon->drawCentered(context, ix + (press_offset ? 1 : 0), iy + (press_offset ? 1 : 0),
                           button.isHilited());
        icon_drawn = true;
    }
    KwGAffineTransform transform = context.getDeviceTransform();
    int32_t bw = button.getBorderWidth();
    // A border of 2 puts the text exactly at the margin; wider or narrower borders shift it by the
    // difference. Right alignment below mirrors this with bw - 2.
    int32_t left_x = face.x + button.getLeftMargin() - 2 + bw;
    if (marks)
        left_x += kKwButtonMarkSize + button.getLeftMargin() - (windows ? 1 : 0);
    if (marks && windows)
        first += 1;
    // Windows shows disabled text as an engraving: a copy in the top colour one pixel down and
    // right, then the text in the bottom colour over it.
    bool embossed = button.isDisabled() && windows;
    // The stored mnemonic counts from 1 and 0 means none, which becomes -1 here and matches no
    // line.
    int32_t mnemonic = int32_t(button.mnemonic_) - 1;
    // The last line's place is kept for the focus rectangle, which fits round the text of a
    // single-line check box or radio button.
    int32_t last_x = left_x, last_width = 0;
    for (int32_t i = 0; i < n; i++) {
        Line line = lines[size_t(i)];
        int32_t width = KwFontMeasureTextSubstring(font, label, line.start, line.length, transform);
        int32_t x = left_x;
        if (align == kKwObjectFlagTextAlignRight) {
            x = face.x + face.width - button.getRightMargin() - width - (bw - 2);
            // Right-aligned text clears the arrow: 24 pixels for an option menu, a square as wide
            // as the face is high for a cascade item. Centred text moves by half of either.
            if (option)
                x -= 24;
            if (cascade_item)
                x -= face.height;
        } else if (align == kKwObjectFlagTextAlignCenter) {
            if (option && !motif)
                x = area.x + button.getLeftMargin() +
                    (area.width - button.getLeftMargin() - width) / 2;
            else
                x = int32_t(std::floor(cx - width / 2.0)) - (option || combo ? 12 : 0) -
                    (cascade_item ? face.height / 2 : 0);
        }
        // Rounded from the first line each time so that fractions don't add up: a pitch of 17.4
        // from 40 gives 40, 57 and 75, where adding a rounded 17 would give 74.
        int32_t y = int32_t(std::lround(first + i * pitch));
        // Turns an offset in the whole label into one in this line. For "ab\ncd" and a stored
        // mnemonic of 4, the first line gets 3, which lies past its end, and the second gets 0,
        // the "c".
        int32_t mnemonic_at = mnemonic >= int32_t(line.start) ? mnemonic - int32_t(line.start) : -1;
        if (embossed) {
            useSlot(kKwSlotTop, false);
            drawLabelLine(label, line, x + 1, y + 1, font, text_style, mnemonic_at);
            if (cascade_item)
                drawCascadeArrow(Rect(face.x + 1, face.y + 1, face.width, face.height));
            useSlot(kKwSlotBottom, false);
        } else {
            setTextColor();
        }
        drawLabelLine(label, line, x, y, font, text_style, mnemonic_at);
        if (cascade_item)
            drawCascadeArrow(face);
        last_x = x;
        last_width = width;
    }
    // Ends the stipple that setTextColor may have set for disabled Motif text, before the name is
    // drawn.
    context.setFillStyle(kKwFillStyleSolid, nullptr, 0, 0);
    // The name goes into the strip that computeFace cut off the left of the face, on the label's
    // first baseline.
    if (button.label_width_ != 0 && !KwNameIsEmpty(button.getName())) {
        useSlot(kKwSlotFore, false);
        context.drawText(float(button.getRect().x + button.getLeftMargin()), int16_t(first),
                         KwNameGetString(button.getName()), font, false, true, false);
    }
    context.restore();
    bool focused = button.getState(kKwButtonStateFocused);
    // Drawn after the restore, so the label's clip no longer applies. Buttons that show focus by
    // colour are left out, as they would show it twice.
    if (windows && focused && !button.getFlag(kKwButtonFlagAutoArm) && !inner_focus) {
        KwRectangle around = marks && n == 1
                                 ? Rect(last_x - 1, first - int32_t(a), last_width + 2, int32_t(a + d))
                                 : KwRectangleInset(face, 3);
        drawFocusRectangle(around);
    }
    KwFontRelease(font);
}
} // namespace

void KwButton::draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) {
    // An isolated drawing leaves the layer to the caller, and a sprite also leaves opacity and ink
    // to it. The begin here must be matched by the end at the bottom, under the same test.
    if (!isolated) {
        if (!sprite) {
            // Scales 0 to 100 onto 0 to 255, rounding down: a blend of 50 gives 127.
            context.setOpacity(uint8_t(getBlendValue() * 255 / 100));
            context.setFunction(getInk());
        }
        context.begin(false);
    }
    Drawing d{{*this, context}};
    d.computeFace();
    // The old setting is put back at the end under the same flag, so the flag must not change
    // during the drawing.
    bool was_opaque = getFlag(kKwObjectFlagOpaque) ? context.changeOpaque(true) : false;
    if (d.motif && getState(kKwButtonStateFocused) &&
        (getFlag(kKwObjectFlagShowBorder) || !getFlag(kKwButtonFlagAutoArm)) &&
        (getExtraFlags() & kKwObjectExtraHideFocusBorder) == 0 && !isTabbed()) {
        d.useSlot(kKwSlotFocus, false);
        // The negative inset puts the Motif focus border outside the button's rectangle, where it
        // can't cover the face.
        d.border(KwRectangleInset(getRect(), -kKwFocusBorderWidth), kKwFocusBorderWidth);
    }
    if (combo_field_ != nullptr) {
        // The box, then its text in the field it holds.
        d.drawComboBox(d.face);
        // The field is drawn as isolated because it paints into the layer this button has already
        // begun.
        combo_field_->draw(context, dirty, true, false);
    } else {
        // The order matters: the menu item is tried only if the push button face was not drawn,
        // and only a theme that declined both leads to the ordinary parts.
        if (!d.drawThemedFace() && !d.drawThemedMenuItem()) {
            d.fillFace();
            d.drawDefaultRing();
            d.drawBorder();
        }
        if (isTabbed()) {
            KwFont* font = nullptr;
            if (getFontRetained(font)) {
                d.drawTabs(d.face, font);
                KwFontRelease(font);
            }
        } else {
            d.drawIconWithGravity();
            d.drawLabel();
        }
        bool marks = (getStyleCode() == kKwButtonStyleCheckBox ||
                      getStyleCode() == kKwButtonStyleRadioButton) &&
                     !getFlag(kKwButtonFlagShowIcon);
        if (marks && !d.themed_item && (isHilited() || !getFlag(kKwButtonFlagShowHilite))) {
            if (getStyleCode() == kKwButtonStyleCheckBox)
                d.drawCheckMark(d.face, d.inner_focus);
            else
                d.drawRadioMark(d.face, d.inner_focus);
        }
    }
    if (getFlag(kKwObjectFlagOpaque))
        context.changeOpaque(was_opaque);
    if (!isolated)
        context.end();
}

int32_t KwButton::getFormattedWidth() {
    // A closed button answers 0, as does the height below; callers can't take that as a real size.
    if (getOpenCount() == 0)
        return 0;
    if (isTabbed())
        return getTabsWidth();
    KwStringRef label = getLabelText();
    int32_t width = 0;
    KwFont* font = nullptr;
    if (label != nullptr && !KwStringIsEmpty(label) && getFontRetained(font)) {
        // Measured with the identity transform, as there is no drawing context here, so a scaled
        // device may measure the same text slightly differently.
        KwGAffineTransform transform = KwGAffineTransformMakeIdentity();
        for (Line line : SplitLines(label))
            width = std::max(width, KwFontMeasureTextSubstring(font, label, line.start, line.length,
                                                               transform));
        width += getLeftMargin() + getRightMargin();
        KwFontRelease(font);
    }
    // The wider of text and icon counts, not their sum: a label of 60 with margins of 4 and 4
    // gives 68, and an icon of 32 leaves it at 68. The mark and arrow room is added afterwards,
    // since those stand beside it.
    if (KwImage* icon = getShownIcon(); icon != nullptr && getFlag(kKwButtonFlagShowIcon))
        width = std::max<int32_t>(width, icon->getRect().width);
    if (IsMarkStyle(getStyleCode()))
        width += kKwButtonMarkSize + getLeftMargin();
    if (isMenuStyle() && menu_mode_ == kKwButtonMenuModeOption)
        width += kKwButtonOptionArrowWidth * 3 / 2;
    if (isMenuStyle() && menu_mode_ == kKwButtonMenuModeCascade)
        width += getRect().height;
    return width;
}

int32_t KwButton::getFormattedHeight() {
    if (getOpenCount() == 0)
        return 0;
    int32_t height = getTopMargin() + getBottomMargin();
    KwFont* font = nullptr;
    if (getFontRetained(font)) {
        // The font counts even when the label is empty, so clearing a label doesn't change the
        // height.
        height += int32_t(KwFontGetAscent(font) + KwFontGetDescent(font));
        KwFontRelease(font);
    }
    // Icon and mark are compared with a height that already has the margins in it, and get no
    // margins of their own.
    if (KwImage* icon = getShownIcon(); icon != nullptr && getFlag(kKwButtonFlagShowIcon))
        height = std::max<int32_t>(height, icon->getRect().height);
    if (IsMarkStyle(getStyleCode()))
        height = std::max<int32_t>(height, kKwButtonMarkSize);
    if (isTabbed())
        height += 8;
    return height;
}
