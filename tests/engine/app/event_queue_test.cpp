// The event queue: coalescing, click counting, the wheel, keys, and events for stacks that went.
#include "app/dispatcher.h"
#include "app/event-queue.h"
#include "app_test_support.h"
#include "base/engine-settings.h"
#include "objects/interface-state.h"
#include "objects/object-globals.h"
#include "objects/object.h"

#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// A stack that logs the input it receives as "<name>:<event> <argument>".
class InputStack : public KwObject {
  public:
    explicit InputStack(const char* name) : name_(name) {}
    bool mouseDown(uint16_t button) override { return note("mouseDown", button); }
    bool mouseUp(uint16_t button, bool) override { return note("mouseUp", button); }
    bool doubleDown(uint16_t button) override { return note("doubleDown", button); }
    bool doubleUp(uint16_t button) override { return note("doubleUp", button); }
    // Both halves are logged because note() returns true, so one move leaves two entries, such as
    // "S:mouseMove 20" followed by "S:y 20".
    bool mouseMove(int32_t x, int32_t y) override { return note("mouseMove", x) && note("y", y); }
    // The entry says whether a character came with the key: 'z' with text gives "S:keyDown text
    // 122", while a key without any gives just the number.
    bool keyDown(KwStringRef text, uint32_t key) override {
        return note("keyDown" + std::string(KwStringIsEmpty(text) ? "" : " text"), key);
    }
    bool keyUp(KwStringRef, uint32_t key) override { return note("keyUp", key); }

    // Shared by all instances, so deliveries to different stacks appear in one list in the order
    // they happened; SetUp clears it between tests.
    static inline Strings log;
    static inline Strings triple; // the triple-click flag at each mouseDown

  private:
    // Kwtripleclick is a global, so it is sampled here, during the delivery. Only mouseDown
    // samples it; a doubleDown adds nothing to triple, which therefore has fewer entries than
    // there are presses.
    bool note(const std::string& event, int64_t argument) {
        log.push_back(std::string(name_) + ":" + event + " " + std::to_string(argument));
        if (event == "mouseDown")
            triple.push_back(Kwtripleclick ? "triple" : "-");
        return true;
    }
    // The pointer is kept and the text is not copied, so the name must outlive the stack; the
    // tests pass string literals.
    const char* name_;
};

struct EventQueueTest : testing::Test {
    void SetUp() override {
        KwEventQueueInitialize();
        InputStack::log.clear();
        InputStack::triple.clear();
        Kwclickcount = 0;
        // The click test depends on these limits: its quick presses are 50 apart, well under 250,
        // and all at one position, so the distance limit of 4 never matters.
        Kwdoubleclickinterval = 250;
        Kwclickdelta = 4;
        Kwmousestack.setObject(&stack);
        dispatcher = new KwDispatcher;
        Kwdispatcher = dispatcher;
    }
    void TearDown() override {
        // Finalising comes first, while the dispatcher and the stack still exist, because it can
        // still run the callbacks of notifications left in the queue.
        KwEventQueueFinalize();
        delete dispatcher;
        Kwmousestack.reset();
        // The input state the events left, which the tests after these read as a resting one.
        Kwmodifierstate = 0;
        Kwbuttonstate = 0;
        Kwclickx = Kwclicky = 0;
        Kwclickcount = 0;
    }
    // Relies on KwEventQueueDispatchEvent returning false once nothing is left to dispatch.
    void dispatchAll() {
        while (KwEventQueueDispatchEvent()) {
        }
    }

    InputStack stack{"S"};
    KwDispatcher* dispatcher = nullptr;
};

// The second position replaces the first, so the count stays 1 and the first move delivered has x
// 20, not 10. After the press, the position at 30 has no position directly before it to merge
// with, which makes three events.
TEST_F(EventQueueTest, TwoPositionsInARowCoalesce) {
    KwEventQueuePostMousePosition(&stack, 1, 0, 10, 10);
    KwEventQueuePostMousePosition(&stack, 2, 0, 20, 20);
    EXPECT_EQ(KwEventQueueCount(), 1u);
    KwEventQueuePostMousePress(&stack, 3, 0, kKwMouseButtonDown, 0);
    KwEventQueuePostMousePosition(&stack, 4, 0, 30, 30); // a press between keeps the one before
    EXPECT_EQ(KwEventQueueCount(), 3u);
    dispatchAll();
    EXPECT_EQ(InputStack::log.front(), "S:mouseMove 20");
}

// The presses at 100, 150, 200 and 250 arrive as mouseDown, doubleDown, mouseDown with the triple
// flag, and plain mouseDown. The one at 2000 comes 1750 after the press before it and counts as a
// first click. The doubleDown is not sampled, so five presses give four flags.
TEST_F(EventQueueTest, QuickClicksCountAsDoubleAndTripleClicks) {
    const std::pair<uint32_t, KwMouseButtonState> kPresses[] = {
        {100, kKwMouseButtonDown}, {120, kKwMouseButtonUp},   {150, kKwMouseButtonDown},
        {170, kKwMouseButtonUp},   {200, kKwMouseButtonDown}, {220, kKwMouseButtonUp},
        {250, kKwMouseButtonDown}, {900, kKwMouseButtonUp},   {2000, kKwMouseButtonDown},
    };
    for (auto [time, state] : kPresses)
        KwEventQueuePostMousePress(&stack, time, 0, state, 0);
    dispatchAll();
    EXPECT_EQ(InputStack::log, (Strings{"S:mouseDown 1", "S:mouseUp 1", "S:doubleDown 1",
                                        "S:doubleUp 1", "S:mouseDown 1", "S:mouseUp 1",
                                        "S:mouseDown 1", "S:mouseUp 1", "S:mouseDown 1"}));
    // The third quick press is a triple click, the fourth is not; a slow one starts afresh.
    EXPECT_EQ(InputStack::triple, (Strings{"-", "triple", "-", "-"}));
}

// The deltas are -1 and 1. The second one, 1, is delivered first as key 65309, then the first one,
// -1, as 65310; neither is followed by a keyUp.
TEST_F(EventQueueTest, TheWheelsSecondDeltaComesFirst) {
    KwEventQueuePostMouseWheel(&stack, 1, 0, -1, 1);
    dispatchAll();
    EXPECT_EQ(InputStack::log, (Strings{"S:keyDown 65309", "S:keyDown 65310"}));
}

// Both presses are posted to the fixture's stack, yet the log shows only "M". One posted press
// yields a keyDown and a keyUp, and the second has character 0, so it carries no text; 0xff0d is
// logged as 65293.
TEST_F(EventQueueTest, KeysGoToAnOpenPopupMenu) {
    InputStack menu("M");
    dispatcher->setMenuStack(&menu);
    KwEventQueuePostKeyPress(&stack, 0, 'a', 'a');
    KwEventQueuePostKeyPress(&stack, 0, 0, 0xff0d);
    dispatchAll();
    EXPECT_EQ(InputStack::log,
              (Strings{"M:keyDown text 97", "M:keyUp 97", "M:keyDown 65293", "M:keyUp 65293"}));
}

// The inner block ends the life of "gone" while its key press is still queued. Flushing for the
// other stack then leaves one event of three, the quit.
TEST_F(EventQueueTest, EventsForAStackThatWentAreFlushed) {
    {
        InputStack gone("G");
        KwEventQueuePostKeyPress(&gone, 0, 'x', 'x');
        KwEventQueuePostKeyPress(&stack, 0, 'y', 'y');
        KwEventQueuePostQuit(); // not an input event: kept
    }
    KwEventQueueFlushForStack(&stack);
    EXPECT_EQ(KwEventQueueCount(), 1u);
    KwEventQueuePostKeyPress(&stack, 0, 'z', 'z');
    // Returning true keeps an event. That the first delivery is 122, 'z', also shows that the
    // earlier 'y' was flushed.
    KwEventQueueFilter([](void*, KwObject*, bool is_input) { return is_input; }, nullptr);
    EXPECT_EQ(KwEventQueueCount(), 1u); // the quit went, the key press stayed
    EXPECT_TRUE(KwEventQueueDispatchEvent());
    EXPECT_EQ(InputStack::log.front(), "S:keyDown text 122");
}

// A press without its release is not taken and stays queued. Of the five events finally posted,
// the second call removes the press, the position between and the release, leaving two. The click
// position is the last one before the release, 7,9 and not 50,50, and the modifiers are those of
// the release.
TEST_F(EventQueueTest, AWaitForAClickTakesThePressAndItsRelease) {
    KwEventQueuePostKeyPress(&stack, 0, 'k', 'k');
    KwEventQueuePostMousePress(&stack, 1, 0, kKwMouseButtonDown, 0);
    EXPECT_FALSE(KwEventQueueTakeClick(&stack)); // no release yet
    KwEventQueuePostMousePosition(&stack, 2, 0, 7, 9);
    KwEventQueuePostMousePress(&stack, 3, 0x2, kKwMouseButtonUp, 0);
    KwEventQueuePostMousePosition(&stack, 4, 0, 50, 50);
    // With null, the click posted to the fixture's stack is found without naming that stack.
    EXPECT_TRUE(KwEventQueueTakeClick(nullptr));
    EXPECT_EQ(Kwmodifierstate, 0x2);
    EXPECT_EQ(Kwclickx, 7);
    EXPECT_EQ(Kwclicky, 9);
    EXPECT_EQ(KwEventQueueCount(), 2u); // the key press and the later position stay
}

TEST_F(EventQueueTest, FinalisingCancelsNotifications) {
    // Static, so the lambdas can use it without a capture; it is cleared because its contents
    // would survive a repeated run in the same process.
    static Strings calls;
    calls.clear();
    KwEventQueuePostNotify(
        [](void*, bool dispatched) { calls.push_back(dispatched ? "run" : "cancelled"); }, nullptr);
    KwEventQueuePostNotify(
        [](void*, bool dispatched) { calls.push_back(dispatched ? "run" : "cancelled"); }, nullptr);
    EXPECT_TRUE(KwEventQueueDispatchEvent());
    // The first notification has already run, so only the second is told it was cancelled.
    // TearDown finalises once more, so a second call must be harmless.
    KwEventQueueFinalize();
    EXPECT_EQ(calls, (Strings{"run", "cancelled"}));
}

} // namespace
