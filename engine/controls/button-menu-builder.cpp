// Menus built from a button's text: a stack of item buttons for each level of the menu, with
// separators, marks, radio families, mnemonics and accelerators; and the list menu of a combo box.
#include "base/engine-settings.h"
#include "base/key-codes.h"
#include "controls/button-menu-stack.h"
#include "controls/button-menu.h"
#include "controls/button.h"
#include "controls/menu-text.h"
#include "stacks/card.h"
#include "stacks/stack-list.h"
#include "stacks/stack.h"
#include "text/field.h"
#include "text/font.h"

#include <algorithm>
#include <array>

namespace {
constexpr uint16_t kLookMacintosh = 4;
// Rectangle style, opaque, threeD, visible, traversal on, autoArm, sharedHilite, showName,
// showHilite and armBorder; a check-box style instead of rectangle when any line has a mark.
constexpr uint32_t kItemFlags = 0x20156947;
// Only the style bits differ from kItemFlags: the mask takes the rectangle style out before the
// check-box style goes in, so the two sets share the other flags.
constexpr uint32_t kCheckBoxItemFlags = (kItemFlags & ~kKwButtonFlagStyleMask) | kKwButtonStyleCheckBox;
// Rectangle style, showBorder, threeD, visible, disabled.
constexpr uint32_t kSeparatorFlags = 6439;
constexpr int32_t kSeparatorHeight = 2, kSeparatorSpace = 2;
constexpr int32_t kCascadeArrowRoom = 16;
constexpr int32_t kMarkRoom = 13;

// Gives the caller a reference to release, on failure too: the shared empty string is retained
// before it is returned, so makeItem and giveAccelerator can release the result without asking
// which case they got.
KwStringRef StringOf(const std::u16string& text) {
    KwStringRef string = nullptr;
    if (!KwStringCreateWithChars(text.data(), uindex_t(text.size()), string))
        string = KwValueRetain(kKwEmptyString);
    return string;
}

// Whether any line of the text begins with a mark, so that items draw as check boxes.
bool HasMarkedLine(KwStringRef text) {
    uindex_t length = KwStringGetLength(text);
    // In "Cut\n(!Copy" the scan finds 'C' at 0, runs to the newline at 3, steps to 4 and matches
    // "(!". An empty text has no lines and gives false.
    for (uindex_t start = 0; start < length;) {
        unichar_t first = KwStringGetCharAtIndex(text, start);
        // A one-character line at the very end has no second character; using 0 keeps the read
        // inside the string.
        unichar_t second = start + 1 < length ? KwStringGetCharAtIndex(text, start + 1) : 0;
        if (first == '!' || (first == '(' && second == '!'))
            return true;
        while (start < length && KwStringGetCharAtIndex(text, start) != '\n')
            start++;
        start++;
    }
    return false;
}

// Text widths in the owning button's font.
class Measurer {
  public:
    explicit Measurer(KwButton& button) {
        // The font comes with a reference that the destructor gives back. A null font is allowed
        // for and makes the widths 0.
        button.getFontRetained(font_);
    }
    ~Measurer() {
        if (font_ != nullptr)
            KwFontRelease(font_);
    }
    // A copy would share font_ without a reference of its own, and both destructors would release
    // it.
    Measurer(const Measurer&) = delete;
    Measurer& operator=(const Measurer&) = delete;
    int32_t width(KwStringRef text) const {
        static const KwGAffineTransform kIdentity = KwGAffineTransformMakeIdentity();
        return font_ != nullptr && !KwStringIsEmpty(text) ? KwFontMeasureText(font_, text, kIdentity)
                                                          : 0;
    }

  private:
    KwFont* font_ = nullptr;
};

// The parser calls start, then addItem for each item, then end. Items wait as plain pointers in
// levels_ until finish hands a whole level to KwMenuStackCreate, because no item can be given its
// width before the widest one is known.
class MenuBuilder : public KwMenuParseCallback {
  public:
    explicit MenuBuilder(KwButton& button)
        : button_(button), measurer_(button),
          item_flags_(HasMarkedLine(button.getMenuText()) ? kCheckBoxItemFlags : kItemFlags),
          line_height_(int32_t(button.getEffectiveTextHeight())) {
        // A disabled owner disables its items through the shared flags, so makeItem needs no test
        // for it.
        if (button.isDisabled())
            item_flags_ |= kKwObjectFlagDisabled;
    }

    void start() override {
        current_ = 0;
        // Only level 0 needs a reset here: addItem puts a fresh Level in place when it enters a
        // deeper one, which also restarts its widths and radio family.
        levels_[0] = Level(&button_);
    }

    bool addItem(const KwMenuItem& item) override {
        uint32_t level = KwMenuItemLevel(item.depth, current_, !levels_[current_].items.empty());
        // Going from level 2 to level 0 finishes 2 and then 1, as finish gets the value from
        // before the decrement. The deepest must go first, because a finished submenu can widen
        // the label column of the level above it.
        while (current_ > level)
            finish(current_--);
        if (level > current_) {
            // The latest item one level up becomes the submenu's owner. That level must therefore
            // have an item, which is why KwMenuItemLevel is told whether it does, and the
            // incremented index must stay below kKwMenuMaxLevels.
            KwButton* parent = levels_[current_].items.back();
            levels_[++current_] = Level(parent);
        }
        KwButton* button = makeItem(item);
        if (button != nullptr)
            levels_[current_].items.push_back(button);
        return false;
    }

    void end(bool has_content) override {
        while (true) {
            finish(current_);
            if (current_ == 0)
                break;
            current_--;
        }
        // Has to follow the loop, since it walks the menu stacks that finish stores in their
        // owners.
        reportNames(button_, has_content);
    }

  private:
    struct Level {
        Level() = default;
        explicit Level(KwButton* level_owner) : owner(level_owner) {}
        KwButton* owner = nullptr;
        std::vector<KwButton*> items;
        int32_t widest_label = 0;
        int32_t widest_accelerator = 0;
        uint16_t family = 1;
    };

    KwButton* makeItem(const KwMenuItem& item) {
        auto* button = new (std::nothrow) KwButton;
        if (button == nullptr)
            return nullptr;
        Level& level = levels_[current_];
        // A tag, where present, names the item while the label is what it shows. The name also
        // decides below whether the item is a separator.
        KwStringRef name = StringOf(item.tag.empty() ? item.label : item.tag);
        KwNameRef name_ref = nullptr;
        if (KwNameCreate(name, name_ref)) {
            button->assignName(name_ref);
            KwValueRelease(name_ref);
        }
        std::u16string shown = item.label;
        // Tabs become spaces in the shown label only; the name was taken before this and keeps
        // them.
        std::replace(shown.begin(), shown.end(), u'\t', u' ');
        KwStringRef label = StringOf(shown);
        button->assignLabel(label);
        button->menu_mouse_button_ = button_.menu_mouse_button_;
        button->item_kind_ = kKwButtonItemText;
        // Clears whatever flags a new button starts with, so that the item carries just the set
        // chosen below.
        button->setFlag(false, 0xFFFFFFFF);
        int32_t height = line_height_ + 4;
        if (KwStringGetLength(name) > 0 && KwStringGetCharAtIndex(name, 0) == '-') {
            button->setFlag(true, kSeparatorFlags);
            button->item_kind_ = kKwButtonItemSeparator;
            height = kSeparatorHeight;
            level.family++; // radio items between separators form one family
        } else {
            button->setFlag(true, item_flags_);
            if ((item.flags & kKwMenuItemDisabled) != 0)
                button->setFlag(true, kKwObjectFlagDisabled);
            if ((item.flags & kKwMenuItemChecked) != 0)
                button->setHiliteValueForCard(0, kKwButtonHiliteTrue);
            if ((item.flags & kKwMenuItemRadio) != 0) {
                // The style is one value spread over several bits, so the old one is cleared
                // first; adding the radio style on top would mix the two.
                button->setFlag(false, kKwButtonFlagStyleMask);
                button->setFlag(true, kKwButtonStyleRadioButton);
                button->family_ = level.family;
            }
            // The mnemonic is stored in eight bits: uncapped, 300 would wrap to 44 and answer to
            // another key, whereas capped it becomes 255.
            if (item.menu_mode != kKwButtonMenuModeOption)
                button->mnemonic_ = uint8_t(std::min<uint32_t>(item.mnemonic, 255));
            if (item.menu_mode == kKwButtonMenuModePulldown && item.hasAccelerator())
                giveAccelerator(*button, item);
            level.widest_label = std::max(level.widest_label, measurer_.width(label));
        }
        // Only the height counts for now: finish reads it back when it sets the position and the
        // common width.
        button->applyRect(KwRectangleMake(0, 0, 0, uint16_t(height)));
        KwValueRelease(label);
        KwValueRelease(name);
        return button;
    }

    void giveAccelerator(KwButton& item, const KwMenuItem& parsed) {
        // Kept in lower case, and KwMenuStackFindAcceleratorItem compares for equality, so a key
        // looked up there must be in lower case as well.
        item.accelerator_key_ = uint16_t(KwKeyCodeToLower(parsed.accelerator_key));
        item.accelerator_modifiers_ = parsed.accelerator_modifiers;
        // Registered for the menu's own button, so that the key picks the item while the menu
        // is closed, from anywhere in the button's stack (a menu bar's menus among them).
        KwObject* stack = button_.getStack().getObject();
        if (Kwstacks != nullptr && stack != nullptr && stack->getType() == kKwObjectTypeStack)
            Kwstacks->addAccelerator(&button_, static_cast<KwStack*>(stack),
                                     item.accelerator_key_, item.accelerator_modifiers_);
        KwStringRef text = StringOf(KwMenuAcceleratorText(parsed));
        item.assignAcceleratorText(text);
        Level& level = levels_[current_];
        // Accelerators have a column of their own, so the widest one adds to the widest label even
        // when the two belong to different items.
        level.widest_accelerator = std::max(level.widest_accelerator, measurer_.width(text));
        KwValueRelease(text);
    }

    // Lays the level's items out one under another and gives them their stack; an item owning
    // the level becomes a cascade.
    void finish(uint32_t index) {
        Level& level = levels_[index];
        if (level.items.empty() || level.owner == nullptr)
            return;
        bool macintosh = Kwlookandfeel == kLookMacintosh;
        int32_t padding = macintosh ? 1 : 2;
        int32_t left = button_.getLeftMargin(), right = button_.getRightMargin();
        // With labels up to 80 wide, accelerators up to 30 and margins of 4, this is 80 + 30 + 12
        // + 8 = 130, and 147 in a menu of check boxes. The padding on both sides is added only to
        // the stack's width.
        int32_t width = level.widest_label + level.widest_accelerator + 12 + left + right;
        if ((item_flags_ & kKwButtonFlagStyleMask) == kKwButtonStyleCheckBox)
            width += left + kMarkRoom;
        // Here the button sets a lower limit: one of 120 by 22 makes the items at least 120 - 22 -
        // 12 = 86 wide.
        if (macintosh && button_.menu_mode_ == kKwButtonMenuModeOption)
            width = std::max<int32_t>(width, button_.getRect().width - button_.getRect().height - 12);
        // With padding 2, an item of height 20 sits at 2, a separator after it at 24 and the next
        // item at 28, which ends at 48, so the stack is 50 high.
        int32_t y = padding;
        std::vector<KwCardControl*> items;
        for (KwButton* item : level.items) {
            bool separator = item->item_kind_ == kKwButtonItemSeparator;
            if (separator)
                y += kSeparatorSpace;
            int32_t height = item->getRect().height;
            item->applyRect(KwRectangleMake(int16_t(padding), int16_t(y), uint16_t(width),
                                            uint16_t(height)));
            y += height + (separator ? kSeparatorSpace : 0);
            items.push_back(item);
        }
        KwStack* stack = KwMenuStackCreate(level.owner, items, uint16_t(width + 2 * padding),
                                           uint16_t(y + padding));
        // KwMenuStackCreate takes the items over even when it fails, in which case it has deleted
        // them, so the pointers are dropped before the result is looked at.
        level.items.clear();
        if (stack == nullptr)
            return;
        stack->setMode(0);
        level.owner->menu_stack_.setObject(stack);
        if (level.owner != &button_) {
            level.owner->menu_mode_ = kKwButtonMenuModeCascade;
            level.owner->setFlag(false, kKwButtonFlagStyleMask);
            level.owner->setFlag(true, kKwButtonStyleMenu);
            if (index > 0) {
                Level& parent = levels_[index - 1];
                // The arrow's room counts as part of the label: one 70 wide asks for 86. This
                // takes effect because the parent level is laid out after its submenus.
                parent.widest_label = std::max(
                    parent.widest_label,
                    measurer_.width(level.owner->getLabelText()) + kCascadeArrowRoom);
            }
        }
    }

    // Every item of the menus reports its name when picked, as the button records.
    static void reportNames(KwButton& button, bool report) {
        // KwMenuItemCopyText reads this flag to choose between an item's name and its label. The
        // recursion below carries it into the submenus.
        button.items_report_names_ = report;
        auto* stack = static_cast<KwStack*>(button.menu_stack_.getObject());
        KwCard* card = stack != nullptr ? static_cast<KwCard*>(stack->getCard(0)) : nullptr;
        KwObjectPointer* first = card != nullptr ? card->getEntries() : nullptr;
        if (first == nullptr)
            return;
        KwObjectPointer* entry = first;
        // The entries form a ring, so the walk ends when it comes back to the first one, not at a
        // null.
        do {
            if (KwButton* item = KwButtonFromObject(entry->getObject()))
                reportNames(*item, report);
            entry = entry->nextEntry();
        } while (entry != first);
    }

    KwButton& button_;
    Measurer measurer_;
    uint32_t item_flags_;
    int32_t line_height_;
    std::array<Level, kKwMenuMaxLevels> levels_;
    uint32_t current_ = 0;
};
} // namespace

bool KwButtonBuildTextMenu(KwButton& button) {
    MenuBuilder builder(button);
    KwMenuParseString(button.getMenuText(), builder, button.menu_mode_);
    return button.menu_stack_.isValid();
}

bool KwButtonBuildListMenu(KwButton& button) {
    // The list is a single field that holds the whole text, not a button for each line.
    auto* field = new (std::nothrow) KwField;
    if (field == nullptr)
        return false;
    uint32_t lines = 1;
    KwStringRef text = button.getMenuText();
    // Stopping before the last character leaves a final newline uncounted: "a\nb\n" has two lines,
    // not three. Writing the test as i + 1 < length also keeps an empty text from underflowing.
    for (uindex_t i = 0; i + 1 < KwStringGetLength(text); i++)
        lines += KwStringGetCharAtIndex(text, i) == '\n' ? 1 : 0;
    int32_t line_height = int32_t(button.getEffectiveTextHeight());
    bool scrolls = button.menu_lines_ < lines;
    button.setState(scrolls, kKwButtonStateScrollingList);
    // Eight lines of height 16 in a button that shows five give 80, a stack 84 high and, with
    // inset 1, a field 82 high that scrolls.
    int32_t list_height = line_height * int32_t(scrolls ? button.menu_lines_ : lines);
    int32_t width = button.getRect().width;
    int32_t inset = Kwlookandfeel == kKwLookAndFeelMotif ? 2 : 1;
    field->setPlainText(0, text);
    field->applyRect(KwRectangleMake(int16_t(inset), int16_t(inset), uint16_t(width - 2 * inset),
                                     uint16_t(list_height + 4 - 2 * inset)));
    std::vector<KwCardControl*> items{field};
    KwStack* stack = KwMenuStackCreate(&button, items, uint16_t(width), uint16_t(list_height + 4));
    // No delete is needed here, as KwMenuStackCreate has already deleted the field.
    if (stack == nullptr)
        return false;
    button.menu_stack_.setObject(stack);
    return true;
}
