// The button's menus: finding or building the menu, opening, tracking the pointer and keys while
// it is open, picks and the messages they send, menuHistory, option and combo box labels, the
// combo field and the tabs of a tabbed button.
#include "controls/button-menu.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/key-codes.h"
#include "base/menu-services.h"
#include "controls/button-menu-stack.h"
#include "controls/button.h"
#include "controls/menu-text.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "render/theme.h"
#include "stacks/card.h"
#include "stacks/object-templates.h"
#include "stacks/stack.h"
#include "text/field.h"
#include "text/font.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

// openMenu raises this count and copies it into menu_depth_, so a first menu gets depth 1 and a
// submenu opened from it depth 2. A count above a button's own depth therefore means that a deeper
// menu is open.
uint32_t Kwopenmenus = 0;
// Event time of the latest opening; mouseUpWithMenuOpen measures from it whether a release on an
// option or combo box menu came too soon to be a choice.
uint32_t Kwmenuopentime = 0;
// Where the pointer was at the latest opening. A popup stays open on a release that is less than
// Kwclickdelta away from here on both axes.
int32_t Kwmenuopenx = 0, Kwmenuopeny = 0;
// True just while a release is choosing an item in mouseUpWithMenuOpen; it is false again before
// that button closes its menu or sends its pick.
bool Kwmenupicking = false;

namespace {
constexpr uint16_t kLookMacintosh = 4, kLookWindows95 = 5;
constexpr uint32_t kKeyReturn = 0xFF0D, kKeyEnter = 0xFF8D, kKeySpace = 0x20;
constexpr uint32_t kKeyEscape = 0xFF1B, kKeyTab = 0xFF09;
constexpr uint32_t kKeyLeft = 0xFF51, kKeyUp = 0xFF52, kKeyRight = 0xFF53, kKeyDown = 0xFF54;
constexpr uint32_t kKeyFieldFirst = 65308, kKeyFieldLast = 65311;
// What getTabAtPoint answers for a point outside the button; as an index it lies past the tabs, so
// SwitchTab's range test turns it away.
constexpr uint16_t kNoTab = 65535;

// The hilited line of the open list menu (one chain of menus is open at a time).
uint16_t g_list_line = 0;

// The cast is unchecked, so menu_stack_ must never be set to anything but a stack. Null when no
// menu has been found or built.
KwStack* MenuStackOf(const KwButton& button) {
    return static_cast<KwStack*>(button.menu_stack_.getObject());
}

KwStack* StackOf(const KwButton& button) {
    return static_cast<KwStack*>(button.getStack().getObject());
}

// A button with a menu name borrows a stack found by that name instead of building one from its
// text, so freeMenu must not destroy it.
bool HasMenuName(const KwButton& button) {
    return !KwNameIsEmpty(button.getMenuName());
}

bool IsOptionLike(const KwButton& button) {
    return button.menu_mode_ == kKwButtonMenuModeOption ||
           button.menu_mode_ == kKwButtonMenuModeComboBox;
}

// A combo box, or an option menu under the Windows 95 look, shows its text as one list field.
bool UsesListMenu(const KwButton& button) {
    // A menu name keeps an option menu on the item stack even under the Windows 95 look, but it
    // makes no difference to a combo box.
    return button.menu_mode_ == kKwButtonMenuModeComboBox ||
           (button.menu_mode_ == kKwButtonMenuModeOption && Kwlookandfeel == kLookWindows95 &&
            !HasMenuName(button));
}

uint32_t EventTime() {
    return Kwmenuservices.eventTime != nullptr ? Kwmenuservices.eventTime() : 0;
}

uint8_t CurrentModifiers() {
    uint16_t modifiers =
        Kwdisplayservices.eventModifiers != nullptr ? Kwdisplayservices.eventModifiers() : 0;
    // Other modifier bits are dropped here so that they can't keep an accelerator from matching.
    return uint8_t(modifiers & (kKwMenuModifierShift | kKwMenuModifierControl | kKwMenuModifierAlt));
}

// The right and bottom edges are outside: with x 10 and width 20, 10 to 29 are in and 30 is out,
// so two rectangles side by side never both claim a point.
bool Inside(KwRectangle r, int32_t x, int32_t y) {
    return x >= r.x && y >= r.y && x < r.x + int32_t(r.width) && y < r.y + int32_t(r.height);
}

// A handler that passes the message on counts as not having handled it, so the fallback message is
// sent in that case too.
bool Unhandled(KwExecStatus status) {
    return status == kKwExecStatusNotHandled || status == kKwExecStatusPass;
}

// The stack a menu opens over: for a cascade its item's own (menu) stack, else the stack under
// the pointer.
KwStack* AnchorOf(const KwButton& button) {
    if (button.menu_mode_ == kKwButtonMenuModeCascade)
        return StackOf(button);
    // This follows the pointer, so the answer can change between two calls for the same button,
    // and it is null when the pointer is over no stack.
    return static_cast<KwStack*>(Kwmousestack.getObject());
}

// A point of the anchor stack in the menu stack's coordinates: both stacks are placed in one
// space by their rectangles' origins.
void ToMenu(const KwButton& button, int32_t x, int32_t y, int32_t& r_x, int32_t& r_y) {
    KwStack* anchor = AnchorOf(button);
    KwStack* menu = MenuStackOf(button);
    KwRectangle from = anchor != nullptr ? anchor->getRect() : KwRectangle{};
    KwRectangle to = menu != nullptr ? menu->getRect() : KwRectangle{};
    // With the anchor at 100,50 and the menu at 120,80, the anchor's point 30,40 becomes 10,10 in
    // the menu. A stack that is not there counts as placed at 0,0.
    r_x = x + from.x - to.x;
    r_y = y + from.y - to.y;
}

// The lines of a text, as many as a menu has (a last line end starts none); a button that never
// had a text (null) has none.
std::vector<KwStringRef> SplitLines(KwStringRef text) {
    // The strings in the result are references the caller owns and must give back through
    // ReleaseLines.
    std::vector<KwStringRef> lines;
    uindex_t length = text != nullptr ? KwStringGetLength(text) : 0, start = 0;
    while (start < length) {
        uindex_t end = start;
        while (end < length && KwStringGetCharAtIndex(text, end) != '\n')
            end++;
        // When the copy fails an empty string takes the line's place, so that the lines after it
        // keep their numbers.
        KwStringRef line = nullptr;
        if (!KwStringCopySubstring(text, start, end - start, line))
            line = KwValueRetain(kKwEmptyString);
        lines.push_back(line);
        // Steps over the line end. "a", a line end, another line end and "b" give three lines with
        // an empty one in the middle, while "a" and one line end give a single line, since start
        // has then reached the length.
        start = end + 1;
    }
    return lines;
}

void ReleaseLines(std::vector<KwStringRef>& lines) {
    for (KwStringRef line : lines)
        KwValueRelease(line);
    lines.clear();
}

// Line n (from 1) of the text, a new string; null when there is none.
KwStringRef CopyLine(KwStringRef text, uint32_t n) {
    std::vector<KwStringRef> lines = SplitLines(text);
    // The line is retained before the list gives up its own references, so it outlives
    // ReleaseLines; the caller releases it.
    KwStringRef line = n >= 1 && n <= lines.size() ? KwValueRetain(lines[n - 1]) : nullptr;
    ReleaseLines(lines);
    return line;
}

uint32_t CountLines(KwStringRef text) {
    std::vector<KwStringRef> lines = SplitLines(text);
    uint32_t count = uint32_t(lines.size());
    ReleaseLines(lines);
    return count;
}

KwField* ListField(const KwButton& button) {
    KwStack* stack = MenuStackOf(button);
    KwCard* card = stack != nullptr ? static_cast<KwCard*>(stack->getCard(0)) : nullptr;
    KwObjectPointer* entry = card != nullptr ? card->getEntries() : nullptr;
    // The list menu's field is the first entry of the card. In a menu made of buttons the cast
    // fails and the answer is null, which callers must expect.
    return entry != nullptr ? dynamic_cast<KwField*>(entry->getObject()) : nullptr;
}

// The list line under a point of the list menu, 0 outside the field.
uint16_t ListLineAt(KwButton& button, int32_t x, int32_t y) {
    KwField* field = ListField(button);
    // At least 1, because the line height is a divisor below.
    int32_t line_height = std::max<int32_t>(1, int32_t(button.getEffectiveTextHeight()));
    if (field == nullptr || !Inside(field->getRect(), x, y))
        return 0;
    int32_t line = (y - field->getRect().y - 2) / line_height + 1;
    return uint16_t(std::clamp<int32_t>(line, 1, int32_t(CountLines(button.getMenuText()))));
}

int32_t MeasureText(KwButton& button, KwStringRef text) {
    KwFont* font = nullptr;
    // Empty text, or a font that can't be had, measures 0 without the padding added below, so an
    // empty tab takes no width.
    if (KwStringIsEmpty(text) || !button.getFontRetained(font))
        return 0;
    static const KwGAffineTransform kIdentity = KwGAffineTransformMakeIdentity();
    int32_t width = KwFontMeasureText(font, text, kIdentity);
    int32_t ascent = int32_t(KwFontGetAscent(font));
    KwFontRelease(font);
    // Themed tabs take the theme's insets and overlap their neighbours; under the Macintosh look
    // a tab's slanted sides take two thirds of the ascent and 10.
    if (KwTheme* theme = KwThemeForWidget(kKwThemeWidgetTabItem))
        return width + theme->getMetric(kKwThemeMetricTabExtraWidth) +
               theme->getMetric(kKwThemeMetricTabTextInset) -
               theme->getMetric(kKwThemeMetricTabOverlap);
    // For a text 40 wide and an ascent of 12, the Macintosh look gives 40 + 14 + 7 = 61 and the
    // other looks 52.
    return Kwlookandfeel == kLookMacintosh ? width + (ascent + 10) * 2 / 3 + 7 : width + 12;
}

// A leading "(" in a tab's line marks the tab as disabled; SwitchTab refuses it.
bool IsDisabledTab(KwStringRef line) {
    return KwStringGetLength(line) > 0 && KwStringGetCharAtIndex(line, 0) == '(';
}

// The width of a tab: its text without a disabling "(".
int32_t TabWidth(KwButton& button, KwStringRef line) {
    if (!IsDisabledTab(line))
        return MeasureText(button, line);
    KwStringRef shown = nullptr;
    if (!KwStringCopySubstring(line, 1, KwStringGetLength(line) - 1, shown))
        return MeasureText(button, line);
    int32_t width = MeasureText(button, shown);
    KwValueRelease(shown);
    return width;
}

// The pulldown buttons of the button's card in layer order, those that operate with the same
// mouse button and can open.
std::vector<KwButton*> PulldownsBeside(KwButton& button) {
    std::vector<KwButton*> buttons;
    auto* card = static_cast<KwCard*>(button.getCard(0));
    KwObjectPointer* first = card != nullptr ? card->getEntries() : nullptr;
    if (first == nullptr)
        return buttons;
    KwObjectPointer* entry = first;
    // The card's entries form a ring, so the walk ends on coming back to the first one rather than
    // on null.
    do {
        KwButton* other = KwButtonFromObject(entry->getObject());
        // The button itself is taken without the tests, even if it is hidden or disabled, so that
        // keyDownWithMenuOpen can find its place in the list. The others must also share its
        // owner, so a pulldown in another group is left out.
        if (other != nullptr &&
            (other == &button ||
             (other->isMenuStyle() && other->menu_mode_ == kKwButtonMenuModePulldown &&
              other->getOwner() == button.getOwner() &&
              other->menu_mouse_button_ == button.menu_mouse_button_ &&
              other->getFlag(kKwObjectFlagVisible) && !other->isDisabled())))
            buttons.push_back(other);
        entry = entry->nextEntry();
    } while (entry != first);
    return buttons;
}

// The menu passes from one pulldown button to another: this one closes, the other is pressed,
// told "mouseDown" and opens its menu.
void PassMenuTo(KwButton& from, KwButton& to) {
    // Closing comes first because closeMenu clears the menu object when it is still this button;
    // done later, it could undo the hand-over to the other one.
    from.closeMenu(true, true);
    if (Kwmenuservices.setMenuObject != nullptr)
        Kwmenuservices.setMenuObject(&to);
    // The pressed state must be set before openMenu, which gives the first item the keyboard focus
    // only when the button is not pressed.
    to.setState(true, kKwButtonStatePressed);
    to.messageWithNumber(KwNAME("mouseDown"), to.menu_mouse_button_);
    // Looked up after "mouseDown" was sent, so whether there is a menu to open is decided once the
    // handler has run.
    if (to.findMenu(false))
        to.openMenu(true);
}

void ForgetMenuOwner(KwButton& button) {
    // Clears the owner only when it is this button, as by now the menu may have passed to another.
    if (Kwmenuobject.refersTo(&button))
        Kwmenuobject.reset();
}
} // namespace

// --- finding, building and freeing ---

bool KwButton::findMenu(bool) {
    // A named menu is looked up from the button's own stack and then kept in menu_stack_. The text
    // is not used as a fallback when the name finds nothing.
    if (HasMenuName(*this)) {
        if (!menu_stack_.isValid()) {
            KwStack* own = StackOf(*this);
            KwStack* named = own != nullptr ? own->findStackByName(getMenuName()) : nullptr;
            if (named != nullptr)
                menu_stack_.setObject(named);
        }
        return menu_stack_.isValid();
    }
    // Nothing can be built without text or a menu style, but a menu stack that is already set
    // still counts as found.
    if (KwStringIsEmpty(getMenuText()) || !isMenuStyle())
        return menu_stack_.isValid();
    // Tabs are drawn from the split lines and have no stack, so the answer is false and callers
    // open nothing.
    if (isTabbed()) {
        splitTabLines();
        return false;
    }
    // Built once and then reused; a changed text shows up only after freeMenu has dropped the old
    // stack, as rebuildMenu does.
    if (!menu_stack_.isValid()) {
        if (UsesListMenu(*this))
            KwButtonBuildListMenu(*this);
        else
            KwButtonBuildTextMenu(*this);
    }
    return menu_stack_.isValid();
}

void KwButton::freeMenu(bool force) {
    KwStack* stack = MenuStackOf(*this);
    // An open menu is never freed here, not even with force, because its stack is still in use; it
    // has to go through closeMenu first.
    if (getState(kKwButtonStateMenuOpen) || stack == nullptr)
        return;
    if (!HasMenuName(*this)) {
        // With no text the menu could not be built again from it, so the stack is kept unless the
        // caller forces the matter.
        if (KwStringIsEmpty(getMenuText()) && !force)
            return;
        // The reference goes before the stack does, so nothing called during the destruction can
        // reach the stack through this button.
        menu_stack_.reset();
        KwMenuStackDestroy(stack);
        // The items' keys go with the menu; the button's own key stays while it is open.
        removeAccelerators(nullptr);
        if (getOpenCount() != 0)
            installAccelerators(nullptr);
        return;
    }
    // A named stack is not the button's own: it is forgotten, not destroyed, and findMenu looks
    // the name up again next time.
    menu_stack_.reset();
}

bool KwButton::isMenuStackOpen() const {
    KwStack* stack = MenuStackOf(*this);
    return stack != nullptr && stack->isOpen();
}

// While the menu is open freeMenu does nothing, so findMenu finds the old stack still valid and
// the menu stays as it was.
void KwButton::rebuildMenu() {
    selectIcon();
    freeMenu(false);
    findMenu(false);
}

// --- opening and closing ---

void KwButton::openMenu(bool grab) {
    // The button must be open and the pointer over some stack. Without them nothing has been
    // changed yet, so returning leaves no half-open state behind.
    if (getOpenCount() == 0 || !Kwmousestack.isValid())
        return;
    KwStack* anchor = AnchorOf(*this);
    if (anchor == nullptr || (!menu_stack_.isValid() && !findMenu(false)))
        return;
    KwStack* menu = MenuStackOf(*this);
    setState(true, kKwButtonStateMenuOpen | kKwButtonStateArmed);
    selectIcon();
    // Only the first button of a chain is recorded; a submenu opened later leaves the owner as it
    // is.
    if (!Kwmenuobject.isValid())
        Kwmenuobject.setObject(this);
    // Recorded so that mouseUpWithMenuOpen can tell whether a menu opened after this one is still
    // open.
    menu_depth_ = uint8_t(++Kwopenmenus);
    bool cascade_item = menu_mode_ == kKwButtonMenuModeCascade && getFlag(kKwButtonFlagAutoArm);
    // An auto-arming cascade item does not take the menu object, so it stays with the button
    // further up the chain. closeMenu makes the same test, and the two must agree.
    if (grab && !cascade_item && Kwmenuservices.setMenuObject != nullptr)
        Kwmenuservices.setMenuObject(this);

    // Where the window code will place the menu: below a pulldown or combo box, beside a cascade
    // item, at the pointer for a popup, and with the chosen item over an option button.
    KwRectangle own = getRect(), place = menu->getRect();
    // The button's rectangle and mouse position are in the anchor's coordinates; adding the
    // anchor's origin, as applyRect below does, brings them into the space that ToMenu uses.
    KwRectangle origin = anchor->getRect();
    int32_t x = own.x, y = own.y + own.height;
    switch (menu_mode_) {
    case kKwButtonMenuModePopup:
        x = getMouseX();
        y = getMouseY();
        break;
    case kKwButtonMenuModeCascade:
        x = own.x + own.width;
        y = own.y;
        break;
    case kKwButtonMenuModeOption: {
        if (!UsesListMenu(*this)) {
            x += label_width_ + (Kwlookandfeel == kKwLookAndFeelMotif ? 0 : 2);
            auto* card = static_cast<KwCard*>(menu->getCard(0));
            KwObject* item = card != nullptr
                                 ? card->findObjectByNumber(menu_history_, kKwObjectTypeAnyControl, 0)
                                 : nullptr;
            // A button at y 100 and 20 high, with a chosen item at y 32 and 16 high, has a centre
            // of 40 and puts the menu at 70, so the item's middle falls on 110, the button's
            // middle. With no such item the menu's top goes there.
            int32_t centre = item != nullptr ? item->getRect().y + item->getRect().height / 2 : 0;
            y = own.y + own.height / 2 - centre;
        }
        break;
    }
    // Pulldowns and combo boxes keep the starting values: the button's left edge, just below it.
    default:
        break;
    }
    menu->applyRect(KwRectangleMake(int16_t(origin.x + x), int16_t(origin.y + y), place.width,
                                    place.height));
    // The window code places a menu against a reference: a line at the menu's top left, a
    // cascade's moved 4 back, and the popup's own rectangle, leave it where it was put here
    // (a pull-down too near the screen's bottom still opens above).
    KwRectangle reference = menu->getRect();
    reference.height = 0;
    if (menu_mode_ == kKwButtonMenuModeCascade) {
        reference.x = int16_t(reference.x + 4);
        reference.y = int16_t(reference.y + 4);
        reference.width = 0;
    } else if (menu_mode_ == kKwButtonMenuModePopup) {
        reference = menu->getRect();
    }
    constexpr int32_t kTakeReference = 1; // a popup takes exactly the reference rectangle
    menu->openInWindow(reference, menu_mode_, anchor, 0, kTakeReference);
    if (UsesListMenu(*this))
        g_list_line = menu_history_;

    // Mapped after openInWindow, because opening may have moved the menu. The item under the
    // pointer is then hilited at once, without waiting for a move.
    int32_t mx, my;
    ToMenu(*this, getMouseX(), getMouseY(), mx, my);
    KwMenuStackMouseMove(menu, mx, my);
    // A menu opened without a press, such as from the keyboard, starts with its first item focused
    // so that keys have something to act on.
    if (!isPressed())
        KwMenuStackMoveFocus(menu, 0);
    layerRedrawAll();
    Kwmenuopenx = getMouseX();
    Kwmenuopeny = getMouseY();
    Kwmenuopentime = EventTime();
}

void KwButton::closeMenu(bool kill, bool disarm) {
    // A second call does nothing, so Kwopenmenus falls only once for an opening, and the loop
    // below may name the same submenu twice.
    if (!getState(kKwButtonStateMenuOpen))
        return;
    bool cascade_item = menu_mode_ == kKwButtonMenuModeCascade && getFlag(kKwButtonFlagAutoArm);
    // The menu object is cleared only while it is still this button; one that has already gone to
    // another button is left alone.
    if (!cascade_item && Kwmenuservices.getMenuObject != nullptr &&
        Kwmenuservices.getMenuObject() == this && Kwmenuservices.clearMenuObject != nullptr)
        Kwmenuservices.clearMenuObject();
    if (disarm) {
        setState(false, kKwButtonStateArmed);
        mouse_within_ = false;
        selectIcon();
    }
    layerRedrawAll();
    if (KwStack* menu = MenuStackOf(*this)) {
        // A button still pressed keeps its item focus. mouseUpWithMenuOpen clears the pressed
        // state before it closes, so after a release the focus does go.
        if (kill && !isPressed())
            KwMenuStackUnfocus(menu);
        // Either the chosen or the focused item may have a submenu open. Those close first, each
        // closing its own in turn, and items that are not buttons are skipped.
        for (KwCardControl* item : {KwMenuStackChosenItem(menu), KwMenuStackFocusedItem(menu)})
            if (KwButton* sub = KwButtonFromObject(item))
                sub->closeMenu(kill, disarm);
        while (menu->isOpen())
            menu->close();
    }
    setState(false, kKwButtonStateMenuOpen | kKwButtonStateShownByClick);
    // The count is unsigned, so the test keeps it from wrapping round below 0.
    if (Kwopenmenus > 0)
        Kwopenmenus--;
}

// --- picks ---

KwExecStatus KwButton::sendMenuPick(KwStringRef pick, KwStringRef previous) {
    // A handler that answers true has dealt with the pick, and no message is sent at all.
    if (menu_pick_handler_ != nullptr && menu_pick_handler_->onMenuPick(*this, pick, previous))
        return kKwExecStatusNormal;
    // Null means that there is no previous value to tell of; an empty string is still sent as the
    // second value.
    if (previous != nullptr)
        return messageWithTwoValues(KwNAME("menuPick"), pick, previous);
    return messageWithValue(KwNAME("menuPick"), pick);
}

void KwButton::pickItem(KwStringRef pick) {
    // The path holds its own reference because the loop replaces it with longer strings; every way
    // out releases it.
    KwStringRef path = KwValueRetain(pick);
    KwButton* current = this;
    // A pick in a submenu travels up the chain of cascade items, each adding its own text.
    while (current->item_kind_ == kKwButtonItemText &&
           current->menu_mode_ == kKwButtonMenuModeCascade) {
        auto* menu = static_cast<KwStack*>(current->getStack().getObject());
        KwButton* owner = menu != nullptr ? KwButtonFromObject(menu->getOwner()) : nullptr;
        // A cascade item whose stack belongs to no button ends the walk, and the pick is delivered
        // from there.
        if (owner == nullptr)
            break;
        KwStringRef text = KwMenuItemCopyText(current);
        KwStringRef longer = nullptr;
        // For the pick "Red" under the item "Colour" this makes "Colour|Red"; a further level
        // would go in front again. If joining fails, the shorter path is carried on up.
        if (KwStringCreateWithStringsAndSeparator(longer, '|', text, path)) {
            KwValueRelease(path);
            path = longer;
        }
        KwValueRelease(text);
        // Tells the owner's own release or key handling, which is still waiting for this call to
        // return, to close its menu and not to pick again.
        owner->setState(true, kKwButtonStateDeliveringPick);
        current = owner;
    }
    if (current != this) {
        // The top button hears of it after the event that made the pick.
        KwButtonMenuPickHandler* handler = current->getMenuPickHandler();
        // The handler is called straight away, while the message is only queued. Without a message
        // service and without a handler taking it, the pick goes nowhere.
        if ((handler == nullptr || !handler->onMenuPick(*current, path, nullptr)) &&
            Kwdisplayservices.addMessageWithValues != nullptr) {
            KwValueRef values[] = {path};
            Kwdisplayservices.addMessageWithValues(current, KwNAME("menuPick"), values, 1);
        }
        KwValueRelease(path);
        return;
    }
    // When nobody handles "menuPick" the button gets "mouseUp", so a script that knows just that
    // message still hears of the choice.
    if (Unhandled(sendMenuPick(path, nullptr)))
        messageWithNumber(KwNAME("mouseUp"), menu_mouse_button_);
    KwValueRelease(path);
}

void KwButton::setMenuHistoryAndPick(uint16_t n) {
    KwStringRef text = getMenuText();
    if (KwStringIsEmpty(text))
        return;
    // In these menus n may lie in a submenu, so the path is worked out from the whole text. The
    // pick is sent even if the history does not change, unlike for the modes below.
    if (menu_mode_ == kKwButtonMenuModePulldown || menu_mode_ == kKwButtonMenuModePopup ||
        menu_mode_ == kKwButtonMenuModeCascade) {
        std::u16string path;
        uint32_t lines = 0;
        KwMenuFindItemPath(text, menu_mode_, n, path, lines);
        menu_history_ = uint16_t(lines);
        KwStringRef pick = nullptr;
        if (KwStringCreateWithChars(path.data(), uindex_t(path.size()), pick)) {
            sendMenuPick(pick, nullptr);
            KwValueRelease(pick);
        }
        updateLabelFromHistory();
        return;
    }
    std::vector<KwStringRef> lines = SplitLines(text);
    uint16_t count = uint16_t(std::min<size_t>(lines.size(), 65535));
    uint16_t old = menu_history_;
    // Held within the lines: with four lines, 0 becomes 1 and 9 becomes 4.
    menu_history_ = std::clamp<uint16_t>(n, 1, std::max<uint16_t>(count, 1));
    bool changed = menu_history_ != old;
    // Sent only on a real change, and not while the button is pressed. An old value outside the
    // lines, such as 0, is reported as empty text rather than null, so the message still carries
    // two values.
    if (!HasMenuName(*this) && changed && !isPressed() && count > 0)
        sendMenuPick(lines[menu_history_ - 1], old >= 1 && old <= count ? lines[old - 1]
                                                                          : kKwEmptyString);
    ReleaseLines(lines);
    // The label update stands first so that it always runs; the other way round, a changed history
    // would skip it.
    if (updateLabelFromHistory() || changed)
        layerRedrawAll();
}

bool KwButton::updateLabelFromHistory() {
    if (isTabbed()) {
        if (getOpenCount() != 0)
            splitTabLines();
        return false;
    }
    if (!IsOptionLike(*this))
        return false;
    // Held by a reference of its own because assignLabel replaces the label, and the old text is
    // still needed for the comparison below.
    KwStringRef old = getLabel() != nullptr ? KwValueRetain(getLabel()) : nullptr;
    KwStringRef line = CopyLine(getMenuText(), menu_history_);
    if (line == nullptr && !KwStringIsEmpty(getMenuText()))
        menu_history_ = 1;
    assignLabel(line != nullptr ? line : kKwEmptyString);
    if (combo_field_ != nullptr)
        combo_field_->setPlainText(0, line != nullptr ? line : kKwEmptyString);
    // A missing text and an empty one compare as equal, so going from one to the other does not
    // ask for a redraw.
    bool changed = !KwStringIsEqualTo(old != nullptr ? old : kKwEmptyString,
                                      line != nullptr ? line : kKwEmptyString,
                                      kKwStringOptionExact);
    if (old != nullptr)
        KwValueRelease(old);
    if (line != nullptr)
        KwValueRelease(line);
    return changed;
}

void KwButton::getSelectedLineRange(uint32_t& r_start, uint32_t& r_length) const {
    r_start = r_length = 0;
    if (menu_text_ == nullptr)
        return;
    uindex_t length = KwStringGetLength(menu_text_), start = 0;
    uint32_t line = 1;
    // Runs one step past the last character so that a last line without a line end is closed too.
    // For "One", "Two", "Three" and a history of 2, the start is 4 and the length 3; when no line
    // has that number both stay 0.
    for (uindex_t i = 0; i <= length; i++) {
        if (i != length && KwStringGetCharAtIndex(menu_text_, i) != '\n')
            continue;
        if (line == menu_history_) {
            r_start = start;
            r_length = i - start;
            return;
        }
        line++;
        start = i + 1;
    }
}

// --- tabs ---

uint16_t KwButton::getTabAtPoint(int32_t x_start) {
    KwRectangle r = getRect();
    int32_t mx = getMouseX(), my = getMouseY();
    if (!Inside(r, mx, my))
        return kNoTab;
    if (tab_lines_.empty())
        splitTabLines();
    int32_t right = x_start;
    for (size_t i = 0; i < tab_lines_.size(); i++) {
        // Tabs lie side by side from x_start: with a start of 12 and widths 40 and 50 the right
        // edges are 52 and 102, so x 60 is tab 1, counted from 0.
        right += TabWidth(*this, tab_lines_[i]);
        if (mx < right)
            return uint16_t(i);
    }
    // Right of the last tab the answer is the number of tabs, which differs from kNoTab but is
    // refused by SwitchTab just the same.
    return uint16_t(tab_lines_.size());
}

int32_t KwButton::getTabsWidth() {
    if (tab_lines_.empty())
        splitTabLines();
    int32_t width = 0;
    for (KwStringRef line : tab_lines_)
        width += TabWidth(*this, line);
    // The last themed tab does not overlap another.
    if (KwTheme* theme = KwThemeForWidget(kKwThemeWidgetTabItem))
        width += theme->getMetric(kKwThemeMetricTabOverlap) +
                 theme->getMetric(kKwThemeMetricTabExtraWidth);
    return width;
}

void KwButton::splitTabLines() {
    // The old lines must be released before the list is overwritten, or their references would be
    // lost.
    clearTabLines();
    if (menu_text_ != nullptr)
        tab_lines_ = SplitLines(menu_text_);
}

void KwButton::clearTabLines() {
    ReleaseLines(tab_lines_);
}

bool KwButton::tabsSwitchOnRelease() const {
    return Kwlookandfeel == kLookMacintosh;
}

namespace {
// Makes the tab current when it exists, is another one and is enabled; "menuPick" tells the new
// and the old tab.
void SwitchTab(KwButton& button, uint16_t tab) {
    // Tabs count from 0 and menu_history_ from 1, so tab 2 is the current one when the history is
    // 3.
    if (tab >= button.tab_lines_.size() || tab + 1 == button.menu_history_ ||
        IsDisabledTab(button.tab_lines_[tab]))
        return;
    uint16_t old = button.menu_history_;
    KwStringRef old_text = old >= 1 && old <= button.tab_lines_.size()
                               ? KwValueRetain(button.tab_lines_[old - 1])
                               : KwValueRetain(kKwEmptyString);
    // Both texts are retained because a handler may change the menu text and so release the
    // strings in tab_lines_ while the message is still using them.
    KwStringRef new_text = KwValueRetain(button.tab_lines_[tab]);
    // Set before the message goes out, so that a handler asking for the history sees the new tab.
    button.menu_history_ = uint16_t(tab + 1);
    button.layerRedrawAll();
    button.sendMenuPick(new_text, old_text);
    KwValueRelease(new_text);
    KwValueRelease(old_text);
}
} // namespace

bool KwButton::pressMenu(uint16_t) {
    if (isTabbed()) {
        if (tab_lines_.empty())
            splitTabLines();
        // The tab is remembered for releaseTab, which must pass the same start of 2 past the left
        // edge for the two answers to be comparable.
        Kwbuttonpresstab = getTabAtPoint(getRect().x + 2);
        if (tabsSwitchOnRelease())
            layerRedrawAll();
        else
            SwitchTab(*this, Kwbuttonpresstab);
        return true;
    }
    // The press counts as taken even when there is no menu to open.
    if (findMenu(false))
        openMenu(true);
    return true;
}

void KwButton::releaseTab() {
    if (!isTabbed() || !tabsSwitchOnRelease())
        return;
    uint16_t tab = getTabAtPoint(getRect().x + 2);
    // Sliding to another tab before letting go cancels the switch.
    if (tab == Kwbuttonpresstab)
        SwitchTab(*this, tab);
}

// --- the combo field ---

void KwButton::createComboField() {
    // Does nothing when there is a field already, so it may be called again; a closed button gets
    // none.
    if (combo_field_ != nullptr || getOpenCount() == 0)
        return;
    auto* prototype = static_cast<KwCardControl*>(KwTemplateGet(kKwTemplateField));
    auto* field = prototype != nullptr ? dynamic_cast<KwField*>(prototype->cloneControl()) : nullptr;
    if (field == nullptr)
        return;
    // The field's owner is the button, and combo_field_ is the pointer through which
    // freeComboField later closes and deletes it.
    field->setOwner(this);
    field->setPlainText(0, getLabel() != nullptr ? getLabel() : kKwEmptyString);
    combo_field_ = field;
    field->open();
    placeComboField();
}

void KwButton::placeComboField() {
    if (combo_field_ == nullptr)
        return;
    KwRectangle r = getRect();
    int32_t border = getFlag(kKwObjectFlagShowBorder) ? 2 : 0;
    int32_t arrow = r.height + (Kwlookandfeel == kLookMacintosh ? 5 : 0);
    // A bordered button of 120 by 24 gives 120 - 4 - 24 = 92 by 20, or 87 by 20 under the
    // Macintosh look. A button too small for the arrow gives 0, since a negative width would turn
    // into a huge unsigned one.
    int32_t width = std::max<int32_t>(0, int32_t(r.width) - 2 * border - arrow);
    int32_t height = std::max<int32_t>(0, int32_t(r.height) - 2 * border);
    combo_field_->setRect(KwRectangleMake(int16_t(r.x + border), int16_t(r.y + border),
                                          uint16_t(width), uint16_t(height)));
}

void KwButton::syncLabelFromComboField() {
    if (combo_field_ == nullptr)
        return;
    KwStringRef text = nullptr;
    // If the text can't be copied, the label stays as it was.
    if (combo_field_->copyPlainText(0, text)) {
        assignLabel(text);
        setFlag(true, kKwButtonFlagLabel);
        KwValueRelease(text);
    }
}

void KwButton::freeComboField() {
    if (combo_field_ == nullptr)
        return;
    // What was typed is saved into the label while the field still exists.
    syncLabelFromComboField();
    KwField* field = combo_field_;
    // Cleared before the field closes, so that nothing called by closing it finds a field about to
    // be deleted.
    combo_field_ = nullptr;
    while (field->getOpenCount() != 0)
        field->close();
    delete field;
}

// --- the mouse and keys while the menu is open ---

bool KwButton::mouseDownWithMenuOpen(uint16_t which) {
    // A menu mouse button of 0 accepts any button.
    if (menu_mouse_button_ != 0 && menu_mouse_button_ != which)
        return false;
    KwStack* menu = MenuStackOf(*this);
    if (menu == nullptr)
        return false;
    KwRectangle r = getRect();
    if (getState(kKwButtonStateScrollingList) &&
        getMouseX() >= r.x + int32_t(r.width) - kKwMenuScrollbarWidth) {
        // Remembers that the press went to the list's scrollbar, so that the matching release goes
        // there too and neither picks a line nor closes the menu.
        setState(true, kKwButtonStatePressToField);
        KwMenuStackMouseDown(menu, which);
        return true;
    }
    // The pointer takes over from the keyboard: the focused item lets go, and the item under the
    // pointer is found as for a move.
    KwMenuStackUnfocus(menu);
    mouseMoveWithMenuOpen(getMouseX(), getMouseY());
    return true;
}

bool KwButton::mouseMoveWithMenuOpen(int32_t x, int32_t y) {
    setMousePosition(int16_t(x), int16_t(y));
    KwStack* menu = MenuStackOf(*this);
    if (menu == nullptr)
        return false;
    int32_t mx, my;
    ToMenu(*this, x, y, mx, my);
    if (UsesListMenu(*this)) {
        if (uint16_t line = ListLineAt(*this, mx, my)) {
            g_list_line = line;
            return true;
        }
    } else if (KwMenuStackMouseMove(menu, mx, my)) {
        return true;
    }
    KwRectangle own = getRect();
    bool in_button = Inside(own, x, y);
    // The menu's rectangle is taken from 0,0 because mx and my are already in the menu's own
    // coordinates.
    bool in_menu = Inside(KwRectangleMake(0, 0, menu->getRect().width, menu->getRect().height),
                          mx, my);
    switch (menu_mode_) {
    case kKwButtonMenuModePulldown: {
        auto* card = static_cast<KwCard*>(getCard(0));
        if (in_menu || in_button || card == nullptr || !Inside(card->getRect(), x, y))
            break;
        std::vector<KwButton*> buttons = PulldownsBeside(*this);
        // Walked from the top layer down, so that of two overlapping buttons the upper one gets
        // the menu. Buttons for which no menu is found are passed over.
        for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
            if (*it != this && Inside((*it)->getRect(), x, y) && (*it)->findMenu(false)) {
                (*it)->setMousePosition(int16_t(x), int16_t(y));
                // By now the other button must know the pointer's position, because its openMenu
                // reads it to find the item under the pointer.
                PassMenuTo(*this, **it);
                return true;
            }
        }
        break;
    }
    case kKwButtonMenuModeCascade:
        // Anywhere level with the item the submenu stays open, so that the pointer can travel
        // sideways into it.
        if (in_button || (y >= own.y && y < own.y + int32_t(own.height)))
            return true;
        // Elsewhere in the parent menu another item is meant, so the submenu closes; outside the
        // parent's stack it stays open.
        if (Inside(KwRectangleMake(0, 0, StackOf(*this)->getRect().width,
                                   StackOf(*this)->getRect().height),
                   x, y)) {
            closeMenu(true, true);
            setState(false, kKwButtonStatePressed);
            selectIcon();
        }
        break;
    default:
        if (UsesListMenu(*this) && !in_menu) {
            // Each move outside the list scrolls it by one line height: by a negative step above
            // the button's top, otherwise by a positive one.
            if (KwField* field = ListField(*this))
                field->vScroll(y < own.y ? -int32_t(getEffectiveTextHeight())
                                         : int32_t(getEffectiveTextHeight()),
                               true);
        }
        break;
    }
    messageWithTwoNumbers(KwNAME("mouseMove"), x, y);
    return false;
}

namespace {
// The item a release or key chose in a list menu: its line of the text and its number.
void ChooseListLine(KwButton& button, KwStringRef& r_text, uint32_t& r_number) {
    r_text = g_list_line != 0 ? CopyLine(button.getMenuText(), g_list_line) : nullptr;
    // A number of 0 goes with a null text and means that nothing was chosen.
    r_number = r_text != nullptr ? g_list_line : 0;
}

// An option or combo box button shows the pick as its label; menuHistory follows the line.
void TakePickAsLabel(KwButton& button, KwStringRef pick, uint32_t number) {
    if (!IsOptionLike(button))
        return;
    button.assignLabel(pick);
    button.setFlag(true, kKwButtonFlagLabel);
    if (button.combo_field_ != nullptr)
        button.combo_field_->setPlainText(0, pick);
    // A number of 0 leaves the history alone while the label still changes.
    if (number != 0)
        button.menu_history_ = uint16_t(number);
}
} // namespace

bool KwButton::mouseUpWithMenuOpen(uint16_t which, bool) {
    setState(false, kKwButtonStatePressed);
    KwStack* menu = MenuStackOf(*this);
    if (menu == nullptr)
        return false;
    KwStringRef pick = nullptr;
    uint32_t number = 0;
    // The release ends a press on the scrollbar: any text it brings back is dropped and the menu
    // stays open.
    if (getState(kKwButtonStatePressToField)) {
        setState(false, kKwButtonStatePressToField);
        KwMenuStackMouseUp(menu, which, pick, number);
        if (pick != nullptr)
            KwValueRelease(pick);
        return true;
    }
    bool resolved = false;
    if (Kwopenmenus > menu_depth_) {
        // A deeper menu of the chain takes the release first.
        Kwmenupicking = true;
        KwMenuStackMouseUp(menu, which, pick, number);
        Kwmenupicking = false;
        // Still a deeper menu open, so the submenu chose to stay and the release is used up. For
        // example, at depth 1 a count of 2 before and after ends here, while a count back at 1
        // goes on to deliver the result.
        if (Kwopenmenus > menu_depth_) {
            if (pick != nullptr)
                KwValueRelease(pick);
            return true;
        }
        // The item has had the release already, so the block below must not hand it over a second
        // time.
        resolved = true;
    }
    int32_t x = getMouseX(), y = getMouseY();
    bool inside = Inside(getRect(), x, y);
    if (!resolved) {
        // A quick click only opens the menu; it stays up for a second click to choose.
        if (IsOptionLike(*this) && EventTime() - Kwmenuopentime < kKwMenuStayOpenMilliseconds)
            return true;
        // The first release over the button leaves the menu up with its first item focused; the
        // next one closes it and sends "mouseUp". The stack is compared because the pointer's
        // coordinates only mean something in the button's own stack.
        if (menu_mode_ == kKwButtonMenuModePulldown && inside &&
            Kwmousestack.getObject() == StackOf(*this)) {
            if (getState(kKwButtonStateShownByClick)) {
                closeMenu(true, true);
                setState(true, kKwButtonStateVisited);
                messageWithNumber(KwNAME("mouseUp"), which);
            } else {
                KwMenuStackMoveFocus(menu, 0);
                setState(true, kKwButtonStateShownByClick);
            }
            return true;
        }
        if (menu_mode_ == kKwButtonMenuModePopup && std::abs(x - Kwmenuopenx) < Kwclickdelta &&
            std::abs(y - Kwmenuopeny) < Kwclickdelta)
            return true;
        Kwmenupicking = true;
        if (UsesListMenu(*this))
            ChooseListLine(*this, pick, number);
        else
            KwMenuStackMouseUp(menu, which, pick, number);
        Kwmenupicking = false;
    }
    // The messages sent below run handlers that may delete the button, so the handle is checked
    // before a member is touched again.
    KwObjectHandle self(this);
    if (getState(kKwButtonStateDeliveringPick)) {
        // The pick went up from a submenu: the whole chain closes.
        closeMenu(true, true);
    } else if (pick != nullptr) {
        // Menu closed and label set before the pick is sent, so that the handler finds the button
        // in its final state.
        closeMenu(true, true);
        TakePickAsLabel(*this, pick, number);
        pickItem(pick);
    } else {
        KwExecStatus status = messageWithNumber(KwNAME("mouseRelease"), which);
        // With no item chosen the menu closes, except when the release was inside the button and
        // nobody handled "mouseRelease".
        if (self.isValid() && !(inside && Unhandled(status)))
            closeMenu(true, true);
    }
    if (pick != nullptr)
        KwValueRelease(pick);
    if (!self.isValid())
        return true;
    setState(false, kKwButtonStateDeliveringPick);
    ForgetMenuOwner(*this);
    layerRedrawAll();
    // The button itself may have been closed meanwhile; freeMenu refuses an open menu, so this can
    // only work after closeMenu.
    if (getOpenCount() == 0)
        freeMenu(false);
    return true;
}

bool KwButton::keyDownWithMenuOpen(KwStringRef text, uint32_t key) {
    KwStack* menu = MenuStackOf(*this);
    if (menu == nullptr)
        return false;
    KwObjectHandle self(this);
    KwCardControl* focused = KwMenuStackFocusedItem(menu);
    switch (key) {
    case kKeyReturn:
    case kKeySpace:
    case kKeyEnter: {
        KwStringRef pick = nullptr;
        uint32_t number = 0;
        if (UsesListMenu(*this))
            ChooseListLine(*this, pick, number);
        else
            KwMenuStackKeyDown(menu, text, key, pick, number);
        if (!self.isValid()) {
            if (pick != nullptr)
                KwValueRelease(pick);
            return true;
        }
        // An item in a submenu has already sent its pick through pickItem, so all that is left is
        // to close.
        if (getState(kKwButtonStateDeliveringPick)) {
            closeMenu(true, true);
        } else if (pick != nullptr) {
            closeMenu(true, true);
            // Option and combo box buttons are not items of a chain, so the pick goes out
            // directly, without the walk in pickItem.
            if (IsOptionLike(*this)) {
                TakePickAsLabel(*this, pick, number);
                if (Unhandled(sendMenuPick(pick, nullptr)) && self.isValid())
                    messageWithNumber(KwNAME("mouseUp"), menu_mouse_button_);
                if (self.isValid())
                    layerRedrawAll();
            } else {
                pickItem(pick);
            }
        } else {
            // Nothing was picked, as when the key opened a cascade item's submenu, so the menu
            // stays open.
            messageWithNumber(KwNAME("mouseRelease"), menu_mouse_button_);
        }
        if (pick != nullptr)
            KwValueRelease(pick);
        if (self.isValid()) {
            setState(false, kKwButtonStateDeliveringPick);
            ForgetMenuOwner(*this);
        }
        return true;
    }
    case kKeyEscape:
        closeMenu(true, true);
        return true;
    case kKeyUp:
    case kKeyDown:
        if (UsesListMenu(*this)) {
            uint32_t count = CountLines(getMenuText());
            int32_t line = int32_t(g_list_line) + (key == kKeyUp ? -1 : 1);
            g_list_line = uint16_t(std::clamp<int32_t>(line, 1, int32_t(std::max<uint32_t>(count, 1))));
            return true;
        }
        // The focused item is asked first, so that an open submenu can use the arrow before this
        // menu moves its own focus.
        if (focused != nullptr && focused->keyDown(text, key))
            return true;
        return KwMenuStackMoveFocus(menu, key == kKeyUp ? -1 : 1);
    case kKeyLeft:
    case kKeyRight:
    case kKeyTab: {
        if (focused != nullptr && focused->keyDown(text, key))
            return true;
        if (menu_mode_ == kKwButtonMenuModeCascade) {
            // Left closes just this submenu, leaves the item armed and uses up the key. Right and
            // Tab also disarm it and answer false, so that the caller can act on the key itself.
            closeMenu(true, key != kKeyLeft);
            return key == kKeyLeft;
        }
        if (menu_mode_ != kKwButtonMenuModePulldown)
            return false;
        std::vector<KwButton*> buttons = PulldownsBeside(*this);
        size_t at = std::find(buttons.begin(), buttons.end(), this) - buttons.begin();
        size_t count = buttons.size();
        for (size_t step = 1; step < count; step++) {
            // Wraps round at both ends: with three buttons, Left from the first gives (0 + 3 - 1)
            // % 3 = 2, the last. Adding the count first keeps the unsigned sum from going below 0,
            // and step stays under count, so the button never comes back to itself.
            KwButton* other = buttons[key == kKeyLeft ? (at + count - step) % count
                                                      : (at + step) % count];
            if (other->findMenu(false) || HasMenuName(*other) || other->isMenuStyle()) {
                PassMenuTo(*this, *other);
                return true;
            }
        }
        return true;
    }
    default:
        break;
    }
    // These keys are never tried as accelerators; they count as used only when the menu is a list.
    if (key >= kKeyFieldFirst && key <= kKeyFieldLast)
        return UsesListMenu(*this);
    return KwButtonPickAccelerator(*this, key);
}

// Answers true when the key has been used up. It works with the menu closed as well, since
// closeMenu then does nothing, but the menu stack must already exist.
bool KwButtonPickAccelerator(KwButton& button, uint32_t key) {
    KwStack* menu = MenuStackOf(button);
    if (menu == nullptr)
        return false;
    std::u16string path;
    bool disabled = false;
    // The key is lowered so that a letter matches the same with or without Shift, which is still
    // compared through the modifiers.
    KwMenuStackFindAcceleratorItem(menu, KwKeyCodeToLower(key), CurrentModifiers(), path,
                                   disabled);
    // A disabled item does not use up the key, so it stays free for others.
    if (path.empty() || disabled)
        return false;
    KwStringRef pick = nullptr;
    if (!KwStringCreateWithChars(path.data(), uindex_t(path.size()), pick))
        return true;
    KwObjectHandle self(&button);
    button.closeMenu(true, true);
    if (Unhandled(button.sendMenuPick(pick, nullptr)) && self.isValid())
        button.messageWithNumber(KwNAME("mouseUp"), button.menu_mouse_button_);
    KwValueRelease(pick);
    if (self.isValid())
        ForgetMenuOwner(button);
    return true;
}
