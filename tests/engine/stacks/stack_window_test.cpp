// A stack's window: what it is made from, when it is shown, hidden, made again and destroyed,
// the title it is given, where the modes place the stack, and the stack following a window the
// user moved or minimised. A recording platform stands in for the display connection.
#include "stack_test_support.h"

#include "base/display-services.h"
#include "base/engine-settings.h"
#include "base/name-constants.h"
#include "base/stack-window-services.h"
#include "objects/interface-state.h"
#include "objects/recording_native_layer.h"
#include "stacks/card-list.h"
#include "stacks/group.h"
#include "stacks/stack-list.h"

#include <cstring>
#include <memory>

namespace {
// Writes a rectangle as "x,y,width,height", so one string comparison checks all four numbers and a
// failure prints both rectangles in readable form.
std::string Text(KwRectangle r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.width) + "," +
           std::to_string(r.height);
}

// One window the platform made: what it was made from and what was done to it since.
struct FakeWindow {
    // A copy taken when the window is made and not touched afterwards. Later moves and owner
    // changes go to rect and owner below, so a test can tell what the stack asked for at creation
    // from what it did since.
    KwStackWindowSpec spec;
    KwRectangle rect;
    KwWindowRef owner = nullptr;
    std::string title;
    // Counts the calls of setTitle, which shows a repeated title that comparing the text alone
    // would miss.
    int titles_set = 0;
    bool shown = false;
    bool above_others = false;
    // Destroying a window just sets this mark. The record itself lives until the fixture goes, so
    // tests may still read a window that the stack has given up.
    bool destroyed = false;
    bool iconic = false;
    KwStackBase* shows = nullptr; // the stack that took the window over
    uintptr_t id = 0;             // the platform's handle
};

// Puts a recording platform under the stack code. Each window the stack asks for becomes a
// FakeWindow whose address serves as the window handle, and the services write what the stack does
// into that record. Tests drive the stack, then read the records; changing a record's rect or
// iconic by hand plays the part of the user.
struct StackWindowTest : StackServicesFixture {
    void SetUp() override {
        // The base goes first: it sets current and installs the stack services, which must be in
        // place before the stack is named and given cards below.
        StackServicesFixture::SetUp();
        platform = this;
        saved_windows = Kwstackwindowservices;
        saved_stacks = Kwstacks;
        // The stacks opened by a test are listed in the fixture's own list, and TearDown puts the
        // former list back.
        Kwstacks = &open_stacks;
        // Starts from an empty table, so the services assigned below are the only ones set and
        // none of an earlier table is called by accident.
        Kwstackwindowservices = {};
        // The lambdas here capture nothing, so they reach the running test through the static
        // platform, which has to be set before any of them is called.
        Kwstackwindowservices.create = [](KwStackBase*, const KwStackWindowSpec& spec,
                                          KwWindowRef& r_window) {
            // Records are held by unique_ptr because the vector moves its elements as it grows.
            // The FakeWindow stays where it is, so handles and references to it remain good after
            // further windows are made.
            auto& made = platform->windows.emplace_back(std::make_unique<FakeWindow>());
            made->spec = spec;
            made->rect = spec.rect;
            made->owner = spec.owner;
            // The size already counts the new record, so the first window gets 4001 and the second
            // 4002.
            made->id = 4000 + platform->windows.size();
            r_window = reinterpret_cast<KwWindowRef>(made.get());
            return true;
        };
        Kwstackwindowservices.destroy = [](KwWindowRef w) { fake(w).destroyed = true; };
        Kwstackwindowservices.show = [](KwWindowRef w, bool above) {
            fake(w).shown = true;
            fake(w).above_others = above;
        };
        Kwstackwindowservices.hide = [](KwWindowRef w) { fake(w).shown = false; };
        Kwstackwindowservices.setTitle = [](KwWindowRef w, KwStringRef title) {
            fake(w).title = TextOf(title);
            fake(w).titles_set++;
        };
        Kwstackwindowservices.setRect = [](KwWindowRef w, KwRectangle rect) {
            fake(w).rect = rect;
        };
        // Answers whatever the record holds. A test that writes fake(w).rect directly makes it
        // look as if the user had moved the window, with no call from the stack.
        Kwstackwindowservices.getRect = [](KwWindowRef w, KwRectangle& r_rect) {
            r_rect = fake(w).rect;
            return true;
        };
        Kwstackwindowservices.setOwner = [](KwWindowRef w, KwWindowRef owner) {
            fake(w).owner = owner;
        };
        Kwstackwindowservices.iconify = [](KwWindowRef w, bool on) { fake(w).iconic = on; };
        Kwstackwindowservices.adopt = [](KwWindowRef w, KwStackBase* s) { fake(w).shows = s; };
        // Ignores the rectangle asked about and gives the same area for every place. Tests shrink
        // work_area before opening a menu to force it to be cut or moved.
        Kwstackwindowservices.getWorkArea = [](KwRectangle, KwRectangle& r_area) {
            r_area = platform->work_area;
            return true;
        };
        Kwstackwindowservices.getId = [](KwWindowRef w) { return fake(w).id; };
        // Counts screens from 0, while the stack's screen property counts from 1: a rectangle at x
        // 100 reads as "1" and one at x 1100 as "2".
        Kwstackwindowservices.screenIndex = [](KwRectangle rect) {
            return rect.x >= 1024 ? 1 : 0; // a second screen to the right of the first
        };
        Name(stack, "Main");
        stack.applyRect(KwRectangleMake(100, 100, 200, 150));
        // AddCard makes the first card current when there is none yet, so tests start on "one".
        // The owner stack gets neither a name nor cards here; tests that use it add them.
        for (const char* name : {"one", "two", "three"})
            cards.push_back(AddCard(stack, name));
    }
    // The stacks are closed while the recording services and platform are still in place, since
    // closing hides or destroys windows through them. Only then are the saved tables put back,
    // platform cleared and the base's own TearDown run, which clears current.
    void TearDown() override {
        stack.close();
        owner.close();
        Kwstackwindowservices = saved_windows;
        Kwstacks = saved_stacks;
        Kwrecent.clear();
        Kwlockscreen = 0;
        Kwrecordeddefaultstack.reset();
        platform = nullptr;
        StackServicesFixture::TearDown();
    }
    // Undoes the cast made in create. The handle must come from there and must not be null,
    // because it is dereferenced at once.
    static FakeWindow& fake(KwWindowRef window) { return *reinterpret_cast<FakeWindow*>(window); }
    // Needs a stack with a window that it can draw in. An iconic stack answers null from
    // getWindow, so tests of minimising read windows[0] instead.
    FakeWindow& windowOf(KwStack& s) {
        EXPECT_TRUE(s.hasWindow());
        return fake(s.getWindow());
    }
    // Asks the stack to format its title now, rather than reading what the window was last given,
    // so no updateWindowTitle is needed first.
    std::string title() {
        Owned<__KwString> text;
        EXPECT_TRUE(stack.formatWindowTitle(text.out()));
        return TextOf(text.get());
    }

    static inline StackWindowTest* platform = nullptr;
    decltype(Kwstackwindowservices) saved_windows;
    KwStackList* saved_stacks;
    // Members are destroyed in reverse order, so the stacks declared below go before the window
    // records and this list, which they may still refer to.
    KwStackList open_stacks{true};
    std::vector<std::unique_ptr<FakeWindow>> windows;
    KwRectangle work_area = KwRectangleMake(0, 0, 1024, 768);
    KwStack stack;
    KwStack owner;
    // Plain pointers to the cards linked into stack, kept in order: cards[0] is "one" and shows in
    // titles as number 1.
    std::vector<KwCard*> cards;
};

using Strings = std::vector<std::string>;

// The card's number appears because the stack has three cards, and the star because a top-level
// window can be edited. A palette shows neither, and a title given to the stack replaces the whole
// text, name included.
TEST_F(StackWindowTest, TheTitleShowsTheCardAndWhetherTheWindowIsEditable) {
    stack.setCurrentCard(cards[1]);
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    EXPECT_EQ(title(), "Main (2) *");
    stack.setFlag(true, kKwStackFlagCantModify);
    // Asking for the top-level mode again is enough to lock the window: the flag turns the request
    // into the locked mode, and the star goes while the number stays.
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    EXPECT_EQ(stack.getMode(), kKwWindowModeTopLevelLocked);
    EXPECT_EQ(title(), "Main (2)");
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModePalette, nullptr));
    EXPECT_EQ(title(), "Main");
    Owned<__KwString> given(MakeString("Given"));
    stack.assignTitle(given.get());
    EXPECT_EQ(title(), "Given");
}

// With a single card the number is left out and the star stays. While a group is being edited the
// title names that group in place of the card number.
TEST_F(StackWindowTest, TheTitleOfALoneCardAndOfAnEditedBackground) {
    KwStack lone;
    Name(lone, "Main");
    AddCard(lone, "only");
    ASSERT_TRUE(lone.openInWindow(lone.getRect(), kKwWindowModeTopLevel, nullptr));
    Owned<__KwString> text;
    ASSERT_TRUE(lone.formatWindowTitle(text.out()));
    EXPECT_EQ(TextOf(text.get()), "Main *");

    auto* group = new KwGroup;
    group->assignId(stack.newObjectId());
    group->setOwner(&stack);
    Name(*group, "Bg");
    stack.appendControl(group);
    // Places the group on the current card by its id, so that the group edited below belongs to
    // the card on show.
    cards[0]->appendEntryForId(group->getId());
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeModeless, nullptr));
    stack.startEditingGroup(group);
    EXPECT_EQ(title(), "Main (background \"Bg\")");
    stack.stopEditingGroup();
    // TearDown closes only the fixture's two stacks, so a stack local to the test is closed here,
    // while the recording platform still answers.
    lone.close();
}

// Opening and two further updates lead to one setTitle, because the text stays "Main (1) *". Going
// to the third card changes the text, and the next update sends it as the second.
TEST_F(StackWindowTest, TheWindowIsGivenATitleOnlyWhenItChanged) {
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    FakeWindow& window = windowOf(stack);
    stack.updateWindowTitle();
    stack.updateWindowTitle();
    EXPECT_EQ(window.title, "Main (1) *");
    EXPECT_EQ(window.titles_set, 1);
    stack.goToCard(cards[2], false, false);
    stack.updateWindowTitle();
    EXPECT_EQ(window.title, "Main (3) *");
    EXPECT_EQ(window.titles_set, 2);
}

// Follows one stack through three stages: closing hides the window and keeps it, the same mode
// uses it again, and another mode destroys it and makes a second.
TEST_F(StackWindowTest, TheWindowIsMadeForTheModeShownAndHiddenAndMadeAgainForAnother) {
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModePalette, nullptr));
    ASSERT_EQ(windows.size(), 1u);
    // This reference is still used after a second window is added, which works because the record
    // does not move when the vector grows.
    FakeWindow& palette = *windows[0];
    EXPECT_EQ(palette.spec.kind, KwStackWindowKind::kPalette);
    EXPECT_EQ(palette.spec.mode, kKwWindowModePalette);
    EXPECT_TRUE(palette.shown);
    EXPECT_FALSE(palette.above_others);

    stack.close();
    EXPECT_FALSE(palette.shown);
    EXPECT_FALSE(palette.destroyed); // kept for the next opening in the same mode
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModePalette, nullptr));
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_TRUE(palette.shown);

    // The stack is still open as a palette here. A palette window can't serve as a menu, so the
    // old one is destroyed and a window of the menu kind is made and shown above the others.
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModePulldown, nullptr));
    EXPECT_TRUE(palette.destroyed);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1]->spec.kind, KwStackWindowKind::kMenu);
    EXPECT_TRUE(windows[1]->above_others);

    // The flag is set while the menu is open and takes effect at the close: the window is
    // destroyed there instead of being hidden and kept.
    stack.setFlag(true, 0x10000000); // destroyWindow
    stack.close();
    EXPECT_TRUE(windows[1]->destroyed);
    EXPECT_FALSE(stack.hasWindow());
}

TEST_F(StackWindowTest, ReopeningInAnotherModeClosesWithoutMessagesAndOpensWithAll) {
    // The fixture's own sendMessage logs whether or not messages are locked. This one leaves out
    // what is sent under Kwlockmessages, so the log holds just what a script would receive.
    Kwstackservices.sendMessage = [](KwObject* object, KwNameRef message, KwParameter*) {
        if (!Kwlockmessages)
            current->sent.push_back(NameOf(object) + ":" + KwNameGetCString(message));
        return kKwExecStatusNormal;
    };
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    sent.clear();
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    EXPECT_TRUE(sent.empty()); // only brought forward
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModePalette, nullptr));
    // No closing message comes before the four opening ones: the close happens with messages
    // locked. The lock must be off again before the opening starts, or these four would be missing
    // as well.
    EXPECT_EQ(sent,
              (Strings{"one:preOpenStack", "one:preOpenCard", "one:openStack", "one:openCard"}));
    EXPECT_FALSE(Kwlockmessages);
}

TEST_F(StackWindowTest, ASheetBelongsToItsOwnersWindowAndIsCentredOnIt) {
    Name(owner, "Owner");
    AddCard(owner, "o");
    owner.applyRect(KwRectangleMake(0, 0, 100, 100));
    ASSERT_TRUE(owner.openInWindow(owner.getRect(), kKwWindowModeTopLevel, nullptr));
    stack.setFlag(false, kKwObjectFlagVisible); // no modal loop: nothing would close it
    // The expected left is half the owner's width less half the sheet's, each rounded down: 50 -
    // 49 = 1, 50 - 50 = 0 and 50 - 100 = -50. The top is 50 - 25 = 25. A sheet wider than its
    // owner may start left of the screen.
    struct Case {
        uint16_t width;
        int16_t left;
    } cases[] = {{99, 1}, {101, 0}, {200, -50}};
    for (const Case& c : cases) {
        // Starts each round far from the owner, so a sheet that was not placed at all would show
        // up at 500,500.
        stack.applyRect(KwRectangleMake(500, 500, c.width, 50));
        ASSERT_TRUE(stack.openInWindow(owner.getRect(), kKwWindowModeSheet, &owner));
        EXPECT_EQ(stack.getRect().x, c.left) << c.width;
        EXPECT_EQ(stack.getRect().y, 25) << c.width;
        EXPECT_EQ(windowOf(stack).owner, owner.getWindow());
        EXPECT_EQ(windowOf(stack).spec.kind, KwStackWindowKind::kSheet);
    }
}

// Below the button the menu starts at 50 + 20 = 70 and ends at 270, well inside the 768 pixels.
// With the button at 700 it would end at 920, so it goes above and starts at 700 - 200 = 500.
TEST_F(StackWindowTest, MenusOpenBelowTheirReferenceOrAboveItNearTheScreensBottom) {
    KwRectangle button = KwRectangleMake(100, 50, 80, 20);
    stack.applyRect(KwRectangleMake(0, 0, 120, 200));
    ASSERT_TRUE(stack.openInWindow(button, kKwWindowModePulldown, nullptr));
    EXPECT_EQ(stack.getRect().x, 100);
    EXPECT_EQ(stack.getRect().y, 70);
    stack.close();
    button.y = 700;
    ASSERT_TRUE(stack.openInWindow(button, kKwWindowModePulldown, nullptr));
    EXPECT_EQ(stack.getRect().y, 500);
    stack.close();
    // The last argument makes the popup take the reference's size as well as its place: the stack
    // was 120 by 200 and becomes 80 by 20.
    ASSERT_TRUE(stack.openInWindow(button, kKwWindowModePopup, nullptr, 0, 1));
    EXPECT_EQ(Text(stack.getRect()), Text(button)); // the popup takes the reference exactly
}

TEST_F(StackWindowTest, MenusAreKeptEightPixelsInsideTheScreen) {
    work_area = KwRectangleMake(0, 0, 400, 300);
    // A popup opens at the mouse; too tall for the screen, it runs from the top margin down to
    // the bottom one, and it is moved in from the right edge.
    auto saved_mouse = Kwdisplayservices.queryMouse;
    // The popup is placed from this point and not from the reference rectangle, which lies
    // elsewhere. The former service is put back right after the opening, before anything is
    // checked.
    Kwdisplayservices.queryMouse = [](int16_t& r_x, int16_t& r_y) {
        r_x = 390;
        r_y = 0;
    };
    stack.applyRect(KwRectangleMake(0, 0, 100, 500));
    ASSERT_TRUE(stack.openInWindow(KwRectangleMake(0, 0, 10, 10), kKwWindowModePopup, nullptr));
    Kwdisplayservices.queryMouse = saved_mouse;
    // The left edge is 400 - 8 - 100 = 292, since a menu at 390 would run off the right side. The
    // height of 500 is cut to 300 - 8 - 8 = 284.
    EXPECT_EQ(Text(stack.getRect()), "292,8,100,284");
    stack.close();
    // A pull-down below a reference in the upper half keeps its bottom and starts at the
    // reference's bottom.
    stack.applyRect(KwRectangleMake(0, 0, 100, 250));
    ASSERT_TRUE(
        stack.openInWindow(KwRectangleMake(-20, 40, 50, 20), kKwWindowModePulldown, nullptr));
    // The left moves from -20 in to 8. The top is the reference's bottom, 40 + 20 = 60, and the
    // height is what remains down to the margin: 292 - 60 = 232 of the 250 asked for.
    EXPECT_EQ(Text(stack.getRect()), "8,60,100,232");
}

// A button's menu cut to the screen: the pointer on the bottom band scrolls it an item at a time
// until its last item shows, beyond the top edge it scrolls back fast, and closing puts every
// item back with the window at the menu's full height.
TEST_F(StackWindowTest, AButtonMenuTallerThanTheScreenScrollsUnderThePointer) {
    // Twenty items of 20 pixels make a menu 400 high. Dropped at 20 and cut at 300 - 8 = 292, its
    // window is 272 high, which leaves 128 pixels to scroll.
    work_area = KwRectangleMake(0, 0, 400, 300);
    stack.setStackBit(true, kKwStackBitButtonMenu);
    std::vector<TestControl*> items;
    for (int i = 0; i < 20; i++) {
        items.push_back(AddControl(stack));
        items.back()->applyRect(KwRectangleMake(0, int16_t(i * 20), 100, 20));
    }
    stack.applyRect(KwRectangleMake(0, 0, 100, 400));
    // Static because the lambdas below capture nothing, and therefore cleared at the start of each
    // run.
    static std::vector<double> steps; // the delay of each step queued, -1 for a cancel
    steps.clear();
    auto saved_display = Kwdisplayservices;
    Kwdisplayservices.delayMessage = [](KwObject*, KwNameRef, double ms) { steps.push_back(ms); };
    Kwdisplayservices.cancelMessage = [](KwObject*, KwNameRef, KwValueRef) {
        steps.push_back(-1);
    };
    ASSERT_TRUE(
        stack.openInWindow(KwRectangleMake(10, 0, 50, 20), kKwWindowModePulldown, nullptr));
    EXPECT_EQ(Text(stack.getRect()), "10,20,100,272");
    ASSERT_TRUE(stack.isScrollingMenu());
    KwRectangle top, bottom;
    stack.getMenuArrowBands(top, bottom);
    // At the top of the menu there is nothing to scroll back to, so the top band is empty. The
    // bottom band covers the last 16 of the window's 272 pixels, from 256 on.
    EXPECT_EQ(top.height, 0);
    EXPECT_EQ(Text(bottom), "0,256,100,16");

    stack.mouseMove(50, 260); // on the bottom band: one item at once, the next after 50 ms
    EXPECT_EQ(stack.getMenuScroll(), -20);
    EXPECT_EQ(items[0]->getRect().y, -20);
    // Plays the queued steps by hand, two more than are needed. The surplus calls must leave the
    // scroll at the end.
    for (int i = 0; i < 8; i++)
        stack.timer(KwN_internal, nullptr);
    // 128 pixels lay below the window: six whole items, then the last 8 pixels end it.
    EXPECT_EQ(stack.getMenuScroll(), -128);
    EXPECT_EQ(items[19]->getRect().y + 20, 272);
    // The move and the first five timer calls each scroll a whole item, down to -120, and queue
    // another step. The call that covers the last 8 pixels queues none, so there are six delays
    // and no cancel.
    EXPECT_EQ(steps, std::vector<double>(6, 50));
    stack.getMenuArrowBands(top, bottom);
    EXPECT_EQ(Text(top), "0,0,100,16");
    EXPECT_EQ(bottom.height, 0);

    steps.clear();
    // Scrolls back one item at once, from -128 to -108, and queues the next step after 20 ms
    // instead of 50.
    stack.mouseMove(50, -5); // above the window: fast
    EXPECT_EQ(stack.getMenuScroll(), -108);
    stack.mouseMove(50, 100); // back over the items: the scroll stops
    EXPECT_EQ(steps, (std::vector<double>{20, -1}));

    stack.close();
    // The display services are put back after the close, so that whatever the close asks of them
    // still goes to the recording ones.
    Kwdisplayservices = saved_display;
    EXPECT_EQ(items[0]->getRect().y, 0);
    EXPECT_EQ(stack.getRect().height, 400);
    EXPECT_FALSE(stack.isScrollingMenu());
}

// Keys that move the focus past the arrow bands scroll the item into view, never past the
// menu's end nor above its top.
TEST_F(StackWindowTest, AButtonMenuScrollsTheFocusedItemIntoView) {
    work_area = KwRectangleMake(0, 0, 400, 300);
    stack.setStackBit(true, kKwStackBitButtonMenu);
    std::vector<KwObjectPointer*> entries;
    for (int i = 0; i < 20; i++) {
        TestControl* item = AddControl(stack);
        item->applyRect(KwRectangleMake(0, int16_t(i * 20), 100, 20));
        // The card needs an entry for the item, because the keyboard focus is set on entries and
        // not on the controls themselves.
        cards[0]->insertObject(item);
    }
    // The entries form a ring, so the walk ends on meeting the first one again, not on null. It
    // needs at least one entry on the card.
    for (KwObjectPointer* entry = cards[0]->getEntries();;) {
        entries.push_back(entry);
        entry = entry->nextEntry();
        if (entry == cards[0]->getEntries())
            break;
    }
    ASSERT_EQ(entries.size(), 20u);
    stack.applyRect(KwRectangleMake(0, 0, 100, 400));
    ASSERT_TRUE(
        stack.openInWindow(KwRectangleMake(10, 0, 50, 20), kKwWindowModePulldown, nullptr));
    ASSERT_EQ(stack.getRect().height, 272);
    // The item must end where the bottom band begins, at 272 - 16 = 256, or the band would cover
    // it. Its bottom is at 320, so the menu scrolls by 320 - 256 = 64.
    cards[0]->setKeyboardFocusEntry(entries[15]); // 300 to 320: below the bottom band
    stack.keyUp(kKwEmptyString, 0xff54);
    EXPECT_EQ(stack.getMenuScroll(), -64);
    EXPECT_EQ(entries[15]->getObject()->getRect().y + 20, 256);
    // Bringing its bottom from 400 to 256 would take 144 pixels, but the menu has only 128 to
    // give, so the scroll stops there. At the end no bottom band is left to cover the item.
    cards[0]->setKeyboardFocusEntry(entries[19]); // the last: only to the menu's end
    stack.keyUp(kKwEmptyString, 0xff54);
    EXPECT_EQ(stack.getMenuScroll(), -128);
    // Scrolled by -128, this item's top at 80 lies at -48. Moving it to 16, just under the top
    // band, needs a scroll of 16 - 80 = -64.
    cards[0]->setKeyboardFocusEntry(entries[4]); // above the top band: its top to the band's end
    stack.keyUp(kKwEmptyString, 0xff52);
    EXPECT_EQ(stack.getMenuScroll(), -64);
    EXPECT_EQ(entries[4]->getObject()->getRect().y, 16);
    // Lining its top up with the band's end would need a scroll of +16, which would leave a gap
    // above the first item, so the scroll stops at 0.
    cards[0]->setKeyboardFocusEntry(entries[0]); // the first: only back to the top
    stack.keyUp(kKwEmptyString, 0xff52);
    EXPECT_EQ(stack.getMenuScroll(), 0);
    cards[0]->setKeyboardFocusEntry(nullptr);
}

// A script's rectangle for an open pull-down menu keeps it where it dropped from; its items come
// back from a scroll and the new height is the menu's whole height.
TEST_F(StackWindowTest, APulldownMenusNewRectangleKeepsItsPlace) {
    work_area = KwRectangleMake(0, 0, 400, 300);
    stack.setStackBit(true, kKwStackBitButtonMenu);
    TestControl* item = AddControl(stack);
    item->applyRect(KwRectangleMake(0, 0, 100, 20));
    stack.applyRect(KwRectangleMake(0, 0, 100, 400));
    ASSERT_TRUE(
        stack.openInWindow(KwRectangleMake(10, 0, 50, 20), kKwWindowModePulldown, nullptr));
    // Moves the item to -20 first, so that the check of its place below proves the new rectangle
    // undoes a scroll.
    stack.scrollMenu(-20, false);
    // The width and height are taken, the 50,60 is not: the menu stays at 10,20 where it dropped
    // from. At 150 pixels the whole menu fits, so it no longer scrolls.
    stack.setRect(KwRectangleMake(50, 60, 100, 150));
    EXPECT_EQ(Text(stack.getRect()), "10,20,100,150");
    EXPECT_EQ(Text(windowOf(stack).rect), "10,20,100,150");
    EXPECT_EQ(item->getRect().y, 0);
    EXPECT_EQ(stack.getMenuHeight(), 150);
    EXPECT_FALSE(stack.isScrollingMenu());
    stack.close();
    // Closed, the stack goes where the rectangle says.
    stack.setRect(KwRectangleMake(50, 60, 100, 150));
    EXPECT_EQ(Text(stack.getRect()), "50,60,100,150");
}

TEST_F(StackWindowTest, DrawersComeOutOfTheEdgeTheirPositionNames) {
    Name(owner, "Owner");
    AddCard(owner, "o");
    owner.applyRect(KwRectangleMake(100, 100, 200, 100));
    ASSERT_TRUE(owner.openInWindow(owner.getRect(), kKwWindowModeTopLevel, nullptr));
    // A drawer on the left or right stands 18 pixels clear of the owner: 100 - 50 - 18 = 32 and
    // 300 + 18 = 318. Above and below it is 25: 100 - 120 - 25 = -45 and 200 + 25 = 225, with the
    // left centred at 100 + (200 - 50) / 2 = 175.
    struct Case {
        int32_t position;
        KwRectangle placed;
    } cases[] = {
        {6, KwRectangleMake(32, 100, 50, 100)},  // left, as tall as the owner at most
        {5, KwRectangleMake(318, 100, 50, 100)}, // right, past the owner and its frame
        {7, KwRectangleMake(175, -45, 50, 120)}, // top
        {8, KwRectangleMake(175, 225, 50, 120)}, // bottom
    };
    for (const Case& c : cases) {
        // The size is given anew in each round because a side drawer is cut to the owner's height:
        // after the first case the stack is 100 high, not 120.
        stack.applyRect(KwRectangleMake(0, 0, 50, 120));
        ASSERT_TRUE(
            stack.openInWindow(owner.getRect(), kKwWindowModeDrawer, &owner, c.position, 3));
        EXPECT_EQ(Text(stack.getRect()), Text(c.placed)) << c.position;
        EXPECT_EQ(windowOf(stack).spec.position, c.position);
        EXPECT_EQ(windowOf(stack).spec.kind, KwStackWindowKind::kDrawer);
    }
}

TEST_F(StackWindowTest, AWindowTheUserMovedOrResizedMovesTheStackAndTellsIt) {
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    // These two travel the card's message path: what the card's handlers are asked is logged.
    Kwstackservices.handleSelf = [](KwObject* object, uint32_t, KwNameRef message, KwParameter* p) {
        // The other objects on the path say that they did not handle the message, so each message
        // is logged once, by the card. The card's normal status then ends the path.
        if (object->getType() != kKwObjectTypeCard)
            return kKwExecStatusNotHandled;
        std::string line = NameOf(object) + ":" + KwNameGetCString(message);
        KwExecContext ctxt(nullptr, nullptr, nullptr);
        for (; p != nullptr; p = p->getNext()) {
            Owned<__KwString> text;
            EXPECT_TRUE(ctxt.convertToString(p->getValueRef(), text.out()));
            line += " " + TextOf(text.get());
        }
        current->sent.push_back(line);
        return kKwExecStatusNormal;
    };
    sent.clear();
    // Changes the record directly, without the setRect service, as a user dragging the window
    // would. The stack learns of it when syncFromWindow asks for the window's rectangle.
    windowOf(stack).rect = KwRectangleMake(150, 120, 250, 180);
    stack.syncFromWindow(true);
    EXPECT_EQ(Text(stack.getRect()), "150,120,250,180");
    // The resize is told before the move. It carries the new width and height followed by the old
    // ones, while the move carries just the new left and top.
    EXPECT_EQ(sent, (Strings{"one:resizeStack 250 180 200 150", "one:moveStack 150 120"}));
    EXPECT_EQ(cards[0]->getRect().width, 250);
    sent.clear();
    stack.syncFromWindow(true);
    EXPECT_TRUE(sent.empty()); // nothing changed
}

// A script's rectangle for an open stack moves and sizes its window (at the unlock while the
// screen is locked) and the card hears of the new size at once.
TEST_F(StackWindowTest, AScriptsRectangleReachesTheWindowAtOnceOrAtTheUnlock) {
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    Kwstackservices.handleSelf = [](KwObject* object, uint32_t, KwNameRef message, KwParameter*) {
        // Logs the name without parameters and reports the message as not handled, so it may
        // travel on. Other objects asked on the way are not logged, which keeps one line per
        // message.
        if (object->getType() == kKwObjectTypeCard)
            current->sent.push_back(KwNameGetCString(message));
        return kKwExecStatusNotHandled;
    };
    sent.clear();
    stack.setRectangle(false, KwRectangleMake(40, 50, 300, 200));
    EXPECT_EQ(Text(windowOf(stack).rect), "40,50,300,200");
    EXPECT_EQ(sent, Strings{"resizeStack"});
    EXPECT_EQ(cards[0]->getRect().width, 300);
    // The window already stands where the stack put it, so the comparison finds no difference and
    // nothing is added to the log.
    stack.syncFromWindow(true); // the engine's own move sends no moveStack
    EXPECT_EQ(sent, Strings{"resizeStack"});

    // While locked, the new place is kept by the stack and the window stays at 40,50. Lifting the
    // lock does not move it by itself here; applyPendingResize passes the rectangle on.
    Kwlockscreen = 1;
    stack.setRectangle(false, KwRectangleMake(60, 70, 300, 200));
    EXPECT_EQ(Text(windowOf(stack).rect), "40,50,300,200");
    Kwlockscreen = 0;
    stack.applyPendingResize(); // what the screen update does once unlocked
    EXPECT_EQ(Text(windowOf(stack).rect), "60,70,300,200");
}

TEST_F(StackWindowTest, MinimisingCountsTheStackAndOpeningItAgainRestoresIt) {
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    sent.clear();
    // The counter is shared by the whole engine, so the test compares with its value at the start
    // and doesn't assume zero.
    uint16_t before = Kwiconicstacks;
    stack.iconify();
    // The second call finds the stack already iconic: it neither counts it again nor sends another
    // iconifyStack.
    stack.iconify();
    EXPECT_EQ(stack.getMode(), kKwWindowModeIconic);
    EXPECT_EQ(Kwiconicstacks, before + 1);
    EXPECT_EQ(stack.getWindow(), nullptr); // no window to draw in while iconic
    windows[0]->iconic = true;             // as the user left it
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    EXPECT_EQ(Kwiconicstacks, before);
    EXPECT_FALSE(windows[0]->iconic);
    EXPECT_EQ(stack.getMode(), kKwWindowModeTopLevel);
    // Opening again from the iconic state restores the same window and sends none of the messages
    // of a normal opening.
    EXPECT_EQ(sent, (Strings{"one:iconifyStack"}));
    // Closing an iconic stack has to take it off the count too, or the engine would go on counting
    // a stack that is closed.
    stack.iconify();
    stack.close();
    EXPECT_EQ(Kwiconicstacks, before);
}

TEST_F(StackWindowTest, AStackTakingOverAnothersWindowTakesItsWindowAndMode) {
    // Must stand before setNativeLayer: the layer made there is a recording one, which the
    // static_cast below relies on.
    RecordingNativeLayersInstalled layers;
    Name(owner, "Old");
    KwCard* card = AddCard(owner, "o");
    TestControl* control = AddControl(owner);
    card->insertObject(control);
    ASSERT_TRUE(owner.openInWindow(owner.getRect(), kKwWindowModeModeless, nullptr));
    // The owner is open with this control on its current card, so the new layer is attached to the
    // window at once.
    ASSERT_TRUE(control->setNativeLayer(nullptr));
    auto& layer = *static_cast<RecordingNativeLayer*>(control->getNativeLayer());
    EXPECT_EQ(layer.attaches, 1);
    KwWindowRef taken = owner.getWindow();
    ASSERT_TRUE(stack.takeOverWindow(&owner));
    EXPECT_EQ(layer.detaches, 1); // the old stack's views leave the window it gives up
    EXPECT_FALSE(owner.hasWindow());
    EXPECT_EQ(owner.getMode(), kKwWindowModeClosed);
    // The new stack also takes the old one's place, so the window doesn't jump when its content
    // changes.
    EXPECT_EQ(stack.getRect().x, owner.getRect().x);
    EXPECT_EQ(fake(taken).shows, &stack);
    // Asks for the mode the old stack had. That is why the adopted window can be used as it is;
    // another mode would call for a window of its own.
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeModeless, nullptr));
    EXPECT_EQ(stack.getWindow(), taken); // the same window: none made, none destroyed
    EXPECT_EQ(windows.size(), 1u);
    EXPECT_FALSE(fake(taken).destroyed);
}

TEST_F(StackWindowTest, WithoutAPlatformNoWindowIsMadeAndTheStackStillOpens) {
    // Clears the table before the first opening, so the stack finds no service at all. Opening
    // must still set the mode and send its four messages, with the missing window as the one
    // difference.
    Kwstackwindowservices = {};
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeModeless, nullptr));
    EXPECT_FALSE(stack.hasWindow());
    EXPECT_EQ(stack.getMode(), kKwWindowModeModeless);
    EXPECT_EQ(sent.size(), 4u);
}

// Setting a property of the stack as a script would; whether it succeeded.
bool Set(KwStack& stack, uint32_t property, const char* text) {
    ExecContextFixture fixture;
    return SetPropertyText(fixture.ctxt, stack, property, text);
}
// Reads a property as text through PropertyText, so a failed read comes back as "<failed>" and
// shows in the comparison instead of stopping the test.
std::string Get(KwStack& stack, uint32_t property) {
    ExecContextFixture fixture;
    return PropertyText(fixture.ctxt, stack, property);
}

// The property numbers handed to setProperty and getProperty. They must agree with the engine's
// own numbers, since a wrong one would reach a different property or none.
enum : uint32_t {
    kStyle = 456,
    kDecorations = 353,
    kCloseBox = 319,
    kDraggable = 320,
    kResizable = 321,
    kMinWidth = 323,
    kMaxWidth = 325,
    kIconic = 327,
    kWindowId = 349,
    kWindowShape = 371,
    kScreen = 378,
    kIcon = 470,
    kUnicodeTitle = 398,
    kTitle = 493,
};

// Runs every case on the same stack: open it, set one property, then expect the old window
// destroyed and a single new one made and shown. Frame settings carry over from case to case, so
// the order of the table matters.
TEST_F(StackWindowTest, ANewFrameStyleOrSizeLimitMakesTheOpenStacksWindowAgain) {
    struct Case {
        uint32_t property;
        const char* value;
        // A plain function pointer, so the checks can't capture and are handed the new window and
        // the stack.
        void (*check)(const FakeWindow& made, KwStack& stack);
    };
    const Case cases[] = {
        {kDecorations, "close",
         [](const FakeWindow& made, KwStack&) {
             EXPECT_TRUE(made.spec.decorations_set);
             // Asking for the close box alone brings the title bar with it. The next case starts
             // from this frame and takes the close bit away.
             EXPECT_EQ(made.spec.decorations, kKwDecorationTitle | kKwDecorationClose);
         }},
        {kCloseBox, "false",
         [](const FakeWindow& made, KwStack&) {
             EXPECT_EQ(made.spec.decorations & kKwDecorationClose, 0);
         }},
        {kDraggable, "true", [](const FakeWindow& made, KwStack&) { EXPECT_TRUE(made.shown); }},
        {kResizable, "false",
         [](const FakeWindow& made, KwStack&) { EXPECT_FALSE(made.spec.resizable); }},
        {kMinWidth, "300",
         [](const FakeWindow& made, KwStack& stack) {
             EXPECT_EQ(made.spec.min_width, 300);
             // The minimum may not exceed the maximum, so raising it to 300 has to leave the
             // maximum at 300 or more.
             EXPECT_GE(stack.getMaxWidth(), 300);
         }},
        {kStyle, "palette",
         [](const FakeWindow& made, KwStack& stack) {
             EXPECT_EQ(stack.getMode(), kKwWindowModePalette);
             EXPECT_EQ(made.spec.kind, KwStackWindowKind::kPalette);
         }},
        {kWindowShape, "1005",
         [](const FakeWindow& made, KwStack&) {
             // An exact comparison: a shaped window has no title or boxes, whatever frame the
             // earlier cases left.
             EXPECT_EQ(made.spec.decorations, kKwDecorationShaped);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        // Set again in each round because the case for kResizable switches it off.
        stack.setFlag(true, kKwStackFlagResizable);
        ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
        FakeWindow& before = windowOf(stack);
        size_t made_before = windows.size();
        ASSERT_TRUE(Set(stack, c.property, c.value));
        EXPECT_TRUE(before.destroyed);
        // Stops the test if no window was added, since windows.back() would then be the old one.
        ASSERT_EQ(windows.size(), made_before + 1);
        FakeWindow& made = *windows.back();
        EXPECT_TRUE(made.shown);
        EXPECT_EQ(stack.getWindow(), reinterpret_cast<KwWindowRef>(&made));
        c.check(made, stack);
        stack.close();
        // A new window for the next case, in the top-level mode.
        ASSERT_TRUE(Set(stack, kStyle, "toplevel"));
        // Undoes the palette style and the shape, the two settings that would keep the next case
        // from opening as an ordinary top-level window. The kept window is then destroyed, so the
        // next case starts with a fresh one.
        ASSERT_TRUE(Set(stack, kWindowShape, "0"));
        stack.destroyWindow();
    }
}

TEST_F(StackWindowTest, AClosedStacksNewFrameTakesItsKeptWindowDown) {
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    stack.close();
    ASSERT_TRUE(stack.hasWindow()); // kept for the next opening
    // A kept window has the old frame and would be wrong at the next opening, so it is destroyed
    // at once even though the stack is closed.
    ASSERT_TRUE(Set(stack, kDecorations, "title,menu"));
    EXPECT_FALSE(stack.hasWindow());
    EXPECT_TRUE(windows[0]->destroyed);
    ASSERT_TRUE(Set(stack, kCloseBox, "true")); // closed: no window is made for it
    EXPECT_EQ(windows.size(), 1u);
    // The frame already is title, menu and close, from the two sets before, so this asks for what
    // is there. The window made at the next opening shows all three.
    ASSERT_TRUE(Set(stack, kDecorations, "title,menu,close"));
    EXPECT_EQ(windows.size(), 1u); // nothing changed: nothing is taken down or made
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[1]->spec.decorations,
              kKwDecorationTitle | kKwDecorationMenu | kKwDecorationClose);
}

TEST_F(StackWindowTest, IconicMinimisesAnOpenStacksWindowAndLeavesAClosedStackAlone) {
    uint16_t before = Kwiconicstacks;
    // The set succeeds on a closed stack but has no effect, and the property still reads "false".
    ASSERT_TRUE(Set(stack, kIconic, "true"));
    EXPECT_EQ(Get(stack, kIconic), "false");
    EXPECT_EQ(Kwiconicstacks, before); // nothing on screen keeps the engine running

    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    ASSERT_TRUE(Set(stack, kIconic, "true"));
    EXPECT_TRUE(windows[0]->iconic);
    EXPECT_EQ(stack.getMode(), kKwWindowModeIconic);
    EXPECT_EQ(Kwiconicstacks, before + 1);
    // Brings the stack back to the mode it had before it was minimised and takes it off the count.
    ASSERT_TRUE(Set(stack, kIconic, "false"));
    EXPECT_FALSE(windows[0]->iconic);
    EXPECT_EQ(stack.getMode(), kKwWindowModeTopLevel);
    EXPECT_EQ(Kwiconicstacks, before);
}

TEST_F(StackWindowTest, CantModifyLocksAnOpenTopLevelWindowAndItsTitleFollows) {
    enum : uint32_t { kCantModify = 316 };
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    stack.updateWindowTitle();
    EXPECT_EQ(windows[0]->title, "Main (1) *");
    // Takes effect on the open window without another opening. The same window then gets the title
    // without the star, which is why windows[0] is read again below.
    ASSERT_TRUE(Set(stack, kCantModify, "true"));
    EXPECT_EQ(stack.getMode(), kKwWindowModeTopLevelLocked);
    stack.updateWindowTitle();
    EXPECT_EQ(windows[0]->title, "Main (1)");
    ASSERT_TRUE(Set(stack, kCantModify, "false"));
    EXPECT_EQ(stack.getMode(), kKwWindowModeTopLevel);
    stack.close();
    // On a closed stack the flag is stored and the mode stays closed; there is no window to lock.
    ASSERT_TRUE(Set(stack, kCantModify, "true"));
    EXPECT_EQ(stack.getMode(), kKwWindowModeClosed);
    EXPECT_EQ(Get(stack, kCantModify), "true");
}

TEST_F(StackWindowTest, VisibleShowsAndHidesAnOpenStacksWindow) {
    // Set before the opening, so the window is made but not shown. Making it visible later shows
    // that same window.
    stack.setVisible(false);
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    FakeWindow& window = *windows[0];
    EXPECT_FALSE(window.shown); // an invisible stack opens without showing its window
    stack.setVisible(true);
    EXPECT_TRUE(window.shown);
    stack.updateWindowTitle();
    EXPECT_EQ(window.title, "Main (1) *");
    stack.setVisible(false);
    EXPECT_FALSE(window.shown);
    stack.close();
    stack.setVisible(true); // closed: the window stays hidden until the stack opens
    EXPECT_FALSE(window.shown);
}

TEST_F(StackWindowTest, TheWindowsHandleScreenIconAndUnicodeTitle) {
    EXPECT_EQ(Get(stack, kWindowId), "0");
    // The set reports success although a closed stack doesn't take the icon, so the value is read
    // back to see what happened.
    ASSERT_TRUE(Set(stack, kIcon, "1010"));
    EXPECT_EQ(Get(stack, kIcon), "0"); // a closed stack keeps its icon
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    EXPECT_EQ(Get(stack, kWindowId), "4001");
    ASSERT_TRUE(Set(stack, kIcon, "1010"));
    EXPECT_EQ(Get(stack, kIcon), "1010");
    EXPECT_EQ(Get(stack, kScreen), "1");
    stack.applyRect(KwRectangleMake(1100, 0, 200, 150));
    EXPECT_EQ(Get(stack, kScreen), "2");

    ExecContextFixture fixture;
    // Three 16-bit units, six bytes in the machine's own byte order. The middle one lies outside
    // ASCII, so the test would notice a title cut down to plain ASCII.
    const uint16_t units[] = {'H', 0x00E9, 'r'};
    KwExecValue value;
    KwDataRef data = nullptr;
    ASSERT_TRUE(KwDataCreateWithBytes(reinterpret_cast<const uint8_t*>(units), sizeof units, data));
    KwExecValueSetValueRef(value, data);
    ASSERT_TRUE(stack.setProperty(fixture.ctxt, 0, kUnicodeTitle, nullptr, false, value));
    KwStringRef title = stack.getTitle();
    // A length of 3 shows that the bytes were read in pairs; read one by one they would give 6
    // characters.
    ASSERT_EQ(KwStringGetLength(title), 3u);
    EXPECT_EQ(KwStringGetCharAtIndex(title, 1), 0x00E9);
    stack.updateWindowTitle();
    EXPECT_EQ(windows[0]->title.size(), 3u); // the window is given the new title
    KwExecValue read;
    ASSERT_TRUE(stack.getProperty(fixture.ctxt, 0, kUnicodeTitle, nullptr, false, read));
    KwExecValuePayload bytes;
    ASSERT_TRUE(KwExecValueConvert(fixture.ctxt, read.type, read.payload, kKwExecTypeDataRef, bytes));
    // The conversion hands over a reference, which Owned releases at the end of the test.
    Owned<__KwData> back(bytes.dataRef);
    ASSERT_EQ(KwDataGetLength(back.get()), sizeof units);
    EXPECT_EQ(std::memcmp(KwDataGetBytePtr(back.get()), units, sizeof units), 0);
}

// A main stack with substacks holds a transient open of its own, apart from being open in a
// window. It must survive an ordinary opening and closing and end when the last substack goes.
TEST_F(StackWindowTest, AMainStackIsTransientlyOpenWhileItHasSubstacks) {
    KwStack* sub = new KwStack;
    Name(*sub, "Sub");
    stack.openTransient(false);
    EXPECT_EQ(stack.getFlags2() & kKwStackFlag2TransientlyOpen, 0u); // no substacks: nothing
    stack.appendSubstack(sub);
    stack.openTransient(false);
    // The second call must not count again. The open count is expected to be 0 after a single end,
    // which would fail if both calls had counted.
    stack.openTransient(false);
    EXPECT_NE(stack.getFlags2() & kKwStackFlag2TransientlyOpen, 0u);
    EXPECT_FALSE(stack.isOpen());
    ASSERT_TRUE(stack.openInWindow(stack.getRect(), kKwWindowModeTopLevel, nullptr));
    stack.close();
    EXPECT_FALSE(stack.isOpen()); // opening and closing keep their own count
    // Takes the substack off its main stack, which ends the transient open. The test then deletes
    // it itself, and the order matters: the main stack must not still list it when it is deleted.
    sub->removeReferences();       // the last substack goes: the transient open ends
    EXPECT_EQ(stack.getFlags2() & kKwStackFlag2TransientlyOpen, 0u);
    EXPECT_EQ(stack.getOpenCount(), 0u);
    delete sub;
}
} // namespace
