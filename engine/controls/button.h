// The button control: push buttons, check boxes, radio buttons, menu buttons and tab bars in one
// class whose behaviour follows its style and menu mode; its hilite per card and radio families,
// icons by state, mouse, focus and keys, its stack-file record, property table and drawing.
// Menus (building, opening, tracking and picking) live in button-menu*.cpp.
#pragma once

#include "stacks/stack-members.h"

#include <cstdint>
#include <vector>

class KwCardData;
class KwContext;
class KwField;
class KwImage;
struct KwFont;
class KwButton;

// Stored style codes (the three lowest flag bits), then the script's other style values.
enum : uint8_t {
    kKwButtonStyleStandard = 0,
    kKwButtonStyleRoundRect = 1,
    kKwButtonStyleCheckBox = 3,
    kKwButtonStyleRadioButton = 4,
    kKwButtonStyleMenu = 5,
    kKwButtonStyleOval = 6,
    kKwButtonStyleRectangle = 7,
    // Script-level style values beyond the stored codes: each is stored as another code with bits.
    kKwButtonStyleValuePopup = 8,
    kKwButtonStyleValueTransparent = 9,
    kKwButtonStyleValueShadow = 10,
    kKwButtonStyleValueOpaque = 11,
};

enum : uint8_t {
    kKwButtonMenuModeNone = 0,
    kKwButtonMenuModeTabbed = 1,
    kKwButtonMenuModePulldown = 7,
    kKwButtonMenuModePopup = 8,
    kKwButtonMenuModeOption = 9,
    kKwButtonMenuModeCascade = 10,
    kKwButtonMenuModeComboBox = 11,
};

// The button's bits of the object's flag word.
enum : uint32_t {
    kKwButtonFlagStyleMask = 0x7,
    kKwButtonFlagAutoArm = 0x4000,
    kKwButtonFlagAutoHilite = 0x8000,
    kKwButtonFlagSharedHilite = 0x10000,
    kKwButtonFlagShowIcon = 0x20000,
    kKwButtonFlagShowName = 0x40000,
    kKwButtonFlagDefault = 0x80000,
    kKwButtonFlagShowHilite = 0x100000,
    kKwButtonFlagLabel = 0x200000,          // the record holds a label
    kKwButtonFlagDefaultMargins = 0x400000, // the record holds no margins
    kKwButtonFlagMenuText = 0x800000,       // the record holds a menu text
    kKwButtonFlagLabelWidth = 0x1000000,    // the record holds a label width
    kKwButtonFlagIcons = 0x2000000,         // the record holds icon ids
    kKwButtonFlagMenuLines = 0x4000000,     // the record holds menu lines
    kKwButtonFlagArmFill = 0x10000000,
    kKwButtonFlagArmBorder = 0x20000000,
    kKwButtonFlagHiliteFill = 0x40000000,
    kKwButtonFlagHiliteBorder = 0x80000000,
};

// The button's bits of the run-time state word; none is saved.
enum : uint32_t {
    kKwButtonStateFocused = 0x10,
    kKwButtonStatePressed = 0x20,
    kKwButtonStateHilited = 0x40,
    kKwButtonStateArmed = 0x2000,
    kKwButtonStateMenuOpen = 0x4000,
    kKwButtonStateDefaultShown = 0x10000,
    kKwButtonStatePressToField = 0x20000, // the press went to the combo field or the open menu
    kKwButtonStateScrollingList = 0x40000,
    kKwButtonStateDeliveringPick = 0x80000,
    kKwButtonStateMixed = 0x100000,
    kKwButtonStateShownByClick = 0x200000,
    kKwButtonStateVisited = 0x400000,
    kKwButtonStateMenuTracking = 0x80000000, // the object base tracks a menu for the button
};

// Hilite values of a card: false, true and mixed.
enum : uint8_t {
    kKwButtonHiliteFalse = 0,
    kKwButtonHiliteTrue = 1,
    kKwButtonHiliteMixed = 2,
};

// Item kinds: an ordinary button, an item of a menu built from text, a separator item.
enum : uint8_t {
    kKwButtonItemNone = 0,
    kKwButtonItemText = 1,
    kKwButtonItemSeparator = 2,
};

// The icon slots, in the order of the icons record.
enum KwButtonIconSlot : uint8_t {
    kKwButtonIconArmed = 0,
    kKwButtonIconDisabled = 1,
    kKwButtonIconHilite = 2,
    kKwButtonIconPlain = 3,
    kKwButtonIconVisited = 4,
    kKwButtonIconHover = 5,
    kKwButtonIconCount = 6,
};

// Looks the button draws besides Motif (base/engine-settings.h holds the Motif and Windows codes).
constexpr uint16_t kKwButtonLookMacintosh = 4;

// The tools buttons answer differently under (codes of the tool global).
enum : uint16_t {
    kKwButtonToolBrowse = 1,
    kKwButtonToolButton = 4,
    kKwButtonToolHelp = 10,
    kKwButtonToolPointer = 16,
};

constexpr uint8_t kKwButtonRecordTag = 8;
// The id under which hilite changes are reported.
constexpr uint16_t kKwButtonPropertyHilite = 466;
// The side of the check and radio marks.
constexpr int16_t kKwButtonMarkSize = 13;
// The width of an option menu's arrow.
constexpr int16_t kKwButtonOptionArrowWidth = 12;

// True while the pointer is inside a pressed check box or radio button: drawing shows the pressed
// look from it.
extern bool Kwpressinside;
// The tab under the pointer of a tabbed button (hover), -1 for none; the tab the press recorded.
extern int32_t Kwbuttonhovertab;
extern uint16_t Kwbuttonpresstab;

// What receives a button's menu pick before "menuPick" is sent (the popup menus of widgets); a
// pick it accepts sends no message.
class KwButtonMenuPickHandler {
  public:
    virtual ~KwButtonMenuPickHandler() = default;
    virtual bool onMenuPick(KwButton& button, KwStringRef pick, KwStringRef previous) = 0;
};

// The icons record: the image shown now (cached), then the six ids.
struct KwButtonIcons {
    KwObjectHandle shown;
    uint32_t ids[kKwButtonIconCount] = {};
    bool empty() const {
        for (uint32_t id : ids)
            if (id != 0)
                return false;
        return true;
    }
};

class KwButton : public KwCardControl {
  public:
    KwButton();
    // Copies the settings, the icons (no cached image) and every card's hilite; no menu stack,
    // combo field, tab lines or handler.
    KwButton(const KwButton& source);
    ~KwButton() override;

    KwObjectTypeCode getType() const override { return kKwObjectTypeButton; }
    const char* getTypeName() const override { return "button"; }
    KwCardControl* cloneControl() const override { return new KwButton(*this); }
    const KwObjectPropertyTable* getPropertyTable() const override;
    bool visitSelf(KwObjectVisitor& visitor) override;

    // --- the record (button-record.cpp); save writes the tag, the caller reads it ---
    KwIOStatus save(KwFileHandle* handle, uint32_t part, bool force_extension,
                    uint32_t version) override;
    KwIOStatus load(KwFileHandle* handle, uint32_t version) override;
    KwIOStatus saveExtended(KwObjectOutputStream& stream, uint32_t part, uint32_t version) override;
    KwIOStatus loadExtended(KwObjectInputStream& stream, uint32_t version,
                            uint32_t remaining) override;

    // --- open, close, searches, shape (button.cpp) ---
    void open() override;
    void close() override;
    KwObject* findNum(KwObjectTypeCode type, uint32_t& x_counter) override;
    KwObject* findName(KwObjectTypeCode type, KwNameRef name) override;
    bool count(KwObjectTypeCode type, const KwObject* stop, uint32_t& x_counter) override;
    bool maskRect(KwRectangle rectangle) override;
    void setRect(KwRectangle rectangle) override;
    uint16_t getFocusMargin() const override;
    bool iconChanged() override;
    void setMargins(int16_t margin) override;
    void setShowBorder(bool on) override;
    uint32_t getThemeControlType() const override;
    uint32_t getThemeControlState() const override;
    void installAccelerators(KwStackBase* stack) override;
    void removeAccelerators(KwStackBase* stack) override;
    // The image named by the icon's id went away or changed: forgets it when asked.
    bool forgetIcon(KwObject* image, bool going);

    // --- input (button-input.cpp) ---
    bool mouseDown(uint16_t which) override;
    bool mouseUp(uint16_t which, bool release) override;
    bool mouseMove(int32_t x, int32_t y) override;
    void mouseUnfocus() override;
    bool doubleDown(uint16_t which) override;
    bool doubleUp(uint16_t which) override;
    bool keyDown(KwStringRef text, uint32_t key) override;
    bool keyUp(KwStringRef text, uint32_t key) override;
    void keyboardFocus() override;
    void keyboardUnfocus() override;
    bool focusNext(bool) override { return takesTabFocus(); }
    bool focusPrevious(bool) override { return takesTabFocus(); }
    // Acts as a click, or a menu choice, for an accelerator or mnemonic.
    void activateByKey(uint32_t key) override;

    // --- hilites per card and radio families (button-hilite.cpp) ---
    uint8_t getHiliteValueForCard(uint32_t card_id) const;
    // Stores the hilite for the card (0: the current one); true when the state word changed.
    bool setHiliteValueForCard(uint32_t card_id, uint8_t hilite);
    bool getHiliteForCard(uint32_t card_id) const override {
        return getHiliteValueForCard(card_id) != kKwButtonHiliteFalse;
    }
    void setHiliteForCard(uint32_t card_id, bool hilite) override {
        setHiliteAndRedraw(card_id, hilite ? kKwButtonHiliteTrue : kKwButtonHiliteFalse);
    }
    bool isRadioButton() const override { return getStyleCode() == kKwButtonStyleRadioButton; }
    void setHiliteAndRedraw(uint32_t card_id, uint8_t hilite);
    // The other buttons of the family on the current card lose their hilite.
    void unhiliteFamily();
    // In a group with radio behaviour, the group's other radio buttons lose their hilite on the
    // current card.
    void runGroupRadioBehavior();
    uint16_t getFamily() const override { return family_; }
    // The card data ring, as a card's copy, paste and deletion hand it on.
    KwCardData* getCardData(uint32_t card_id, bool copy);
    void getCardData(uint32_t card_id, bool copy, KwListNode*& x_list) override;
    void setCardData(KwCardData* list, uint32_t card_id);
    void setCardData(KwListNode*& x_list, uint32_t card_id) override;
    void pruneCardData() override;
    void resetCardData() override;
    KwCardData* getCardDataRing() const;
    void showDefault(bool on);

    // --- icons (button.cpp) ---
    // Chooses the icon for the state and caches it; null when none shows.
    KwImage* selectIcon();
    KwImage* getShownIcon() const;
    const KwButtonIcons* getIcons() const { return icons_; }
    // Stores the id in the slot; all ids 0 frees the record and clears showIcon.
    void setIconId(KwButtonIconSlot slot, uint32_t id);
    uint32_t getIconId(KwButtonIconSlot slot) const {
        return icons_ != nullptr ? icons_->ids[slot] : 0;
    }

    // --- state ---
    uint8_t getStyleCode() const { return uint8_t(getFlags() & kKwButtonFlagStyleMask); }
    // The script's style value (popup, transparent, shadow and opaque from the bits).
    uint8_t getStyleValue() const;
    void setStyleValue(uint8_t value);
    bool isMenuStyle() const { return getStyleCode() == kKwButtonStyleMenu; }
    bool isTabbed() const { return isMenuStyle() && menu_mode_ == kKwButtonMenuModeTabbed; }
    bool isHilited() const { return getState(kKwButtonStateHilited); }
    bool isArmed() const { return getState(kKwButtonStateArmed); }
    bool isPressed() const { return getState(kKwButtonStatePressed); }
    bool isDisabled() const { return getFlag(kKwObjectFlagDisabled); }
    // The label when one is set (taken from the combo field first), else the name. Lent.
    KwStringRef getLabelText();
    KwStringRef getLabel() const { return label_; } // lent, may be null
    // The label flag follows whether it is empty.
    void assignLabel(KwStringRef label);
    KwStringRef getMenuText() const { return menu_text_; } // lent, may be null
    void assignMenuText(KwStringRef text);
    KwStringRef getAcceleratorText() const { return accelerator_text_; } // lent, may be null
    void assignAcceleratorText(KwStringRef text);
    KwNameRef getMenuName() const { return menu_name_; } // lent
    void assignMenuName(KwNameRef name);
    void installMnemonic();
    void removeMnemonic();
    void setMenuPickHandler(KwButtonMenuPickHandler* handler) { menu_pick_handler_ = handler; }
    KwButtonMenuPickHandler* getMenuPickHandler() const { return menu_pick_handler_; }
    // The flag word of buttons the menu-creating command makes.
    void setMenuTemplateFlags();
    // The chunk that names the selected menu item: "char a to b of button n", or with lines
    // "line h of button n".
    bool getSelectedText(bool lines, KwStringRef& r_text);
    // The button number on its card (or its owner's), 0 when it has none.
    uint32_t getButtonNumber() const;
    // Redraws after the armed, hilited or pointer-within state changed.
    void redrawForStateChange();

    // Stored settings, as the record and the properties read and write them.
    uint16_t menu_history_ = 1;
    uint16_t menu_lines_ = 5;
    uint16_t accelerator_key_ = 0;
    uint16_t label_width_ = 0;
    uint16_t family_ = 0;
    uint8_t menu_depth_ = 0;
    uint8_t menu_mouse_button_ = 1;
    uint8_t menu_mode_ = kKwButtonMenuModeNone;
    uint8_t accelerator_modifiers_ = 0;
    uint8_t mnemonic_ = 0;
    uint8_t item_kind_ = kKwButtonItemNone;
    uint8_t icon_gravity_ = 0;
    bool mouse_within_ = false;
    bool items_report_names_ = false; // a menu built from text: picks are item names

    // Menu state that the menu code keeps.
    KwObjectHandle menu_stack_;
    KwField* combo_field_ = nullptr; // owned, while a combo box is open
    std::vector<KwStringRef> tab_lines_; // owned, while a tabbed button is open

    // --- menus (button-menu*.cpp) ---
    // Finds or builds the menu stack; true when a valid one exists.
    bool findMenu(bool force);
    void openMenu(bool grab);
    // Closes the menu window and its submenus.
    virtual void closeMenu(bool kill, bool disarm);
    void freeMenu(bool force);
    bool isMenuStackOpen() const;
    void rebuildMenu();
    // The handler, else "menuPick" with one or two parameters.
    KwExecStatus sendMenuPick(KwStringRef pick, KwStringRef previous);
    void pickItem(KwStringRef pick);
    void setMenuHistoryAndPick(uint16_t n);
    bool updateLabelFromHistory();
    // The line menuHistory within the text: first character (from 0) and length; (0, 0) when
    // there is no such line.
    void getSelectedLineRange(uint32_t& r_start, uint32_t& r_length) const;
    uint16_t getTabAtPoint(int32_t x_start);
    int32_t getTabsWidth();
    void splitTabLines();
    void clearTabLines();
    void createComboField();
    // Places the combo field inside the button's rectangle.
    void placeComboField();
    void syncLabelFromComboField();
    void freeComboField();
    // The parts of the mouse and key handling that belong to menus: a press that opens or
    // operates the menu (tabs switch, or the menu opens), the press, release, move and key of an
    // open menu, and the tab switch of a release.
    bool pressMenu(uint16_t which);
    bool mouseDownWithMenuOpen(uint16_t which);
    bool mouseUpWithMenuOpen(uint16_t which, bool release);
    bool mouseMoveWithMenuOpen(int32_t x, int32_t y);
    bool keyDownWithMenuOpen(KwStringRef text, uint32_t key);
    void releaseTab();
    // Whether tabs switch when the press is released rather than at the press.
    bool tabsSwitchOnRelease() const;

    // --- drawing (button-draw.cpp, button-marks.cpp) ---
    void draw(KwContext& context, KwRectangle dirty, bool isolated, bool sprite) override;
    // The size the label needs (0 when the button is not open).
    int32_t getFormattedWidth();
    int32_t getFormattedHeight();
    // The height of a tabbed button's row of tabs: the font's ascent plus 8.
    int32_t tabRowHeight() const;
    // The engine's mouse-button state (bit 0 the left button).
    static uint16_t mouseButtons();

  private:
    // Whether the record holds menuHistory: option and tabbed buttons with a menu.
    bool storesMenuHistory() const;
    // The settings of files from before 2001 made current.
    void adjustOldButton();
    bool takesTabFocus();
    // The release of the left button under the browse tool: the hilite it leaves, the family
    // rule, and "mouseUp" or "mouseRelease".
    void releaseInBrowse(bool release, bool inside);
    bool pointerInside() const;
    void setPressInside(bool inside);
    void toggleHilite();

    KwListNode* card_hilites_ = nullptr; // a ring of KwCardData, owned
    KwButtonIcons* icons_ = nullptr;     // owned, or null
    KwStringRef label_ = nullptr;
    KwNameRef menu_name_; // owned
    KwStringRef menu_text_ = nullptr;
    KwStringRef accelerator_text_ = nullptr;
    KwButtonMenuPickHandler* menu_pick_handler_ = nullptr;
};

// The button the object is, or null.
inline KwButton* KwButtonFromObject(KwObject* object) {
    return object != nullptr && object->getType() == kKwObjectTypeButton
               ? static_cast<KwButton*>(object)
               : nullptr;
}
