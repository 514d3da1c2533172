// The button's construction and copy, its strings, style, icons, open and close, searches, hit
// test, rectangle and focus margin.
#include "controls/button.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "images/image.h"
#include "objects/object-visitor.h"
#include "stacks/card.h"
#include "stacks/image-lookup.h"
#include "stacks/stack-list.h"
#include "stacks/stack.h"
#include "text/card-data.h"
#include "text/field.h"
#include "text/font.h"
#include "text/ring-walk.h"

#include <cctype>

// Carries a button through construction, copying, opening and closing, and answers questions about
// its style, icon, number and area. open and close are counted: the first open picks the icon,
// registers the mnemonic and accelerator and prepares the menu, and the last close undoes this.
// Strings are held by retained references, with null standing for empty, and the label and menu
// text flags follow them. The icon set exists only while some icon id is set, and selectIcon
// chooses from it by the current state. Changes of appearance end in a layer redraw.
bool Kwpressinside = false;
int32_t Kwbuttonhovertab = -1;
uint16_t Kwbuttonpresstab = 0;

namespace {
// hiliteBorder, hiliteFill, armBorder, showName, sharedHilite, autoHilite, traversal on and
// centred text, over the object's own defaults.
constexpr uint32_t kNewButtonFlags = 0xe005a200;
// A menu button made by the menu-creating command: rectangle style, opaque, threeD, visible,
// traversal on, showName, showHilite, armBorder.
constexpr uint32_t kMenuTemplateFlags = 0x20142947;
// Setting a style clears the style code, showBorder, opaque, shadow and the alignment.
constexpr uint32_t kStyleClearMask = 0x6e7;

// The new value is retained before the old one is released, so assigning a slot its own string
// does not destroy it in between. Null and empty both become null, which lets callers test the
// slot alone for content.
void Replace(KwStringRef& x_slot, KwStringRef value) {
    KwStringRef old = x_slot;
    x_slot = value != nullptr && !KwStringIsEmpty(value) ? KwValueRetain(value) : nullptr;
    if (old != nullptr)
        KwValueRelease(old);
}

KwStringRef Retained(KwStringRef value) {
    return value != nullptr ? KwValueRetain(value) : nullptr;
}

// The style code kept in the flags, and the further flags that go with it. Several script values
// can share one code and differ only in the bits.
struct StyleBits {
    uint8_t code;
    uint32_t bits;
};

// The stored code and the bits set with each script style value.
StyleBits StyleBitsOf(uint8_t value) {
    constexpr uint32_t centred = kKwObjectFlagTextAlignCenter, opaque = kKwObjectFlagOpaque,
                       border = kKwObjectFlagShowBorder, shadow = kKwObjectFlagShadow;
    constexpr uint32_t hb = kKwButtonFlagHiliteBorder, hf = kKwButtonFlagHiliteFill,
                       ab = kKwButtonFlagArmBorder;
    switch (value) {
    case kKwButtonStyleRoundRect:
        return {kKwButtonStyleRoundRect, hf | centred | opaque | border};
    case kKwButtonStyleCheckBox:
        return {kKwButtonStyleCheckBox, 0};
    case kKwButtonStyleRadioButton:
        return {kKwButtonStyleRadioButton, 0};
    // Both values store the same menu code; getStyleValue decides which of them to report from the
    // stack's addressing mode.
    case kKwButtonStyleMenu:
    case kKwButtonStyleValuePopup:
        return {kKwButtonStyleMenu, ab | centred | opaque | border};
    case kKwButtonStyleOval:
        return {kKwButtonStyleOval, hf};
    case kKwButtonStyleRectangle:
        return {kKwButtonStyleRectangle, hb | hf | ab | centred | opaque | border};
    // Transparent, shadow, opaque and the default style all store the standard code. getStyleValue
    // tells them apart by the opaque, shadow and border bits, so these combinations must stay
    // distinct. Opaque, for instance, is the one that sets opaque with neither shadow nor border.
    case kKwButtonStyleValueTransparent:
        return {kKwButtonStyleStandard, centred};
    case kKwButtonStyleValueShadow:
        return {kKwButtonStyleStandard, hb | hf | ab | centred | shadow | opaque | border};
    case kKwButtonStyleValueOpaque:
        return {kKwButtonStyleStandard, hf | ab | centred | opaque};
    default:
        return {kKwButtonStyleStandard, hb | hf | ab | centred | opaque | border};
    }
}
} // namespace

// The menu name starts as the retained empty name, not null, so the destructor and assignMenuName
// can release it without a test.
KwButton::KwButton() : menu_name_(KwValueRetain(kKwEmptyName)) {
    setFlag(true, kNewButtonFlags);
}

KwButton::KwButton(const KwButton& source)
    : KwCardControl(source), menu_history_(source.menu_history_), menu_lines_(source.menu_lines_),
      accelerator_key_(source.accelerator_key_), label_width_(source.label_width_),
      family_(source.family_), menu_mouse_button_(source.menu_mouse_button_),
      menu_mode_(source.menu_mode_), accelerator_modifiers_(source.accelerator_modifiers_),
      mnemonic_(source.mnemonic_), item_kind_(source.item_kind_),
      icon_gravity_(source.icon_gravity_), items_report_names_(source.items_report_names_),
      label_(Retained(source.label_)), menu_name_(KwValueRetain(source.menu_name_)),
      menu_text_(Retained(source.menu_text_)),
      accelerator_text_(Retained(source.accelerator_text_)) {
    // Only the hilite, mixed and visited states outlive a copy; the rest is the original's run.
    setState(false, ~uint32_t(kKwButtonStateHilited | kKwButtonStateMixed | kKwButtonStateVisited));
    // Only the ids are copied. The shown image belongs to the original's open count, so the copy
    // resolves its own in selectIcon. If the allocation fails, the copy is left without icons.
    if (source.icons_ != nullptr && (icons_ = new (std::nothrow) KwButtonIcons) != nullptr)
        std::copy(std::begin(source.icons_->ids), std::end(source.icons_->ids), icons_->ids);
    // Each record is duplicated, so the two buttons' rings can change and be deleted
    // independently. A record that cannot be copied is left out.
    KwForEachInRing(source.getCardDataRing(), [&](KwCardData* node) {
        if (KwCardData* copy = node->copy(nullptr))
            copy->appendTo(card_hilites_);
    });
}

// Closing comes first, while the strings, icons and menu that close works with still exist. It is
// repeated because each call takes back one open.
KwButton::~KwButton() {
    while (getOpenCount() != 0)
        close();
    freeMenu(true);
    delete icons_;
    for (KwStringRef* slot : {&label_, &menu_text_, &accelerator_text_})
        if (*slot != nullptr)
            KwValueRelease(*slot);
    KwValueRelease(menu_name_);
    clearTabLines();
    // Deleting a node unlinks it and moves card_hilites_ on, to null after the last one; the loop
    // ends by that.
    while (card_hilites_ != nullptr)
        delete card_hilites_;
}

bool KwButton::visitSelf(KwObjectVisitor& visitor) {
    return visitor.OnButton(this);
}

KwCardData* KwButton::getCardDataRing() const {
    return static_cast<KwCardData*>(card_hilites_);
}

// --- strings ---

KwStringRef KwButton::getLabelText() {
    // A combo box's text may have been edited in its field, so label_ is brought up to date before
    // it is read. Without a label, the button's name serves instead. The caller gets no reference
    // of its own.
    if (combo_field_ != nullptr)
        syncLabelFromComboField();
    if (label_ != nullptr)
        return label_;
    return KwNameGetString(getName());
}

void KwButton::assignLabel(KwStringRef label) {
    Replace(label_, label);
    setFlag(label_ != nullptr, kKwButtonFlagLabel);
}

// The flag says whether a text exists and also decides whether the file record holds one, so the
// text should be changed through here. An empty text clears the flag.
void KwButton::assignMenuText(KwStringRef text) {
    Replace(menu_text_, text);
    setFlag(menu_text_ != nullptr, kKwButtonFlagMenuText);
}

void KwButton::assignAcceleratorText(KwStringRef text) {
    Replace(accelerator_text_, text);
}

// Retains first, for the same reason as Replace, and puts the empty name in place of null so that
// menu_name_ can be passed on without a check.
void KwButton::assignMenuName(KwNameRef name) {
    KwNameRef old = menu_name_;
    menu_name_ = KwValueRetain(name != nullptr ? name : kKwEmptyName);
    KwValueRelease(old);
}

// --- style ---

uint8_t KwButton::getStyleValue() const {
    uint8_t code = getStyleCode();
    if (code == kKwButtonStyleMenu) {
        KwObject* stack = getStack().getObject();
        bool hypercard = stack != nullptr && stack->getType() == kKwObjectTypeStack &&
                         static_cast<KwStack*>(stack)->isHyperCardAddressing();
        return hypercard ? kKwButtonStyleValuePopup : kKwButtonStyleMenu;
    }
    if (code != kKwButtonStyleStandard)
        return code;
    // The order matters: a shadow style also sets the border bit, so shadow must be tested before
    // border, or it would be reported as standard.
    if (!getFlag(kKwObjectFlagOpaque))
        return kKwButtonStyleValueTransparent;
    if (getFlag(kKwObjectFlagShadow))
        return kKwButtonStyleValueShadow;
    return getFlag(kKwObjectFlagShowBorder) ? kKwButtonStyleStandard : kKwButtonStyleValueOpaque;
}

void KwButton::setStyleValue(uint8_t value) {
    StyleBits style = StyleBitsOf(value);
    // The old code and look are cleared first, because setting bits alone would merge two style
    // codes into a third.
    setFlag(false, kStyleClearMask);
    setFlag(true, style.code | style.bits);
    // A radio button's hilite is therefore kept per card after its style is set.
    if (style.code == kKwButtonStyleRadioButton)
        setFlag(false, kKwButtonFlagSharedHilite);
}

void KwButton::setMenuTemplateFlags() {
    setFlag(false, ~uint32_t(0));
    setFlag(true, kMenuTemplateFlags);
}

// --- icons ---

KwImage* KwButton::getShownIcon() const {
    return icons_ != nullptr ? KwImageFromObject(icons_->shown.getObject()) : nullptr;
}

// Picks the slot for the present state and keeps exactly the image shown open. Disabled wins over
// armed, armed over hilited, hilited over hover, and hover over visited. A closed button gets
// null, as it must hold no open image.
KwImage* KwButton::selectIcon() {
    if (getOpenCount() == 0 || icons_ == nullptr)
        return nullptr;
    // Hover counts only when a hover icon exists; otherwise the pointer being within would hide
    // the visited icon.
    bool within = mouse_within_ && icons_->ids[kKwButtonIconHover] != 0;
    KwButtonIconSlot slot = kKwButtonIconPlain;
    if (isDisabled())
        slot = kKwButtonIconDisabled;
    else if (isArmed())
        slot = mouseButtons() != 0 ? kKwButtonIconHilite
               : within           ? kKwButtonIconHover
                                  : kKwButtonIconArmed;
    else if (isHilited())
        slot = kKwButtonIconHilite;
    else if (within)
        slot = kKwButtonIconHover;
    else if (getState(kKwButtonStateVisited))
        slot = kKwButtonIconVisited;
    // A slot without an id falls back to the plain icon. With plain 5 and no hilite icon, a
    // hilited button keeps showing 5, and the test below returns without closing and reopening it.
    uint32_t id = icons_->ids[slot] != 0 ? icons_->ids[slot] : icons_->ids[kKwButtonIconPlain];
    KwImage* shown = getShownIcon();
    if (shown != nullptr && shown->getId() == id)
        return shown;
    if (shown != nullptr)
        shown->close();
    icons_->shown.reset();
    KwImage* image = id != 0 ? KwImageFromObject(KwObjectResolveImageById(this, id)) : nullptr;
    if (image != nullptr) {
        // The button registers as a referrer before opening the image. This open is matched by the
        // close here on a change of icon, in setIconId, or in the button's own last close.
        icons_->shown.setObject(image);
        image->addReferrer(this);
        image->open();
    }
    return image;
}

void KwButton::setIconId(KwButtonIconSlot slot, uint32_t id) {
    if (icons_ == nullptr && (icons_ = new (std::nothrow) KwButtonIcons) == nullptr)
        return;
    icons_->ids[slot] = id;
    // The id is stored before the test, so clearing the last one is seen here and the whole set is
    // removed. While another id remains, only the shown icon is chosen again.
    if (!icons_->empty()) {
        setFlag(true, kKwButtonFlagIcons | kKwButtonFlagShowIcon);
        selectIcon();
        return;
    }
    setFlag(false, kKwButtonFlagIcons | kKwButtonFlagShowIcon);
    // The image must be closed while icons_ still exists, since the reference to it lives there. A
    // closed button has no open to give back.
    if (KwImage* shown = getShownIcon(); shown != nullptr && getOpenCount() != 0)
        shown->close();
    delete icons_;
    icons_ = nullptr;
}

// Returns true only if the image is the one shown. The reference is dropped just when the image is
// going away; otherwise it stays and the button is merely redrawn.
bool KwButton::forgetIcon(KwObject* image, bool going) {
    KwImage* shown = getShownIcon();
    if (shown == nullptr || shown != image)
        return false;
    if (going)
        icons_->shown.reset();
    layerRedrawAll();
    return true;
}

bool KwButton::iconChanged() {
    if (getShownIcon() == nullptr)
        return false;
    layerRedrawAll();
    return true;
}

// --- open and close ---

void KwButton::open() {
    KwCardControl::open();
    // The hilite may differ from card to card, so the states are set again at each open, including
    // those after the first.
    uint8_t hilite = getHiliteValueForCard(0);
    bool changed = changeState(hilite == kKwButtonHiliteTrue, kKwButtonStateHilited);
    // changeState stands to the left of the || so that it runs even when the hilited state has
    // already changed.
    changed = changeState(hilite == kKwButtonHiliteMixed, kKwButtonStateMixed) || changed;
    if (getOpenCount() == 1 || changed)
        selectIcon();
    // What follows registers the button and prepares its menu, which must happen once however
    // often it is opened.
    if (getOpenCount() != 1)
        return;
    if (getFlag(kKwButtonFlagDefault))
        showDefault(true);
    installMnemonic();
    if (isMenuStyle()) {
        switch (menu_mode_) {
        case kKwButtonMenuModeTabbed:
            splitTabLines();
            break;
        // These three modes prepare nothing at opening; the modes in the default branch look for
        // their menu at once.
        case kKwButtonMenuModePopup:
        case kKwButtonMenuModeOption:
        case kKwButtonMenuModeCascade:
            break;
        case kKwButtonMenuModeComboBox:
            createComboField();
            break;
        default:
            findMenu(false);
            break;
        }
    }
    if (accelerator_key_ != 0)
        installAccelerators(nullptr);
}

void KwButton::close() {
    if (getOpenCount() == 0)
        return;
    // The base class lowers the count first. With two opens, the first close leaves 1 and returns,
    // and only the second goes on to the cleanup.
    KwCardControl::close();
    if (getOpenCount() != 0)
        return;
    if (KwImage* shown = getShownIcon())
        shown->close();
    if (icons_ != nullptr)
        icons_->shown.reset();
    if (getState(kKwButtonStateDefaultShown) || getFlag(kKwButtonFlagDefault))
        showDefault(false);
    removeMnemonic();
    clearTabLines();
    // An open menu is closed before freeMenu lets go of what it shows.
    if (getState(kKwButtonStateMenuOpen))
        closeMenu(true, true);
    freeMenu(false);
    if (combo_field_ != nullptr)
        freeComboField();
    removeAccelerators(nullptr);
    mouse_within_ = false;
}

// The card of the button's stack that shows it now, or null.
static KwCard* CurrentCardOf(const KwObject& object) {
    KwObject* stack = object.getStack().getObject();
    if (stack == nullptr || stack->getType() != kKwObjectTypeStack)
        return nullptr;
    KwObject* card = static_cast<KwStack*>(stack)->getCurrentCard();
    return card != nullptr ? static_cast<KwCard*>(card) : nullptr;
}

void KwButton::showDefault(bool on) {
    KwCard* card = CurrentCardOf(*this);
    if (card != nullptr) {
        if (on)
            card->setDefaultButton(this);
        else if (card->getDefaultButton() == this)
            card->setDefaultButton(nullptr);
    }
    if (changeState(on, kKwButtonStateDefaultShown))
        layerRedrawGrown(getFocusMargin() + 1);
}

// --- searches and hit testing ---

static bool MatchesSearch(const KwButton& button, KwObjectTypeCode type) {
    // A pulldown menu button also answers to the menu type, so it can be found both as a menu and
    // as a button.
    if (type == kKwObjectTypeMenu)
        return button.isMenuStyle() && button.menu_mode_ == kKwButtonMenuModePulldown;
    return type == kKwObjectTypeAnyControl || type == kKwObjectTypeButton;
}

KwObject* KwButton::findNum(KwObjectTypeCode type, uint32_t& x_counter) {
    if (!MatchesSearch(*this, type))
        return nullptr;
    // The counter is shared by the objects searched in turn and starts at 0 for the first match. A
    // search with 2 passes over two matching buttons and returns the third.
    if (x_counter == 0)
        return this;
    x_counter--;
    return nullptr;
}

KwObject* KwButton::findName(KwObjectTypeCode type, KwNameRef name) {
    if (!MatchesSearch(*this, type))
        return nullptr;
    // The type is already settled, so the base class is asked for any control and has only the
    // name left to compare.
    return KwCardControl::findName(kKwObjectTypeAnyControl, name);
}

bool KwButton::count(KwObjectTypeCode type, const KwObject* stop, uint32_t& x_counter) {
    // The button counts itself before it reports the stop, so the total includes the object
    // searched for and gives a number starting at 1.
    if (MatchesSearch(*this, type))
        x_counter++;
    return stop == this;
}

bool KwButton::maskRect(KwRectangle rectangle) {
    if (!getFlag(kKwObjectFlagVisible) && !showsInvisibles())
        return false;
    KwRectangle r = getRect();
    // Only the row of tabs takes the pointer, so clicks below it reach the controls in the tab's
    // area. The pointer tool is excepted and gets the whole rectangle, so the button can be
    // selected anywhere.
    if (isTabbed() && Kwtool != kKwButtonToolPointer)
        r.height = uint16_t(std::min<int32_t>(r.height, tabRowHeight()));
    KwRectangle meet = KwRectangleIntersect(rectangle, r);
    return meet.width != 0 && meet.height != 0;
}

void KwButton::setRect(KwRectangle rectangle) {
    applyRect(rectangle);
    if (combo_field_ != nullptr)
        placeComboField();
    // A menu already found is released and looked up again after the rectangle has changed; a
    // button without one does no menu work here.
    if (menu_stack_.isValid()) {
        freeMenu(false);
        findMenu(false);
    }
}

// The two parts add up: on Motif, a default button that also has the focus gets 4 plus the focus
// border width. Tabbed buttons get no focus part.
uint16_t KwButton::getFocusMargin() const {
    uint16_t margin = 0;
    if (getState(kKwButtonStateDefaultShown))
        margin += Kwlookandfeel == kKwLookAndFeelWindowsVista ? 1 : 4;
    if (Kwlookandfeel == kKwLookAndFeelMotif && getState(kKwButtonStateFocused) &&
        (getExtraFlags() & kKwObjectExtraHideFocusBorder) == 0 &&
        (getFlag(kKwObjectFlagShowBorder) || !getFlag(kKwButtonFlagAutoArm)) && !isTabbed())
        margin += kKwFocusBorderWidth;
    return margin;
}

void KwButton::setMargins(int16_t margin) {
    KwCardControl::setMargins(margin);
    if (combo_field_ != nullptr)
        combo_field_->setMargins(margin);
}

void KwButton::setShowBorder(bool on) {
    KwCardControl::setShowBorder(on);
    layerRedrawAll();
}

uint32_t KwButton::getThemeControlType() const {
    // A theme class set on the object overrides everything below. Check box and radio styles come
    // next, ahead of the item kind, so a check box within a menu is still drawn as a check box.
    if (getThemeClass() != 0)
        return getThemeClass();
    switch (getStyleCode()) {
    case kKwButtonStyleCheckBox:
        return 2;
    case kKwButtonStyleRadioButton:
        return 3;
    default:
        break;
    }
    if (!isMenuStyle() && item_kind_ == kKwButtonItemNone)
        return 1;
    if (!isMenuStyle())
        return 9;
    switch (menu_mode_) {
    case kKwButtonMenuModeTabbed:
        return 5;
    case kKwButtonMenuModePulldown:
        return 12;
    case kKwButtonMenuModePopup:
        return 14;
    case kKwButtonMenuModeOption:
        return 11;
    case kKwButtonMenuModeComboBox:
        return 13;
    default:
        return 9;
    }
}

uint32_t KwButton::getThemeControlState() const {
    uint32_t state = KwCardControl::getThemeControlState();
    if (getFlag(kKwButtonFlagDefault))
        state |= 0x40;
    if (getState(kKwObjectStateSelected) && (mouseButtons() & 1) != 0)
        state |= 0x20;
    return state;
}

uint32_t KwButton::getButtonNumber() const {
    KwCard* card = CurrentCardOf(*this);
    uint32_t number = 0;
    if (card == nullptr || !card->getObjectNumber(kKwObjectTypeButton, 0, this, number, false))
        return 0;
    return number;
}

void KwButton::redrawForStateChange() {
    // True when the icon is all there is to see: no name, border, fill, shadow, focus margin or
    // combo field, and no hilite or arm border at the moment. The redraw is left out only then,
    // and only if neither a hover icon nor an automatic hilite icon could take its place.
    bool icon_only = getFlag(kKwButtonFlagShowIcon) &&
                     !getFlag(uint32_t(kKwButtonFlagShowName) | kKwObjectFlagShadow | kKwObjectFlagOpaque |
                              kKwObjectFlagShowBorder) &&
                     !(isHilited() && getFlag(kKwButtonFlagHiliteBorder)) &&
                     !(isArmed() && getFlag(kKwButtonFlagArmBorder)) && getFocusMargin() == 0 &&
                     combo_field_ == nullptr;
    bool switches_icon = getFlag(kKwButtonFlagAutoHilite) && getIconId(kKwButtonIconHilite) != 0;
    if (icon_only && !switches_icon && getIconId(kKwButtonIconHover) == 0)
        return;
    layerRedrawAll();
}

uint16_t KwButton::mouseButtons() {
    return Kwdisplayservices.mouseButtonState != nullptr ? Kwdisplayservices.mouseButtonState() : 0;
}

int32_t KwButton::tabRowHeight() const {
    KwFont* font = nullptr;
    // Without a font the height is 0, and maskRect then finds no part of a tabbed button under the
    // pointer. With an ascent of 12 the row is 20 high.
    if (!getFontRetained(font))
        return 0;
    int32_t height = int32_t(KwFontGetAscent(font) + 8);
    KwFontRelease(font);
    return height;
}

// --- mnemonics and the selected item ---

void KwButton::installMnemonic() {
    if (getOpenCount() == 0 || mnemonic_ == 0 || isDisabled())
        return;
    KwStringRef text = label_ != nullptr ? label_ : KwNameGetString(getName());
    // mnemonic_ is a position starting at 1, with 0 for none. A label shortened since it was set
    // may no longer reach it, and the character must not be read past the end.
    if (KwStringGetLength(text) < mnemonic_)
        return;
    KwObject* stack = getStack().getObject();
    if (stack == nullptr || stack->getType() != kKwObjectTypeStack)
        return;
    // Position 3 reads index 2. Only ASCII is lowered, because std::tolower is defined for
    // unsigned char values and EOF, not for wider characters.
    unichar_t c = KwStringGetCharAtIndex(text, mnemonic_ - 1);
    static_cast<KwStack*>(stack)->addAccelerator(this, c < 128 ? uint32_t(std::tolower(c)) : c);
}

void KwButton::removeMnemonic() {
    KwObject* stack = getStack().getObject();
    if (stack != nullptr && stack->getType() == kKwObjectTypeStack)
        static_cast<KwStack*>(stack)->removeAccelerator(this);
}

// The button's accelerator in the engine's table, for the stack given or its own.
void KwButton::installAccelerators(KwStackBase* stack) {
    // The base class pointer is checked to be a real stack before the cast; a null argument means
    // the button's own stack.
    KwObject* own = stack != nullptr ? stack : getStack().getObject();
    if (Kwstacks == nullptr || accelerator_key_ == 0 || own == nullptr ||
        own->getType() != kKwObjectTypeStack)
        return;
    Kwstacks->addAccelerator(this, static_cast<KwStack*>(own), accelerator_key_,
                             accelerator_modifiers_);
}

void KwButton::removeAccelerators(KwStackBase* stack) {
    if (Kwstacks != nullptr)
        Kwstacks->removeAccelerators(this, static_cast<KwStack*>(stack));
}

bool KwButton::getSelectedText(bool lines, KwStringRef& r_text) {
    r_text = nullptr;
    uint32_t start, length;
    getSelectedLineRange(start, length);
    uint32_t number = getButtonNumber();
    // The line form needs only the menu history, so it is answered before the empty selection is
    // refused.
    if (lines)
        return KwStringFormat(r_text, "line %u of button %u", uint32_t(menu_history_), number);
    if (length == 0)
        return false;
    // start counts from 0, the text from 1, and its end is inclusive: start 4 with length 3 gives
    // "char 5 to 7".
    return KwStringFormat(r_text, "char %u to %u of button %u", start + 1, start + length, number);
}
