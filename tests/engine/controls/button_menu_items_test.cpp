// The item buttons a menu text builds, menuHistory and the option menu's label.
#include "button_menu_support.h"

namespace {
// Builds menus from text and checks what the lines turned into, without a press: findMenu(false)
// makes the item buttons and itemOf then finds them by name. The first two tests read names,
// labels, styles, families and sizes off those items. The last one changes menuHistory and reads
// the button's own label and message log.
TEST_F(ButtonMenuTest, TheItemsOfAMenuText) {
    MenuLoggingButton* b = addButton(kKwButtonMenuModePulldown,
                                 "&Open/O|open\n!rLeft\n!uRight\n-\n!uUp\n(Off", {10, 10, 80, 20});
    open();
    ASSERT_TRUE(b->findMenu(false));
    // The part after | is the item's name, so the item is looked up as "open" while its label
    // stays "Open".
    KwButton* open_item = itemOf(b, "open");
    ASSERT_NE(open_item, nullptr);
    EXPECT_EQ(TextOrNothing(open_item->getLabel()), "Open");
    EXPECT_EQ(open_item->mnemonic_, 1);
    EXPECT_EQ(open_item->accelerator_key_, 'o');
    EXPECT_EQ(open_item->accelerator_modifiers_, kKwMenuModifierControl);
    EXPECT_EQ(TextOrNothing(open_item->getAcceleratorText()), "Ctrl+O");
    EXPECT_TRUE(open_item->getFlag(kKwButtonFlagAutoArm));
    EXPECT_EQ(open_item->getStyleCode(), kKwButtonStyleCheckBox); // the text has marks
    KwButton* left = itemOf(b, "Left");
    KwButton* right = itemOf(b, "Right");
    KwButton* up = itemOf(b, "Up");
    ASSERT_TRUE(left && right && up);
    EXPECT_EQ(left->getStyleCode(), kKwButtonStyleRadioButton);
    // !r makes a marked radio item, !u an unmarked one.
    EXPECT_TRUE(left->getHiliteForCard(0));
    EXPECT_FALSE(right->getHiliteForCard(0));
    EXPECT_EQ(left->getFamily(), right->getFamily());
    EXPECT_NE(up->getFamily(), right->getFamily()); // a separator starts another family
    KwButton* separator = itemOf(b, "-");
    ASSERT_NE(separator, nullptr);
    EXPECT_EQ(separator->item_kind_, kKwButtonItemSeparator);
    EXPECT_EQ(separator->getRect().height, 2);
    EXPECT_TRUE(itemOf(b, "Off")->isDisabled());
    // One under another, all as wide as the widest.
    EXPECT_EQ(open_item->getRect().width, up->getRect().width);
    EXPECT_LT(open_item->getRect().y, left->getRect().y);
}

TEST_F(ButtonMenuTest, AnOptionMenuKeepsTabsInItsLinesButShowsSpaces) {
    MenuLoggingButton* b = addButton(kKwButtonMenuModeOption, "a\tb\nSave && Quit", {10, 10, 80, 20});
    open();
    ASSERT_TRUE(b->findMenu(false));
    // The name keeps the tab and only the label turns it into a space, so a lookup by "a b" would
    // not find this item.
    KwButton* first = itemOf(b, "a\tb");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(TextOrNothing(first->getLabel()), "a b");
    EXPECT_NE(itemOf(b, "Save && Quit"), nullptr);
}

TEST_F(ButtonMenuTest, MenuHistorySendsThePickAndSetsTheLabel) {
    MenuLoggingButton* option = addButton(kKwButtonMenuModeOption, "Red\nGreen\nBlue", {10, 10, 80, 20});
    MenuLoggingButton* pulldown =
        addButton(kKwButtonMenuModePulldown, "File\n\tNew\n\tRecent\n\t\tOne\nEdit", {10, 40, 80, 20});
    open();
    // The rows share one button, so each message names the new label and then the one the row
    // before left: the third goes from Red to Blue. 0 is raised to 1, and 99 is cut to 3, the last
    // line.
    const struct {
        uint16_t set;
        uint16_t history;
        const char* label;
        const char* message; // null: none
    } cases[] = {
        {2, 2, "Green", "menuPick Green Red"},
        {0, 1, "Red", "menuPick Red Green"},
        {99, 3, "Blue", "menuPick Blue Red"},
        {3, 3, "Blue", nullptr}, // no change, no message
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        option->log.clear();
        option->setMenuHistoryAndPick(c.set);
        EXPECT_EQ(option->menu_history_, c.history);
        EXPECT_EQ(TextOrNothing(option->getLabel()), c.label);
        EXPECT_EQ(option->log, c.message != nullptr ? Strings{c.message} : Strings{});
    }
    // Lines of submenus count too: File 1, New 2, Recent 3, One 4, Edit 5. So 4 is sent as the
    // path File|Recent|One, and 9 is cut to 5.
    pulldown->setMenuHistoryAndPick(4);
    pulldown->setMenuHistoryAndPick(9);
    EXPECT_EQ(pulldown->log, (Strings{"menuPick File|Recent|One", "menuPick Edit"}));
    EXPECT_EQ(pulldown->menu_history_, 5);
}

} // namespace
