// Timing a piece of work beside a baseline in one process, per item, for the growth benchmarks.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

// Runs the work and then its baseline in every iteration and reports the work's nanoseconds per
// item and its time over the baseline's: run at n and 10n items, a linear cost keeps ns_per_item
// level, and baseline_ratio shows the overhead against the plain structure.
template <typename Work, typename Baseline>
void KwBenchSideBySide(benchmark::State& state, int64_t items, Work work, Baseline baseline) {
    using Clock = std::chrono::steady_clock;
    double work_seconds = 0, baseline_seconds = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        work();
        work_seconds += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        baseline();
        baseline_seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    double total_items = double(state.iterations()) * double(items);
    state.counters["ns_per_item"] = work_seconds * 1e9 / total_items;
    state.counters["baseline_ns_per_item"] = baseline_seconds * 1e9 / total_items;
    state.counters["baseline_ratio"] = baseline_seconds > 0 ? work_seconds / baseline_seconds : 0;
}
