// The engine fiber: stacks, the chain of turns, the size-lowering rule and the recursion limit.
#include "app/process-entry.h"
#include "base/engine-fiber.h"
#include "base/script-run-globals.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <iterator>
#include <vector>

namespace {
// Saves and restores the fiber settings; the allocator refuses what the test says.
class EngineFiberTest : public testing::Test {
  protected:
    static inline size_t largest_allowed = SIZE_MAX;
    static inline std::vector<size_t> requests;
    static inline std::vector<uint32_t> fiber_sizes; // Kweffectivestacklimit seen by each turn
    static inline std::vector<uint32_t> next_limits; // what each turn sets Kwstacklimit to
    static inline size_t largest_after_first_turn = SIZE_MAX;

    static void* RefusingAllocator(size_t size) {
        requests.push_back(size);
        return size <= largest_allowed ? KwFiberDefaultStackAllocator(size) : nullptr;
    }

    // Runs once per turn: records the fiber, then asks for the next size or quits.
    static void RecordingTurn() {
        fiber_sizes.push_back(Kweffectivestacklimit);
        size_t turn = fiber_sizes.size() - 1;
        if (turn == 0)
            largest_allowed = largest_after_first_turn;
        if (turn < next_limits.size())
            Kwstacklimit = next_limits[turn];
        else
            Kwquitting = true;
    }

    void SetUp() override {
        largest_allowed = largest_after_first_turn = SIZE_MAX;
        requests.clear();
        fiber_sizes.clear();
        next_limits.clear();
        Kwfiberstackallocator = RefusingAllocator;
        Kwstacklimit = Kweffectivestacklimit = 1024 * 1024;
        Kwrecursionlimit = 400000;
        Kwquitting = false;
    }
    void TearDown() override {
        Kwfiberstackallocator = KwFiberDefaultStackAllocator;
        Kwstacklimit = Kweffectivestacklimit = 1024 * 1024;
        Kwrecursionlimit = 400000;
        Kwquitting = false;
        Kwstackbottom = nullptr;
    }
};

struct DepthProbe {
    void* bottom;
    uint32_t depth_at_bottom;
    uint32_t depth_deeper;
    int* errno_location;
};

uint32_t __attribute__((noinline)) DepthBelow(int levels) {
    volatile char pad[512];
    pad[0] = char(levels);
    uint32_t depth = levels == 0 ? KwFiberStackDepth() : DepthBelow(levels - 1);
    return depth + pad[0] * 0;
}

void Probe(void* context) {
    auto* probe = static_cast<DepthProbe*>(context);
    char frame;
    Kwstackbottom = &frame;
    probe->bottom = &frame;
    probe->depth_at_bottom = KwFiberStackDepth();
    probe->depth_deeper = DepthBelow(20);
    probe->errno_location = Kwerrnolocation;
}
} // namespace

TEST_F(EngineFiberTest, RoutineRunsOnItsOwnStackOnceAndDepthGrowsWithCalls) {
    DepthProbe probe{};
    KwFiber* fiber = KwFiberCreate(256 * 1024, Probe, &probe);
    ASSERT_NE(fiber, nullptr);
    KwFiberRun(fiber);
    char here;
    auto distance = [](void* a, void* b) {
        auto x = reinterpret_cast<intptr_t>(a), y = reinterpret_cast<intptr_t>(b);
        return x > y ? x - y : y - x;
    };
    EXPECT_GT(distance(probe.bottom, &here), 256 * 1024) << "the routine ran on the caller's stack";
    EXPECT_LT(probe.depth_at_bottom, 256u);
    EXPECT_GT(probe.depth_deeper, 20u * 512u);
    EXPECT_EQ(probe.errno_location, &errno);
    probe.depth_deeper = 0;
    KwFiberRun(fiber); // an ended fiber does not run again
    EXPECT_EQ(probe.depth_deeper, 0u);
    KwFiberDelete(fiber);
}

// Start-up's fiber and the main loop's first are made one after the other: the second takes the
// first's stack, which must serve it as a fresh one would (under the address sanitizer too, whose
// shadow still holds the ended fiber's frames); a fiber of another size gets its own.
TEST_F(EngineFiberTest, ADeletedFibersStackServesTheNextFiberOfItsSize) {
    Kwfiberstackallocator = KwFiberDefaultStackAllocator;
    const uint32_t sizes[] = {256 * 1024, 256 * 1024, 512 * 1024, 512 * 1024};
    DepthProbe probes[std::size(sizes)] = {};
    for (size_t i = 0; i < std::size(sizes); i++) {
        SCOPED_TRACE(i);
        KwFiber* fiber = KwFiberCreate(sizes[i], Probe, &probes[i]);
        ASSERT_NE(fiber, nullptr);
        KwFiberRun(fiber);
        KwFiberDelete(fiber);
        EXPECT_LT(probes[i].depth_at_bottom, 256u);
        EXPECT_GT(probes[i].depth_deeper, 20u * 512u);
    }
}

TEST_F(EngineFiberTest, RecursionCheckRefusesBeyondTheLimitUnlessTurnedOff) {
    char frame;
    Kwstackbottom = &frame;
    Kwrecursionlimit = 64 * 1024;
    EXPECT_TRUE(KwRecursionCheckPasses());
    Kwrecursionlimit = 0;
    Kwstackbottom = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(&frame) - 4096);
    EXPECT_FALSE(KwRecursionCheckPasses());
    Kwrecursioncheck = false;
    EXPECT_TRUE(KwRecursionCheckPasses());
    Kwrecursioncheck = true;
}

TEST_F(EngineFiberTest, RefusedStackFailsToCreate) {
    largest_allowed = 0;
    EXPECT_EQ(KwFiberCreate(64 * 1024, Probe, nullptr), nullptr);
}

TEST_F(EngineFiberTest, ChainSizesEachFiberFromTheLimitBetweenTurns) {
    struct Case {
        uint32_t requested;
        size_t largest_allowed;
        uint32_t fiber_size;
        uint32_t recursion_limit;
    };
    const Case cases[] = {
        // A small request is raised to 64 KiB; the recursion limit keeps 64 KiB free.
        {10000, SIZE_MAX, 65536, 0},
        {2 * 1024 * 1024, SIZE_MAX, 2 * 1024 * 1024, 400000},
        // Refused requests come down a MiB at a time.
        {5 * 1024 * 1024, 2 * 1024 * 1024, 2 * 1024 * 1024, 400000},
        {5 * 1024 * 1024 + 4096, 1024 * 1024 + 4096, 1024 * 1024 + 4096, 400000},
        // Lowered below 1 MiB the request stops at 64 KiB rather than 0, and the recursion limit
        // still comes down instead of wrapping round.
        {1024 * 1024, 65536, 65536, 0},
        {3 * 1024 * 1024, 500000, 65536, 0},
        {1024 * 1024, 460000, 65536, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.requested);
        SetUp();
        Kwstacklimit = 768 * 1024; // the first fiber's, unlike every request
        largest_after_first_turn = c.largest_allowed;
        next_limits = {c.requested};
        ASSERT_TRUE(KwEngineRunFiberChain(RecordingTurn));
        ASSERT_EQ(fiber_sizes.size(), 2u);
        EXPECT_EQ(fiber_sizes[0], 768u * 1024u);
        EXPECT_EQ(fiber_sizes[1], c.fiber_size);
        EXPECT_EQ(Kwstacklimit, c.fiber_size) << "the limit reports the lowered size";
        EXPECT_EQ(Kwrecursionlimit, c.recursion_limit);
        EXPECT_LE(Kwrecursionlimit + 65536, c.fiber_size);
    }
}

TEST_F(EngineFiberTest, RecursionLimitIsNeverRaisedByTheChain) {
    Kwrecursionlimit = 100;
    next_limits = {8 * 1024 * 1024};
    ASSERT_TRUE(KwEngineRunFiberChain(RecordingTurn));
    EXPECT_EQ(Kwrecursionlimit, 100u);
    Kwrecursionlimit = 9000000;
    Kwquitting = false;
    fiber_sizes.clear();
    next_limits.clear();
    ASSERT_TRUE(KwEngineRunFiberChain(RecordingTurn));
    EXPECT_EQ(Kwrecursionlimit, 8u * 1024u * 1024u - 65536u);
}

TEST_F(EngineFiberTest, ChainFailsWhenNoFiberCanBeMade) {
    largest_allowed = 32 * 1024;
    Kwstacklimit = 2 * 1024 * 1024;
    EXPECT_FALSE(KwEngineRunFiberChain(RecordingTurn));
    EXPECT_TRUE(fiber_sizes.empty());
    // 2 MiB, 1 MiB, then the 64 KiB floor: nothing smaller is tried.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests.back(), 65536u);
}

TEST_F(EngineFiberTest, QuittingBeforeTheChainRunsNoTurn) {
    Kwquitting = true;
    EXPECT_TRUE(KwEngineRunFiberChain(RecordingTurn));
    EXPECT_TRUE(fiber_sizes.empty());
}

// A turn on the chain's fiber hands a call to the thread's stack (one there nested in it runs
// where it is) and goes on after it, on its fiber, with its locals intact.
struct ThreadStackProbe {
    char* thread_frame = nullptr;
    char* fiber_frame = nullptr;
    char* call_frame = nullptr;
    char* nested_frame = nullptr;
    int steps = 0;
};
ThreadStackProbe s_thread_stack_probe;

void NestedThreadStackCall(void*) {
    char frame;
    s_thread_stack_probe.nested_frame = &frame;
    s_thread_stack_probe.steps++;
}

void ThreadStackCall(void*) {
    char frame;
    s_thread_stack_probe.call_frame = &frame;
    s_thread_stack_probe.steps++;
    KwFiberCallOnThreadStack(NestedThreadStackCall, nullptr);
}

void TurnCallingOnTheThreadStack() {
    char frame;
    int before = 7;
    s_thread_stack_probe.fiber_frame = &frame;
    KwFiberCallOnThreadStack(ThreadStackCall, nullptr);
    EXPECT_EQ(before, 7);
    EXPECT_EQ(s_thread_stack_probe.steps, 2) << "the fiber went on before the call was done";
    s_thread_stack_probe.steps += 10;
    Kwquitting = true;
}

TEST_F(EngineFiberTest, ACallOnTheThreadStackLeavesTheFiberForItsTime) {
    char frame;
    s_thread_stack_probe = {};
    s_thread_stack_probe.thread_frame = &frame;
    ASSERT_TRUE(KwEngineRunFiberChain(TurnCallingOnTheThreadStack));
    EXPECT_EQ(s_thread_stack_probe.steps, 12);
    auto distance = [](const char* a, const char* b) { return a > b ? size_t(a - b) : size_t(b - a); };
    // The fiber's stack is a mapping of its own, far from this one; the calls ran just below here.
    EXPECT_GT(distance(s_thread_stack_probe.fiber_frame, &frame), size_t(1024 * 1024));
    EXPECT_LT(distance(s_thread_stack_probe.call_frame, &frame), size_t(64 * 1024));
    EXPECT_LT(distance(s_thread_stack_probe.nested_frame, &frame), size_t(64 * 1024));
    // Off the chain the routine runs where it is called.
    s_thread_stack_probe.steps = 0;
    KwFiberCallOnThreadStack(NestedThreadStackCall, nullptr);
    EXPECT_EQ(s_thread_stack_probe.steps, 1);
}

// A code the system cannot report whole is 255: 256 must not read as 0, success.
TEST(ExitStatus, IsTheCodeWhenTheSystemCanReportItElse255) {
    const std::pair<int32_t, uint8_t> cases[] = {{0, 0},     {1, 1},     {255, 255}, {-1, 255},
                                                 {256, 255}, {300, 255}, {-256, 255}};
    for (auto [code, seen] : cases)
        EXPECT_EQ(KwExitStatusAsSeen(code), seen) << code;
}

// The setting script's own depth sets a floor (three times it, at least 64 KiB); the fiber's size
// less 64 KiB is the ceiling.
TEST_F(EngineFiberTest, SetRecursionLimitKeepsBetweenTheFloorAndTheCeiling) {
    char frame;
    auto bottomAboveBy = [&](uintptr_t used) {
        Kwstackbottom = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(&frame) + used);
    };
    const struct {
        uintptr_t used;
        uint32_t request;
        uint32_t limit;
    } cases[] = {
        {0, 0, 65536},
        {0, 100000, 100000},
        {0, 5000000, 1024 * 1024 - 65536},
        {0, 1024 * 1024 - 65536, 1024 * 1024 - 65536},
        {40000, 0, 120000},
        {40000, 150000, 150000},
        {400000, 0, 1024 * 1024 - 65536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "used " << c.used << ", request " << c.request);
        bottomAboveBy(c.used);
        KwRecursionLimitSet(c.request);
        // The frame of the call lies a little deeper than the probe's local.
        EXPECT_GE(Kwrecursionlimit, c.limit);
        EXPECT_LE(Kwrecursionlimit, c.limit + 3 * 1024);
    }
}
