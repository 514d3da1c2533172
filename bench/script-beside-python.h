// What the script benchmarks timed beside python3 share: running a handler and python3's script
// in the same run, and the ratio of their times.
#pragma once

#include "handler-run-support.h"
#include "peer-seconds.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

// Runs the script's handler "run" each iteration (its object's warm-up run did any set-up) and
// python3's script, which prints the seconds of its timed part, three times; sets the counters
// python3_seconds and engine_over_python, and answers the engine's seconds a run.
inline double KwBenchRunBesidePython(benchmark::State& state, const std::string& script,
                                     const std::string& python) {
    KwBenchScriptObject object(script.c_str());
    double total = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        if (!object.run())
            state.SkipWithError("the handler failed");
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    double own = total / double(state.iterations());
    double peer = KwBenchPeerBest("python3", ".py", python, 3);
    state.counters["python3_seconds"] = peer;
    state.counters["engine_over_python"] = peer > 0 ? own / peer : 0;
    return own;
}
