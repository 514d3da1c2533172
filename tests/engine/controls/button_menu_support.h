// What the button menu tests share: a stack with a card that holds logging menu buttons, the
// input posted through the event queue, and the points over a menu's items.
#pragma once

#include "../app/app_test_support.h"
#include "app/dispatcher.h"
#include "app/event-queue.h"
#include "controls/button-menu-stack.h"
#include "controls/button-menu.h"
#include "controls/button.h"
#include "controls/menu-text.h"
#include "script/handler.h"
#include "stacks/card.h"
#include "stacks/stack.h"

#include <string>
#include <vector>

using Strings = std::vector<std::string>;

// The text of a string the button may not have.
inline std::string TextOrNothing(KwStringRef text) {
    return text != nullptr ? TextOf(text) : "";
}

// A button that logs its messages as "name param param" and handles those it is told to.
class MenuLoggingButton : public KwButton {
  public:
    // Messages stop here and never reach KwButton::handle; only other handler kinds are passed on.
    // The status is normal for names listed in handled, so a test decides through that list
    // whether the sender sees a message as handled.
    KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                        KwObject* from) override {
        if (kind != kKwHandlerKindMessage)
            return KwButton::handle(kind, message, parameters, from);
        std::string line = TextOf(KwNameGetString(message));
        KwExecContext ctxt(nullptr, nullptr, nullptr);
        // Parameters are joined with single spaces: menuPick with Green and Red becomes "menuPick
        // Green Red".
        for (KwParameter* p = parameters; p != nullptr; p = p->getNext()) {
            Owned<__KwString> text;
            EXPECT_TRUE(ctxt.convertToString(p->getValueRef(), text.out()));
            line += " " + TextOf(text.get());
        }
        // These are left out of the log but still go through the handled list below.
        static const char* const kUnlogged[] = {"mouseMove", "rawKeyDown", "rawKeyUp", "keyDown",
                                                "keyUp"};
        bool logged = true;
        for (const char* name : kUnlogged)
            logged = logged && TextOf(KwNameGetString(message)) != name;
        if (logged)
            log.push_back(line);
        for (const std::string& name : handled)
            if (TextOf(KwNameGetString(message)) == name)
                return kKwExecStatusNormal;
        return kKwExecStatusNotHandled;
    }
    Strings log;
    Strings handled{"menuPick"};
};

// Replaces the global input and menu state with its own for each test and puts it back or clears
// it afterwards. Tests add buttons, call open, then press and post input.
struct ButtonMenuTest : DisplayTest {
    void SetUp() override {
        DisplayTest::SetUp();
        KwEventQueueInitialize();
        saved_dispatcher_ = Kwdispatcher;
        Kwdispatcher = &dispatcher_;
        stack_ = new KwStack;
        stack_->setOwner(&dispatcher_);
        stack_->assignNameFromCString("S");
        stack_->applyRect(KwRectangleMake(100, 100, 400, 300));
        KwCard* card = stack_->makeCardFromTemplate();
        stack_->linkCard(card, nullptr);
        stack_->setCurrentCard(card);
        card_ = card;
        Kwmousestack.setObject(stack_);
        saved_look_ = Kwlookandfeel;
        saved_drag_distance_ = Kwclickdelta;
        Kwclickdelta = 4; // as start-up sets it
        saved_tool_ = Kwtool;
        Kwtool = kKwButtonToolBrowse;
    }
    void TearDown() override {
        // Open menus are closed first, while the stack and its buttons are still there to be used.
        for (KwObject* object : buttons_)
            if (KwButton* button = KwButtonFromObject(object))
                button->closeMenu(true, true);
        while (stack_->isOpen())
            stack_->close();
        delete stack_;
        KwEventQueueFinalize();
        Kwdispatcher = saved_dispatcher_;
        Kwmousestack.reset();
        Kwmenuobject.reset();
        Kwopenmenus = 0;
        Kwbuttonstate = 0;
        Kweventtime = 0;
        Kwlookandfeel = saved_look_;
        Kwclickdelta = saved_drag_distance_;
        Kwtool = saved_tool_;
        DisplayTest::TearDown();
    }

    MenuLoggingButton* addButton(uint8_t mode, const char* text, KwRectangle rect) {
        auto* button = new MenuLoggingButton;
        button->assignNameFromCString("B");
        button->assignId(stack_->newObjectId());
        button->setStyleValue(kKwButtonStyleMenu);
        button->menu_mode_ = mode;
        Owned<__KwString> menu_text(MakeString(text));
        button->assignMenuText(menu_text.get());
        button->applyRect(rect);
        // The card takes the button into its tree; buttons_ keeps only a plain pointer for
        // TearDown.
        card_->insertChild(button, nullptr);
        buttons_.push_back(button);
        return button;
    }
    void open() { ASSERT_TRUE(stack_->openInWindow(stack_->getRect(), kKwWindowModeDefault, nullptr)); }

    // The press the card hands the button under the pointer.
    void pressOn(KwButton* button, int32_t x, int32_t y, uint32_t time = 1000) {
        // The press bypasses the queue, so the globals are set by hand before mouseDown. With the
        // default time 1000 and time_ starting at 2000, a first posted release comes at 2010, 1010
        // ms later; a test of a quick release sets time_ to the press time.
        Kweventtime = time;
        Kwmousex = x;
        Kwmousey = y;
        Kwbuttonstate = 1;
        button->setMousePosition(int16_t(x), int16_t(y));
        button->mouseDown(1);
    }
    void moveTo(KwPoint p) {
        // The point is in the main stack's coordinates, even when it lies over a menu. time_ moves
        // on by 10 before the event is posted, so pointer events keep their order in time.
        KwEventQueuePostMousePosition(stack_, time_ += 10, 0, p.x, p.y);
        dispatchAll();
    }
    void release() {
        KwEventQueuePostMousePress(stack_, time_ += 10, 0, kKwMouseButtonUp, 0);
        dispatchAll();
    }
    void key(uint32_t code, uint16_t modifiers = 0) {
        // The queue takes the modifiers first, this helper the code. A key leaves time_ as it is.
        KwEventQueuePostKeyPress(stack_, modifiers, 0, code);
        dispatchAll();
    }
    static void dispatchAll() {
        while (KwEventQueueDispatchEvent()) {
        }
    }
    void runPendingMessages() {
        // Taken 1 past the fake clock, so messages posted for the current time are already due.
        double now = FakeClock::now + 1, next = now + 100;
        while (Kwscreen->handlePendingMessages(now, next, true)) {
        }
    }

    // The item of a menu by name, and the point of the main stack over its middle.
    static KwButton* itemOf(KwButton* owner, const char* name) {
        auto* menu = static_cast<KwStack*>(owner->menu_stack_.getObject());
        auto* card = menu != nullptr ? static_cast<KwCard*>(menu->getCard(0)) : nullptr;
        KwObjectPointer* first = card != nullptr ? card->getEntries() : nullptr;
        if (first == nullptr)
            return nullptr;
        KwObjectPointer* entry = first;
        // The entries form a ring: the walk ends when it is back at the first, and testing after
        // the step lets a single item be looked at once.
        do {
            KwButton* item = KwButtonFromObject(entry->getObject());
            if (item != nullptr && item->getNameAsCString() != nullptr &&
                std::string(item->getNameAsCString()) == name)
                return item;
            entry = entry->nextEntry();
        } while (entry != first);
        return nullptr;
    }
    KwPoint over(KwButton* owner, const char* name) {
        KwButton* item = itemOf(owner, name);
        EXPECT_NE(item, nullptr) << name;
        if (item == nullptr)
            return {0, 0};
        KwRectangle menu = static_cast<KwStack*>(owner->menu_stack_.getObject())->getRect();
        KwRectangle r = item->getRect();
        // Item rectangles are relative to the menu, and the menu's to the screen. An item at x 0
        // and 100 wide in a menu at 110, with the stack at 100, gives 110 + 0 + 50 - 100 = 60.
        return {int16_t(menu.x + r.x + r.width / 2 - stack_->getRect().x),
                int16_t(menu.y + r.y + r.height / 2 - stack_->getRect().y)};
    }

    // Owner of the stack, and a member, so it outlives the stack that TearDown deletes.
    KwDispatcher dispatcher_;
    KwDispatcher* saved_dispatcher_ = nullptr;
    KwStack* stack_ = nullptr;
    KwCard* card_ = nullptr;
    std::vector<KwObject*> buttons_;
    uint32_t time_ = 2000;
    uint16_t saved_look_ = 0;
    uint16_t saved_drag_distance_ = 0;
    uint16_t saved_tool_ = 0;
};

