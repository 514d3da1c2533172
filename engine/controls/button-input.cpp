// The button's mouse, focus and key handling while its menu is closed: presses and releases that
// hilite, toggle and report, the drag in and out of a pressed button, arming, activation by key,
// and the keyboard focus of the card.
#include "controls/button.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "controls/button-menu.h"
#include "stacks/card.h"
#include "stacks/stack.h"
#include "text/field-selection.h"
#include "text/field.h"

namespace {
constexpr uint32_t kKeySpace = 32, kKeyReturn = 65293, kKeyEnter = 65421, kKeyRight = 65363,
                   kKeyDown = 65364;
constexpr uint16_t kModifierAlt = 4;
constexpr double kFlashSeconds = 0.2;

bool IsMarkStyle(uint8_t style) {
    return style == kKwButtonStyleCheckBox || style == kKwButtonStyleRadioButton;
}

// The result is null when the object has no stack, when what it finds is not a stack, or when the
// stack has no current card, so a caller tests it before use.
KwCard* CurrentCard(const KwObject& object) {
    KwObject* stack = object.getStack().getObject();
    if (stack == nullptr || stack->getType() != kKwObjectTypeStack)
        return nullptr;
    KwObject* card = static_cast<KwStack*>(stack)->getCurrentCard();
    return card != nullptr ? static_cast<KwCard*>(card) : nullptr;
}

bool BrowseTool() {
    return Kwtool == kKwButtonToolBrowse || Kwtool == kKwButtonToolHelp;
}
} // namespace

// The test uses the stored pointer position, so mouseMove has to call setMousePosition before
// asking.
bool KwButton::pointerInside() const {
    return KwRectangleContainsPoint(getRect(), getMouseX(), getMouseY());
}

void KwButton::toggleHilite() {
    setState(!isHilited(), kKwButtonStateHilited);
}

// The hilite bit as it stands becomes the current card's hilite.
static void StoreShownHilite(KwButton& button) {
    button.setHiliteValueForCard(0, button.isHilited() ? kKwButtonHiliteTrue : kKwButtonHiliteFalse);
}

bool KwButton::mouseDown(uint16_t which) {
    if (getState(kKwButtonStateMenuTracking))
        return KwCardControl::mouseDown(which);
    // A press that finds the button already pressed, such as a second mouse button going down or a
    // press on an auto-arm item the pointer has entered, must not toggle the hilite again. Only an
    // auto-arm button reports it.
    if (isPressed()) {
        selectIcon();
        redrawForStateChange();
        if (getFlag(kKwButtonFlagAutoArm))
            messageWithNumber(KwNAME("mouseDown"), which);
        return false;
    }
    // The pressed bit goes on before the tool and menu cases are sorted out, because mouseUp
    // treats a release without it as one that has no press to finish.
    setState(true, kKwButtonStatePressed);
    if (getState(kKwButtonStateMenuOpen))
        return mouseDownWithMenuOpen(which);
    bool has_menu = !KwNameIsEmpty(getMenuName()) || menu_stack_.isValid() || isMenuStyle();
    // A menu_mouse_button_ of 0 lets any mouse button open the menu. With 3, a press of button 1
    // falls through and is handled as an ordinary press.
    if (has_menu && (menu_mouse_button_ == 0 || menu_mouse_button_ == which) && BrowseTool()) {
        messageWithNumber(KwNAME("mouseDown"), which);
        pressMenu(which);
        return true;
    }
    if (which != 1) {
        messageWithNumber(KwNAME("mouseDown"), which);
        return true;
    }
    switch (Kwtool) {
    case kKwButtonToolBrowse:
        break;
    case kKwButtonToolHelp:
        return true;
    case kKwButtonToolButton:
    case kKwButtonToolPointer:
        pointerMouseDown(true); // select, move or resize
        return true;
    default:
        return false;
    }
    if (getFlag(kKwButtonFlagAutoHilite) || family_ != 0) {
        if (Kwlookandfeel == kKwLookAndFeelMotif || getFlag(kKwButtonFlagShowIcon) ||
            !IsMarkStyle(getStyleCode())) {
            // A radio button that is already on cannot be pressed off. Kwpressinside false records
            // that this press changed nothing, and mouseMove then leaves the hilite alone during
            // the drag.
            if (getStyleCode() == kKwButtonStyleRadioButton && isHilited())
                Kwpressinside = false;
            else {
                toggleHilite();
                // Here Kwpressinside holds the hilite to show while the pointer is inside, which
                // is false for a check box that the press has just turned off.
                Kwpressinside = isHilited();
            }
            StoreShownHilite(*this);
        } else {
            // A check box or radio button changes at the release.
            Kwpressinside = true;
        }
        selectIcon();
        redrawForStateChange();
    }
    bool macintosh = Kwlookandfeel == kKwButtonLookMacintosh;
    if ((!macintosh || combo_field_ != nullptr) && getFlag(kKwObjectFlagTraversalOn))
        KwCardFocusControl(this);
    messageWithNumber(KwNAME("mouseDown"), 1);
    return true;
}

// In the ordinary browse ending, mouseUp is sent only with release false and the pointer inside;
// with release true the message is mouseRelease wherever the pointer is.
bool KwButton::mouseUp(uint16_t which, bool release) {
    if (getState(kKwButtonStateMenuTracking))
        return KwCardControl::mouseUp(which, release);
    // Only the mouse button that works the menu, or a which of 0, is taken by the open menu. With
    // menu_mouse_button_ 1, releasing button 3 goes on to the code below.
    if (getState(kKwButtonStateMenuOpen) &&
        (which == 0 || menu_mouse_button_ == 0 || menu_mouse_button_ == which))
        return mouseUpWithMenuOpen(which, release);
    bool delivering = getState(kKwButtonStateDeliveringPick);
    // While a pick is being delivered, an armed button counts as if it had been pressed. Any other
    // release without a press ends here with false, though a pick still sends its mouseUp.
    if (!isPressed() && (!delivering || !isArmed())) {
        if (getFlag(kKwButtonFlagAutoHilite))
            setHiliteValueForCard(0, kKwButtonHiliteFalse);
        selectIcon();
        redrawForStateChange();
        if (delivering)
            messageWithNumber(KwNAME("mouseUp"), which);
        return false;
    }
    // The pressed bit outlasts this step while another mouse button is held. If 1 is released with
    // 3 still down, a plain button loses the bit at the end of the method, but an auto-arm one
    // keeps it.
    if (mouseButtons() == 0 || which == 0) {
        setState(false, kKwButtonStatePressed);
        if (which == 0 && getFlag(kKwButtonFlagAutoHilite))
            toggleHilite();
        selectIcon();
        redrawForStateChange();
    }
    bool inside = pointerInside();
    if (which == 1) {
        if (Kwtool == kKwButtonToolButton || Kwtool == kKwButtonToolPointer) {
            endMoveOrResize(true, release);
        } else if (Kwtool == kKwButtonToolHelp) {
            messageHelp();
        } else if (Kwtool != kKwButtonToolBrowse) {
            return false;
        } else {
            releaseInBrowse(release, inside);
        }
    } else if (inside && !release) {
        setState(true, kKwButtonStateVisited);
        messageWithNumber(KwNAME("mouseUp"), which);
    } else {
        messageWithNumber(KwNAME("mouseRelease"), which);
    }
    if (isArmed()) {
        setState(false, kKwButtonStateArmed);
        selectIcon();
        redrawForStateChange();
    }
    if (!getFlag(kKwButtonFlagAutoArm))
        setState(false, kKwButtonStatePressed);
    return true;
}

// Settles the hilite first, stores it for the card, then lets it switch off its neighbours, and
// sends the message last, so a handler finds the final state.
void KwButton::releaseInBrowse(bool release, bool inside) {
    uint8_t style = getStyleCode();
    bool auto_hilite = getFlag(kKwButtonFlagAutoHilite), auto_arm = getFlag(kKwButtonFlagAutoArm);
    if (isTabbed() && tabsSwitchOnRelease()) {
        releaseTab();
    } else if (Kwlookandfeel != kKwLookAndFeelMotif && auto_hilite &&
               !getFlag(kKwButtonFlagShowIcon) && !auto_arm && IsMarkStyle(style)) {
        // These are the marks whose press changed nothing in mouseDown. A release outside leaves
        // them as they were; inside, a check box flips while a radio button can only go on.
        if (inside) {
            if (style == kKwButtonStyleCheckBox)
                toggleHilite();
            else
                setState(true, kKwButtonStateHilited);
        }
        redrawForStateChange();
    } else if ((isHilited() && (auto_hilite || family_ != 0)) || (isArmed() && auto_arm)) {
        if (style == kKwButtonStyleCheckBox) {
            // An auto-arm item was marked pressed as the pointer entered, so mouseDown returned
            // early without toggling and the toggle falls to this point. A plain check box was
            // already toggled by its press.
            if (auto_arm && isArmed() && auto_hilite)
                toggleHilite();
        } else if (style == kKwButtonStyleRadioButton) {
            // This reads the armed bit, so it has to run before that bit is cleared below.
            if (auto_arm && auto_hilite)
                setState(isArmed(), kKwButtonStateHilited);
        } else {
            setState(false, kKwButtonStateHilited);
        }
        setState(false, kKwButtonStateArmed);
        selectIcon();
        redrawForStateChange();
    }
    StoreShownHilite(*this);
    if (isHilited()) {
        if (style == kKwButtonStyleRadioButton)
            runGroupRadioBehavior();
        unhiliteFamily();
    }
    if (!release && inside) {
        setState(true, kKwButtonStateVisited);
        messageWithNumber(KwNAME("mouseUp"), 1);
    } else {
        messageWithNumber(KwNAME("mouseRelease"), 1);
    }
}

bool KwButton::mouseMove(int32_t x, int32_t y) {
    if (getState(kKwButtonStateMenuOpen))
        return mouseMoveWithMenuOpen(x, y);
    if (!BrowseTool())
        return KwCardControl::mouseMove(x, y);
    setMousePosition(int16_t(x), int16_t(y));
    bool inside = pointerInside();
    if (getFlag(kKwButtonFlagAutoArm)) {
        if (inside && !isArmed()) {
            // A cascade item opens its submenu as the pointer reaches it.
            if (menu_mode_ == kKwButtonMenuModeCascade && findMenu(false))
                mouseDown(menu_mouse_button_);
            // Setting these bits must follow the cascade's mouseDown above: with the pressed bit
            // on, mouseDown would take it for a repeated press and return before pressMenu.
            setState(true, uint32_t(kKwButtonStateArmed) | kKwButtonStatePressed);
            selectIcon();
            redrawForStateChange();
            messageWithTwoNumbers(KwNAME("mouseMove"), x, y);
            return true;
        }
        if (!inside && isArmed()) {
            setState(false, uint32_t(kKwButtonStateArmed) | kKwButtonStatePressed);
            mouse_within_ = false;
            selectIcon();
            layerRedrawGrown(getFocusMargin());
            return false;
        }
    }
    bool left_down = (mouseButtons() & 1) != 0;
    if (isPressed() && left_down && getFlag(kKwButtonFlagAutoHilite) && !isTabbed() &&
        !getState(kKwObjectStateSelected)) {
        if (Kwlookandfeel == kKwLookAndFeelMotif || getFlag(kKwButtonFlagShowIcon) ||
            !IsMarkStyle(getStyleCode())) {
            // For a check box that was off, the press sets Kwpressinside true: want is true inside
            // and false outside. For one that was on it is false, so dragging out shows it hilited
            // again and dragging back clears it.
            bool want = inside ? Kwpressinside : !Kwpressinside;
            bool keeps = getStyleCode() == kKwButtonStyleRadioButton && !Kwpressinside;
            if (!keeps && want != isHilited()) {
                toggleHilite();
                selectIcon();
                redrawForStateChange();
            }
            StoreShownHilite(*this);
        } else if (Kwpressinside != inside) {
            // For a mark that waits for the release, Kwpressinside simply follows the pointer. The
            // hilite is untouched; the redraw is for the pressed look that the painter derives
            // from it.
            Kwpressinside = inside;
            redrawForStateChange();
        }
    } else if (getIconId(kKwButtonIconHover) != 0 && inside != mouse_within_) {
        mouse_within_ = inside;
        selectIcon();
        redrawForStateChange();
    }
    return KwCardControl::mouseMove(x, y);
}

void KwButton::mouseUnfocus() {
    if (getFlag(kKwButtonFlagAutoArm) && isArmed()) {
        setState(false, kKwButtonStateArmed);
        mouse_within_ = false;
        selectIcon();
        redrawForStateChange();
    }
    if (mouse_within_) {
        mouse_within_ = false;
        Kwbuttonhovertab = -1;
        selectIcon();
        redrawForStateChange();
    }
    if (isPressed()) {
        if (getFlag(kKwButtonFlagAutoHilite))
            setState(false, kKwButtonStateHilited);
        StoreShownHilite(*this);
        redrawForStateChange();
        Kwpressinside = false;
    }
    KwCardControl::mouseUnfocus();
}

bool KwButton::doubleDown(uint16_t which) {
    if (combo_field_ != nullptr && BrowseTool() &&
        KwRectangleContainsPoint(combo_field_->getRect(), getMouseX(), getMouseY())) {
        // The bit remembers that the field got the double press, so doubleUp goes to the same
        // field even if the pointer has left it by then.
        setState(true, kKwButtonStatePressToField);
        return combo_field_->doubleDown(which);
    }
    return KwCardControl::doubleDown(which);
}

bool KwButton::doubleUp(uint16_t which) {
    if (combo_field_ != nullptr && getState(kKwButtonStatePressToField)) {
        setState(false, kKwButtonStatePressToField);
        return combo_field_->doubleUp(which);
    }
    return KwCardControl::doubleUp(which);
}

bool KwButton::keyDown(KwStringRef text, uint32_t key) {
    if (getState(kKwButtonStateMenuOpen))
        return keyDownWithMenuOpen(text, key);
    if (combo_field_ != nullptr)
        return combo_field_->keyDown(text, key);
    // The object's messages alone: the button activates by key in its own way below.
    if (KwObject::keyDown(text, key))
        return true;
    if (!getState(kKwButtonStateFocused))
        return false;
    if (isMenuStyle()) {
        bool opens_sideways = menu_mode_ == kKwButtonMenuModeCascade || menu_mode_ == kKwButtonMenuModeOption;
        // Down opens an ordinary menu button. Space is missing from that case, yet it can still
        // open the menu by way of activateByKey.
        bool opens = opens_sideways ? key == kKeyRight || key == kKeySpace || key == kKeyReturn ||
                                          key == kKeyEnter
                                    : key == kKeyDown;
        if (opens && findMenu(false)) {
            openMenu(true);
            return true;
        }
    }
    // Space needs the focus alone; Return and Enter also need the button armed or shown as
    // default. keyboardFocus arms it, but a mouse release can take that away.
    bool activates = key == kKeySpace || ((key == kKeyReturn || key == kKeyEnter) &&
                                          (isArmed() || getState(kKwButtonStateDefaultShown)));
    uint16_t modifiers = Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
    if (!activates || (modifiers & kModifierAlt) != 0)
        return false;
    activateByKey(key);
    return true;
}

bool KwButton::keyUp(KwStringRef text, uint32_t key) {
    if (combo_field_ != nullptr)
        return combo_field_->keyUp(text, key);
    return KwCardControl::keyUp(text, key);
}

void KwButton::activateByKey(uint32_t key) {
    if (isDisabled())
        return;
    if (findMenu(false)) {
        if (KwButtonPickAccelerator(*this, key))
            return;
        messageWithNumber(KwNAME("mouseDown"), menu_mouse_button_);
        openMenu(false);
        return;
    }
    if (getFlag(kKwButtonFlagAutoHilite)) {
        if (getStyleCode() == kKwButtonStyleRadioButton) {
            setHiliteValueForCard(0, kKwButtonHiliteTrue);
            runGroupRadioBehavior();
            unhiliteFamily();
        } else {
            // A flash: shown hilited for a moment as if the left button were down.
            toggleHilite();
            selectIcon();
            redrawForStateChange();
            if (getStyleCode() == kKwButtonStyleCheckBox)
                StoreShownHilite(*this);
            else
                toggleHilite();
            // No redraw has been asked for since the bit flipped back, so the hilited drawing
            // stays up for the 0.2 seconds and the redraw further down ends it.
            if (Kwdisplayservices.wait != nullptr)
                Kwdisplayservices.wait(kFlashSeconds, false, false);
        }
    }
    setState(true, kKwButtonStateVisited);
    selectIcon();
    redrawForStateChange();
    messageWithNumber(KwNAME("mouseUp"), 1);
}

bool KwButton::takesTabFocus() {
    if (!KwCardControl::focusNext(false))
        return false;
    if (Kwlookandfeel != kKwButtonLookMacintosh)
        return true;
    return getState(kKwButtonStateDefaultShown) || getFlag(kKwButtonFlagAutoArm) ||
           combo_field_ != nullptr;
}

void KwButton::keyboardFocus() {
    if (!getFlag(kKwObjectFlagTraversalOn) || getState(kKwButtonStateFocused) || isDisabled())
        return;
    setState(true, uint32_t(kKwButtonStateFocused) | kKwButtonStateArmed);
    selectIcon();
    if (combo_field_ != nullptr) {
        combo_field_->keyboardFocus();
    } else if (getStyleCode() == kKwButtonStyleStandard && getFlag(kKwObjectFlagShowBorder)) {
        KwCard* card = CurrentCard(*this);
        // The focused button takes over as default only on a card that already has one; otherwise
        // the focus leaves the card's default alone.
        if (card != nullptr && card->getDefaultButton() != nullptr) {
            card->setDefaultButton(this);
            setState(true, kKwButtonStateDefaultShown);
        }
    }
    if (!isTabbed())
        layerRedrawGrown(getFocusMargin());
    message(KwNAME("focusIn"));
}

void KwButton::keyboardUnfocus() {
    // This comes before the focus test because a cascade's menu can be open while the button has
    // no focus.
    if (menu_mode_ == kKwButtonMenuModeCascade && getState(kKwButtonStateMenuOpen))
        closeMenu(true, true);
    if (!getState(kKwButtonStateFocused))
        return;
    // The armed bit decides this, so it has to be read before the next line clears it. An open
    // menu keeps the pressed bit.
    if (getFlag(kKwButtonFlagAutoArm) && isArmed() && !getState(kKwButtonStateMenuOpen))
        setState(false, kKwButtonStatePressed);
    setState(false, uint32_t(kKwButtonStateFocused) | kKwButtonStateArmed);
    selectIcon();
    if (combo_field_ != nullptr)
        combo_field_->keyboardUnfocus();
    if (!isTabbed()) {
        // A button with the default flag of its own keeps the default look after losing the focus.
        if (!getFlag(kKwButtonFlagDefault))
            setState(false, kKwButtonStateDefaultShown);
        layerRedrawGrown(getFocusMargin());
    }
    message(KwNAME("focusOut"));
}
