// Built-in function calls in a loop beside the same loop reading a variable instead: length(x),
// abs(n) and "x is a number", 10^6 passes each, in nanoseconds per pass.
#include "bench-support.h"
#include "handler-run-support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

constexpr int64_t kPasses = 1000000;

// Runs the handler "run", whose loop puts the expression into y kPasses times, once per
// iteration, and reports the time of one pass.
void RunLoop(benchmark::State& state, const char* expression) {
    std::string script = "on run\nput \"some text\" into x\nput -12.5 into n\n"
                         "repeat with i = 1 to " +
                         std::to_string(kPasses) + "\nput " + expression +
                         " into y\nend repeat\nend run";
    KwBenchScriptObject object(script.c_str());
    double total_ns = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!object.run())
            state.SkipWithError("the handler failed");
        auto end = std::chrono::steady_clock::now();
        total_ns += std::chrono::duration<double, std::nano>(end - start).count();
    }
    state.counters["ns_per_pass"] = total_ns / (double(state.iterations()) * double(kPasses));
}

void VariableRead(benchmark::State& state) {
    RunLoop(state, "x");
}

void LengthCall(benchmark::State& state) {
    RunLoop(state, "length(x)");
}

void AbsCall(benchmark::State& state) {
    RunLoop(state, "abs(n)");
}

void IsANumber(benchmark::State& state) {
    RunLoop(state, "x is a number");
}

BENCHMARK(VariableRead)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(LengthCall)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(AbsCall)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(IsANumber)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return KwBenchMain(argc, argv, KwBenchNeeds::kEngineGlobals); }
