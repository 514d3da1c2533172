// The card's focus walk and key routing, groups' hit tests, tab groups and presses, and the
// control base's handles, keys and undone deletions, on an open card.
#include "base/display-services.h"
#include "base/engine-settings.h"
#include "objects/control.h"
#include "objects/interface-state.h"
#include "objects/selection-list.h"
#include "objects/undo-list.h"
#include "stacks/exec-interface-relayer.h"
#include "stacks/group.h"
#include "stack_test_support.h"

#include <algorithm>
#include <functional>

namespace {
KwRectangle Rect(int32_t x, int32_t y, int32_t w, int32_t h) {
    return KwRectangleMake(int16_t(x), int16_t(y), uint16_t(w), uint16_t(h));
}

enum : uint32_t {
    kKeyTab = 0xff09,
    kKeyReturn = 0xff0d,
    kKeyLeft = 0xff51,
    kKeyRight = 0xff53,
    kKeyEnter = 0xff8d,
};

// A control whose message path is its own handlers, as the fixture logs them.
class LoggedControl : public TestControl {
  public:
    void flipHorizontal() override { flips++; }
    int flips = 0;
    KwExecStatus handle(uint32_t kind, KwNameRef message, KwParameter* parameters,
                        KwObject*) override {
        return Kwstackservices.handleSelf(this, kind, message, parameters);
    }
};

// Every message is logged as "<object>:<message>[ parameters]" by each object of its path that
// is asked; objects handle it (so the path stops at the first) unless the test says otherwise.
struct CardEventTest : StackServicesFixture {
    void SetUp() override {
        StackServicesFixture::SetUp();
        events = this;
        Kwstackservices.handleSelf = [](KwObject* object, uint32_t, KwNameRef message,
                                        KwParameter* p) {
            std::string line = NameOf(object) + ":" + KwNameGetCString(message);
            KwExecContext ctxt(nullptr, nullptr, nullptr);
            for (; p != nullptr; p = p->getNext()) {
                Owned<__KwString> text;
                EXPECT_TRUE(ctxt.convertToString(p->getValueRef(), text.out()));
                line += " " + TextOf(text.get());
            }
            events->handled.push_back(line);
            if (events->reaction)
                events->reaction(line);
            return events->answer;
        };
        saved_tool = Kwtool;
        Kwtool = kKwToolBrowse;
        Name(stack, "S");
        card = AddCard(stack, "C");
        card->open();
    }
    void TearDown() override {
        card->close();
        Kwtool = saved_tool;
        Kwmousecontrol.reset();
        Kwdragoffsetx = Kwdragoffsety = 0;
        Kwresizeaspect = 1.0;
        events = nullptr;
        StackServicesFixture::TearDown();
    }
    TestControl* Control(const char* name, KwRectangle rect, bool traversal = true) {
        TestControl* control = AddControl<LoggedControl>(stack);
        Name(*control, name);
        control->applyRect(rect);
        control->setFlag(traversal, kKwObjectFlagTraversalOn);
        card->insertObject(control);
        return control;
    }
    KwGroup* Group(const char* name, KwRectangle rect) {
        KwGroup* group = AddControl<KwGroup>(stack);
        Name(*group, name);
        group->setFlag(true, kKwGroupFlagLockLoc); // keeps its rectangle around its children
        group->setRect(rect);
        card->insertObject(group);
        return group;
    }
    TestControl* Child(KwGroup& group, const char* name, KwRectangle rect) {
        auto* control = new LoggedControl;
        control->assignId(stack.newObjectId());
        Name(*control, name);
        control->applyRect(rect);
        control->setFlag(true, kKwObjectFlagTraversalOn);
        group.appendAndOpenControl(control);
        return control;
    }
    std::vector<std::string> Take() {
        return std::exchange(handled, {});
    }
    // The card's controls in layer order, by name.
    std::string Layers() {
        std::string names;
        KwObjectPointer* first = card->getEntries();
        for (KwObjectPointer* entry = first; entry != nullptr;) {
            names += NameOf(entry->getObject());
            entry = entry->nextEntry();
            if (entry == first)
                break;
        }
        return names;
    }

    static inline CardEventTest* events = nullptr;
    KwExecStatus answer = kKwExecStatusNormal;
    std::function<void(const std::string&)> reaction; // what a handler does, after the log
    uint16_t saved_tool = 0;
    KwStack stack;
    KwCard* card = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(CardEventTest, TabbingWalksTheFocusableControlsAndACardWithoutAnySendsFocusIn) {
    Control("x", Rect(0, 0, 10, 10), false);
    EXPECT_TRUE(card->focusNext(false));
    EXPECT_EQ(Take(), Log{"C:focusIn"});

    TestControl* a = Control("a", Rect(20, 0, 10, 10));
    Control("b", Rect(40, 0, 10, 10));
    EXPECT_TRUE(card->focusNext(false));
    EXPECT_EQ(Take(), Log{"a:focusIn"});
    EXPECT_TRUE(card->focusNext(false));
    EXPECT_EQ(Take(), (Log{"a:focusOut", "b:focusIn"}));
    EXPECT_TRUE(card->focusPrevious(false));
    EXPECT_EQ(Take(), (Log{"b:focusOut", "a:focusIn"}));
    EXPECT_EQ(card->getKeyboardFocusedControl(), a);
}

TEST_F(CardEventTest, KeysFromTheStackReachTheFocusedControlElseTheCard) {
    stack.KwObject::open(); // a stack takes keys only while open; its window is not needed here
    TestControl* a = Control("a", Rect(0, 0, 10, 10));
    card->setKeyboardFocus(a);
    Take();
    Owned<__KwString> q(MakeString("q"));
    EXPECT_TRUE(stack.keyDown(q.get(), 'q'));
    EXPECT_TRUE(stack.keyUp(q.get(), 'q'));
    EXPECT_EQ(Take(), (Log{"a:rawKeyDown 113", "a:rawKeyUp 113"}));
    card->keyboardUnfocus();
    Take();
    EXPECT_TRUE(stack.keyDown(q.get(), 'q'));
    EXPECT_EQ(Take(), Log{"C:rawKeyDown 113"});
    stack.KwObject::close();
    EXPECT_FALSE(stack.keyDown(q.get(), 'q')); // closed: the keys go nowhere
}

TEST_F(CardEventTest, SpaceReturnAndEnterThatNoHandlerTakesSendMouseUpOne) {
    TestControl* a = Control("a", Rect(0, 0, 10, 10));
    answer = kKwExecStatusNotHandled;
    Owned<__KwString> empty(MakeString(""));
    for (uint32_t key : {32u, uint32_t(kKeyReturn), uint32_t(kKeyEnter)}) {
        SCOPED_TRACE(key);
        Take();
        EXPECT_TRUE(a->keyDown(empty.get(), key));
        Log log = Take();
        EXPECT_EQ(std::count(log.begin(), log.end(), "a:mouseUp 1"), 1);
    }
    EXPECT_FALSE(a->keyDown(empty.get(), 'q'));
    Log log = Take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:mouseUp 1"), 0);
}

TEST_F(CardEventTest, AnOpaqueGroupIsHitWhereNoChildIsAndANonOpaqueOneIsNot) {
    KwGroup* group = Group("G", Rect(0, 0, 100, 100));
    TestControl* child = Child(*group, "child", Rect(10, 10, 20, 20));
    EXPECT_EQ(card->hitTestObjects(15, 15), child);
    EXPECT_EQ(card->hitTestObjects(50, 50), nullptr);
    group->setFlag(true, kKwObjectFlagOpaque);
    EXPECT_EQ(card->hitTestObjects(50, 50), group);
    EXPECT_EQ(card->hitTestObjects(150, 50), nullptr);
    group->setFlag(true, kKwObjectFlagDisabled);
    EXPECT_EQ(card->hitTestObjects(50, 50), nullptr); // disabled under the browse tool
    Kwtool = kKwToolPointer;
    EXPECT_EQ(card->hitTestObjects(50, 50), group);
}

TEST_F(CardEventTest, InATabGroupTheArrowsGoRoundTheChildrenAndTabLeavesIt) {
    KwGroup* group = Group("G", Rect(0, 0, 100, 100));
    group->setFlag(true, kKwGroupFlagTabGroupBehavior);
    TestControl* a = Child(*group, "a", Rect(0, 0, 10, 10));
    TestControl* b = Child(*group, "b", Rect(20, 0, 10, 10));
    TestControl* c = Child(*group, "c", Rect(40, 0, 10, 10));
    TestControl* after = Control("after", Rect(200, 0, 10, 10));
    EXPECT_TRUE(card->focusNext(true));
    EXPECT_EQ(card->getKeyboardFocusedControl(), a);
    Owned<__KwString> empty(MakeString(""));
    struct Step {
        uint32_t key;
        KwControl* focused;
    };
    for (Step step : {Step{kKeyRight, b}, Step{kKeyRight, c}, Step{kKeyRight, a},
                      Step{kKeyLeft, c}, Step{kKeyTab, after}}) {
        SCOPED_TRACE(step.key);
        EXPECT_TRUE(card->keyDown(empty.get(), step.key));
        EXPECT_EQ(card->getKeyboardFocusedControl(), step.focused);
    }
    EXPECT_FALSE(c->getState(kKwObjectStateFocused));
    EXPECT_FALSE(group->getState(kKwObjectStateFocused));
}

TEST_F(CardEventTest, APressTheChildDeclinesLeavesTheGroupUnpressed) {
    KwGroup* group = Group("G", Rect(0, 0, 100, 100));
    TestControl* child = Child(*group, "child", Rect(10, 10, 20, 20));
    EXPECT_TRUE(card->mouseMove(15, 15));
    EXPECT_EQ(card->getMouseFocusedControl(), child);
    EXPECT_FALSE(group->mouseDown(1)); // the test control takes no press
    EXPECT_FALSE(group->getState(kKwGroupStateMousePressed));
    EXPECT_FALSE(group->mouseMove(50, 50)); // off the child: the group lets it go
    EXPECT_EQ(group->getMouseControl(), nullptr);
}

TEST_F(CardEventTest, ALockedControlHasNoHandleHits) {
    TestControl* a = Control("a", Rect(100, 100, 40, 20));
    struct Case {
        int32_t x, y;
        uint32_t bits;
    };
    const uint32_t left = kKwControlStateResizeLeft, right = kKwControlStateResizeRight,
                   top = kKwControlStateResizeTop, bottom = kKwControlStateResizeBottom;
    for (Case test : {Case{100, 100, top | left}, Case{120, 97, top}, Case{140, 120, bottom | right},
                      Case{96, 110, left}, Case{144, 110, right}, Case{120, 110, 0}}) {
        SCOPED_TRACE(std::to_string(test.x) + "," + std::to_string(test.y));
        EXPECT_EQ(a->hitTestHandles(test.x, test.y), test.bits);
        a->setFlag(true, kKwObjectFlagLockLocation);
        EXPECT_EQ(a->hitTestHandles(test.x, test.y), 0u);
        a->setFlag(false, kKwObjectFlagLockLocation);
    }
}

TEST_F(CardEventTest, UndoingADeletionPutsTheControlBackAtItsLayerAndAgainDeletesIt) {
    Control("a", Rect(0, 0, 10, 10));
    TestControl* b = Control("b", Rect(20, 0, 10, 10));
    Control("c", Rect(40, 0, 10, 10));
    ASSERT_TRUE(b->deleteObject(true));
    EXPECT_EQ(Layers(), "ac");
    KwUndoList undos;
    auto* record = new KwControlUndoRecord(kKwUndoKindDelete);
    record->layer = 2;
    record->card.setObject(card);
    undos.savestate(b, record);
    ASSERT_TRUE(undos.undo());
    EXPECT_EQ(Layers(), "abc");
    EXPECT_EQ(record->kind, kKwUndoKindCreate);
    EXPECT_TRUE(KwObjectHandle(b).isValid());
    ASSERT_TRUE(undos.undo());
    EXPECT_EQ(Layers(), "ac");
    EXPECT_EQ(record->kind, kKwUndoKindDelete);
    EXPECT_EQ(record->layer, 2);
} // the list frees the deleted control

// A drag of the selection with the copy flag copies nothing until the first control moves by a
// grid step; then the copies are dragged, the originals stay, and the move is undone as a whole.
// A drag back to its start records nothing and keeps what the undo list held.
TEST_F(CardEventTest, DraggingTheSelectionCopiesItAtItsFirstGridStep) {
    KwSelectionList selection;
    KwUndoList undos;
    Kwselected = &selection;
    Kwundos = &undos;
    bool saved_grid = Kwgrid;
    uint16_t saved_size = Kwgridsize;
    Kwgrid = true;
    Kwgridsize = 10;
    TestControl* a = Control("a", Rect(0, 0, 10, 10));
    TestControl* b = Control("b", Rect(40, 0, 10, 10));
    selection.add(b, false);
    selection.add(a, false);

    selection.beginMove(0, 0, true);
    selection.continueMove(3, 4); // under half a step: nothing moves, nothing is copied
    EXPECT_EQ(Layers(), "ab");
    EXPECT_EQ(a->getRect().x, 0);
    selection.continueMove(0, 0);
    undos.savestate(a, new KwControlUndoRecord(kKwUndoKindResize));
    EXPECT_FALSE(selection.endMove());
    EXPECT_FALSE(undos.isEmpty());

    selection.beginMove(0, 0, true);
    selection.continueMove(12, 3); // b, first selected, snaps from 52,3 to 50,0: a real step
    EXPECT_EQ(Layers(), "abab"); // copied bottom first, on top, and now first is a's copy
    std::vector<KwObject*> copies = selection.getObjects();
    ASSERT_EQ(copies.size(), 2u);
    auto rect_of = [](KwObject* object) {
        KwRectangle r = object->getRect();
        return std::to_string(r.x) + "," + std::to_string(r.y);
    };
    EXPECT_EQ(rect_of(copies[0]) + " " + rect_of(copies[1]), "10,0 50,0");
    EXPECT_EQ(rect_of(a) + " " + rect_of(b), "0,0 40,0");
    EXPECT_TRUE(copies[1]->getState(kKwControlStateMoving));
    EXPECT_TRUE(selection.endMove());
    ASSERT_TRUE(undos.undo());
    EXPECT_EQ(rect_of(copies[0]) + " " + rect_of(copies[1]), "0,0 40,0");

    Kwgrid = saved_grid;
    Kwgridsize = saved_size;
    selection.clear(false);
    undos.clear();
    Kwselected = nullptr;
    Kwundos = nullptr;
}

TEST_F(CardEventTest, ResizingPastTheOppositeEdgeFlipsAndShiftKeepsTheAspectRatio) {
    auto* a = static_cast<LoggedControl*>(Control("a", Rect(100, 100, 40, 20)));
    Kwdragoffsetx = Kwdragoffsety = 0;
    a->setState(true, kKwControlStateResizeRight);
    a->continueResize(80, 110); // the right edge dragged past the left one
    EXPECT_EQ(a->getRect().x, 80);
    EXPECT_EQ(a->getRect().width, 20);
    EXPECT_TRUE(a->getState(kKwControlStateResizeLeft));
    EXPECT_FALSE(a->getState(kKwControlStateResizeRight));
    EXPECT_EQ(a->flips, 1);
    a->setState(false, kKwControlStateResizeMask);

    auto saved = Kwdisplayservices.eventModifiers;
    Kwdisplayservices.eventModifiers = [] { return uint16_t(1); }; // Shift
    a->applyRect(Rect(100, 100, 40, 20));
    Kwresizeaspect = 0.5;
    a->setState(true, uint32_t(kKwControlStateResizeRight) | kKwControlStateResizeBottom);
    a->continueResize(200, 140); // 100 by 40 asked: the width follows the height at the ratio
    Kwdisplayservices.eventModifiers = saved;
    EXPECT_EQ(a->getRect().height, 40);
    EXPECT_EQ(a->getRect().width, 80);
}

TEST_F(CardEventTest, DoubleClicksSendTheirMessagesUnderTheToolsThatTakeThem) {
    TestControl* a = Control("a", Rect(0, 0, 10, 10));
    struct Case {
        uint16_t tool, button;
        bool taken;
        const char* message; // null: none
    };
    constexpr uint16_t kPencil = 17;
    for (Case test : {Case{kKwToolBrowse, 1, true, "a:mouseDoubleDown 1"},
                      Case{kKwToolPointer, 1, true, "a:mouseDoubleDown 1"},
                      Case{kPencil, 1, false, nullptr}, Case{kPencil, 3, true, "a:mouseDoubleDown 3"},
                      Case{kKwToolBrowse, 5, true, nullptr}}) {
        SCOPED_TRACE(std::to_string(test.tool) + " " + std::to_string(test.button));
        Kwtool = test.tool;
        Take();
        EXPECT_EQ(a->doubleDown(test.button), test.taken);
        EXPECT_EQ(Take(), test.message != nullptr ? Log{test.message} : Log{});
    }
}

TEST_F(CardEventTest, FocusMarginIsTheBorderWidthOnlyWhenFocusedUnderMotif) {
    TestControl* a = Control("a", Rect(0, 0, 10, 10));
    uint16_t saved_look = Kwlookandfeel;
    Kwlookandfeel = kKwLookAndFeelMotif;
    EXPECT_EQ(a->getFocusMargin(), 0);
    a->keyboardFocus();
    EXPECT_EQ(a->getFocusMargin(), Kwfocusborderwidth);
    Kwlookandfeel = kKwLookAndFeelWindowsVista;
    EXPECT_EQ(a->getFocusMargin(), 0);
    Kwlookandfeel = saved_look;
}
} // namespace

namespace {

// A control moved to the top under the mouse takes the mouse at once, from the one it covers.
TEST_F(CardEventTest, RelayeringTheControlUnderTheMouseMovesTheMouseToIt) {
    Kwmousestack.setObject(&stack);
    TestControl* below = Control("a", Rect(10, 10, 20, 20));
    TestControl* above = Control("b", Rect(10, 10, 20, 20));
    EXPECT_TRUE(stack.mouseMove(15, 15));
    EXPECT_EQ(card->getMouseFocusedControl(), above);
    Take();
    EXPECT_TRUE(card->relayer(below, 99));
    std::vector<std::string> sent = Take();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "b:mouseLeave"), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), "a:mouseEnter"), sent.end());
    EXPECT_EQ(card->getMouseFocusedControl(), below);
    Kwmousestack.reset();
}

// A mouseMove handler that sets its own control's layer: the mouse move that the layer change
// makes is not run while the move is being handled, and the control keeps the mouse. A move
// from elsewhere runs the handler again, once. (Each handler here moves the control at most 20
// times, so that a recursion ends.)
TEST_F(CardEventTest, AMouseMoveHandlerThatSetsItsOwnLayerRunsOncePerMove) {
    Kwmousestack.setObject(&stack);
    TestControl* moved = Control("a", Rect(10, 10, 20, 20));
    Control("b", Rect(100, 10, 20, 20));
    int relayers = 0;
    reaction = [&](const std::string& line) {
        if (line.rfind("a:mouseMove", 0) == 0 && relayers++ < 20) {
            EXPECT_TRUE(card->relayer(moved, moved == card->getEntries()->getObject() ? 99 : 1));
        }
    };
    auto moves = [&] {
        std::vector<std::string> sent = Take();
        return std::count_if(sent.begin(), sent.end(), [](const std::string& line) {
            return line.rfind("a:mouseMove", 0) == 0;
        });
    };
    Take();
    EXPECT_TRUE(stack.mouseMove(15, 15));
    EXPECT_EQ(moves(), 1);
    EXPECT_EQ(Layers(), "ba");
    EXPECT_EQ(card->getMouseFocusedControl(), moved);
    EXPECT_TRUE(stack.mouseMove(16, 15));
    EXPECT_EQ(moves(), 1);
    EXPECT_EQ(Layers(), "ab");
    EXPECT_EQ(card->getMouseFocusedControl(), moved);
    reaction = nullptr;
    Kwmousestack.reset();
}

// A mouseMove handler that brings another control to the front under the mouse: the move runs
// again at once and that control takes the mouse. Two handlers that each raise the other still
// end the move (the run made again changes the layers without running it a third time).
TEST_F(CardEventTest, AMouseMoveHandlerThatRaisesAnotherControlGivesItTheMouse) {
    Kwmousestack.setObject(&stack);
    TestControl* b = Control("b", Rect(10, 10, 20, 20));
    TestControl* a = Control("a", Rect(10, 10, 20, 20));
    for (bool each_raises_the_other : {false, true}) {
        SCOPED_TRACE(each_raises_the_other ? "each raises the other" : "a raises b");
        EXPECT_TRUE(card->relayer(a, 99));
        stack.mouseMove(40, 40); // away from both
        EXPECT_EQ(Layers(), "ba");
        int raises = 0;
        reaction = [&](const std::string& line) {
            bool by_a = line.rfind("a:mouseMove", 0) == 0;
            bool by_b = each_raises_the_other && line.rfind("b:mouseMove", 0) == 0;
            if ((by_a || by_b) && raises++ < 20) {
                EXPECT_TRUE(card->relayer(by_a ? b : a, 99));
            }
        };
        Take();
        EXPECT_TRUE(stack.mouseMove(15, 15));
        std::vector<std::string> sent = Take();
        reaction = nullptr;
        EXPECT_NE(std::find(sent.begin(), sent.end(), "b:mouseEnter"), sent.end());
        EXPECT_EQ(card->getMouseFocusedControl(), b);
        EXPECT_LE(raises, 3);
        if (!each_raises_the_other) {
            EXPECT_EQ(Layers(), "ab");
        }
    }
    Kwmousestack.reset();
}

// A mouseEnter handler that raises another control under the mouse gives it the mouse at once;
// the control that lost it takes no move after that.
TEST_F(CardEventTest, AMouseEnterHandlerThatRaisesAnotherControlTakesNoMoveAfterLosingTheMouse) {
    Kwmousestack.setObject(&stack);
    TestControl* b = Control("b", Rect(10, 10, 20, 20));
    Control("a", Rect(10, 10, 20, 20));
    stack.mouseMove(40, 40); // away from both
    ASSERT_EQ(Layers(), "ba");
    reaction = [&](const std::string& line) {
        if (line.rfind("a:mouseEnter", 0) == 0) {
            EXPECT_TRUE(card->relayer(b, 99));
        }
    };
    Take();
    EXPECT_TRUE(stack.mouseMove(15, 15));
    std::vector<std::string> sent = Take();
    reaction = nullptr;
    EXPECT_EQ(card->getMouseFocusedControl(), b);
    EXPECT_NE(std::find(sent.begin(), sent.end(), "b:mouseMove 15 15"), sent.end());
    for (const std::string& line : sent)
        EXPECT_NE(line.rfind("a:mouseMove", 0), 0u) << line;
    Kwmousestack.reset();
}

// A control moved into a group gives up the card's mouse focus on the way; the card finds it
// again under the mouse, here on a control that did not move.
TEST_F(CardEventTest, RelayeringIntoAGroupGivesTheMouseBackToTheControlUnderIt) {
    Kwmousestack.setObject(&stack);
    TestControl* under = Control("a", Rect(10, 10, 20, 20));
    TestControl* moved = Control("b", Rect(100, 10, 20, 20));
    KwGroup* group = Group("g", Rect(200, 10, 20, 20));
    EXPECT_TRUE(stack.mouseMove(15, 15));
    ASSERT_EQ(card->getMouseFocusedControl(), under);
    Take();
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwInterfaceExecRelayerRelativeToControl(ctxt, kKwRelayerToFront, moved, 0, group, 0);
    EXPECT_FALSE(ctxt.hasError());
    EXPECT_EQ(moved->getOwner(), group);
    std::vector<std::string> sent = Take();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "a:mouseEnter"), sent.end());
    EXPECT_EQ(card->getMouseFocusedControl(), under);
    Kwmousestack.reset();
}

// Hiding the control under the mouse sends it mouseLeave through a mouse move of the card under
// the mouse; hiding one with the keyboard focus takes the focus off it.
TEST_F(CardEventTest, HidingTheControlUnderTheMouseSendsMouseLeave) {
    static int16_t mouse_x, mouse_y;
    auto saved_query = Kwdisplayservices.queryMouse;
    Kwdisplayservices.queryMouse = [](int16_t& r_x, int16_t& r_y) {
        r_x = mouse_x;
        r_y = mouse_y;
    };
    Kwmousestack.setObject(&stack);
    TestControl* under = Control("a", Rect(10, 10, 20, 20));
    TestControl* elsewhere = Control("b", Rect(100, 10, 20, 20));
    mouse_x = mouse_y = 15;
    EXPECT_TRUE(card->mouseMove(mouse_x, mouse_y));
    EXPECT_EQ(card->getMouseFocusedControl(), under);
    Take();
    elsewhere->setVisible(false); // not under the mouse: no move
    EXPECT_EQ(Take(), std::vector<std::string>{});
    EXPECT_TRUE(card->focusNext(true));
    ASSERT_TRUE(under->getState(kKwObjectStateFocused));
    Take();
    under->setVisible(false);
    std::vector<std::string> sent = Take();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "a:mouseLeave"), sent.end());
    EXPECT_FALSE(under->getState(kKwObjectStateFocused));
    EXPECT_EQ(card->getMouseFocusedControl(), nullptr);
    Kwmousestack.reset();
    Kwdisplayservices.queryMouse = saved_query;
}

} // namespace
