// Exec value conversions: remembered numbers against parsing each time, and plain numeric kinds.
#include "bench-support.h"
#include "exec/exec-context.h"
#include "foundation.h"

#include <benchmark/benchmark.h>

namespace {

// Both benchmarks share this loop and differ only in whether the string object survives from one
// turn to the next. When `remembered` is true, the same `text` is converted on every turn, so a
// number kept with it can be used again.
void Run(benchmark::State& state, bool remembered) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    KwStringRef text;
    KwStringCreateWithCString("12345.678", text);
    double sum = 0;
    for (auto _ : state) {
        if (!remembered) {
            state.PauseTiming(); // a fresh string every turn, so nothing is remembered
            KwValueRelease(text);
            KwStringCreateWithCString("12345.678", text);
            state.ResumeTiming();
        }
        KwExecValuePayload from, to;
        // Each payload gets a reference of its own, so `text` still holds the one that is released
        // in the next turn or after the loop.
        from.stringRef = KwValueRetain(text);
        KwExecValueConvert(ctxt, kKwExecTypeStringRef, from, kKwExecTypeDouble, to);
        sum += to.doubleValue;
    }
    benchmark::DoNotOptimize(sum);
    KwValueRelease(text);
}

void TextParsedEachTime(benchmark::State& state) { Run(state, false); }
void TextThatRemembersItsNumber(benchmark::State& state) { Run(state, true); }

void DoubleToInt(benchmark::State& state) {
    KwExecContext ctxt(nullptr, nullptr, nullptr);
    // The inputs run 0.5, 1.5, 2.5 up to 999999.5. The next step gives 1000000.5, which is above
    // the limit and goes back to 0.5. Every input thus has a fraction of exactly one half, which a
    // double holds without error.
    double x = 0.5;
    for (auto _ : state) {
        KwExecValuePayload from, to;
        from.doubleValue = x;
        KwExecValueConvert(ctxt, kKwExecTypeDouble, from, kKwExecTypeInt, to);
        benchmark::DoNotOptimize(to.intValue);
        x += 1;
        if (x > 1e6)
            x = 0.5;
    }
}

BENCHMARK(TextParsedEachTime);
BENCHMARK(TextThatRemembersItsNumber);
BENCHMARK(DoubleToInt);

} // namespace

int main(int argc, char** argv) { return KwBenchMain(argc, argv); }
