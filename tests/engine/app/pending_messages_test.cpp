// Pending messages: queueing order, one message per pass, ids and their limit, waits without
// dispatch, idle postponement, cancelling, listing, and a target deleted before its time.
#include "app_test_support.h"

#include "app/notifications.h"
#include "base/name-constants.h"

#include <cmath>

namespace {

// Drives the display connection's queue of timed messages under a fake clock, so due times, sleeps
// and order can be checked as exact numbers. Tests put messages in through post,
// addTimedMessageWithId or the posting and delaying calls, and take them out with handleOnce, a
// single pass of handlePendingMessages, or with wait, which repeats passes and sleeps between
// them. Deliveries show up in g_delivered as the name with its parameter in brackets, and sleeps
// in FakeClock::polls. The clock reads 1000 when a test begins, so due times lie around that
// number. The last tests cover the services beside the queue: run-loop actions, modal breaks,
// signals, the list of screens and a bare connection's answers.
class PendingMessages : public DisplayTest {
  protected:
    // Queues the way a script's message is queued: addTimedMessage gives the entry the next id
    // from 1 up. Entries that stand for the engine's own go in through addTimedMessageWithId with
    // id 0 instead, and several tests depend on that difference.
    void post(KwObject& target, const char* name, double due, const char* parameter = nullptr) {
        Owned<__KwName> message(MakeName(name));
        screen_->addTimedMessage(&target, message.get(), due,
                                 parameter != nullptr ? TextParameter(parameter) : nullptr);
    }
    // One call of the message handling at the clock's time; the next event time it leaves.
    bool handleOnce(bool dispatch, double& r_next) {
        double now = FakeClock::now;
        // The next event time starts a minute ahead, and the call brings it nearer when an entry
        // is due sooner. With the clock at 1000 it starts at 1060, so a later reading of 1010 can
        // only have come from the queue.
        r_next = now + 60;
        return screen_->handlePendingMessages(now, r_next, dispatch);
    }
    RecordingObject target_;
};

// "early" is posted last but due at 999, so it leads; the two entries for 1000 keep their posting
// order. The fourth pass finds the queue empty, which is why the count stays at 3.
TEST_F(PendingMessages, EqualTimesGoFirstInFirstOutOnePerPass) {
    post(target_, "first", 1000);
    post(target_, "second", 1000, "2");
    post(target_, "early", 999);
    double next;
    std::vector<size_t> delivered_after_each;
    for (int pass = 0; pass < 4; ++pass) {
        handleOnce(true, next);
        delivered_after_each.push_back(g_delivered.size());
    }
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"early", "first", "second(2)"}));
    EXPECT_EQ(delivered_after_each, (std::vector<size_t>{1, 2, 3, 3}));
    EXPECT_EQ(screen_->getPendingMessageCount(), 0u);
}

// Posted out of order on purpose: the entry for 1010 must set the next event time although the one
// for 1030 was queued before it. Neither is due at 1000, so the call returns false.
TEST_F(PendingMessages, TheNextEventTimeIsTheFirstDueEntry) {
    post(target_, "later", 1030);
    post(target_, "soon", 1010);
    double next;
    EXPECT_FALSE(handleOnce(true, next));
    EXPECT_EQ(next, 1010);
    EXPECT_TRUE(g_delivered.empty());
}

// The two sleeps of 5 seconds add up to the 10 asked for: the first runs from 1000 to 1005, when
// "c" is due, the second to the deadline at 1010. Sending messages doesn't end the wait early,
// because its last argument is false.
TEST_F(PendingMessages, AWaitSendsOneMessagePerPassAndSleepsUntilTheNextIsDue) {
    post(target_, "a", 1000);
    post(target_, "b", 1000);
    post(target_, "c", 1005);
    EXPECT_FALSE(screen_->wait(10, true, false));
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"a", "b", "c"}));
    // b is due at once after a; after b a poll only looks, then sleeps until c is due; after c
    // it looks again and sleeps to the deadline.
    EXPECT_EQ(FakeClock::polls, (std::vector<double>{0, 5, 0, 5}));
}

TEST_F(PendingMessages, ANegativeDurationOrOneThatIsNoNumberIsOnePass) {
    for (double duration : {-1.0, std::nan("")}) {
        SCOPED_TRACE(duration);
        g_delivered.clear();
        post(target_, "a", 1000);
        post(target_, "b", 1000);
        FakeClock::tick = 0.001; // so that a wait that never ends would not stand still either
        screen_->wait(duration, true, false);
        EXPECT_EQ(g_delivered, (std::vector<std::string>{"a"}));
        EXPECT_TRUE(FakeClock::polls.empty());
        // Just one pass ran, so "b" is still queued. With neither name nor parameter given, the
        // call clears whatever is left for the target, and the second duration starts with its own
        // two messages alone.
        screen_->cancelMessage(&target_, nullptr, nullptr);
    }
}

// Work another thread handed in may queue a message for now: the wait looks again at once rather
// than sleeping to the time it had before the work ran.
TEST_F(PendingMessages, AMessageQueuedByANotificationIsSentInTheSameWait) {
    // Static, because the lambda below must turn into a plain function pointer and so can't
    // capture the target.
    static RecordingObject* target;
    target = &target_;
    auto queue_now = [](void*) {
        Owned<__KwName> name(MakeName("handedIn"));
        Kwscreen->addTimedMessage(target, name.get(), FakeClock::now, nullptr);
    };
    // The unary plus turns the lambda into a function pointer first; reinterpret_cast can't take
    // the closure object itself.
    ASSERT_TRUE(KwNotifyPush(reinterpret_cast<void*>(+queue_now), nullptr, false, false, false));
    screen_->wait(10, true, false);
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"handedIn"}));
    EXPECT_EQ(FakeClock::polls, (std::vector<double>{0, 0, 10})); // sent at once, then sleeps
}

// "b" is due as well, yet the first message counts as the event that ends the wait. The clock
// still at 1000 shows that no time was slept away.
TEST_F(PendingMessages, AnyEventEndsTheWaitAfterTheFirstMessage) {
    post(target_, "a", 1000);
    post(target_, "b", 1000);
    screen_->wait(10, true, true);
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"a"}));
    EXPECT_EQ(FakeClock::now, 1000);
}

TEST_F(PendingMessages, WithoutDispatchScriptMessagesStayAndIdleMovesOn) {
    // The idle rate is in milliseconds: an idle message put off at 1000 comes due at 1000.25, so
    // the call at 1000.2 below still finds nothing to send.
    Kwidlerate = 250;
    post(target_, "script", 990); // a script's message: id 1
    screen_->addTimedMessageWithId(&target_, KwN_idle, 995, 0, nullptr);
    Owned<__KwName> engine_timer(MakeName("internal"));
    screen_->addTimedMessageWithId(&target_, engine_timer.get(), 998, 0, nullptr);
    double next;
    // Without dispatch the pass goes beyond the two earlier entries, due at 990 and 995, and sends
    // the engine's message due at 998. Id 0 and a name other than idle are what let it through.
    EXPECT_TRUE(handleOnce(false, next));
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"internal"}));
    // The script's message is as late as ever but stays; idle now waits a quarter second.
    EXPECT_FALSE(handleOnce(false, next));
    EXPECT_EQ(screen_->getPendingMessageCount(), 2u);
    FakeClock::now = 1000.2;
    EXPECT_FALSE(handleOnce(false, next));
    FakeClock::now = 1000.25;
    EXPECT_TRUE(handleOnce(true, next)); // dispatching again: the script message, then idle
    EXPECT_TRUE(handleOnce(true, next));
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"internal", "script", "idle"}));
}

// With a rate of zero, idle is put off to the present moment and is due again straight away. A
// pass that kept going while something was due would never return, so each entry may be moved just
// once per pass.
TEST_F(PendingMessages, AnIdleRateOfZeroMovesIdleOncePerPass) {
    Kwidlerate = 0;
    screen_->addTimedMessageWithId(&target_, KwN_idle, 990, 0, nullptr);
    double next;
    EXPECT_FALSE(handleOnce(false, next)); // returns: idle was moved to now, not sent
    EXPECT_EQ(next, 1000);
    EXPECT_EQ(screen_->getPendingMessageCount(), 1u);
    FakeClock::tick = 0.001; // the wait never sleeps: time passes only as the clock is read
    EXPECT_FALSE(screen_->wait(0.5, false, false)); // and a wait without dispatch ends on time
    EXPECT_TRUE(g_delivered.empty());
    EXPECT_GE(FakeClock::now, 1000.5);
}

// Two posts with the same target, name and time are not merged: each takes its own entry and id,
// so cancelling id 1 leaves the entry with id 2.
TEST_F(PendingMessages, IdsStartAtOneAndPostingPutsTheIdInTheResult) {
    Owned<__KwName> name(MakeName("tick"));
    ASSERT_TRUE(screen_->queuePostedMessage(&target_, name.get(), 1001, nullptr));
    EXPECT_EQ(resultText(), "1");
    ASSERT_TRUE(screen_->queuePostedMessage(&target_, name.get(), 1001, nullptr));
    EXPECT_EQ(resultText(), "2");
    screen_->cancelMessageById(1);
    EXPECT_EQ(screen_->getPendingMessageCount(), 1u);
    // 0 is no script's id: the engine's own messages cannot be cancelled by it.
    screen_->addTimedMessageWithId(&target_, KwN_idle, 1000, 0, nullptr);
    screen_->cancelMessageById(0);
    EXPECT_EQ(screen_->getPendingMessageCount(), 2u);
}

// The limit is on the entries pending, not on the ids handed out: once one is cancelled, posting
// works again although the ids have passed 65536.
TEST_F(PendingMessages, PostingRefusesAt65536Pending) {
    Owned<__KwName> name(MakeName("tick"));
    for (uint32_t i = 0; i < 65536; ++i)
        screen_->addTimedMessage(&target_, name.get(), 2000, nullptr);
    // A known text goes into the result first, so that a refused post can be seen to leave the
    // result alone.
    Owned<__KwString> before(MakeString("unchanged"));
    Kwresult->setValueRef(before.get());
    EXPECT_FALSE(screen_->queuePostedMessage(&target_, name.get(), 2000, nullptr));
    EXPECT_EQ(resultText(), "unchanged");
    screen_->cancelMessageById(7);
    EXPECT_TRUE(screen_->queuePostedMessage(&target_, name.get(), 2000, nullptr));
    // The loop used ids 1 to 65536 and the refused post used none, so the next one is 65537. The
    // id 7 that was freed is not given out again.
    EXPECT_EQ(resultText(), "65537");
}

TEST_F(PendingMessages, ADeletedTargetsMessageIsDroppedWhenDue) {
    auto* doomed = new RecordingObject;
    post(*doomed, "never", 1000);
    post(target_, "after", 1000);
    KwObjectPoolPush(true);
    doomed->removeReferences(); // leaving the tree cancels its messages at once
    doomed->scheduleDeletion(false);
    KwObjectPoolPop(true);
    EXPECT_EQ(screen_->getPendingMessageCount(), 1u);

    // A handle that empties without the cancellation is dropped when due.
    auto* other = new RecordingObject;
    post(*other, "never", 1000);
    KwObjectPoolPush(true);
    other->scheduleDeletion(false);
    KwObjectPoolPop(true);
    double next;
    // "after" was queued before the second "never" and both are due at 1000, so it goes first. The
    // next call also returns true although it delivers nothing: dropping an entry with a dead
    // target counts as handling one.
    EXPECT_TRUE(handleOnce(true, next));
    EXPECT_TRUE(handleOnce(true, next));
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"after"}));
    EXPECT_EQ(screen_->getPendingMessageCount(), 0u);
}

// A message queued for now, with a parameter for each text given, under the next id.
TEST_F(PendingMessages, AddingAMessageWithTheTextsGiven) {
    std::vector<std::string> parameters;
    struct ParameterRecorder : RecordingObject {
        std::vector<std::string>* seen;
        // Joins the whole parameter chain into one text, such as "[a][b]", since the base class's
        // record is not what this test compares. seen has to be set before any message is
        // delivered.
        uint32_t timer(KwNameRef name, KwParameter* chain) override {
            std::string text;
            for (KwParameter* parameter = chain; parameter != nullptr;
                 parameter = parameter->getNext())
                text += "[" + ParameterText(parameter) + "]";
            seen->push_back(text);
            return RecordingObject::timer(name, chain);
        }
    } target;
    target.seen = &parameters;
    Owned<__KwName> name(MakeName("m"));
    Owned<__KwString> first(MakeString("a")), second(MakeString("b"));
    screen_->addMessage(&target, name.get(), first.get(), second.get());
    // A null first text adds no empty parameter: the second text becomes the first in the chain,
    // giving "[b]" and not "[][b]".
    screen_->addMessage(&target, name.get(), nullptr, second.get());
    screen_->addMessage(&target, name.get(), nullptr, nullptr);
    EXPECT_TRUE(screen_->queuePostedMessage(&target, name.get(), 1000, nullptr));
    EXPECT_EQ(resultText(), "4") << "each took the next id";
    // A wait of zero seconds is one pass and sends one message, so three waits deliver the three
    // added messages; the fourth, posted to read its id, is not among those compared.
    screen_->wait(0, true, false);
    screen_->wait(0, true, false);
    screen_->wait(0, true, false);
    EXPECT_EQ(parameters, (std::vector<std::string>{"[a][b]", "[b]", ""}));
}

// Names match whatever their case, and a null argument matches anything. "PING" with "x" takes out
// the first entry, "PING" alone the second, and the target alone "pong". The entry for the other
// object outlasts all three calls.
TEST_F(PendingMessages, CancellingByObjectNameAndFirstParameter) {
    RecordingObject other;
    post(target_, "Ping", 1001, "x");
    post(target_, "ping", 1001, "y");
    post(target_, "pong", 1001, "x");
    post(other, "ping", 1001, "x");
    Owned<__KwName> ping(MakeName("PING"));
    Owned<__KwString> x(MakeString("x"));
    screen_->cancelMessage(&target_, ping.get(), x.get());
    EXPECT_EQ(screen_->getPendingMessageCount(), 3u);
    screen_->cancelMessage(&target_, ping.get(), nullptr);
    EXPECT_EQ(screen_->getPendingMessageCount(), 2u);
    screen_->cancelMessage(&target_, nullptr, nullptr);
    EXPECT_EQ(screen_->getPendingMessageCount(), 1u);
}

// A plain delay replaces the earlier entry for the same target and name; a delay with a value
// replaces only one with the same value. So "1" moves from 100 to 300 while "2" stays at 100 and
// the plain entry at 200. The delays are milliseconds, and all three fit into the wait of one
// second.
TEST_F(PendingMessages, DelayingReplacesTheEarlierMessage) {
    Owned<__KwName> blink(MakeName("internal"));
    screen_->delayMessage(&target_, blink.get(), 500);
    screen_->delayMessage(&target_, blink.get(), 200);
    EXPECT_EQ(screen_->getPendingMessageCount(), 1u);
    Owned<__KwString> one(MakeString("1")), two(MakeString("2"));
    screen_->delayMessageWithValue(&target_, one.get(), blink.get(), 100);
    screen_->delayMessageWithValue(&target_, two.get(), blink.get(), 100);
    screen_->delayMessageWithValue(&target_, one.get(), blink.get(), 300);
    EXPECT_EQ(screen_->getPendingMessageCount(), 3u);
    screen_->wait(1, true, false);
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"internal(2)", "internal", "internal(1)"}));
}

// The fields are the id, the due time, the name and the target. The idle message is queued too,
// but its id is 0, so it is left out although it is due sooner.
TEST_F(PendingMessages, TheListHoldsScriptMessagesOfLiveTargets) {
    TestStack stack;
    SetName(stack, "Home");
    post(stack, "tick", 1002.5);
    screen_->addTimedMessageWithId(&stack, KwN_idle, 1001, 0, nullptr); // the engine's own
    ExecContextFixture fixture;
    Owned<__KwString> text;
    ASSERT_TRUE(screen_->listPendingMessages(fixture.ctxt, text.out()));
    EXPECT_EQ(TextOf(text.get()), "1,1002.5,tick,stack \"Home\"");
}

// The state is set aside and reset before the handler runs and put back after it. Kwerrorlock
// returning to 3 shows the restoring; Kwdragspeed shows that the handler's own change is undone,
// which Kwlockmessages can't, being true both ways.
TEST_F(PendingMessages, ADeliveryRunsWithAFreshInterfaceStateAndGetsItsOwnBack) {
    Kwlockmessages = true;
    Kwerrorlock = 3;
    Kwexitall = true;
    bool saw_reset = false;
    target_.on_timer = [&] {
        saw_reset = !Kwlockmessages && Kwerrorlock == 0 && !Kwexitall;
        Kwlockmessages = true; // left behind by the handler
        Kwdragspeed = 9;
    };
    post(target_, "tick", 1000);
    double next;
    handleOnce(true, next);
    EXPECT_TRUE(saw_reset);
    EXPECT_TRUE(Kwlockmessages);
    EXPECT_EQ(Kwerrorlock, 3u);
    EXPECT_EQ(Kwdragspeed, 0); // the saved drag speed is back too
}

TEST_F(PendingMessages, RunloopActionsRunOnEveryPassAndAreCounted) {
    static int runs;
    runs = 0;
    auto count = [](void*) { runs++; };
    KwRunloopAction* first;
    KwRunloopAction* again;
    ASSERT_TRUE(screen_->addRunloopAction(count, nullptr, first));
    ASSERT_TRUE(screen_->addRunloopAction(count, nullptr, again));
    // Adding the same callback and context again returns the existing action with one more
    // reference, so it still runs once per pass and needs two removals.
    EXPECT_EQ(first, again);
    screen_->wait(-1, true, false);
    EXPECT_EQ(runs, 1);
    screen_->removeRunloopAction(first);
    screen_->wait(-1, true, false);
    EXPECT_EQ(runs, 2); // one reference left
    screen_->removeRunloopAction(first);
    screen_->wait(-1, true, false);
    EXPECT_EQ(runs, 2);
}

// The loops are told from the innermost outwards, hence 2 before 1. Breaking them does not take
// the records off the list: each loop still pops its own, and must do so before the record goes
// out of scope.
TEST_F(PendingMessages, BreakingModalLoopsTellsEveryLoop) {
    static std::vector<int> broken;
    broken.clear();
    auto record = [](void* context) { broken.push_back(*static_cast<int*>(context)); };
    int one = 1, two = 2;
    KwModalBreak outer{record, &one, nullptr, false}, inner{record, &two, nullptr, false};
    screen_->pushModalBreak(&outer);
    screen_->pushModalBreak(&inner);
    screen_->breakModalLoops();
    EXPECT_EQ(broken, (std::vector<int>{2, 1}));
    EXPECT_TRUE(outer.broken && inner.broken);
    screen_->popModalBreak();
    screen_->popModalBreak();
}

TEST_F(PendingMessages, SignalsGoToTheDefaultStacksCard) {
    Kwmainloopservices.sendMessage = RecordSend;
    TestStack stack;
    TestObject card(kKwObjectTypeCard);
    SetName(card, "c");
    stack.cards.push_back(&card);
    Kwdefaultstack.setObject(&stack);
    Kwsiguser1 = 2;
    Kwsiguser2 = 1;
    screen_->wait(-1, true, false);
    // The counters hold how often each signal arrived: two of the first and one of the second give
    // three messages, the first signal's before the second's. One pass sends them all and brings
    // both counters back to zero.
    EXPECT_EQ(g_sent, (std::vector<std::string>{"c:signal(1)", "c:signal(1)", "c:signal(2)"}));
    EXPECT_EQ(Kwsiguser1 + Kwsiguser2, 0);
}

// Two screens side by side; the connection lists them.
class TwoScreens : public KwDisplayBase {
  public:
    // The array comes from new[] and is handed over through r_displays; this class keeps no
    // pointer to it, so releasing it is up to the caller's side.
    bool listDisplays(bool, KwDisplayInfo*& r_displays, uint32_t& r_count) override {
        r_displays = new KwDisplayInfo[2]{{0, {0, 0, 1000, 800}, {0, 0, 1000, 760}, 1.0f},
                                          {1, {1000, 0, 800, 600}, {1000, 0, 800, 600}, 2.0f}};
        r_count = 2;
        return true;
    }
};

TEST(DisplayScreens, TheNearestScreenByOverlapThenByCentre) {
    TwoScreens screens;
    const KwDisplayInfo* displays;
    ASSERT_EQ(screens.getDisplays(false, displays), 2u);
    // The rectangle covers x from 900 to 1200: 100 pixels on screen 0 and 200 on screen 1. In the
    // two cases below nothing overlaps, so the distance between centres decides.
    EXPECT_EQ(screens.getNearestDisplay(KwRectangle{900, 100, 300, 100})->index, 1u);  // more on 1
    EXPECT_EQ(screens.getNearestDisplay(KwRectangle{-500, 300, 100, 100})->index, 0u); // off all
    EXPECT_EQ(screens.getNearestDisplay(KwRectangle{1900, 900, 50, 50})->index, 1u);
    float scale;
    ASSERT_TRUE(screens.getMaxPixelScale(scale));
    EXPECT_EQ(scale, 2.0f);
    // Starts as true, so that the false below must have been written by the call, which found the
    // same screens as before.
    bool changed = true;
    screens.updateDisplayInfo(changed);
    EXPECT_FALSE(changed);
    screens.clearDisplayInfo();
}

TEST(DisplayDefaults, TheInertConnection) {
    KwDisplayBase screen;
    Owned<__KwString> sound;
    ASSERT_TRUE(screen.getBeepSound(sound.out()));
    EXPECT_EQ(TextOf(sound.get()), "system");
    Owned<__KwString> internal(MakeString("Internal")), other(MakeString("bell"));
    EXPECT_TRUE(screen.setBeepSound(internal.get()));
    EXPECT_FALSE(screen.setBeepSound(other.get()));
    Owned<__KwString> kept;
    ASSERT_TRUE(screen.getBeepSound(kept.out()));
    EXPECT_EQ(TextOf(kept.get()), "Internal");
    KwRectangle geometry;
    EXPECT_TRUE(screen.callGetWindowGeometry(nullptr, geometry));
    EXPECT_EQ(geometry.width, 32);
    EXPECT_EQ(screen.callGetWidth(), 1);
    const KwDisplayInfo* displays;
    EXPECT_EQ(screen.getDisplays(true, displays), 0u);
    // With no screens listed there is no nearest one, so callers have to expect null, while the
    // largest scale still comes out as 1.
    EXPECT_EQ(screen.getNearestDisplay(KwRectangle{0, 0, 10, 10}), nullptr);
    float scale;
    EXPECT_TRUE(screen.getMaxPixelScale(scale));
    EXPECT_EQ(scale, 1.0f);
    EXPECT_EQ(KwKeyCodeToLower('A'), uint32_t('a'));
    // The letter is lowered within the offset range and the offset is kept. A code that stands for
    // no letter, as in the next line, comes back unchanged.
    EXPECT_EQ(KwKeyCodeToLower(0x1000000 + 'Q'), 0x1000000u + 'q');
    EXPECT_EQ(KwKeyCodeToLower(0xff0d), 0xff0du);
}

} // namespace
