// Main-loop turns: quitting with nothing left, staying alive for a delayed message or an
// iconified stack, and what a turn clears up after the handlers.
#include "app_test_support.h"

#include "base/clipboard.h"
#include "base/pending-updates.h"

namespace {

// What the countOpenStacks stub reports. It is a global so that the stub can be a lambda without
// captures.
uint32_t g_open_stacks = 0;
// The names of the service calls a turn made, in order.
std::vector<std::string> g_steps;

class MainLoop : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        // The name shows up in the recorded messages: the shutDown sent to the default stack's
        // card is expected as "card:shutDown".
        SetName(card_, "card");
        stack_.cards.push_back(&card_);
        Kwdefaultstack.setObject(&stack_);
        g_open_stacks = 0;
        g_steps.clear();
        Kwmainloopservices.sendMessage = RecordSend;
        Kwmainloopservices.countOpenStacks = [] { return g_open_stacks; };
    }
    TestStack stack_;
    TestObject card_{kKwObjectTypeCard};
};

// With no open or iconified stack, no socket and no pending message, the turn ends before it polls
// for events, hence the empty poll list.
TEST_F(MainLoop, NothingOpenAndNothingPendingSendsShutDownAndQuits) {
    KwMainLoopIteration();
    EXPECT_TRUE(Kwquitting);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"card:shutDown"}));
    EXPECT_TRUE(FakeClock::polls.empty()); // nothing else of the turn ran
}

// The fake clock starts at 1000 and the message is due 10 later, so the wait must end at 1010 and
// not run for the full Kwmaxwait. Shutdown is decided at a later turn, once the queue is found
// empty.
TEST_F(MainLoop, ADelayedMessageKeepsTheEngineAliveUntilItHasRun) {
    RecordingObject target;
    Owned<__KwName> name(MakeName("later"));
    ASSERT_TRUE(screen_->queuePostedMessage(&target, name.get(), FakeClock::now + 10, nullptr));
    KwMainLoopIteration(); // waits, and is woken when the message is due
    EXPECT_FALSE(Kwquitting);
    // The message may run in the turn that waited for it or in the one after; both are accepted. A
    // further turn after delivery would already quit, so it is made only when needed.
    if (g_delivered.empty())
        KwMainLoopIteration();
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"later"}));
    EXPECT_NEAR(FakeClock::now, 1010, 1e-9);
    EXPECT_TRUE(g_sent.empty());
    KwMainLoopIteration();
    EXPECT_TRUE(Kwquitting);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"card:shutDown"}));
}

// Each reason is set with the others at zero, so each is shown to be enough by itself. Kwmaxwait
// is put back by hand at the end, as in the other tests that change it.
TEST_F(MainLoop, AnOpenOrIconifiedStackOrASocketKeepsTheEngineAlive) {
    Kwmaxwait = 1;
    g_open_stacks = 1;
    KwMainLoopIteration();
    EXPECT_FALSE(Kwquitting);
    g_open_stacks = 0;
    Kwiconicstacks = 1;
    KwMainLoopIteration();
    EXPECT_FALSE(Kwquitting);
    Kwiconicstacks = 0;
    Kwruntimesystem.countOpenSockets = [] { return uint32_t(1); };
    KwMainLoopIteration();
    EXPECT_FALSE(Kwquitting);
    EXPECT_TRUE(g_sent.empty());
    Kwmaxwait = 60;
}

TEST_F(MainLoop, ATurnClearsWhatHandlersLeftBehind) {
    g_open_stacks = 1;
    // A zero wait lets the turn go straight through to its clearing up.
    Kwmaxwait = 0;
    // Two nested locks, to show that the turn drops the count to zero and does not merely take one
    // off.
    Kwlockscreen = 2;
    Kwlockmessages = true;
    Kwdragspeed = 30;
    Kwerrorlock = 1;
    Kwexitall = true; // an "exit to top" must not stop every later script
    Kwabortmessages = true;
    Kwabortflag = true;
    Kwbusycursor = true;
    Kwcursor = 5;
    Kwlockmenus = true;
    Kwscripteddrag = true;
    Kwpendingupdates = kKwPendingUpdateRedraw;
    Kwmainloopservices.updateScreen = [](uint32_t bits) {
        g_steps.push_back("update " + std::to_string(bits));
    };
    Kwmainloopservices.resetCursor = [](KwObject*) { g_steps.push_back("cursor"); };
    Kwmainloopservices.updateMenubar = [] { g_steps.push_back("menubar"); };
    Kwmainloopservices.redrawSelection = [] { g_steps.push_back("selection"); };
    KwClipboardsCreate();
    Kwclipboard->lock();
    Kwclipboard->lock();
    // Must match the two lock() calls above: this is the count of locks owed by handlers, and the
    // turn has to release that many before the clipboard is unlocked.
    Kwclipboardscriptlocks = 2;
    Kwmainloopservices.destroyPendingStacks = [] { g_steps.push_back("destroy"); };
    Kwmainloopservices.purgeScriptLists = [] { g_steps.push_back("purge"); };
    KwMainLoopIteration();
    EXPECT_EQ(Kwlockscreen, 0);
    EXPECT_FALSE(Kwlockmessages);
    EXPECT_EQ(Kwdragspeed, 0);
    EXPECT_EQ(Kwerrorlock, 0u);
    EXPECT_FALSE(Kwexitall);
    EXPECT_FALSE(Kwabortmessages);
    EXPECT_FALSE(Kwabortflag);
    EXPECT_FALSE(Kwbusycursor);
    EXPECT_EQ(Kwcursor, 0u);
    EXPECT_FALSE(Kwlockmenus);
    // The order matters here: cursor, menu bar and selection come before the screen update, and
    // pending stacks are destroyed and script lists purged after it. The "1" is the value of the
    // redraw bit set above.
    EXPECT_EQ(g_steps, (std::vector<std::string>{"cursor", "menubar", "selection", "update 1",
                                                 "destroy", "purge"}));
    EXPECT_FALSE(Kwclipboard->isLocked()) << "every lock a handler left is given back";
    EXPECT_EQ(Kwclipboardscriptlocks, 0u);
    KwClipboardsDestroy();
    // The updateScreen stub only records the bits, so the test clears them itself for the tests
    // that follow.
    Kwpendingupdates = 0;
    Kwmaxwait = 60;
}

// The counterpart of the turn above, which set the same cursor 5 without the lock and found it
// back at 0.
TEST_F(MainLoop, ALockedCursorSurvivesTheTurn) {
    g_open_stacks = 1;
    Kwmaxwait = 0;
    Kwlockcursor = true;
    Kwcursor = 5;
    KwMainLoopIteration();
    EXPECT_EQ(Kwcursor, 5u);
    Kwlockcursor = false;
    Kwcursor = 0;
    Kwmaxwait = 60;
}

// A turn makes the recorded stack the default one, and sends traceDone to the trace target before
// dropping it. Because the target is dropped, the second turn sends nothing more.
TEST_F(MainLoop, TheRecordedDefaultStackAndTheTraceTarget) {
    g_open_stacks = 1;
    Kwmaxwait = 0;
    TestStack other;
    Kwrecordeddefaultstack.setObject(&other);
    TestObject traced;
    SetName(traced, "traced");
    Kwtracetarget.setObject(&traced);
    KwMainLoopIteration();
    EXPECT_EQ(Kwdefaultstack.getObject(), &other);
    EXPECT_EQ(g_sent, (std::vector<std::string>{"traced:traceDone"}));
    EXPECT_FALSE(Kwtracetarget.isValid());
    KwMainLoopIteration(); // told once
    EXPECT_EQ(g_sent.size(), 1u);
    Kwmaxwait = 60;
}

TEST_F(MainLoop, SavingAndRestoringTheInterfaceState) {
    TestObject card;
    Kwlockscreen = 3;
    Kwbusycursor = true;
    Kwdynamiccard.setObject(&card);
    screen_->setLockMoves(true);
    KwSavedInterfaceState saved;
    KwInterfaceSaveState(saved);
    EXPECT_FALSE(Kwbusycursor); // cleared by the save
    // Clears the move lock and the dynamic card, so finding them set again at the end proves that
    // the restore brought them back.
    KwInterfaceResetState(false);
    EXPECT_FALSE(screen_->getLockMoves());
    EXPECT_FALSE(Kwdynamiccard.isValid());
    {
        TestObject gone;
        Kwerrorobject.setObject(&gone);
        KwSavedInterfaceState inner;
        KwInterfaceSaveState(inner);
        // Invalidates the handles to the object while the C++ object itself is still in scope, so
        // the restore below meets a saved handle that no longer resolves.
        gone.removeReferences();
        KwInterfaceRestoreState(inner); // a deleted object comes back as none
        EXPECT_FALSE(Kwerrorobject.isValid());
    }
    // The outer state is restored after the inner one, so the nested save and restore must leave
    // it intact.
    KwInterfaceRestoreState(saved);
    EXPECT_EQ(Kwlockscreen, 3);
    EXPECT_TRUE(Kwbusycursor);
    EXPECT_TRUE(screen_->getLockMoves());
    EXPECT_EQ(Kwdynamiccard.getObject(), &card);
    // The globals are put back by hand, and the handle is let go while the local card still
    // exists.
    Kwdynamiccard.reset();
    Kwerrorobject.reset();
    Kwlockscreen = 0;
    Kwbusycursor = false;
}

} // namespace
