// Handlers parsed and run in process: loops of add and put after, calls of one-line handlers.
#include "bench-support.h"
#include "handler-run-support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

// Every allocation of the process, C and C++ alike, counted on its way to the C library, so that
// a loop can show what it allocates per pass.
static size_t allocations = 0;
extern "C" void* __libc_malloc(size_t size);
extern "C" void* __libc_calloc(size_t count, size_t size);
extern "C" void* __libc_realloc(void* block, size_t size);
extern "C" void* malloc(size_t size) {
    allocations++;
    return __libc_malloc(size);
}
extern "C" void* calloc(size_t count, size_t size) {
    allocations++;
    return __libc_calloc(count, size);
}
extern "C" void* realloc(void* block, size_t size) {
    allocations++;
    return __libc_realloc(block, size);
}

namespace {

// Runs the handler "run" of the script, whose loop makes passes passes, once per iteration, and
// reports the time and the allocations of one pass.
void RunLoop(benchmark::State& state, const char* script, int64_t passes) {
    KwBenchScriptObject object(script);
    double total_ns = 0;
    size_t total_allocations = 0;
    for (auto _ : state) {
        size_t before = allocations;
        auto start = std::chrono::steady_clock::now();
        if (!object.run())
            state.SkipWithError("the handler failed");
        auto end = std::chrono::steady_clock::now();
        total_allocations += allocations - before;
        total_ns += std::chrono::duration<double, std::nano>(end - start).count();
    }
    double runs = double(state.iterations()) * double(passes);
    state.counters["ns_per_pass"] = total_ns / runs;
    state.counters["allocations_per_pass"] = double(total_allocations) / runs;
}

void AddInALoop(benchmark::State& state) {
    RunLoop(state,
            "on run\nput 0 into x\nrepeat with i = 1 to 10000000\nadd 1 to x\nend repeat\n"
            "if x <> 10000000 then throwAway\nend run",
            10000000);
}

void PutAfterInALoop(benchmark::State& state) {
    RunLoop(state,
            "on run\nput empty into t\nrepeat with i = 1 to 1000000\nput \"x\" after t\n"
            "end repeat\nend run",
            1000000);
}

void OneLineHandlerCalls(benchmark::State& state) {
    RunLoop(state,
            "on run\nrepeat with i = 1 to 1000000\nbump i\nend repeat\nend run\n"
            "on bump n\nadd 1 to n\nend bump",
            1000000);
}

void OneLineFunctionCalls(benchmark::State& state) {
    RunLoop(state,
            "on run\nrepeat with i = 1 to 1000000\nput f(i) into y\nend repeat\n"
            "if y <> 1000001 then throwAway\nend run\n"
            "function f n\nreturn n + 1\nend f",
            1000000);
}

BENCHMARK(AddInALoop)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(PutAfterInALoop)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OneLineHandlerCalls)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(OneLineFunctionCalls)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals);
}
