// Main-loop costs: a turn with nothing due, and posting and delivering many pending messages.
#include "app/display-base.h"
#include "app/main-loop.h"
#include "app/system-seam.h"
#include "bench-support.h"
#include "objects/object.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

// Every allocation through new is counted, so that a turn can report how many it made. None of the
// replacements is inlined: g++ would otherwise see malloc's blocks reach operator delete, or new's
// reach free, and warn of a mismatch.
static std::atomic<uint64_t> g_allocations{0};

[[gnu::noinline]] void* operator new(size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new(size_t size, const std::nothrow_t&) noexcept {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size != 0 ? size : 1);
}
[[gnu::noinline]] void operator delete(void* block) noexcept {
    std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, size_t) noexcept {
    std::free(block);
}
[[gnu::noinline]] void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}

namespace {

// A clock that stands still, so that waits never sleep and times are exact.
double g_now = 1000.0;
double StillClock() {
    return g_now;
}

struct Screen {
    Screen() {
        Kwruntimesystem.currentTime = StillClock;
        screen = new KwDisplayBase;
        Kwscreen = screen;
    }
    ~Screen() {
        Kwscreen = nullptr;
        delete screen;
        KwRuntimeSystemReset();
    }
    KwDisplayBase* screen;
};

// One turn while a message is pending far ahead: the quit test, a wait that finds nothing due,
// and the clearing up after it. The counter is the allocations per turn; it must be 0.
void BM_IdleTurn(benchmark::State& state) {
    Screen screen;
    KwObject target;
    Kwmaxwait = 0;
    screen.screen->addTimedMessageWithId(&target, KwNAME("later"), g_now + 3600, 0, nullptr);
    KwMainLoopIteration(); // warm: the pool's spare frame exists from here on
    uint64_t before = g_allocations.load();
    for (auto _ : state)
        KwMainLoopIteration();
    state.counters["allocations_per_turn"] =
        double(g_allocations.load() - before) / double(state.iterations());
    screen.screen->cancelMessage(&target, nullptr, nullptr);
    Kwmaxwait = 60;
}
BENCHMARK(BM_IdleTurn);

// n messages posted at random due times, then all delivered, one per call of the handling.
// Descending times are the worst case for a sorted array with linear insertion.
void PostAndDeliver(benchmark::State& state, bool descending) {
    Screen screen;
    KwObject target;
    KwNameRef name = KwNAME("tick");
    const auto count = size_t(state.range(0));
    std::vector<double> dues(count);
    std::mt19937 random(7);
    for (size_t i = 0; i < count; ++i)
        dues[i] = descending ? g_now - double(i) : g_now - double(random() % 100000);
    for (auto _ : state) {
        for (double due : dues)
            screen.screen->addTimedMessage(&target, name, due, nullptr);
        for (;;) {
            double now = g_now, next = g_now + 60;
            if (!screen.screen->handlePendingMessages(now, next, true))
                break;
        }
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}

void BM_PostAndDeliverRandom(benchmark::State& state) {
    PostAndDeliver(state, false);
}
BENCHMARK(BM_PostAndDeliverRandom)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oNLogN);

void BM_PostAndDeliverDescending(benchmark::State& state) {
    PostAndDeliver(state, true);
}
BENCHMARK(BM_PostAndDeliverDescending)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oNLogN);

} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals);
}
