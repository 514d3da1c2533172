// Button menus driven through the event queue: a press on the button opens its menu (as the card
// would hand it the press), then the pointer moves, releases and keys reach the button whose
// menu is open and choose items; the messages the button gets are logged (but moves and keys).
#include "button_menu_support.h"

#include "base/stack-services.h"
#include "base/stack-window-services.h"
#include "stacks/stack-list.h"

namespace {
// Checks the steps of a menu's life through the log of messages the button got, its menu-open
// flag, and the globals and dispatcher pointer that tell which button has the open menu. A typical
// test adds buttons, opens the stack, presses and then steers with moves, releases or keys. Picks
// in a submenu by pointer or return arrive only once pending messages run, while picks in the top
// menu are logged at once. Release times matter for option and combo box lists, so some tests set
// time_ to the press time.
TEST_F(ButtonMenuTest, APulldownPickSendsMenuPickAndClosesTheMenu) {
    MenuLoggingButton* b = addButton(kKwButtonMenuModePulldown, "Open\n(Paste/V\n-\nQuit", {10, 10, 80, 20});
    open();
    pressOn(b, 20, 20);
    ASSERT_TRUE(b->getState(kKwButtonStateMenuOpen));
    EXPECT_EQ(dispatcher_.getMenuStack(), b);
    EXPECT_TRUE(Kwmenuobject.refersTo(b));
    moveTo(over(b, "Quit"));
    EXPECT_TRUE(itemOf(b, "Quit")->isArmed());
    release();
    EXPECT_EQ(b->log, (Strings{"mouseDown 1", "menuPick Quit"}));
    EXPECT_FALSE(b->getState(kKwButtonStateMenuOpen));
    EXPECT_EQ(dispatcher_.getMenuStack(), nullptr);
    EXPECT_FALSE(Kwmenuobject.isValid());
    EXPECT_EQ(Kwopenmenus, 0u);
}

TEST_F(ButtonMenuTest, AnUnhandledPickIsFollowedByMouseUpAndADisabledItemPicksNothing) {
    MenuLoggingButton* b = addButton(kKwButtonMenuModePulldown, "Open\n(Paste/V", {10, 10, 80, 20});
    // With menuPick no longer handled, the button gets mouseUp after it; in the test above the
    // handled pick ended the sequence.
    b->handled.clear();
    open();
    pressOn(b, 20, 20);
    moveTo(over(b, "Open"));
    release();
    EXPECT_EQ(b->log, (Strings{"mouseDown 1", "menuPick Open", "mouseUp 1"}));
    b->log.clear();
    pressOn(b, 20, 20);
    moveTo(over(b, "Paste"));
    release();
    // A release over a disabled item still closes the menu, but the button gets mouseRelease in
    // place of menuPick and mouseUp.
    EXPECT_EQ(b->log, (Strings{"mouseDown 1", "mouseRelease 1"}));
    EXPECT_FALSE(b->getState(kKwButtonStateMenuOpen));
}

TEST_F(ButtonMenuTest, ASubmenuPickIsPostedToTheTopButtonAfterTheEvent) {
    MenuLoggingButton* b =
        addButton(kKwButtonMenuModePulldown, "New\nRecent\n\tFile1\n\tFile2\nQuit", {10, 10, 80, 20});
    open();
    pressOn(b, 20, 20);
    // Resting the pointer on a line that has a submenu is enough to open it, and Kwopenmenus then
    // counts both menus.
    moveTo(over(b, "Recent"));
    KwButton* recent = itemOf(b, "Recent");
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent->menu_mode_, kKwButtonMenuModeCascade);
    ASSERT_TRUE(recent->getState(kKwButtonStateMenuOpen));
    EXPECT_EQ(Kwopenmenus, 2u);
    moveTo(over(recent, "File2"));
    release();
    // The menus are already closed, but the pick is still waiting as a pending message. It goes to
    // the top button with the whole path, not to the Recent item.
    EXPECT_EQ(b->log, (Strings{"mouseDown 1"}));
    EXPECT_FALSE(b->getState(kKwButtonStateMenuOpen));
    EXPECT_FALSE(recent->getState(kKwButtonStateMenuOpen));
    EXPECT_EQ(Kwopenmenus, 0u);
    runPendingMessages();
    EXPECT_EQ(b->log, (Strings{"mouseDown 1", "menuPick Recent|File2"}));
}

TEST_F(ButtonMenuTest, ReleasingOverACascadeItemKeepsTheMenuOpen) {
    MenuLoggingButton* b = addButton(kKwButtonMenuModePulldown, "Recent\n\tFile1\nQuit", {10, 10, 80, 20});
    open();
    pressOn(b, 20, 20);
    moveTo(over(b, "Recent"));
    // An item with a submenu is nothing to pick, so this release sends no message and both menus
    // stay.
    release();
    EXPECT_TRUE(b->getState(kKwButtonStateMenuOpen));
    EXPECT_TRUE(itemOf(b, "Recent")->getState(kKwButtonStateMenuOpen));
    moveTo(over(b, "Quit")); // back in the top menu the submenu closes
    EXPECT_FALSE(itemOf(b, "Recent")->getState(kKwButtonStateMenuOpen));
    EXPECT_EQ(Kwopenmenus, 1u);
    release();
    EXPECT_EQ(b->log, (Strings{"mouseDown 1", "menuPick Quit"}));
}

TEST_F(ButtonMenuTest, AReleaseSoonAfterOpeningKeepsOptionAndPopupMenusOpen) {
    MenuLoggingButton* option = addButton(kKwButtonMenuModeOption, "Red\nGreen\nBlue", {10, 10, 80, 20});
    MenuLoggingButton* popup = addButton(kKwButtonMenuModePopup, "Cut\nCopy", {10, 50, 80, 20});
    open();
    pressOn(option, 20, 20, 5000);
    // Sets the posting clock to the press time, so the release comes at 5010. With the usual start
    // of time_ it would not count as an early one.
    time_ = 5000;
    release(); // 10 ms later
    EXPECT_TRUE(option->getState(kKwButtonStateMenuOpen));
    moveTo(over(option, "Blue"));
    // The release now comes at 5330, 330 ms after the press, late enough to pick.
    time_ += 300;
    release();
    EXPECT_FALSE(option->getState(kKwButtonStateMenuOpen));
    EXPECT_EQ(option->log, (Strings{"mouseDown 1", "menuPick Blue"}));
    EXPECT_EQ(option->menu_history_, 3);
    EXPECT_EQ(TextOrNothing(option->getLabel()), "Blue");

    pressOn(popup, 30, 60);
    ASSERT_TRUE(popup->getState(kKwButtonStateMenuOpen));
    // Posted without dispatching, so release handles the move and the button-up together. The
    // pointer went from 30, 60 to 33, 63, which is 3 each way against a Kwclickdelta of 4. The
    // press was at 1000, thousands of ms before, so it is the short distance and not the time that
    // keeps the menu.
    KwEventQueuePostMousePosition(stack_, time_ += 10, 0, 33, 63); // within the drag distance
    release();
    EXPECT_TRUE(popup->getState(kKwButtonStateMenuOpen));
    moveTo(over(popup, "Copy"));
    release();
    EXPECT_EQ(popup->log, (Strings{"mouseDown 1", "menuPick Copy"}));
}

TEST_F(ButtonMenuTest, KeysMoveThroughTheEnabledItemsAndReturnPicks) {
    MenuLoggingButton* b = addButton(kKwButtonMenuModePulldown, "One\n(Two\n-\nThree", {10, 10, 80, 20});
    open();
    pressOn(b, 20, 20);
    // The pointer is still on the button and over no item; the first enabled item takes the focus
    // for the keys that follow.
    release(); // a click shows the menu and keeps it
    ASSERT_TRUE(b->getState(kKwButtonStateMenuOpen));
    EXPECT_TRUE(itemOf(b, "One")->getState(kKwButtonStateFocused));
    key(0xFF54); // down skips the disabled item and the separator
    EXPECT_TRUE(itemOf(b, "Three")->getState(kKwButtonStateFocused));
    key(0xFF54); // and wraps
    EXPECT_TRUE(itemOf(b, "One")->getState(kKwButtonStateFocused));
    // Up from One wraps backwards to Three, again past the separator and the disabled item, and
    // return picks it.
    key(0xFF52);
    key(0xFF0D);
    EXPECT_EQ(b->log, (Strings{"mouseDown 1", "menuPick Three"}));
    EXPECT_FALSE(b->getState(kKwButtonStateMenuOpen));

    pressOn(b, 20, 20);
    key(0xFF1B); // escape
    EXPECT_FALSE(b->getState(kKwButtonStateMenuOpen));
    EXPECT_EQ(dispatcher_.getMenuStack(), nullptr);
}

// A pull-down of more items than the screen holds is cut to it: the pointer on its bottom band
// scrolls the items up, and the keys bring the focused item into view.
TEST_F(ButtonMenuTest, AMenuTallerThanTheScreenScrollsUnderThePointerAndTheKeys) {
    std::string text;
    for (int i = 1; i <= 80; i++)
        text += "Item " + std::to_string(i) + "\n";
    MenuLoggingButton* b = addButton(kKwButtonMenuModePulldown, text.c_str(), {10, 10, 80, 20});
    auto saved_windows = Kwstackwindowservices;
    // Gives the menu a work area only 400 high, far less than 80 items need. The lambda captures
    // nothing, so it can stand in for the plain service function.
    Kwstackwindowservices.getWorkArea = [](KwRectangle, KwRectangle& r_area) {
        r_area = KwRectangleMake(0, 0, 1024, 400);
        return true;
    };
    open();
    pressOn(b, 20, 20);
    release();
    // Put back before the first ASSERT in this body, so a failure there cannot leave the small
    // work area to later tests. The menu was sized when it opened and keeps its cut height.
    Kwstackwindowservices = saved_windows;
    auto* menu = static_cast<KwStack*>(b->menu_stack_.getObject());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(menu->isScrollingMenu());
    EXPECT_EQ(menu->getMenuScroll(), 0);
    KwRectangle r = menu->getRect();
    // A point 4 above the menu's bottom edge, inside the band that scrolls, turned from screen
    // into main stack coordinates.
    moveTo({int16_t(r.x + 20 - stack_->getRect().x),
            int16_t(r.y + r.height - 4 - stack_->getRect().y)});
    // The scroll is 0 at the top and goes negative as the items move up.
    EXPECT_LT(menu->getMenuScroll(), 0);
    moveTo(over(b, "Item 5"));
    // Moving onto Item 5 left the band, so this is the offset the key's scrolling is measured
    // against.
    int32_t scrolled = menu->getMenuScroll();
    key(0xFF52); // up from the first item wraps to the last: the menu scrolls to its end
    ASSERT_TRUE(itemOf(b, "Item 80")->getState(kKwButtonStateFocused));
    EXPECT_LT(menu->getMenuScroll(), scrolled);
    // At the end of the scroll the last item touches the bottom edge: a menu 1600 high shown in
    // 400 would have a scroll of -1200.
    EXPECT_EQ(menu->getMenuHeight() + menu->getMenuScroll(), menu->getRect().height);
    key(0xFF1B);
    EXPECT_FALSE(b->getState(kKwButtonStateMenuOpen));
    EXPECT_EQ(menu->getMenuScroll(), 0); // closing put the items back
}

TEST_F(ButtonMenuTest, AnAcceleratorOfAnOpenMenuPicksThroughItsSubmenus) {
    MenuLoggingButton* b = addButton(kKwButtonMenuModePulldown,
                                 "File\n\tSave/S\n\tMore\n\t\tExport/ctrl shift e\n(Paste/V",
                                 {10, 10, 80, 20});
    open();
    pressOn(b, 20, 20);
    key('v', kKwMenuModifierControl); // disabled: nothing
    EXPECT_TRUE(b->getState(kKwButtonStateMenuOpen));
    key('E', kKwMenuModifierControl | kKwMenuModifierShift);
    // The submenus were never opened, yet the path names them. Unlike a release in a submenu, this
    // pick is logged without running pending messages.
    EXPECT_EQ(b->log, (Strings{"mouseDown 1", "menuPick File|More|Export"}));
    EXPECT_FALSE(b->getState(kKwButtonStateMenuOpen));
}

TEST_F(ButtonMenuTest, AComboBoxPicksALineOfItsList) {
    MenuLoggingButton* b = addButton(kKwButtonMenuModeComboBox, "Alpha\nBeta\nGamma", {10, 10, 120, 20});
    open();
    pressOn(b, 20, 20, 100);
    ASSERT_TRUE(b->getState(kKwButtonStateMenuOpen));
    key(0xFF54);
    key(0xFF54); // from line 1 to line 3
    // Return works as for the other menus, but a combo box also takes over the picked line as its
    // menuHistory and label.
    key(0xFF0D);
    EXPECT_EQ(b->log, (Strings{"mouseDown 1", "menuPick Gamma"}));
    EXPECT_EQ(b->menu_history_, 3);
    EXPECT_EQ(TextOrNothing(b->getLabel()), "Gamma");
}
TEST_F(ButtonMenuTest, AnAcceleratorPicksFromAClosedMenu) {
    MenuLoggingButton* b = addButton(kKwButtonMenuModePulldown, "Open/O\n(Close/W", {10, 10, 80, 20});
    open();
    // activateByKey gets only the key and no modifiers, so they have to be in the global
    // beforehand. It is cleared again below so that no later key seems to come with control.
    Kwmodifierstate = kKwMenuModifierControl;
    b->activateByKey('o');
    b->activateByKey('w'); // disabled: the menu opens instead
    Kwmodifierstate = 0;
    // The open pick sends no mouseDown, since no menu was shown for it. The one logged here comes
    // from the disabled Close, which opens the menu.
    EXPECT_EQ(b->log, (Strings{"menuPick Open", "mouseDown 1"}));
    EXPECT_TRUE(b->getState(kKwButtonStateMenuOpen));
}

TEST_F(ButtonMenuTest, AKeyOfAClosedPulldownMenuPicksFromAnywhereInItsStack) {
    KwStackList open_stacks(true);
    KwStackList* saved_stacks = Kwstacks;
    // Must be in place before open, so that the stack is entered in this list; the keys below find
    // the closed menu's accelerator through it.
    Kwstacks = &open_stacks;
    auto saved_handler = Kwstackservices.handleAccelerator;
    // The lambda captures nothing and so reaches the test's list through the global Kwstacks.
    Kwstackservices.handleAccelerator = [](uint32_t key, uint16_t modifiers) {
        return Kwstacks->handleAccelerator(key, modifiers);
    };
    MenuLoggingButton* b = addButton(kKwButtonMenuModePulldown, "Open/O\nClose", {10, 10, 80, 20});
    open();
    ASSERT_TRUE(open_stacks.contains(stack_));
    key('o'); // without its modifier the key is no accelerator
    EXPECT_TRUE(b->log.empty()) << b->log.front();
    key('o', kKwMenuModifierControl);
    EXPECT_EQ(b->log, (Strings{"menuPick Open"}));
    // A new menu text takes the old items' keys away.
    Owned<__KwString> text(MakeString("Quit/Q"));
    b->assignMenuText(text.get());
    // Builds the items again from the new text. Afterwards control-O finds nothing and control-Q
    // picks, so the log holds Quit alone.
    b->rebuildMenu();
    b->log.clear();
    key('o', kKwMenuModifierControl);
    key('q', kKwMenuModifierControl);
    EXPECT_EQ(b->log, (Strings{"menuPick Quit"}));
    // The stack is closed while the local list still exists and is still the global one; TearDown
    // would come too late, after the list is gone.
    while (stack_->isOpen())
        stack_->close();
    Kwstackservices.handleAccelerator = saved_handler;
    Kwstacks = saved_stacks;
}

TEST_F(ButtonMenuTest, MovingOntoAnotherPulldownButtonPassesTheMenuOn) {
    MenuLoggingButton* file = addButton(kKwButtonMenuModePulldown, "Open\nQuit", {10, 10, 60, 20});
    MenuLoggingButton* edit = addButton(kKwButtonMenuModePulldown, "Cut\nCopy", {80, 10, 60, 20});
    open();
    pressOn(file, 20, 20);
    // Lies on the second button, which covers x 80 to 140 and y 10 to 30.
    moveTo({100, 20});
    EXPECT_FALSE(file->getState(kKwButtonStateMenuOpen));
    ASSERT_TRUE(edit->getState(kKwButtonStateMenuOpen));
    EXPECT_EQ(dispatcher_.getMenuStack(), edit);
    key(0xFF51); // left goes back to the first
    EXPECT_TRUE(file->getState(kKwButtonStateMenuOpen));
    EXPECT_FALSE(edit->getState(kKwButtonStateMenuOpen));
    moveTo(over(file, "Quit"));
    release();
    // The second mouseDown comes from the left key: a button that is passed the menu gets a
    // mouseDown as if pressed, and the one that loses it gets no message.
    EXPECT_EQ(file->log, (Strings{"mouseDown 1", "mouseDown 1", "menuPick Quit"}));
    EXPECT_EQ(edit->log, (Strings{"mouseDown 1"}));
}
TEST_F(ButtonMenuTest, APressOnATabSwitchesToItUnlessItIsDisabled) {
    MenuLoggingButton* tabs = addButton(kKwButtonMenuModeTabbed, "One\n(Two\nThree", {10, 10, 300, 80});
    open();
    int32_t right_end = 12 + tabs->getTabsWidth(); // the tabs start 2 right of the left edge
    int32_t second = 12;
    // Walks right one pixel at a time to the first x where tab 1 is found. Tabs count from 0 here,
    // so that is Two, whatever widths the font gives.
    for (; second < right_end; second++) {
        tabs->setMousePosition(int16_t(second), 15);
        if (tabs->getTabAtPoint(12) == 1)
            break;
    }
    // No menu opens, so the card would hand the button its release too.
    for (int32_t x : {right_end - 2, right_end + 20, second, 14}) {
        // The order matters, as each press starts from the tab the last one left: Three is picked
        // from One, the next two change nothing, and x 14 on the first tab goes back from Three to
        // One.
        pressOn(tabs, x, 15);
        tabs->mouseUp(1, false);
    }
    EXPECT_EQ(tabs->log, (Strings{"mouseDown 1", "menuPick Three One", "mouseUp 1", // the last
                                  "mouseDown 1", "mouseUp 1",                       // past it
                                  "mouseDown 1", "mouseUp 1",                       // disabled
                                  "mouseDown 1", "menuPick One Three", "mouseUp 1"}));
    EXPECT_EQ(tabs->menu_history_, 1);
    tabs->setMousePosition(5, 200); // off the button
    // 65535 is the answer when no tab lies under the pointer.
    EXPECT_EQ(tabs->getTabAtPoint(12), 65535);
}
TEST_F(ButtonMenuTest, KeysOpenASubmenuAndPickInIt) {
    MenuLoggingButton* b = addButton(kKwButtonMenuModePulldown, "Recent\n\tFile1\n\tFile2\nQuit",
                                     {10, 10, 80, 20});
    open();
    pressOn(b, 20, 20);
    release();
    KwButton* recent = itemOf(b, "Recent");
    ASSERT_TRUE(recent != nullptr && recent->getState(kKwButtonStateFocused));
    key(0xFF0D); // return on a submenu's item opens the submenu and picks nothing
    EXPECT_TRUE(b->getState(kKwButtonStateMenuOpen));
    ASSERT_TRUE(recent->getState(kKwButtonStateMenuOpen));
    // Both items have the focus now, each in its own menu; the next keys act in the submenu.
    EXPECT_TRUE(recent->getState(kKwButtonStateFocused));
    EXPECT_TRUE(itemOf(recent, "File1")->getState(kKwButtonStateFocused));
    key(0xFF54);
    key(0xFF0D);
    EXPECT_FALSE(b->getState(kKwButtonStateMenuOpen));
    runPendingMessages();
    // As with the pointer, the submenu's pick is posted, so it comes after the mouseRelease that
    // was logged while the keys were dispatched.
    EXPECT_EQ(b->log, (Strings{"mouseDown 1", "mouseRelease 1", "menuPick Recent|File2"}));
}
TEST_F(ButtonMenuTest, AMenuNamedByTheButtonIsAStackOfItsOwn) {
    auto* choices = new KwStack;
    choices->assignNameFromCString("Choices");
    choices->applyRect(KwRectangleMake(0, 0, 100, 60));
    // As a substack of the main stack, Choices can be found by the menu name the button is given
    // below.
    stack_->appendSubstack(choices);
    KwCard* card = choices->makeCardFromTemplate();
    choices->linkCard(card, nullptr);
    choices->setCurrentCard(card);
    for (const char* name : {"A", "B"}) {
        auto* item = new KwButton;
        item->assignNameFromCString(name);
        item->assignId(choices->newObjectId());
        // A fills the upper half of the 100 by 60 card and B the lower, so the middle of B is
        // clear of A.
        item->applyRect(KwRectangleMake(0, int16_t(name[0] == 'A' ? 0 : 30), 100, 30));
        card->insertChild(item, nullptr);
    }
    MenuLoggingButton* b = addButton(kKwButtonMenuModePulldown, "", {10, 10, 80, 20});
    Owned<__KwName> menu_name(MakeName("Choices"));
    b->assignMenuName(menu_name.get());
    open();
    pressOn(b, 20, 20);
    ASSERT_TRUE(b->getState(kKwButtonStateMenuOpen));
    // The button uses the named stack itself as its menu and builds none from text.
    EXPECT_EQ(b->menu_stack_.getObject(), choices);
    EXPECT_TRUE(choices->isOpen());
    moveTo(over(b, "B"));
    release();
    // An item of such a stack is picked by its name, just like one made from a line of text.
    EXPECT_EQ(b->log, (Strings{"mouseDown 1", "menuPick B"}));
    EXPECT_FALSE(choices->isOpen());
}
TEST_F(ButtonMenuTest, AComboBoxListFollowsThePointerAndPicksOnRelease) {
    MenuLoggingButton* b = addButton(kKwButtonMenuModeComboBox, "Alpha\nBeta\nGamma", {10, 10, 120, 20});
    open();
    pressOn(b, 20, 20, 4000);
    time_ = 4000;
    release(); // at once: the list stays
    ASSERT_TRUE(b->getState(kKwButtonStateMenuOpen));
    auto* list = static_cast<KwStack*>(b->menu_stack_.getObject());
    int32_t line_height = int32_t(b->getEffectiveTextHeight());
    // The list lies below the button; the second line's middle in the main stack's coordinates.
    int32_t y = list->getRect().y - stack_->getRect().y + 2 + line_height + line_height / 2;
    moveTo({40, int16_t(y)});
    // Puts the release at 4330, 330 ms after the press, so it picks where the one at 4010 only
    // left the list open.
    time_ += 300;
    release();
    EXPECT_FALSE(b->getState(kKwButtonStateMenuOpen));
    EXPECT_EQ(b->log, (Strings{"mouseDown 1", "menuPick Beta"}));
    EXPECT_EQ(b->menu_history_, 2);
}
} // namespace
