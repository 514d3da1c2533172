// Cross-thread notifications: order, blocking pushes on and off the engine thread, finalisation
// with queued and blocked senders, and a push that wakes a long wait.
#include "app_test_support.h"

#include "app/notifications.h"
#include "system/system-interface.h"
#include "system/system-settings.h"

#include <atomic>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

namespace {

std::vector<int> g_ran;
std::vector<int> g_cancelled;

void Record(void* context) {
    g_ran.push_back(*static_cast<int*>(context));
}

void RecordCancellable(void* context, bool cancelled) {
    (cancelled ? g_cancelled : g_ran).push_back(*static_cast<int*>(context));
}

void* AsCallback(void (*callback)(void*)) {
    return reinterpret_cast<void*>(callback);
}

void* AsCallback(void (*callback)(void*, bool)) {
    return reinterpret_cast<void*>(callback);
}

class Notifications : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(KwNotifyInitialize());
        g_ran.clear();
        g_cancelled.clear();
    }
    void TearDown() override { KwNotifyFinalize(); }
};

TEST_F(Notifications, NonBlockingPushesRunInOrder) {
    int one = 1, two = 2, three = 3;
    for (int* n : {&one, &two, &three})
        ASSERT_TRUE(KwNotifyPush(AsCallback(Record), n, false, false, false));
    EXPECT_TRUE(g_ran.empty()); // queued, even on the engine thread
    EXPECT_TRUE(KwNotifyDispatch(false));
    EXPECT_EQ(g_ran, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(KwNotifyDispatch(false));
}

TEST_F(Notifications, TheSafePointQueueRunsOnlyAtASafePoint) {
    int normal = 1, safe = 2;
    ASSERT_TRUE(KwNotifyPush(AsCallback(Record), &safe, false, true, false));
    ASSERT_TRUE(KwNotifyPush(AsCallback(Record), &normal, false, false, false));
    EXPECT_TRUE(KwNotifyDispatch(false));
    EXPECT_EQ(g_ran, (std::vector<int>{1}));
    EXPECT_TRUE(KwNotifyDispatch(true));
    EXPECT_EQ(g_ran, (std::vector<int>{1, 2}));
}

TEST_F(Notifications, ABlockingPushOnTheEngineThreadRunsAtOnce) {
    int n = 7;
    EXPECT_TRUE(KwNotifyPush(AsCallback(RecordCancellable), &n, true, false, true));
    EXPECT_EQ(g_ran, (std::vector<int>{7}));
    EXPECT_FALSE(KwNotifyDispatch(true)); // nothing was queued
    // The safe-point queue cannot be waited for from the thread that would run it.
    EXPECT_FALSE(KwNotifyPush(AsCallback(Record), &n, true, true, false));
    EXPECT_EQ(g_ran.size(), 1u);
}

TEST_F(Notifications, APushAfterFinalisationFails) {
    KwNotifyFinalize();
    int n = 1;
    EXPECT_FALSE(KwNotifyPush(AsCallback(Record), &n, false, false, false));
    std::thread other(
        [&] { EXPECT_FALSE(KwNotifyPush(AsCallback(Record), &n, true, false, false)); });
    other.join();
    EXPECT_TRUE(KwNotifyInitialize()); // and the module starts again
    EXPECT_FALSE(KwNotifyDispatch(true));
    EXPECT_TRUE(g_ran.empty());
}

TEST_F(Notifications, ABlockingSenderWaitsUntilTheEngineThreadRanItsCallback) {
    int n = 5;
    std::atomic<bool> returned{false};
    std::thread sender([&] {
        EXPECT_TRUE(KwNotifyPush(AsCallback(Record), &n, true, false, false));
        returned = true;
    });
    while (!KwNotifyDispatch(false))
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    sender.join();
    EXPECT_TRUE(returned);
    EXPECT_EQ(g_ran, (std::vector<int>{5}));
}

// A sender that tests whether its callback has run and then goes to sleep must not miss the
// engine thread finishing it in between: over many quick round trips some finish lands there.
// A lost wake-up leaves the sender asleep for good, so the engine thread gives up after a while
// and the sender, whose state outlives the test, is left behind.
TEST_F(Notifications, EveryBlockingSenderOfManyQuickRoundTripsIsWoken) {
    constexpr int kRounds = 3000;
    struct Shared {
        std::atomic<int> returned{0};
        int number = 0;
    };
    auto shared = std::make_shared<Shared>();
    std::thread sender([shared] {
        for (int round = 0; round < kRounds; ++round) {
            if (!KwNotifyPush(AsCallback(Record), &shared->number, true, false, false))
                return;
            ++shared->returned;
        }
    });
    auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (shared->returned < kRounds && std::chrono::steady_clock::now() < give_up)
        KwNotifyDispatch(false);
    EXPECT_EQ(shared->returned, kRounds);
    EXPECT_EQ(g_ran.size(), size_t(shared->returned.load()));
    if (shared->returned == kRounds)
        sender.join();
    else
        sender.detach();
}

TEST_F(Notifications, FinalisationCancelsQueuedCallbacksAndWakesBlockedSenders) {
    int queued = 1, blocked = 2, plain = 3;
    ASSERT_TRUE(KwNotifyPush(AsCallback(RecordCancellable), &queued, false, false, true));
    ASSERT_TRUE(KwNotifyPush(AsCallback(Record), &plain, false, true, false));
    KwNotifyTakeWake(); // the pushes above set the wake event
    std::atomic<int> answer{-1};
    std::thread sender([&] {
        answer = KwNotifyPush(AsCallback(RecordCancellable), &blocked, true, false, true) ? 1 : 0;
    });
    ASSERT_TRUE(WakeIsSetWithin(5000)); // set again: the sender's record is queued
    KwNotifyFinalize();
    sender.join();
    EXPECT_EQ(answer, 0); // the callback never ran: the push does not report success
    EXPECT_TRUE(g_ran.empty());
    EXPECT_EQ(g_cancelled, (std::vector<int>{1, 2})); // the plain callback is not called at all
}

// Seconds that a 10-second wait for any event lasts when another thread pushes the number soon
// after it began.
double SecondsUntilAPushEndsALongWait(KwDisplayBase& screen, int& number) {
    auto start = std::chrono::steady_clock::now();
    std::thread pusher([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(KwNotifyPush(AsCallback(Record), &number, false, false, false));
    });
    screen.wait(10, true, true);
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    pusher.join();
    return waited;
}

TEST_F(Notifications, APushFromAnotherThreadWakesALongWait) {
    KwDisplayBase screen;
    KwDisplayBase* saved = std::exchange(Kwscreen, &screen);
    int n = 9;
    EXPECT_LT(SecondsUntilAPushEndsALongWait(screen, n), 2.0);
    screen.wait(0, true, false); // the next pass runs it
    EXPECT_EQ(g_ran, (std::vector<int>{9}));
    Kwscreen = saved;
}

// Before the system interface starts and after it stops the runtime polls the wake event itself;
// an endless time-out still sleeps until the event is set.
TEST_F(Notifications, TheRuntimesOwnPollSeesTheWakeEventWhateverTheTimeOut) {
    ASSERT_EQ(Kwsysteminterface, nullptr);
    KwRuntimeSystemReset();
    int n = 3;
    ASSERT_TRUE(KwNotifyPush(AsCallback(Record), &n, false, false, false));
    for (double timeout : {0.0, 10.0, 1e300, std::numeric_limits<double>::infinity()})
        EXPECT_TRUE(Kwruntimesystem.pollSockets(timeout, KwNotifyGetWakeDescriptor())) << timeout;
    EXPECT_TRUE(KwNotifyDispatch(false));
}

// The product's wait sleeps in the system interface's poll, headless as well.
TEST_F(Notifications, APushWakesTheSystemInterfacesPollWithoutAUserInterface) {
    KwVariable* result;
    ASSERT_TRUE(KwVariableCreate(result));
    KwVariable* saved_result = std::exchange(Kwresult, result);
    bool saved_noui = std::exchange(Kwnoui, true);
    ASSERT_TRUE(KwS_initialize());
    KwDisplayBase screen;
    int n = 4;
    EXPECT_LT(SecondsUntilAPushEndsALongWait(screen, n), 2.0);
    KwS_finalize();
    Kwnoui = saved_noui;
    Kwresult = saved_result;
    result->destroy();
}

TEST_F(Notifications, ATimedMessageFromAnotherThreadWakesALongWait) {
    KwDisplayBase screen;
    KwDisplayBase* saved = std::exchange(Kwscreen, &screen);
    RecordingObject target;
    g_delivered.clear();
    Owned<__KwName> name(MakeName("fromThread"));
    auto start = std::chrono::steady_clock::now();
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        screen.addTimedMessage(&target, name.get(), 0, nullptr);
    });
    screen.wait(10, true, true);
    poster.join();
    if (g_delivered.empty()) // woken by the post; the message follows on the next pass
        screen.wait(0, true, true);
    double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(waited, 2.0);
    EXPECT_EQ(g_delivered, (std::vector<std::string>{"fromThread"}));
    Kwscreen = saved;
}

} // namespace
